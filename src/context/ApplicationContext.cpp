/*
 * Casts the application's current delegate on each call, so a replaced delegate is picked up
 * without any registration.
 */
#include "context/ApplicationContext.h"

#include "platform/ui/application/Application.h"
#include "platform/ui/application/ApplicationDelegate.h"

namespace quill {

ApplicationContext* ApplicationContext::shared()
{
    return dynamic_cast<ApplicationContext*>(Application::sharedApplication().delegate());
}

} // namespace quill
