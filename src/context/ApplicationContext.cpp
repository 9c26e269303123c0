#include "context/ApplicationContext.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"

namespace quill {

ApplicationContext* ApplicationContext::shared()
{
    return dynamic_cast<ApplicationContext*>(Application::sharedApplication().delegate());
}

} // namespace quill
