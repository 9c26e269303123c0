#pragma once

#include <filesystem>
#include <memory>
#include <vector>

namespace quill {

// How `quill demo-services approve` finds the demo services a `quill --demo` (or a
// `quill demo-services`) of the same user runs, whatever port they got: each such process
// leaves a file "demo-PID.port" holding its port in the private RuntimeDirectory for as long
// as it runs. Files of processes that are gone are ignored and removed; files that are not
// this user's own private regular files are ignored. Main thread.
class DemoRuntimeFile {
public:
    // Writes this process's file (mode 0600) for port; it is removed when the returned object
    // goes. nullptr when there is no private runtime folder or the file cannot be written.
    static std::unique_ptr<DemoRuntimeFile> publish(int port);
    ~DemoRuntimeFile();
    DemoRuntimeFile(const DemoRuntimeFile&) = delete;
    DemoRuntimeFile& operator=(const DemoRuntimeFile&) = delete;

    // The ports of the demos of this user that still run, the most recently started first.
    static std::vector<int> runningPorts();

private:
    explicit DemoRuntimeFile(std::filesystem::path file) : file_(std::move(file)) {}
    std::filesystem::path file_;
};

} // namespace quill
