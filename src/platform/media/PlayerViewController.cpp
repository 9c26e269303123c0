/*
 * Builds the movie player's screen, a picture under two control bars, and connects it to its
 * player. Input from buttons, keys, menus and the pointer goes to the player, and the refresh
 * functions read the player's state back into the controls after input, on notifications and on a
 * timer. The controls exist only once loadView() has run, so functions that may come earlier check
 * for that or call view() first. Appearing starts the timers and the pointer filter, and
 * disappearing stops them. The destructor drops observers and timers before the player they refer
 * to.
 */
#include "platform/media/PlayerViewController.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaKeys.h"
#include "platform/media/MprisService.h"
#include "platform/media/PlayerMenuButton.h"
#include "platform/media/PlayerScrubber.h"
#include "platform/media/VideoView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/Native.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quill {
namespace {

constexpr double kBarHeight = 44;
constexpr double kTimeWidth = 56;
constexpr double kDoneWidth = 64;
constexpr double kGap = 4;
// Four times a second, so the labels, which count whole seconds, lag the playing position by about
// a quarter second at most.
constexpr int kRefreshIntervalMs = 250;
// The size the view is laid out for before its container sizes it (autoresizing does the rest).
constexpr Size kInitialSize{390, 844};

const Color kBarColor = Color::black(0.55);
const Font kControlFont = Font::system(14);

std::string speedLabel(double rate)
{
    // %g drops trailing zeros: 1.0 reads 1×, 1.25 reads 1.25×.
    char text[32];
    std::snprintf(text, sizeof text, "%g\u00d7", rate);
    return text;
}

std::shared_ptr<Button> barButton(const std::string& title, const Rect& frame, unsigned autoresizing)
{
    auto button = make<Button>(title);
    button->setTitleColor(Color::white());
    button->setFont(kControlFont);
    button->setFrame(frame);
    button->setAutoresizingMask(autoresizing);
    return button;
}

std::shared_ptr<Label> timeLabel(const Rect& frame, TextAlignment alignment, unsigned autoresizing)
{
    auto label = make<Label>(frame);
    label->setTextColor(Color::white());
    label->setTextAlignment(alignment);
    label->setFont(Font::system(13));
    label->setAutoresizingMask(autoresizing);
    return label;
}

} // namespace

struct PlayerViewController::Impl {
    // Pointer activity anywhere over the player brings the bars back; a double click on the
    // picture toggles full screen.
    class PointerWatch final : public QObject {
    public:
        explicit PointerWatch(PlayerViewController& owner) : owner_(owner) {}
        // Installed on the application, so it is asked about events for other windows too. It
        // keeps four pointer event types and then only widgets in the player's own tree.
        // isAncestorOf() is false across windows, so movement over an open popup menu does not
        // count.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::Wheel
                && type != QEvent::MouseButtonDblClick)
                return false;
            // view() would load the view, and a passing mouse event must not cause that, so the
            // loaded state is checked first.
            QWidget* root = owner_.isViewLoaded() ? Native::widget(*owner_.view()) : nullptr;
            auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
            if (!root || !widget || (widget != root && !root->isAncestorOf(widget)))
                return false;
            owner_.controlsTouched();
            // A double click on the picture is used up here; the others return false and go on to
            // their widget.
            if (type == QEvent::MouseButtonDblClick && widget == Native::widget(*owner_.d->videoView)) {
                owner_.toggleFullScreen();
                return true;
            }
            return false;
        }

    private:
        PlayerViewController& owner_;
    };

    std::shared_ptr<VideoView> videoView;
    std::shared_ptr<View> topBar;
    std::shared_ptr<View> bottomBar;
    std::shared_ptr<Button> doneButton;
    std::shared_ptr<Label> titleLabel;
    std::vector<std::shared_ptr<Button>> extraButtons;
    std::shared_ptr<Button> playPauseButton;
    std::shared_ptr<Button> muteButton;
    std::shared_ptr<Button> fullScreenButton;
    std::shared_ptr<Label> elapsedLabel;
    std::shared_ptr<Label> remainingLabel;
    std::shared_ptr<PlayerScrubber> scrubber;
    std::shared_ptr<PlayerScrubber> volumeSlider;
    std::shared_ptr<PlayerMenuButton> speedMenu;
    std::shared_ptr<PlayerMenuButton> captionsMenu;
    std::shared_ptr<PlayerMenuButton> qualityMenu;
    // Made together with hideTimer on the first appearance and null until then, so checking one of
    // the two covers both.
    std::unique_ptr<QTimer> refreshTimer;
    std::unique_ptr<QTimer> hideTimer;
    std::unique_ptr<PointerWatch> pointerWatch;
    // Kept outside the menu because setQualities() may be called before the menu exists;
    // loadView() passes it on.
    std::size_t selectedQuality = 0;
    // One of two reasons for a hidden bar; refreshControls() combines it with the player's control
    // style.
    bool controlsHidden = false; // hidden for want of pointer movement
    // Follows the last toggle made here. A window that was already full screen before the player
    // came leaves it false, so closing the player does not change that window.
    bool madeFullScreen = false; // the window went full screen from this player
    // Doubles as the dismissesOnFinish() setting: there is no separate flag that could disagree
    // with it.
    NotificationCenter::Observation finishObservation;
    NotificationCenter::Observation stateObservation;
    // The application's notice (showNotice).
    std::shared_ptr<View> notice;
    std::shared_ptr<Label> noticeLabel;
    std::shared_ptr<Button> noticeButton;
    std::function<void()> noticeAction;
    // Goes up with each showNotice(), so a delayed hide can tell whether its own notice is still
    // the latest.
    std::uint64_t noticeGeneration = 0;
    std::vector<NotificationCenter::Observation> playerObservations;

    bool menuOpen() const
    {
        return (speedMenu && speedMenu->isMenuOpen()) || (captionsMenu && captionsMenu->isMenuOpen())
            || (qualityMenu && qualityMenu->isMenuOpen());
    }
};

// The speed menu is built from this list in order and its action uses the index directly.
// loadView() also selects item 2, which is 1.0, by position, so a change to the list has to keep
// that number right.
const std::vector<double>& PlayerViewController::speeds()
{
    static const std::vector<double> rates = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    return rates;
}

PlayerViewController::PlayerViewController()
    : player_(std::make_unique<MoviePlayerController>()), d(std::make_unique<Impl>())
{
    setDismissesOnFinish(true);
    auto& center = NotificationCenter::defaultCenter();
    // The handlers capture this as a raw pointer, which is why the observations are stored and the
    // destructor drops them first.
    for (const char* name : {MoviePlayerController::kPlaybackStateDidChangeNotification,
                             MoviePlayerController::kDurationAvailableNotification})
        d->playerObservations.push_back(center.addObserver(name, player_.get(), [this](const Notification&) {
            refreshControls();
            controlsTouched(); // playing starts the wait for hiding; a pause shows the bars
        }));
    d->playerObservations.push_back(center.addObserver(MoviePlayerController::kSoundAndRateDidChangeNotification,
                                                       player_.get(), [this](const Notification&) { refreshSoundAndRate(); }));
    d->playerObservations.push_back(center.addObserver(MoviePlayerController::kTracksDidChangeNotification,
                                                       player_.get(), [this](const Notification&) { refreshCaptions(); }));
    // Remote control reaches a presented player from the desktop and the keyboard.
    MprisService::shared().install();
    MediaKeys::install();
    KeyCommands::install();
}

// Delegating first means the observers are already in place when the address is set.
PlayerViewController::PlayerViewController(std::string contentURL, std::string audioURL) : PlayerViewController()
{
    player_->setContentURL(std::move(contentURL), std::move(audioURL));
}

// The order counts: observers go first, so that nothing the closing player posts calls back into a
// half destroyed controller, and the player goes last, after the things that point to it.
PlayerViewController::~PlayerViewController()
{
    d->finishObservation.reset();
    d->playerObservations.clear();
    // Another player may have become the active one in the meantime, and its entry must stay.
    if (MprisService::shared().activePlayer() == player_.get())
        MprisService::shared().setActivePlayer(nullptr);
    d->refreshTimer.reset();
    d->hideTimer.reset();
    d->pointerWatch.reset();
    // The renderer belongs to the player's engine, which goes with the player below; the
    // view itself is released later with the base class.
    if (d->videoView)
        d->videoView->detachFromPlayer();
    player_.reset();
}

// Lays the controls out for a view 390 wide and 844 high and gives them autoresizing masks for
// other sizes.
void PlayerViewController::loadView()
{
    const Rect full{0, 0, kInitialSize.width, kInitialSize.height};
    const double width = full.width();
    auto root = make<View>(full);
    root->setBackgroundColor(Color::black());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);
    root->setAccessibilityLabel("Movie player");

    d->videoView = make<VideoView>(*player_);
    d->videoView->setFrame(full);
    d->videoView->setAutoresizingMask(Autoresizing::FlexibleSize);
    root->addSubview(d->videoView);

    // Top: Done, the title, the buttons added from above.
    d->topBar = make<View>(Rect{0, 0, width, kBarHeight});
    d->topBar->setBackgroundColor(kBarColor);
    d->topBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleBottomMargin);
    d->doneButton = barButton("Done", {8, 0, kDoneWidth, kBarHeight}, Autoresizing::None);
    d->doneButton->setFont(Font::semibold(17));
    // Done does not dismiss the screen itself; it tells the player, and dismissal in this class
    // hangs on the finish notification.
    d->doneButton->setAction([this](Button&) { player_->userDidExit(); });
    d->topBar->addSubview(d->doneButton);
    // This width is provisional: layoutTopBar() sets the title's frame once the added buttons are
    // placed.
    d->titleLabel = make<Label>(Rect{8 + kDoneWidth + kGap, 0, width - kDoneWidth - 20, kBarHeight});
    d->titleLabel->setTextColor(Color::white());
    d->titleLabel->setFont(Font::semibold(15));
    d->titleLabel->setAutoresizingMask(Autoresizing::FlexibleWidth);
    d->topBar->addSubview(d->titleLabel);
    root->addSubview(d->topBar);

    // Bottom, two rows: elapsed, position, remaining; then play/pause, sound, menus, full screen.
    d->bottomBar = make<View>(Rect{0, full.height() - 2 * kBarHeight, width, 2 * kBarHeight});
    d->bottomBar->setBackgroundColor(kBarColor);
    d->bottomBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);

    d->elapsedLabel = timeLabel({kGap, 0, kTimeWidth, kBarHeight}, TextAlignment::Right, Autoresizing::None);
    d->bottomBar->addSubview(d->elapsedLabel);
    // At a width of 390 the track starts at 4 + 56 + 8 = 68 and is 390 - 68 - 56 - 12 = 254 wide,
    // so it ends at 322; the remaining time starts at 330.
    const double trackX = kGap + kTimeWidth + 8;
    d->scrubber = make<PlayerScrubber>();
    d->scrubber->setFrame({trackX, 0, width - trackX - kTimeWidth - 12, kBarHeight});
    d->scrubber->setAutoresizingMask(Autoresizing::FlexibleWidth);
    // Runs for each step of a drag, so the picture is asked to follow the thumb. refreshControls()
    // updates the labels but leaves a held thumb alone.
    d->scrubber->setAction([this](double seconds) {
        player_->setCurrentPlaybackTime(seconds);
        refreshControls();
    });
    d->bottomBar->addSubview(d->scrubber);
    d->remainingLabel = timeLabel({width - kTimeWidth - kGap, 0, kTimeWidth, kBarHeight}, TextAlignment::Left,
                                  Autoresizing::FlexibleLeftMargin);
    d->bottomBar->addSubview(d->remainingLabel);

    const double row = kBarHeight;
    d->playPauseButton = barButton("Play", {kGap, row, 56, kBarHeight}, Autoresizing::None);
    d->playPauseButton->setAction([this](Button&) { togglePlayPause(); });
    d->bottomBar->addSubview(d->playPauseButton);
    d->muteButton = barButton("Mute", {60, row, 56, kBarHeight}, Autoresizing::None);
    d->muteButton->setAccessibilityLabel("Mute");
    // The button's title is not changed here; refreshSoundAndRate() does that when the player
    // reports the change.
    d->muteButton->setAction([this](Button&) { player_->setMuted(!player_->isMuted()); });
    d->bottomBar->addSubview(d->muteButton);
    d->volumeSlider = make<PlayerScrubber>("Volume");
    d->volumeSlider->setFrame({116, row, 64, kBarHeight});
    d->volumeSlider->setMaximumValue(1.0);
    d->volumeSlider->setAction([this](double volume) { player_->setVolume(volume); });
    d->bottomBar->addSubview(d->volumeSlider);

    // Right-aligned: Speed, Captions, Quality, Full Screen.
    const unsigned right = Autoresizing::FlexibleLeftMargin;
    double x = width - kGap - 48;
    d->fullScreenButton = barButton("Full", {x, row, 48, kBarHeight}, right);
    d->fullScreenButton->setAccessibilityLabel("Full Screen");
    d->fullScreenButton->setAction([this](Button&) { toggleFullScreen(); });
    d->bottomBar->addSubview(d->fullScreenButton);
    // Each call moves x left by the menu's width, so the menus are made from right to left:
    // starting at 338, Quality lands at 274, Captions at 230 and Speed at 178.
    auto menu = [&](const char* name, double menuWidth, PlayerMenuButton::Action action) {
        x -= menuWidth;
        auto button = make<PlayerMenuButton>(name);
        button->setFrame({x, row, menuWidth, kBarHeight});
        button->setAutoresizingMask(right);
        button->setAction(std::move(action));
        d->bottomBar->addSubview(button);
        return button;
    };
    d->qualityMenu = menu("Quality", 64, [this](std::size_t index) { chooseQuality(index); });
    d->captionsMenu = menu("Captions", 44, [this](std::size_t index) { chooseCaptions(index); });
    d->speedMenu = menu("Speed", 52, [this](std::size_t index) {
        if (index < speeds().size())
            player_->setCurrentPlaybackRate(speeds()[index]);
    });
    std::vector<std::string> speedLabels;
    for (double rate : speeds())
        speedLabels.push_back(speedLabel(rate));
    d->speedMenu->setItems(std::move(speedLabels), 2);
    root->addSubview(d->bottomBar);

    // Has to come before the refresh calls below, which return at once while isViewLoaded() is
    // false.
    setView(root);
    layoutTopBar();
    // Lists given before the view existed go through the setters again, now that there are menus
    // to fill. The parameter takes the list over before the setter assigns it back, so nothing is
    // lost.
    setQualities(std::move(qualities_), d->selectedQuality);
    setCaptions(std::move(captions_));
    refreshSoundAndRate();
    refreshControls();
}

void PlayerViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // A player that left the screen with its bars hidden comes back with them shown.
    d->controlsHidden = false;
    refreshControls();
}

void PlayerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    becomeFirstResponder();
    // The keyboard goes to the player, not to a control of the screen beneath it.
    if (QWidget* root = Native::widget(*view())) {
        root->setFocusPolicy(Qt::StrongFocus);
        root->setFocus(Qt::OtherFocusReason);
    }
    MprisService::shared().setActivePlayer(player_.get());
    // Made once and started again on later appearances, so the signals are not connected twice.
    if (!d->refreshTimer) {
        d->refreshTimer = std::make_unique<QTimer>();
        d->refreshTimer->setInterval(kRefreshIntervalMs);
        QObject::connect(d->refreshTimer.get(), &QTimer::timeout, [this] { refreshControls(); });
        d->hideTimer = std::make_unique<QTimer>();
        d->hideTimer->setSingleShot(true);
        d->hideTimer->setInterval(kControlsHideDelayMs);
        QObject::connect(d->hideTimer.get(), &QTimer::timeout, [this] { hideControlsIfIdle(); });
    }
    d->refreshTimer->start();
    // viewDidDisappear() deletes the filter, so each appearance installs a new one.
    if (!d->pointerWatch) {
        d->pointerWatch = std::make_unique<Impl::PointerWatch>(*this);
        qApp->installEventFilter(d->pointerWatch.get());
        // Without mouse tracking Qt sends move events only while a button is held, and moving the
        // pointer alone would not bring the bars back.
        Native::widget(*d->videoView)->setMouseTracking(true);
        Native::widget(*view())->setMouseTracking(true);
    }
    // Starts the countdown for hiding if the film is already playing.
    controlsTouched();
}

void PlayerViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (isFirstResponder())
        resignFirstResponder();
    // An open menu is a window of its own and would otherwise stay when the player goes.
    for (PlayerMenuButton* menu : {d->speedMenu.get(), d->captionsMenu.get(), d->qualityMenu.get()})
        menu->closeMenu();
    // The window leaves full screen with the player that took it there.
    if (Window* window = view()->window(); window && d->madeFullScreen)
        window->setFullScreen(false);
    d->madeFullScreen = false;
}

void PlayerViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (d->refreshTimer) {
        d->refreshTimer->stop();
        d->hideTimer->stop();
    }
    // Deleting the filter object also takes it off the application, so pointer events stop
    // arriving here.
    d->pointerWatch.reset();
    if (MprisService::shared().activePlayer() == player_.get())
        MprisService::shared().setActivePlayer(nullptr);
}

// True means the key was used. A key that matches no branch returns false, yet it has already
// brought the bars back.
bool PlayerViewController::keyPressed(const KeyPress& key)
{
    if (key.control || key.alt)
        return false; // the application's keys
    controlsTouched();
    const double duration = player_->duration();
    if (key.is(KeyPress::Space) || key.is('k')) {
        // A held key repeats, which would flip a toggle back and forth; the mute and full screen
        // keys have the same check, while skips and volume steps are meant to repeat.
        if (!key.autoRepeat)
            togglePlayPause();
    } else if (key.is(KeyPress::Left) || key.is(KeyPress::Right)) {
        skip(key.key == KeyPress::Left ? -kShortSkipSeconds : kShortSkipSeconds);
    } else if (key.is('j') || key.is('l')) {
        skip(key.character == 'j' ? -kLongSkipSeconds : kLongSkipSeconds);
    } else if (key.is(KeyPress::Up) || key.is(KeyPress::Down)) {
        player_->setVolume(player_->volume() + (key.key == KeyPress::Up ? kVolumeStep : -kVolumeStep));
    } else if (key.is('m')) {
        if (!key.autoRepeat)
            pressMute();
    } else if (key.is('f')) {
        if (!key.autoRepeat)
            toggleFullScreen();
    } else if (key.is(KeyPress::Escape)) {
        Window* window = view()->window();
        // The first Escape leaves full screen and the next one acts as Done.
        if (window && window->isFullScreen())
            toggleFullScreen();
        else
            pressDone();
    } else if (key.key == KeyPress::Character && key.character >= '0' && key.character <= '9') {
        // Digits jump to tenths of the film: 7 in a film of 200 seconds goes to 200 * 7 / 10 =
        // 140. While the length is unknown the key is still used up but does nothing.
        if (duration > 0)
            seekTo(duration * (key.character - '0') / 10.0);
    } else {
        return false;
    }
    return true;
}

void PlayerViewController::moviePlayerPlaybackDidFinish(const Notification&)
{
    // Comes before the dismissal test, so a player that was not presented, and so stays, shows its
    // final state.
    refreshControls();
    if (presentingViewController())
        dismissMoviePlayerViewControllerAnimated(*presentingViewController());
}

bool PlayerViewController::dismissesOnFinish() const
{
    return bool(d->finishObservation);
}

// Switching it on twice keeps the first observation, so one finish does not call the handler
// twice.
void PlayerViewController::setDismissesOnFinish(bool dismisses)
{
    if (!dismisses)
        d->finishObservation.reset();
    else if (!d->finishObservation)
        d->finishObservation = NotificationCenter::defaultCenter().addObserver(
            MoviePlayerController::kPlaybackDidFinishNotification, player_.get(),
            [this](const Notification& notification) { moviePlayerPlaybackDidFinish(notification); });
}

void PlayerViewController::setQualities(std::vector<Quality> qualities, std::size_t selected)
{
    qualities_ = std::move(qualities);
    d->selectedQuality = selected;
    if (!d->qualityMenu)
        return; // shown once the view loads
    std::vector<std::string> labels;
    for (const Quality& quality : qualities_)
        labels.push_back(quality.label);
    d->qualityMenu->setItems(std::move(labels), selected);
    d->qualityMenu->setEnabled(!qualities_.empty());
    // The menu turns a selection outside the list into 0, so the title uses the menu's index, not
    // the one passed in: 5 with three qualities names the first. An empty list must not be indexed
    // at all.
    d->qualityMenu->setTitle(qualities_.empty() ? "Auto" : qualities_[d->qualityMenu->selectedIndex()].label);
}

void PlayerViewController::setCaptions(std::vector<Caption> captions)
{
    captions_ = std::move(captions);
    if (!d->captionsMenu)
        return;
    // Off takes item 0, so captions_[n] is menu item n + 1; chooseCaptions() and refreshCaptions()
    // count on that offset.
    std::vector<std::string> labels{"Off"};
    for (const Caption& caption : captions_)
        labels.push_back(caption.label);
    d->captionsMenu->setItems(std::move(labels), 0);
    d->captionsMenu->setEnabled(!captions_.empty());
    d->captionsMenu->setTitle("CC");
}

void PlayerViewController::addTopBarButton(std::shared_ptr<Button> button)
{
    if (!button)
        return;
    button->setTitleColor(Color::white()); // as the bar's own buttons, on its dark ground
    // Remembered even before the view loads; loadView() then places the buttons through
    // layoutTopBar().
    d->extraButtons.push_back(std::move(button));
    if (isViewLoaded())
        layoutTopBar();
}

void PlayerViewController::removeTopBarButton(const std::shared_ptr<Button>& button)
{
    // Found by pointer; a button that is not in the list changes nothing.
    auto found = std::find(d->extraButtons.begin(), d->extraButtons.end(), button);
    if (found == d->extraButtons.end())
        return;
    (*found)->removeFromSuperview();
    d->extraButtons.erase(found);
    if (isViewLoaded())
        layoutTopBar();
}

void PlayerViewController::layoutTopBar()
{
    const double width = d->topBar->bounds().width();
    double x = width - 8;
    // Goes from the right edge inwards, last button first, so the buttons read from left to right
    // in the order they were added. At a width of 390, one button 60 wide goes to 382 - 60 = 322,
    // and the title gets 322 - 4 - 76 = 242.
    for (auto it = d->extraButtons.rbegin(); it != d->extraButtons.rend(); ++it) {
        Button& button = **it;
        // A short title still gets a button at least as wide as the bar is high, 44.
        const double buttonWidth = std::max(kBarHeight, button.sizeThatFits({width, kBarHeight}).width);
        x -= buttonWidth;
        button.setFrame({x, 0, buttonWidth, kBarHeight});
        button.setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
        // The layout runs again after each change, so buttons already in the bar are only moved.
        if (button.superview() != d->topBar.get())
            d->topBar->addSubview(*it);
    }
    const double titleX = 8 + kDoneWidth + kGap;
    // With many buttons the space left can go below zero; the title then gets no width instead of
    // a negative one.
    d->titleLabel->setFrame({titleX, 0, std::max(0.0, x - kGap - titleX), kBarHeight});
}

// The menu's item indexes are those of qualities_, as setQualities() fills both from one list.
void PlayerViewController::chooseQuality(std::size_t index)
{
    if (index >= qualities_.size())
        return;
    d->selectedQuality = index;
    d->qualityMenu->setTitle(qualities_[index].label);
    player_->switchContentURL(qualities_[index].url, qualities_[index].audioURL);
}

void PlayerViewController::chooseCaptions(std::size_t index)
{
    // Item 0 is Off, and an index past the list is treated the same way. Item 1 is captions_[0],
    // hence the subtraction below.
    if (index == 0 || index > captions_.size()) {
        player_->hideCaptions();
    } else {
        const Caption& caption = captions_[index - 1];
        player_->showCaptions(caption.url, caption.label, caption.language);
    }
    // Reads back what the player has, so the menu shows the actual state and not merely the click.
    refreshCaptions();
}

void PlayerViewController::refreshCaptions()
{
    if (!d->captionsMenu)
        return;
    // Captions that failed to load were dropped by the player: the menu says Off again.
    const std::string url = player_->captionsURL();
    std::size_t shown = 0;
    // Matches by address: if the second caption is showing, i is 1 and shown becomes 2. Where two
    // entries share an address the later one wins, and an empty address skips the loop and leaves
    // Off.
    for (std::size_t i = 0; i < captions_.size() && !url.empty(); ++i)
        if (captions_[i].url == url)
            shown = i + 1;
    // Does not report the change, so this cannot lead back into chooseCaptions().
    d->captionsMenu->setSelectedIndex(shown);
    d->captionsMenu->setTitle(shown == 0 || captions_[shown - 1].language.empty() ? "CC" : captions_[shown - 1].language);
}

void PlayerViewController::refreshSoundAndRate()
{
    if (!isViewLoaded())
        return;
    const bool muted = player_->isMuted();
    d->muteButton->setTitle(muted ? "Unmute" : "Mute");
    d->muteButton->setSelected(muted);
    // While the user holds the volume thumb it is not moved under their hand.
    if (!d->volumeSlider->isTracking())
        d->volumeSlider->setValue(player_->volume());
    const double rate = player_->currentPlaybackRate();
    const auto& rates = speeds();
    // The match is exact. A rate outside the list, such as 1.1, leaves the check mark where it
    // was, while the title still shows 1.1×.
    const auto known = std::find(rates.begin(), rates.end(), rate);
    if (known != rates.end())
        d->speedMenu->setSelectedIndex(static_cast<std::size_t>(known - rates.begin()));
    d->speedMenu->setTitle(speedLabel(rate));
}

void PlayerViewController::togglePlayPause()
{
    // Every state other than Playing leads to play(), a finished or stopped film as much as a
    // paused one.
    if (player_->playbackState() == MoviePlaybackState::Playing)
        player_->pause();
    else
        player_->play();
    refreshControls();
}

void PlayerViewController::skip(double seconds)
{
    seekTo(player_->currentPlaybackTime() + seconds);
}

void PlayerViewController::seekTo(double seconds)
{
    // Keeps the target in the film: skipping 10 seconds back from 4 gives -6 and seeks to 0. The
    // upper bound applies only once the length is known, since a duration of 0 would otherwise
    // pull each seek to the start.
    const double duration = player_->duration();
    if (duration > 0)
        seconds = std::min(seconds, duration);
    player_->setCurrentPlaybackTime(std::max(0.0, seconds));
    refreshControls();
}

void PlayerViewController::toggleFullScreen()
{
    Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (!window)
        return;
    const bool full = !window->isFullScreen();
    window->setFullScreen(full);
    d->madeFullScreen = full;
    refreshControls();
}

void PlayerViewController::controlsTouched()
{
    if (!isViewLoaded())
        return;
    // This runs for each mouse move, so the refresh is done only when the bars really come back.
    if (d->controlsHidden) {
        d->controlsHidden = false;
        Native::widget(*d->videoView)->unsetCursor();
        refreshControls();
    }
    // There is no timer before the first appearance, and so no countdown to start.
    if (!d->hideTimer)
        return;
    // start() on a running timer begins the delay anew, so the bars hide only after a full delay
    // without activity. When the film is not playing they stay.
    if (player_->playbackState() == MoviePlaybackState::Playing)
        d->hideTimer->start();
    else
        d->hideTimer->stop();
}

// Called when the single shot timer runs out. Each return that should lead to another try has to
// start the timer again.
void PlayerViewController::hideControlsIfIdle()
{
    if (player_->playbackState() != MoviePlaybackState::Playing)
        return;
    // In use, or reached by keyboard focus or an assistive technology (which cannot bring
    // hidden bars back by moving the pointer): they stay.
    QWidget* focus = QApplication::focusWidget();
    const bool focusInBars = focus && (Native::widget(*d->topBar)->isAncestorOf(focus)
                                       || Native::widget(*d->bottomBar)->isAncestorOf(focus));
    if (d->menuOpen() || d->scrubber->isTracking() || d->volumeSlider->isTracking() || focusInBars
        || QAccessible::isActive()) {
        d->hideTimer->start(); // in use: ask again later
        return;
    }
    d->controlsHidden = true;
    // Hides the pointer over the picture too; controlsTouched() undoes this together with the
    // flag.
    Native::widget(*d->videoView)->setCursor(Qt::BlankCursor);
    refreshControls();
}

// view() loads the controls if they are not there yet. The event then takes the path of a real
// click through the button's action, as in the other press functions.
void PlayerViewController::pressDone()
{
    view();
    d->doneButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

void PlayerViewController::pressPlayPause()
{
    view();
    d->playPauseButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

void PlayerViewController::pressMute()
{
    view();
    d->muteButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

void PlayerViewController::pressFullScreen()
{
    view();
    d->fullScreenButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

void PlayerViewController::scrubTo(double seconds)
{
    view();
    d->scrubber->scrubTo(seconds);
}

void PlayerViewController::clickTrack(double fraction)
{
    view();
    QWidget* slider = Native::widget(*d->scrubber);
    // The track runs between the thumb's half widths; a click lands on the track itself.
    const QRect area = slider->rect();
    // The last pixel is width - 1, so 1.0 still lands inside the slider. For a slider 254 wide,
    // 0.5 gives 126.5, rounded to 127. Fractions outside 0 to 1 go to the nearer end.
    const int x = area.left() + static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * (area.width() - 1)));
    const QPoint at(x, area.center().y());
    // The click is given in the window's coordinates, so the point is mapped out of the slider
    // first.
    Native::tapAt(slider->window(), slider->mapTo(slider->window(), at));
}

// The slider reports once, and its action sets the player's volume.
void PlayerViewController::dragVolumeTo(double volume)
{
    view();
    d->volumeSlider->scrubTo(volume);
}

// Loading the view first makes sure the menu exists before it is dereferenced; the other two menu
// getters do the same.
PlayerMenuButton& PlayerViewController::qualityMenu()
{
    view();
    return *d->qualityMenu;
}

PlayerMenuButton& PlayerViewController::speedMenu()
{
    view();
    return *d->speedMenu;
}

PlayerMenuButton& PlayerViewController::captionsMenu()
{
    view();
    return *d->captionsMenu;
}

void PlayerViewController::movePointer()
{
    view();
    QWidget* picture = Native::widget(*d->videoView);
    const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() runs the application's event filters first, which is how PointerWatch gets this
    // move. That filter is installed only from viewDidAppear() until viewDidDisappear().
    QApplication::sendEvent(picture, &move);
}

void PlayerViewController::doubleClickPicture()
{
    view();
    QWidget* picture = Native::widget(*d->videoView);
    const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // PointerWatch uses the event up and toggles full screen, so the picture does not receive it
    // while the filter is installed.
    QApplication::sendEvent(picture, &click);
}

// Reads everything afresh from the player and the window, so it may be called at any time and in
// any order with the other refresh functions; without a view or a player it does nothing.
void PlayerViewController::refreshControls()
{
    if (!isViewLoaded() || !player_)
        return;
    const MovieControlStyle style = player_->controlStyle();
    // The top bar belongs to the Fullscreen style alone, the bottom bar to every style but None.
    // Idle hiding takes both away.
    d->topBar->setHidden(style != MovieControlStyle::Fullscreen || d->controlsHidden);
    d->bottomBar->setHidden(style == MovieControlStyle::None || d->controlsHidden);
    if (d->titleLabel->text() != title())
        d->titleLabel->setText(title());

    const bool playing = player_->playbackState() == MoviePlaybackState::Playing;
    d->playPauseButton->setTitle(playing ? "Pause" : "Play");
    // The window is null while the view is in none, which counts as not full screen.
    const bool full = view()->window() && view()->window()->isFullScreen();
    d->fullScreenButton->setTitle(full ? "Exit" : "Full");

    const double duration = player_->duration();
    const double elapsed = player_->currentPlaybackTime();
    d->elapsedLabel->setText(formatTime(elapsed));
    // Whole seconds on both sides, so that elapsed and remaining add up to the length;
    // nothing until the length is known.
    const double remaining = std::floor(duration + 1e-6) - std::floor(std::max(elapsed, 0.0) + 1e-6);
    // With a length of 10.9 and 3.5 elapsed, 10 - 3 = 7 shows as -0:07 beside 0:03. The small 1e-6
    // lifts a value such as 2.9999999 to 3, as formatTime() does for the elapsed label.
    d->remainingLabel->setText(duration > 0 ? "-" + formatTime(remaining) : std::string("--:--"));
    d->scrubber->setEnabled(duration > 0);
    if (!d->scrubber->isTracking()) {
        // The maximum goes first, because the scrubber uses it to turn the elapsed seconds into a
        // position and would cut them off at the old length.
        d->scrubber->setMaximumValue(duration);
        d->scrubber->setValue(elapsed);
    }
}

std::string PlayerViewController::playPauseTitle() const
{
    // The text getters do not load the view: until it is loaded the controls are null and the
    // answer is empty.
    return d->playPauseButton ? d->playPauseButton->title() : std::string();
}

std::string PlayerViewController::elapsedText() const
{
    return d->elapsedLabel ? d->elapsedLabel->text() : std::string();
}

std::string PlayerViewController::remainingText() const
{
    return d->remainingLabel ? d->remainingLabel->text() : std::string();
}

std::string PlayerViewController::titleText() const
{
    return d->titleLabel ? d->titleLabel->text() : std::string();
}

bool PlayerViewController::areControlsVisible() const
{
    // Judged by the bottom bar alone, so it is false in the None style even just after pointer
    // movement.
    return d->bottomBar && !d->bottomBar->isHidden();
}

bool PlayerViewController::isDoneVisible() const
{
    return d->topBar && !d->topBar->isHidden();
}

bool PlayerViewController::hasPicture() const
{
    return d->videoView && d->videoView->hasPicture();
}

std::uint64_t PlayerViewController::framesDrawn() const
{
    return d->videoView ? d->videoView->framesDrawn() : 0;
}

void PlayerViewController::showNotice(std::string text, std::string buttonTitle, std::function<void()> action,
                                      int milliseconds)
{
    view();
    // Built on the first notice and reused; later calls only replace the text, the button's title
    // and the action.
    if (!d->notice) {
        constexpr double kNoticeHeight = 40;
        const Rect bounds = view()->bounds();
        d->notice = make<View>(Rect{8, bounds.height() - kBarHeight - kNoticeHeight - 8, bounds.width() - 16, kNoticeHeight});
        d->notice->setBackgroundColor(kBarColor);
        d->notice->setCornerRadius(8);
        d->notice->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
        d->noticeLabel = make<Label>(Rect{12, 0, bounds.width() - 16 - 12 - 120, kNoticeHeight});
        d->noticeLabel->setTextColor(Color::white());
        d->noticeLabel->setAutoresizingMask(Autoresizing::FlexibleWidth);
        d->notice->addSubview(d->noticeLabel);
        d->noticeButton = make<Button>();
        d->noticeButton->setTitleColor(Color::white());
        d->noticeButton->setFrame({bounds.width() - 16 - 116, 0, 112, kNoticeHeight});
        d->noticeButton->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
        d->noticeButton->setAction([this](Button&) {
            // The action is taken out and the notice hidden before it runs, so an action that
            // shows a new notice does not have that one hidden or cleared afterwards.
            auto action = std::move(d->noticeAction);
            d->noticeAction = nullptr;
            d->notice->setHidden(true);
            if (action)
                action();
        });
        d->notice->addSubview(d->noticeButton);
        view()->addSubview(d->notice);
    }
    d->noticeLabel->setText(std::move(text));
    d->noticeButton->setTitle(std::move(buttonTitle));
    d->noticeAction = std::move(action);
    d->notice->setHidden(false);
    // If notice 1 is to last 5000 ms and notice 2 comes after 3000, the first delay ends with
    // generation 1 against a current 2 and leaves notice 2 alone.
    const std::uint64_t generation = ++d->noticeGeneration;
    // A weak reference, so a waiting delay neither keeps a closed player alive nor touches a
    // destroyed one.
    std::weak_ptr<ViewController> weak = weak_from_this();
    DispatchQueue::main().asyncAfter(milliseconds, [weak, generation] {
        auto self = std::static_pointer_cast<PlayerViewController>(weak.lock());
        if (self && self->d->noticeGeneration == generation && self->d->notice) {
            self->d->notice->setHidden(true);
            self->d->noticeAction = nullptr;
        }
    });
}

std::string PlayerViewController::noticeText() const
{
    // A notice that was hidden again reads as empty, and pressNoticeButton() uses that to refuse a
    // press.
    return d->notice && !d->notice->isHidden() ? d->noticeLabel->text() : std::string();
}

bool PlayerViewController::pressNoticeButton()
{
    if (noticeText().empty())
        return false;
    d->noticeButton->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

std::string PlayerViewController::formatTime(double seconds)
{
    // Infinite, NaN and negative times become 0 before the conversion to a whole number, which
    // would be undefined for the first two.
    long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::floor(seconds + 1e-6)) : 0;
    char text[32];
    // Hours appear only from 3600 seconds on: 3725 gives 1:02:05, while 125 gives 2:05.
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, (total / 60) % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

void presentMoviePlayerViewControllerAnimated(ViewController& presenter,
                                              std::shared_ptr<PlayerViewController> controller)
{
    // A null controller is ignored.
    if (controller)
        presenter.presentViewController(std::move(controller), true);
}

// Takes the player itself, the controller that presents it, or a child of that controller at any
// depth.
void dismissMoviePlayerViewControllerAnimated(ViewController& presenter)
{
    // Sent to the player controller itself: it leaves.
    if (dynamic_cast<PlayerViewController*>(&presenter) && presenter.presentingViewController()
        && !presenter.presentedViewController()) {
        // Reached only when the player has nothing presented on top of it; otherwise the search
        // below decides.
        presenter.dismissViewController(true);
        return;
    }
    // Goes up through the parents, since a container may have presented the player for the
    // controller given. The first one presenting a player dismisses it; if there is none, nothing
    // happens.
    for (ViewController* candidate = &presenter; candidate; candidate = candidate->parentViewController()) {
        if (dynamic_cast<PlayerViewController*>(candidate->presentedViewController())) {
            candidate->dismissViewController(true);
            return;
        }
    }
}

} // namespace quill
