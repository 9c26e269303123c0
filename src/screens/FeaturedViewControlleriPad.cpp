/*
 * Overrides the hooks that the base viewDidLoad calls, so that list, record keys and thumbnail
 * origin all agree on Invidious, while the table, playback and detail segue stay with the base
 * class.
 */
#include "screens/FeaturedViewControlleriPad.h"

#include "catalogue/InvidiousAPI.h"
#include "platform/ui/Application.h"
#include "settings/Settings.h"

namespace quill {

void FeaturedViewControlleriPad::viewDidLoad()
{
    Application::sharedApplication().beginReceivingRemoteControlEvents();
    FeaturedViewController::viewDidLoad();
}

bool FeaturedViewControlleriPad::shouldAutorotateToInterfaceOrientation(int)
{
    return true;
}

std::optional<JsonValue> FeaturedViewControlleriPad::loadList()
{
    return InvidiousAPI::getTrending();
}

// Must match the format loadList returns, as selection and the segue read records with these keys
// too.
Backend FeaturedViewControlleriPad::recordKeys() const
{
    return Backend::Invidious;
}

std::string FeaturedViewControlleriPad::listOrigin() const
{
    return VideoRow::originOf(Settings::current()->apiEndpoint);
}

} // namespace quill
