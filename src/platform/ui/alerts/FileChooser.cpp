/*
 * Shows a file dialog for one path and hands the result to a completion. show() builds the Qt
 * dialog, and its signals lead to choose() or cancel(), which both end in finish(). A programmatic
 * choice takes the same way. The shown list owns each chooser from show() to finish(), so the
 * caller need not keep it.
 */
#include "platform/ui/alerts/FileChooser.h"

#include "platform/ui/application/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Window.h"

#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace quill {
namespace {
std::vector<std::shared_ptr<FileChooser>> shown; // main thread only
} // namespace

// Defined here so that the header needs no Qt; the destructor is defaulted below for the same
// reason, as it needs the complete type.
struct FileChooser::Dialog {
    std::unique_ptr<QFileDialog> widget;
};

std::shared_ptr<FileChooser> FileChooser::create(Mode mode, std::string title, std::vector<std::string> nameFilters,
                                                 std::string suggestedName, Completion completion)
{
    std::shared_ptr<FileChooser> chooser(new FileChooser);
    chooser->mode_ = mode;
    chooser->title_ = std::move(title);
    chooser->nameFilters_ = std::move(nameFilters);
    chooser->suggestedName_ = std::move(suggestedName);
    chooser->completion_ = std::move(completion);
    return chooser;
}

FileChooser::~FileChooser() = default;

void FileChooser::show()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (visible_)
        return;
    visible_ = true;
    shown.push_back(shared_from_this());

    // Without a key window the dialog gets no parent and stands alone.
    Window* window = Application::sharedApplication().keyWindow();
    dialog_ = std::make_unique<Dialog>();
    dialog_->widget = std::make_unique<QFileDialog>(window ? Native::widget(*window) : nullptr,
                                                    Native::string(title_));
    QFileDialog& dialog = *dialog_->widget;
    // The toolkit's own dialog: a desktop's chooser may need a service that is not running.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode_ == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, while opening takes one existing file.
    dialog.setFileMode(mode_ == Mode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : nameFilters_)
        filters << Native::string(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!suggestedName_.empty())
        dialog.selectFile(Native::string(suggestedName_));
    // The chooser owns the dialog and the dialog owns these connections, so a shared pointer in
    // the lambdas would form a cycle that keeps both alive.
    std::weak_ptr<FileChooser> weak = weak_from_this();
    QObject::connect(&dialog, &QFileDialog::fileSelected, &dialog, [weak](const QString& file) {
        if (auto self = weak.lock())
            self->choose(Native::string(file));
    });
    QObject::connect(&dialog, &QFileDialog::rejected, &dialog, [weak] {
        if (auto self = weak.lock())
            self->cancel();
    });
    dialog.open(); // window-modal, returns at once
}

void FileChooser::choose(const std::string& path)
{
    finish(path);
}

void FileChooser::cancel()
{
    finish(std::nullopt);
}

void FileChooser::finish(std::optional<std::string> path)
{
    QUILL_ASSERT_MAIN_THREAD();
    // The first result wins: a later signal or call finds the chooser closed and does not complete
    // again.
    if (!visible_)
        return;
    auto self = shared_from_this(); // alive through the completion
    visible_ = false;
    shown.erase(std::remove(shown.begin(), shown.end(), self), shown.end());
    if (dialog_) {
        // Closed later: this may run inside the dialog's own signal.
        QFileDialog* widget = dialog_->widget.release();
        // release() above gives up ownership without deleting; deleteLater() destroys the widget
        // from the event loop, after the signal has returned.
        widget->hide();
        widget->deleteLater();
        dialog_.reset();
    }
    // An empty completion is skipped. By now the chooser is off the list and isVisible() is false,
    // so the completion may open another one.
    if (auto completion = std::move(completion_))
        completion(std::move(path));
}

std::vector<std::shared_ptr<FileChooser>> FileChooser::visibleChoosers()
{
    return shown;
}

} // namespace quill
