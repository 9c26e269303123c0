/*
 * Runs the sample services until a signal arrives, or approves a sign-in on services that are
 * already running. Both uses share the parsed port, and run chooses between them by whether the
 * approve subcommand was given. The serving path depends on its order: signals are blocked, the
 * services are created and checked, the addresses are printed, and then the thread waits. The
 * services live in a local of run, so they last exactly as long as that wait.
 */
#include "app/DemoServicesCommand.h"

#include "demo/DemoServicesLoader.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <pthread.h>

namespace quill {

// port_ gets its default before the options are added, because capture_default_str copies the
// value it holds at that moment into the help text.
DemoServicesCommand::DemoServicesCommand(CLI::App& parent) : port_(DemoServer::kDefaultPort)
{
    command_ = parent.add_subcommand(kCommand, "Run the built-in sample services (no network needed)");
    command_->add_option("--port", port_, "port on 127.0.0.1 (0: any free port)")->capture_default_str();
    command_->add_option("--data", data_, "folder for the sample clips (default: $XDG_CACHE_HOME/quill/demo)");
    command_->footer("Serves the Invidious, Wevidi, Google sign-in and Data API samples on 127.0.0.1 until "
                     "interrupted (Ctrl+C). Point quill at them with the printed configuration, or run quill --demo.");
    approve_ = command_->add_subcommand("approve", "Complete a device sign-in waiting for the code CODE");
    approve_->add_option("CODE", code_, "the code quill shows (ABCD-EFGH)")->required();
    // Writes the same port_ as the parent's option, so the port can be given before or after
    // "approve".
    approve_->add_option("--port", port_, "port of the running services")->capture_default_str();
}

bool DemoServicesCommand::isSelected() const
{
    return command_->parsed();
}

void DemoServicesCommand::printAddresses(const DemoServer& services, std::ostream& out)
{
    // The port is asked of the services, not taken from the option, since a requested 0 means that
    // any free one was chosen. A port other than the default is added to the printed approve
    // command: with 9000 it ends in " --port 9000".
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
    // run goes on to block for an unlimited time; without the flush, a reader behind a pipe might
    // not see the addresses until the end.
    out.flush();
}

int DemoServicesCommand::run(std::ostream& out, std::ostream& err) const
{
    if (approve_->parsed()) {
        std::string problem;
        // The result carries two kinds of answer: a negative number means the services' module
        // could not be loaded, 0 that nothing answered on the port, and the rest are HTTP
        // statuses, of which only 200 counts as approved.
        int status = DemoServicesLoader::approveOnPort(port_, code_, &problem);
        if (status < 0) {
            err << "quill: the demo services cannot be loaded: " << problem << "\n";
            return 1;
        }
        if (status == 200) {
            out << "Approved " << code_ << ": press Done! in Quill.\n";
            return 0;
        }
        if (status == 0)
            err << "quill: no demo services answer on 127.0.0.1:" << port_ << "\n";
        else
            err << "quill: no sign-in is waiting for the code " << code_ << "\n";
        return 1;
    }

    // The signals are taken by sigwait below; the service threads inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Has to come before the services are created. A thread started with these signals unblocked
    // could receive Ctrl+C, and the default action would end the process before sigwait returns.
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
    // Creation and start-up fail separately: an object can exist whose server did not start, and
    // the reason then comes from the object itself.
    if (!services->isRunning()) {
        err << "quill: " << services->problem() << "\n";
        return 1;
    }
    printAddresses(*services, out);
    // Said only when clips are still missing and there is a folder to put them in.
    if (!services->clipsReady() && !services->clipFolder().empty())
        out << "Making the sample clips in " << services->clipFolder().string() << " (needs ffmpeg)...\n" << std::flush;
    int signal = 0;
    // Either signal ends the wait, and which one it was makes no difference. One that arrived
    // during start-up has stayed pending and is taken here at once.
    sigwait(&signals, &signal);
    out << "Stopped.\n";
    return 0;
}

} // namespace quill
