/*
 * Supplies the tablet's list source and record keys through the base class's virtual hooks.
 */
#include "screens/FeaturedViewControlleriPad.h"

#include "catalogue/InvidiousAPI.h"
#include "platform/ui/application/Application.h"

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
    // The client fills listBase_ with the answering instance's API base, from which listOrigin can
    // resolve path-only thumbnails.
    return InvidiousAPI::getTrending(&listBase_);
}

Backend FeaturedViewControlleriPad::recordKeys() const
{
    return Backend::Invidious;
}

} // namespace quill
