/*
 * Checks that localizedDecimal groups digits by whatever locale is the Qt default when it is
 * called, for negative values and the int64 maximum too.
 */
#include "platform/foundation/NumberFormatter.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

using quill::NumberFormatter;

TEST(NumberFormatter, DecimalStyleGroupsByTheCurrentLocale)
{
    struct Case {
        const char* locale;
        std::int64_t value;
        const char* expected;
    } cases[] = {
        {"en_US", 1234567, "1,234,567"},
        {"en_US", -1234567, "-1,234,567"},
        {"en_US", 0, "0"},
        {"en_US", 999, "999"},
        {"en_US", std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {"de_DE", 1234567, "1.234.567"},
        {"de_DE", -1234, "-1.234"},
        {"de_DE", 0, "0"},
        {"C", 1234567, "1,234,567"}, // a POSIX environment still groups
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(NumberFormatter::localizedDecimal(c.value), c.expected) << c.locale << " " << c.value;
    }
    // The default locale belongs to the whole process, so tests running later would otherwise
    // inherit "C" from the last row.
    QLocale::setDefault(QLocale::system());
}
