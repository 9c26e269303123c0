#include "platform/foundation/loading/URL.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

struct EncodingCase {
    const char* text;
    const char* queryValue;
    const char* pathSegment;
};

class URLEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(URLEncodingTest, EncodesEveryByteButTheUnreservedOnes)
{
    const auto& c = GetParam();
    EXPECT_EQ(URL::encodeQueryValue(c.text), c.queryValue);
    EXPECT_EQ(URL::encodePathSegment(c.text), c.pathSegment);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, URLEncodingTest,
    ::testing::Values(
        // Real identifiers and plain words pass unchanged.
        EncodingCase{"dQw4w9WgXcQ", "dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        EncodingCase{"UC-lHJZR3Gqxm24_Vd_AJ5Yw", "UC-lHJZR3Gqxm24_Vd_AJ5Yw", "UC-lHJZR3Gqxm24_Vd_AJ5Yw"},
        EncodingCase{"", "", ""},
        EncodingCase{"cats & dogs", "cats%20%26%20dogs", "cats%20%26%20dogs"},
        // Characters that would end a value, add a parameter or start a fragment.
        EncodingCase{"a+b=c#d?e/f", "a%2Bb%3Dc%23d%3Fe%2Ff", "a%2Bb%3Dc%23d%3Fe%2Ff"},
        EncodingCase{"id&action=x", "id%26action%3Dx", "id%26action%3Dx"},
        // The other unreserved characters stay; '.' only in a query value, so that no
        // path segment can be "." or "..".
        EncodingCase{"a-b.c_d~e", "a-b.c_d~e", "a-b%2Ec_d~e"},
        EncodingCase{"..", "..", "%2E%2E"},
        EncodingCase{"../x", "..%2Fx", "%2E%2E%2Fx"},
        // UTF-8 bytes, uppercase hex; control bytes and '%' itself.
        EncodingCase{"café ü", "caf%C3%A9%20%C3%BC", "caf%C3%A9%20%C3%BC"},
        EncodingCase{"100%\n", "100%25%0A", "100%25%0A"}));

TEST(URLEncoding, EncodesNulAndHighBytes)
{
    const std::string text("a\0\xff", 3);
    EXPECT_EQ(URL::encodeQueryValue(text), "a%00%FF");
}

struct ParseCase {
    const char* text;
    const char* origin; // "" when the text is no address
    const char* path;
};

TEST(URL, TakesApartAbsoluteAddressesAndRefusesLooserOnes)
{
    const ParseCase cases[] = {
        {"https://inv.example/api/v1?x=1#f", "https://inv.example", "/api/v1"},
        {"HTTP://Inv.Example:8080", "http://inv.example:8080", ""},
        {"https://inv.example:443/x", "https://inv.example", "/x"},
        {"http://127.0.0.1:80?q", "http://127.0.0.1", ""},
        {"https://user:secret@inv.example/a", "https://inv.example", "/a"},
        {"https://[::1]:8443/v", "https://[::1]:8443", "/v"},
        {"ftp://files.example/a", "ftp://files.example", "/a"},
        // No host, no "//", two '@', a bad port, spaces and control characters: no address.
        {"http://", "", ""},
        {"http:///evil.example/", "", ""},
        {"http:evil.example", "", ""},
        {"https://a@b@evil.example/", "", ""},
        {"https://h:/x", "", ""},
        {"https://h:65536/x", "", ""},
        {"https://h:+80/x", "", ""},
        {"https://ev il.example/", "", ""},
        {"https://h/a b", "", ""},
        {"https://h/\n", "", ""},
        {"https://%65vil.example/", "", ""},
        {"https://[::1/", "", ""},
        {"/vi/abc/mqdefault.jpg", "", ""},
        {"inv.example/api", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = URL::parse(c.text);
        EXPECT_EQ(url.has_value(), *c.origin != '\0');
        EXPECT_EQ(URL::originOf(c.text), c.origin);
        if (url) {
            EXPECT_EQ(url->path(), c.path);
            EXPECT_EQ(url->absoluteString(), c.text);
        }
    }
    EXPECT_EQ(URL::parse("https://h")->port(), 443);
    EXPECT_EQ(URL::parse("http://h")->port(), 80);
    EXPECT_EQ(URL::parse("ftp://h")->port(), -1);
    EXPECT_TRUE(URL::parse("HTTPS://h")->isHttps());
    EXPECT_TRUE(URL::parse("http://h")->isHttp());
    EXPECT_FALSE(URL::parse("ftp://h")->isHttp());
    EXPECT_TRUE(URL::parse("https://H:443/a")->sameOrigin(*URL::parse("https://h/b?c")));
    EXPECT_FALSE(URL::parse("https://h/a")->sameOrigin(*URL::parse("https://h:8443/a")));
    EXPECT_FALSE(URL::parse("https://h/a")->sameOrigin(*URL::parse("http://h/a")));
}

TEST(URL, ResolvesReferencesAsABrowserWould)
{
    const auto base = *URL::parse("https://h:8443/a/b/c?q=1#top");
    const std::pair<const char*, const char*> cases[] = {
        {"http://other.example/x", "http://other.example/x"},
        {"//other.example/x?y", "https://other.example/x?y"},
        {"/x/y", "https://h:8443/x/y"},
        {"d", "https://h:8443/a/b/d"},
        {"../d", "https://h:8443/a/d"},
        {"../../../../d", "https://h:8443/d"},
        {"./d/./e/..", "https://h:8443/a/b/d/"},
        {"?z=2", "https://h:8443/a/b/c?z=2"},
        {"#end", "https://h:8443/a/b/c?q=1#end"},
        {"", "https://h:8443/a/b/c?q=1"},
        {"/%2E%2E/x", "https://h:8443/%2E%2E/x"},
    };
    for (const auto& [reference, expected] : cases) {
        SCOPED_TRACE(reference);
        const auto resolved = base.resolve(reference);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->absoluteString(), expected);
    }
    EXPECT_EQ(URL::parse("https://h")->resolve("x")->absoluteString(), "https://h/x");
    // A reference naming a host that does not parse leads nowhere.
    EXPECT_FALSE(base.resolve("http:evil.example"));
    EXPECT_FALSE(base.resolve("//a@b@evil.example/"));
}

TEST(URL, WritesAddressesForTheLogWithoutQueryOrUserInformation)
{
    EXPECT_EQ(URL::forLog("https://u:secret@h/api/v1?key=K#f"), "https://h/api/v1");
    EXPECT_EQ(URL::forLog("not an address?key=K"), "not an address");
    EXPECT_EQ(URL::forLog(std::string(300, 'x')), std::string(200, 'x'));
    EXPECT_EQ(URL::schemeOf("HTTPS://h"), "https");
    EXPECT_EQ(URL::schemeOf("data:image/png;base64,xx"), "data");
    EXPECT_EQ(URL::schemeOf("/path:x"), "");
}

TEST(URL, JoinsAPathToABase)
{
    EXPECT_EQ(URL::joined("https://h/api/v1", "videos/x"), "https://h/api/v1/videos/x");
    EXPECT_EQ(URL::joined("https://h//", "//api/v1/videos/x"), "https://h/api/v1/videos/x");
    EXPECT_EQ(URL::joined("https://h", URL::encodePathSegment("../../evil?x=1")), "https://h/%2E%2E%2F%2E%2E%2Fevil%3Fx%3D1");
}

} // namespace
} // namespace quill
