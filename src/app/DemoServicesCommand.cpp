/*
 * Runs the sample services in the foreground, or approves a waiting sign-in on services that
 * already run. Serving blocks the stop signals, creates the services, publishes their port in a
 * runtime file, prints the addresses and then sleeps until a signal arrives. Approval takes the
 * ports from those runtime files unless one is given, and tries them in turn until one accepts the
 * code.
 */
#include "app/DemoServicesCommand.h"

#include "app/DemoRuntimeFile.h"
#include "demo/DemoServicesLoader.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <vector>
#include <pthread.h>

namespace quill {

// port_ is set before the options are registered because capture_default_str copies its current
// value into the help text.
DemoServicesCommand::DemoServicesCommand(CLI::App& parent) : port_(DemoServer::kDefaultPort)
{
    command_ = parent.add_subcommand(kCommand, "Run the built-in sample services (no network needed)");
    command_->add_option("--port", port_, "port on 127.0.0.1 (0: any free port)")->capture_default_str();
    command_->add_option("--data", data_, "folder for the sample clips (default: $XDG_CACHE_HOME/quill/demo)");
    command_->footer("Serves the Invidious, Wevidi, Google sign-in and Data API samples on 127.0.0.1 until "
                     "interrupted (Ctrl+C). Point quill at them with the printed configuration, or run quill --demo.");
    approve_ = command_->add_subcommand("approve", "Complete a device sign-in waiting for the code CODE");
    approve_->add_option("CODE", code_, "the code quill shows (ABCD-EFGH)")->required();
    approve_->add_option("--port", port_, "port of the running services (default: the demos this user runs, then "
                                          + std::to_string(DemoServer::kDefaultPort) + ")");
}

bool DemoServicesCommand::isSelected() const
{
    return command_->parsed();
}

void DemoServicesCommand::printAddresses(const DemoServer& services, std::ostream& out)
{
    const int port = services.port();
    out << "Quill demo services on " << services.origin() << "\n"
        << "  Invidious API:        " << services.invidiousApi() << "\n"
        << "  (path-only thumbnails) " << services.pathOnlyInvidiousApi() << "\n"
        << "  Wevidi API:           " << services.origin() << "/api\n"
        << "  OpenID configuration: " << services.openIdConfigurationUrl() << "\n"
        << "  Data API:             " << services.dataApiBase() << "\n"
        << "To complete a sign-in, open " << services.verificationUrl() << " or run:\n"
        << "  quill demo-services approve CODE" << (port == DemoServer::kDefaultPort ? std::string() : " --port " + std::to_string(port))
        << "\n";
    out.flush();
}

int DemoServicesCommand::approve(std::ostream& out, std::ostream& err) const
{
    // Without --port: the demos this user runs (quill --demo picks any free port), then the
    // default port of a plain `quill demo-services`.
    std::vector<int> ports{port_};
    // Counting the option's uses tells an omitted --port from one given with the default number,
    // which the value of port_ alone could not show.
    if (approve_->get_option("--port")->count() == 0) {
        ports = DemoRuntimeFile::runningPorts();
        // The default port goes last and only once, so running demos are asked first and the list
        // is never empty.
        if (std::find(ports.begin(), ports.end(), DemoServer::kDefaultPort) == ports.end())
            ports.push_back(DemoServer::kDefaultPort);
    }
    bool answered = false;
    for (int port : ports) {
        std::string problem;
        const int status = DemoServicesLoader::approveOnPort(port, code_, &problem);
        // A negative status means the services module did not load, which no other port would
        // change, so the loop ends here.
        if (status < 0) {
            err << "quill: the demo services cannot be loaded: " << problem << "\n";
            return 1;
        }
        if (status == 200) {
            out << "Approved " << code_ << ": press Done! in Quill.\n";
            return 0;
        }
        // Status 0 counts as no answer; any other status short of approval proves that something
        // replied. Statuses 0 and then 404 therefore end in the message about the code, not the
        // one about silent ports.
        answered = answered || status != 0;
    }
    if (answered)
        err << "quill: no sign-in is waiting for the code " << code_ << "\n";
    else if (ports.size() == 1)
        err << "quill: no demo services answer on 127.0.0.1:" << ports.front() << "\n";
    else
        err << "quill: no demo services answer (none of this user's demos is running)\n";
    return 1;
}

int DemoServicesCommand::run(std::ostream& out, std::ostream& err) const
{
    if (approve_->parsed())
        return approve(out, err);

    // The signals are taken by sigwait below; the service threads inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // This must come before the services are created. A thread started with these signals
    // unblocked could take SIGINT by its default action, ending the process without running the
    // destructors.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DemoServer::Options options;
    options.port = port_;
    options.dataFolder = data_;
    std::string problem;
    auto services = DemoServicesLoader::create(options, &problem);
    if (!services) {
        err << "quill: the demo services cannot be loaded: " << problem << "\n";
        return 1;
    }
    if (!services->isRunning()) {
        err << "quill: " << services->problem() << "\n";
        return 1;
    }
    // The port is asked of the running services because --port 0 leaves the choice to the system.
    // A null result is accepted: serving continues, but approve then needs --port unless the
    // default port is in use.
    auto runtimeFile = DemoRuntimeFile::publish(services->port());
    printAddresses(*services, out);
    if (!services->clipsReady() && !services->clipFolder().empty())
        out << "Making the sample clips in " << services->clipFolder().string() << " (needs ffmpeg)...\n" << std::flush;
    int signal = 0;
    // Blocks the main thread until SIGINT or SIGTERM is pending. On return the locals go in
    // reverse order, so the runtime file is withdrawn before the services are destroyed.
    sigwait(&signals, &signal);
    out << "Stopped.\n";
    return 0;
}

} // namespace quill
