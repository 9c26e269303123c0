#include "catalogue/PercentEncoding.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

struct EncodingCase {
    const char* text;
    const char* queryValue;
    const char* pathSegment;
};

class PercentEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncodingTest, EncodesEveryByteButTheUnreservedOnes)
{
    const auto& c = GetParam();
    EXPECT_EQ(PercentEncoding::encodeQueryValue(c.text), c.queryValue);
    EXPECT_EQ(PercentEncoding::encodePathSegment(c.text), c.pathSegment);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodingTest,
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

TEST(PercentEncoding, EncodesNulAndHighBytes)
{
    const std::string text("a\0\xff", 3);
    EXPECT_EQ(PercentEncoding::encodeQueryValue(text), "a%00%FF");
}

} // namespace
} // namespace quill
