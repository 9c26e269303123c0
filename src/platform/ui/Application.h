#pragma once

namespace quill {

class ApplicationDelegate;

// The shared application object: the one place every part reaches the delegate through.
// Main thread only, except delegate(), which may be read from any thread once launch is over.
class Application {
public:
    static Application& sharedApplication();

    ApplicationDelegate* delegate() const { return delegate_; }
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application() = default;
    ApplicationDelegate* delegate_ = nullptr;
};

} // namespace quill
