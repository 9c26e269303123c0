#include "platform/foundation/Bundle.h"

#include "FoundationTestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <thread>

using quill::Bundle;
using quill::test::LogCapture;
using quill::test::TempDir;
using quill::test::writeAll;

TEST(Bundle, WithoutTranslationsEveryKeyIsItself)
{
    EXPECT_EQ(Bundle().localizedString("Search"), "Search");
    EXPECT_EQ(Bundle().localizedString(""), "");
    EXPECT_EQ(Bundle().localization(), "");
    // The main bundle of a program that installed none, read from another thread as a
    // screen's initialiser may be.
    std::string fromWorker;
    std::thread([&] { fromWorker = Bundle::mainBundle().localizedString("Search"); }).join();
    EXPECT_EQ(fromWorker, "Search");
}

TEST(Bundle, LoadPicksTheLocalesFileAndFallsBackToTheKey)
{
    TempDir folder;
    writeAll(folder / "de.json", R"({"Search": "Suche", "Trending": "Beliebt", "Empty": ""})");
    writeAll(folder / "de_AT.json", R"({"Search": "Suchen"})");
    writeAll(folder / "fr.json", R"(["not", "an", "object"])");
    writeAll(folder / "es.json", R"({"Search": 7, "Trending": "Tendencias"})");

    struct Case {
        const char* locale;
        const char* localization;
        const char* search;
        const char* trending;
    } cases[] = {
        {"de_DE", "de", "Suche", "Beliebt"},        // no de_DE.json: the language's file
        {"de", "de", "Suche", "Beliebt"},
        {"de_DE.UTF-8", "de", "Suche", "Beliebt"},  // encoding and modifier are not part of the name
        {"de_AT", "de_AT", "Suchen", "Trending"},   // the territory's file alone, no merging
        {"it_IT", "", "Search", "Trending"},        // no file at all
        {"C", "", "Search", "Trending"},
        {"", "", "Search", "Trending"},
        {"fr_FR", "", "Search", "Trending"},        // a malformed file is ignored
        {"es_ES", "es", "Search", "Tendencias"},    // a value that is not a string is ignored
    };
    for (const auto& c : cases) {
        Bundle bundle = Bundle::load(folder.path(), c.locale);
        EXPECT_EQ(bundle.localization(), c.localization) << c.locale;
        EXPECT_EQ(bundle.localizedString("Search"), c.search) << c.locale;
        EXPECT_EQ(bundle.localizedString("Trending"), c.trending) << c.locale;
        EXPECT_EQ(bundle.localizedString("More"), "More") << c.locale;
        EXPECT_EQ(bundle.localizedString("Empty"), "Empty") << c.locale; // an empty translation is none
    }
}

TEST(Bundle, ProblemsWithAFileReachTheLog)
{
    TempDir folder;
    writeAll(folder / "fr.json", "{not json");
    writeAll(folder / "es.json", R"({"Search": null})");
    LogCapture log;
    Bundle::load(folder.path(), "fr_FR");
    Bundle::load(folder.path(), "es");
    EXPECT_TRUE(log.contains("fr.json is not a readable JSON object; ignored"));
    EXPECT_TRUE(log.contains("translation of Search in"));
}

TEST(Bundle, MainBundleFollowsTheInstalledTranslationsAndTheCurrentLocale)
{
    TempDir folder;
    writeAll(folder / "de.json", R"({"Search": "Suche"})");
    const Bundle& before = Bundle::mainBundle();

    QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
    Bundle::setMainBundle(Bundle::load(folder.path()));
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(Bundle::mainBundle().localization(), "de");
    EXPECT_EQ(Bundle::mainBundle().localizedString("Search"), "Suche");
    EXPECT_EQ(before.localizedString("Search"), "Search"); // a replaced bundle stays usable

    Bundle::setMainBundle(Bundle());
    EXPECT_EQ(Bundle::mainBundle().localizedString("Search"), "Search");
}
