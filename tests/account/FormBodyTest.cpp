/*
 * Checks that FormBody::encode() joins key=value pairs with & in the order given and escapes each
 * value.
 */
#include "account/FormBody.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// In the device code, & turns into %26, = into %3D, + into %2B, % into %25 and the space into +.
TEST(FormBodyTest, EveryValueIsEncodedSoNoneCanAddAField)
{
    EXPECT_EQ(FormBody::encode({{"client_id", "1-a.apps.example.com"},
                                {"scope", "https://www.googleapis.com/auth/youtube.readonly"},
                                {"device_code", "a&grant_type=x+y %z"},
                                {"empty", ""},
                                {"utf8", "\xC3\xA9"}}),
              "client_id=1-a.apps.example.com&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fyoutube.readonly"
              "&device_code=a%26grant_type%3Dx%2By+%25z&empty=&utf8=%C3%A9");
}

} // namespace
} // namespace quill
