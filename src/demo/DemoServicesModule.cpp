// The entry points of the demo services module (see DemoServer.h and DemoServicesLoader).
#include "demo/DemoServices.h"

#define QUILL_DEMO_EXPORT extern "C" __attribute__((visibility("default")))

QUILL_DEMO_EXPORT int quill_demo_services_abi()
{
    return quill::kDemoServicesAbiVersion;
}

QUILL_DEMO_EXPORT quill::DemoServer* quill_demo_services_create(const quill::DemoServer::Options& options)
{
    return new quill::DemoServices(options);
}

QUILL_DEMO_EXPORT int quill_demo_services_approve(int port, const char* userCode)
{
    return quill::DemoServices::approveOnPort(port, userCode ? userCode : "");
}
