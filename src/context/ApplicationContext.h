#pragma once

#include "platform/foundation/Cache.h"

#include <memory>

namespace quill {

class GoogleOAuth;
class Image;
class NavigationController;

// What a screen or the player may ask of the application: the shared thumbnail cache, the
// account object, the navigation controller that presents the player, and the switch to
// the Invidious catalogue when Wevidi cannot be used. The application
// delegate implements it; screens and playback depend on this interface only, never on the
// delegate. Main thread only.
class ApplicationContext {
public:
    virtual ~ApplicationContext() = default;

    // The shared application's delegate as a context, or nullptr when it is none (a test
    // without a delegate, the command line).
    static ApplicationContext* shared();

    virtual const std::shared_ptr<Cache<Image>>& videoImageCache() const = 0;
    virtual const std::shared_ptr<GoogleOAuth>& oauth() const = 0;
    virtual NavigationController* navigationController() const = 0;
    virtual void setNavigationController(NavigationController* navigationController) = 0;
    // The user chose Invidious: "backend" is stored as the number 0, the published settings
    // say "invidious" from now on (the rest kept), and the tab the Wevidi start-up disabled
    // can be chosen again.
    virtual void selectInvidiousBackend() = 0;
};

} // namespace quill
