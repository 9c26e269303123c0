#include "catalogue/ServerErrorAlert.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/ui/alerts/AlertView.h"

namespace quill {
namespace {

void showOnMainThread()
{
    // No delegate: "Ok" dismisses the alert and nothing else happens.
    AlertView::create(ServerErrorAlert::kTitle, ServerErrorAlert::kMessage, nullptr,
                      std::string(ServerErrorAlert::kCancelButtonTitle))
        ->show();
}

} // namespace

void ServerErrorAlert::show()
{
    if (DispatchQueue::isMainThread())
        showOnMainThread();
    else
        DispatchQueue::main().async(showOnMainThread);
}

} // namespace quill
