#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace quill {

class ViewController;

// A top-level window: the root view controller's view fills it; modal presentations,
// alerts and the network activity spinner lie above. Resizable. Registered with the
// shared application while it exists; the application is in the background while every
// window is hidden or minimised.
//
// Ownership: held by std::shared_ptr like any view (the application keeps the launched
// window); the window keeps its root view controller. Main thread only.
class Window : public View {
public:
    // Opens hidden, at the given size in points, until makeKeyAndVisible().
    explicit Window(Size size);
    ~Window() override;

    const std::shared_ptr<ViewController>& rootViewController() const;
    // The root's view is loaded and placed at once in a window that has been shown, and
    // when the window is first shown (makeKeyAndVisible, restore, writeImage) otherwise.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window and makes it the key window (the one alerts appear over).
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    void setTitle(const std::string& title);

    // Only the size of the frame counts: a window's bounds start at 0,0.
    void setFrame(const Rect& frame) override;
    Window* window() const override;

    // Programmatic twins of the desktop's window actions.
    void minimize();
    // Shows the window again in its normal state (from minimised or hidden).
    void restore();
    bool isMinimized() const;
    // Closes the window as its close button does (the event loop ends with the last one).
    void close();
    // The window over the whole screen, without its frame (the desktop's full-screen mode).
    void setFullScreen(bool fullScreen);
    bool isFullScreen() const;
    // Shown and not minimised.
    bool isShownOnScreen() const;
    // A tap at a point of the window, delivered to whatever the user would hit there.
    bool tapAt(Point point);

    // Draws the window as it is now into a PNG file. False when it cannot be written.
    bool writeImage(const std::string& path);

    // Toolkit use: the application's network activity flag changed.
    void networkActivityChanged();
    // Toolkit use: the window's size changed on screen (the user or the window manager).
    void windowResized(Size size);

private:
    void installRootView();

    struct WindowImpl;
    std::unique_ptr<WindowImpl> w;
};

} // namespace quill
