/*
 * Makes the shared object on first call and never frees it.
 */
#include "platform/ui/Application.h"

namespace quill {

Application& Application::sharedApplication()
{
    static Application* app = new Application;
    return *app;
}

} // namespace quill
