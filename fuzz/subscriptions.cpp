// The Data API's subscriptions answer as YoutubeAPI hands it over: executeQuery's parse, then
// getSubscriptions' rule. The server orders and limits the first page; the client keeps the
// object as it came, so "items" is the answer's list in the answer's order, nothing added,
// dropped or moved.

#include "FuzzSupport.h"

#include "account/YoutubeAPI.h"
#include "platform/foundation/Json.h"

using namespace quill;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body = fuzz::text(data, size);
    const std::optional<JsonValue> parsed = Json::parse(body);
    const auto subscriptions = YoutubeAPI::subscriptionsIn(Json::parse(body));
    check(subscriptions.has_value() == (parsed && parsed->is_object()), "subscriptions from a body that is not an object");
    if (!subscriptions)
        return 0;
    check(*subscriptions == parsed->get_object(), "the subscriptions differ from the answer");
    const JsonValue* items = subscriptions->if_contains("items");
    const JsonValue* answered = Json::find(*parsed, "items");
    check((items == nullptr) == (answered == nullptr), "items appeared or vanished");
    if (items && items->is_array()) {
        const auto& list = items->get_array();
        const auto& original = answered->get_array();
        check(list.size() == original.size(), "items were added or dropped");
        for (std::size_t i = 0; i < list.size(); ++i)
            check(list[i] == original[i], "items were moved or changed");
    }
    return 0;
}
