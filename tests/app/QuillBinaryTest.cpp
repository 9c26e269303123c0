// The real program, run as a user would run it.
#include "TestSettings.h"

#include "support/FakeServer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace quill::test {
namespace {

using ::testing::HasSubstr;

struct ProcessResult {
    int code;
    std::string out;
    std::string err;
};

// Each test gets an empty home folder of its own. Separate quill runs within a test share nothing
// but the files there, so what one run saves is what the next one sees.
class QuillBinaryTest : public ::testing::Test {
protected:
    void SetUp() override { home_ = TestSettings::makeFolder("binary-home"); }

    void writeFile(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(home_ / "quill");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // quill starts.
        std::ofstream(home_ / "quill" / name) << text;
    }

    // Runs quill with a settings and configuration folder of its own.
    ProcessResult quill(const QStringList& args)
    {
        QProcess process;
        // Starts from the current environment, so that the program still finds its libraries and
        // display settings, and replaces only the variables that locate the user's files.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.string()));
        env.insert("HOME", QString::fromStdString(home_.string()));
        process.setProcessEnvironment(env);
        // The arguments go over as a list without a shell, so spaces and quotes need no escaping.
        process.start(QUILL_BINARY, args);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a result.
        EXPECT_TRUE(process.waitForFinished(60000)) << "quill did not finish";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    std::filesystem::path home_;
    FakeServer server;
};

TEST_F(QuillBinaryTest, HelpAndBadUsage)
{
    auto help = quill({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: quill"));

    auto bad = quill({"query", "video"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

TEST_F(QuillBinaryTest, QueryPrintsJsonOnStdoutAndLogsOnStderr)
{
    // The raw string stops inside the apiEndpoint value; the server's URL follows, and the last
    // piece closes the quote and the object.
    writeFile("defaults.json", R"({"backend":0,"apiEndpoint":")" + server.url("/api/v1") + "\"}");
    server.respond("/api/v1/trending", FakeResponse::ok(R"([{"videoId":"a","title":"T"}])"));

    auto run = quill({"query", "trending"});

    EXPECT_EQ(run.code, 0) << run.err;
    // Stdout must hold the JSON line and nothing else, so it can be piped, while the log lines
    // checked below go to stderr.
    EXPECT_EQ(run.out, "[{\"videoId\":\"a\",\"title\":\"T\"}]\n");
    EXPECT_THAT(run.err, HasSubstr("aa = 0"));
    EXPECT_THAT(run.err, HasSubstr("URL = " + server.url("/api/v1/trending")));
}

TEST_F(QuillBinaryTest, FailedQueryShowsTheAlertOnStderrAndExitsOne)
{
    // No backend stored: Wevidi, configured from config.json.
    writeFile("config.json", R"({"wevidiEndpoint":")" + server.baseUrl() + R"(","wevidiKey":"SeCrEtKeY","wevidiUserId":"u"})");
    server.respond("/api", FakeResponse::withStatus(503));

    auto run = quill({"query", "search", "x"});

    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    // As in the in-process test, a 503 answer leads to a second request.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_THAT(run.err, HasSubstr("Oops!"));
    // Wevidi requests carry the key in their URL and the program logs URLs on stderr, so the key
    // must be kept out of what is logged.
    EXPECT_THAT(run.err, ::testing::Not(HasSubstr("SeCrEtKeY")));
}

TEST_F(QuillBinaryTest, DefaultsRoundTripKeepsTypes)
{
    // The same text "0" is stored twice, as an integer and, without a type option, as a string.
    // Reading back must print 0 for the first and "0" in quotes for the second.
    EXPECT_EQ(quill({"defaults", "write", "backend", "0", "--int"}).code, 0);
    EXPECT_EQ(quill({"defaults", "write", "label", "0"}).code, 0);

    EXPECT_EQ(quill({"defaults", "read", "backend"}).out, "0\n");
    EXPECT_EQ(quill({"defaults", "read", "label"}).out, "\"0\"\n");
    EXPECT_EQ(quill({"defaults", "delete", "label"}).code, 0);
    // Runs after the delete, so only backend may remain, and reading label then exits with 1.
    EXPECT_EQ(quill({"defaults", "read"}).out, "{\"backend\":0}\n");
    EXPECT_EQ(quill({"defaults", "read", "label"}).code, 1);
}

} // namespace
} // namespace quill::test
