#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// A chooser of one file to open or to save, shown as a dialog over the key window (the
// toolkit's own, so it needs no desktop service). show() returns at once, like every dialog
// here: nothing waits in a nested event loop. The completion runs once, on the main thread,
// with the chosen path or nullopt when the user cancelled; the chooser keeps itself alive
// while it is shown. Main thread only.
class FileChooser : public std::enable_shared_from_this<FileChooser> {
public:
    enum class Mode { Open, Save };
    using Completion = std::function<void(std::optional<std::string> path)>;

    // nameFilters as the toolkit takes them ("Subscriptions (*.csv *.json)"); suggestedName:
    // the file name a Save chooser starts with.
    static std::shared_ptr<FileChooser> create(Mode mode, std::string title, std::vector<std::string> nameFilters,
                                               std::string suggestedName, Completion completion);
    ~FileChooser();

    Mode mode() const { return mode_; }
    const std::string& title() const { return title_; }
    bool isVisible() const { return visible_; }

    void show();
    // The user's choice, or its programmatic twin: closes the chooser and completes.
    void choose(const std::string& path);
    void cancel();

    // Choosers currently shown, oldest first.
    static std::vector<std::shared_ptr<FileChooser>> visibleChoosers();

private:
    FileChooser() = default;
    void finish(std::optional<std::string> path);

    struct Dialog;
    Mode mode_ = Mode::Open;
    std::string title_;
    std::vector<std::string> nameFilters_;
    std::string suggestedName_;
    Completion completion_;
    bool visible_ = false;
    std::unique_ptr<Dialog> dialog_;
};

} // namespace quill
