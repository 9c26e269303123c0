/*
 * Compares the UTF-16 length computed from UTF-8 text with a table of expected counts, covering
 * both well-formed and malformed input.
 */
#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

#include <string>

using quill::Utf16;

// A well-formed sequence counts one unit up to U+FFFF and two above it. Each byte of a malformed
// one counts one, so "ab" plus two bytes of a cut-off character gives 4.
TEST(Utf16, LengthCountsCodeUnits)
{
    struct Case {
        const char* name;
        // A std::string, so that a NUL can be part of the text. One literal below is split before
        // its "b", which the hex escape would otherwise swallow as a digit.
        std::string text;
        std::size_t units;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII", "abc", 3},
        {"ASCII at the search threshold", "abcd", 4},
        {"NUL is a character", std::string("a\0b", 3), 3},
        {"accented, precomposed", "caf\xC3\xA9", 4},             // café
        {"accented, combining mark", "cafe\xCC\x81", 5},         // e + U+0301
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},       // 日本語
        {"last BMP character", "\xEF\xBF\xBF", 1},                // U+FFFF
        {"emoji, a surrogate pair", "\xF0\x9F\x98\x80", 2},       // 😀
        {"two emoji look like four units", "\xF0\x9F\x98\x80\xF0\x9F\x8E\xAC", 4},
        {"emoji with ASCII", "ab\xF0\x9F\x98\x80", 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", 2},            // U+10FFFF
        {"stray continuation byte", "a\x80" "b", 3},
        {"truncated at the end", "ab\xE6\x97", 4},                // each byte one unit
        {"truncated before ASCII", "\xF0\x9F" "ab", 4},
        {"overlong slash", "\xC0\xAF", 2},
        {"overlong three-byte", "\xE0\x80\xAF", 3},
        {"encoded surrogate", "\xED\xA0\x80", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"bytes never in UTF-8", "\xFE\xFF", 2},
        {"valid after invalid", "\xFF\xC3\xA9", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16::length(c.text), c.units) << c.name;
}
