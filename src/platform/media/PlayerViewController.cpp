#include "platform/media/PlayerViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaKeys.h"
#include "platform/media/MprisService.h"
#include "platform/media/PlayerScrubber.h"
#include "platform/media/VideoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quill {
namespace {

constexpr double kBarHeight = 44;
constexpr double kTimeWidth = 56;
constexpr double kButtonWidth = 64;
constexpr int kRefreshIntervalMs = 250;
// The size the view is laid out for before its container sizes it (autoresizing does the rest).
constexpr Size kInitialSize{390, 844};

const Color kBarColor = Color::black(0.55);

} // namespace

struct PlayerViewController::Impl {
    std::shared_ptr<VideoView> videoView;
    std::shared_ptr<View> topBar;
    std::shared_ptr<View> bottomBar;
    std::shared_ptr<Button> doneButton;
    std::shared_ptr<Button> playPauseButton;
    std::shared_ptr<Label> elapsedLabel;
    std::shared_ptr<Label> remainingLabel;
    std::shared_ptr<PlayerScrubber> scrubber;
    std::unique_ptr<QTimer> refreshTimer;
    NotificationCenter::Observation finishObservation;
    NotificationCenter::Observation stateObservation;
    // The application's additions (setTopBarButton, showNotice).
    std::shared_ptr<Button> topBarButton;
    std::shared_ptr<View> notice;
    std::shared_ptr<Label> noticeLabel;
    std::shared_ptr<Button> noticeButton;
    std::function<void()> noticeAction;
    std::uint64_t noticeGeneration = 0;
};

PlayerViewController::PlayerViewController()
    : player_(std::make_unique<MoviePlayerController>()), d(std::make_unique<Impl>())
{
    setDismissesOnFinish(true);
    d->stateObservation = NotificationCenter::defaultCenter().addObserver(
        MoviePlayerController::kPlaybackStateDidChangeNotification, player_.get(),
        [this](const Notification&) { refreshControls(); });
    // Remote control reaches a presented player from the desktop and the keyboard.
    MprisService::shared().install();
    MediaKeys::install();
}

PlayerViewController::PlayerViewController(std::string contentURL) : PlayerViewController()
{
    player_->setContentURL(std::move(contentURL));
}

PlayerViewController::~PlayerViewController()
{
    d->finishObservation.reset();
    d->stateObservation.reset();
    if (MprisService::shared().activePlayer() == player_.get())
        MprisService::shared().setActivePlayer(nullptr);
    d->refreshTimer.reset();
    // The renderer belongs to the player's engine, which goes with the player below; the
    // view itself is released later with the base class.
    if (d->videoView)
        d->videoView->detachFromPlayer();
    player_.reset();
}

void PlayerViewController::loadView()
{
    const Rect full{0, 0, kInitialSize.width, kInitialSize.height};
    auto root = make<View>(full);
    root->setBackgroundColor(Color::black());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);
    root->setAccessibilityLabel("Movie player");

    d->videoView = make<VideoView>(*player_);
    d->videoView->setFrame(full);
    d->videoView->setAutoresizingMask(Autoresizing::FlexibleSize);
    root->addSubview(d->videoView);

    // Top: Done.
    d->topBar = make<View>(Rect{0, 0, full.width(), kBarHeight});
    d->topBar->setBackgroundColor(kBarColor);
    d->topBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleBottomMargin);
    d->doneButton = make<Button>("Done");
    d->doneButton->setTitleColor(Color::white());
    d->doneButton->setFrame({8, 0, kButtonWidth, kBarHeight});
    d->doneButton->setAction([this](Button&) { player_->userDidExit(); });
    d->topBar->addSubview(d->doneButton);
    root->addSubview(d->topBar);
    if (auto button = std::move(d->topBarButton))
        setTopBarButton(std::move(button)); // set before the view loaded

    // Bottom: play/pause, elapsed, scrubber, remaining.
    const double y = full.height() - kBarHeight;
    d->bottomBar = make<View>(Rect{0, y, full.width(), kBarHeight});
    d->bottomBar->setBackgroundColor(kBarColor);
    d->bottomBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);

    d->playPauseButton = make<Button>("Play");
    d->playPauseButton->setTitleColor(Color::white());
    d->playPauseButton->setFrame({4, 0, kButtonWidth, kBarHeight});
    d->playPauseButton->setAction([this](Button&) {
        if (player_->playbackState() == MoviePlaybackState::Playing)
            player_->pause();
        else
            player_->play();
        refreshControls();
    });
    d->bottomBar->addSubview(d->playPauseButton);

    double x = 4 + kButtonWidth;
    d->elapsedLabel = make<Label>(Rect{x, 0, kTimeWidth, kBarHeight});
    d->elapsedLabel->setTextColor(Color::white());
    d->elapsedLabel->setTextAlignment(TextAlignment::Right);
    d->elapsedLabel->setFont(Font::system(13));
    d->bottomBar->addSubview(d->elapsedLabel);
    x += kTimeWidth + 8;

    const double scrubberWidth = full.width() - x - kTimeWidth - 12;
    d->scrubber = make<PlayerScrubber>();
    d->scrubber->setFrame({x, 0, scrubberWidth, kBarHeight});
    d->scrubber->setAutoresizingMask(Autoresizing::FlexibleWidth);
    d->scrubber->setAction([this](double seconds) {
        player_->setCurrentPlaybackTime(seconds);
        refreshControls();
    });
    d->bottomBar->addSubview(d->scrubber);

    d->remainingLabel = make<Label>(Rect{full.width() - kTimeWidth - 4, 0, kTimeWidth, kBarHeight});
    d->remainingLabel->setTextColor(Color::white());
    d->remainingLabel->setFont(Font::system(13));
    d->remainingLabel->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    d->bottomBar->addSubview(d->remainingLabel);
    root->addSubview(d->bottomBar);

    setView(root);
    refreshControls();
}

void PlayerViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    refreshControls();
}

void PlayerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    becomeFirstResponder();
    MprisService::shared().setActivePlayer(player_.get());
    if (!d->refreshTimer) {
        d->refreshTimer = std::make_unique<QTimer>();
        d->refreshTimer->setInterval(kRefreshIntervalMs);
        QObject::connect(d->refreshTimer.get(), &QTimer::timeout, [this] { refreshControls(); });
    }
    d->refreshTimer->start();
}

void PlayerViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (isFirstResponder())
        resignFirstResponder();
}

void PlayerViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (d->refreshTimer)
        d->refreshTimer->stop();
    if (MprisService::shared().activePlayer() == player_.get())
        MprisService::shared().setActivePlayer(nullptr);
}

void PlayerViewController::moviePlayerPlaybackDidFinish(const Notification&)
{
    refreshControls();
    if (presentingViewController())
        dismissMoviePlayerViewControllerAnimated(*presentingViewController());
}

bool PlayerViewController::dismissesOnFinish() const
{
    return bool(d->finishObservation);
}

void PlayerViewController::setDismissesOnFinish(bool dismisses)
{
    if (!dismisses)
        d->finishObservation.reset();
    else if (!d->finishObservation)
        d->finishObservation = NotificationCenter::defaultCenter().addObserver(
            MoviePlayerController::kPlaybackDidFinishNotification, player_.get(),
            [this](const Notification& notification) { moviePlayerPlaybackDidFinish(notification); });
}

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

void PlayerViewController::scrubTo(double seconds)
{
    view();
    d->scrubber->scrubTo(seconds);
}

void PlayerViewController::refreshControls()
{
    if (!isViewLoaded() || !player_)
        return;
    const MovieControlStyle style = player_->controlStyle();
    d->topBar->setHidden(style != MovieControlStyle::Fullscreen);
    d->bottomBar->setHidden(style == MovieControlStyle::None);

    const bool playing = player_->playbackState() == MoviePlaybackState::Playing;
    d->playPauseButton->setTitle(playing ? "Pause" : "Play");

    const double duration = player_->duration();
    const double elapsed = player_->currentPlaybackTime();
    d->elapsedLabel->setText(formatTime(elapsed));
    // Whole seconds on both sides, so that elapsed and remaining add up to the length.
    const double remaining = duration > 0 ? std::floor(duration + 1e-6) - std::floor(std::max(elapsed, 0.0) + 1e-6) : 0;
    d->remainingLabel->setText("-" + formatTime(remaining));
    d->scrubber->setEnabled(duration > 0);
    if (!d->scrubber->isTracking()) {
        d->scrubber->setMaximumValue(duration);
        d->scrubber->setValue(elapsed);
    }
}

std::string PlayerViewController::playPauseTitle() const
{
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

bool PlayerViewController::areControlsVisible() const
{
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

void PlayerViewController::setTopBarButton(std::shared_ptr<Button> button)
{
    if (d->topBarButton && d->topBarButton != button)
        d->topBarButton->removeFromSuperview();
    d->topBarButton = std::move(button);
    if (!d->topBarButton || !d->topBar)
        return; // placed when the view loads
    const double width = kButtonWidth * 3.5;
    d->topBarButton->setTitleColor(Color::white());
    d->topBarButton->setFrame({d->topBar->bounds().width() - width - 8, 0, width, kBarHeight});
    d->topBarButton->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    d->topBar->addSubview(d->topBarButton);
}

void PlayerViewController::showNotice(std::string text, std::string buttonTitle, std::function<void()> action,
                                      int milliseconds)
{
    view();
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
    const std::uint64_t generation = ++d->noticeGeneration;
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
    long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::floor(seconds + 1e-6)) : 0;
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, (total / 60) % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

void presentMoviePlayerViewControllerAnimated(ViewController& presenter,
                                              std::shared_ptr<PlayerViewController> controller)
{
    if (controller)
        presenter.presentViewController(std::move(controller), true);
}

void dismissMoviePlayerViewControllerAnimated(ViewController& presenter)
{
    // Sent to the player controller itself: it leaves.
    if (dynamic_cast<PlayerViewController*>(&presenter) && presenter.presentingViewController()
        && !presenter.presentedViewController()) {
        presenter.dismissViewController(true);
        return;
    }
    for (ViewController* candidate = &presenter; candidate; candidate = candidate->parentViewController()) {
        if (dynamic_cast<PlayerViewController*>(candidate->presentedViewController())) {
            candidate->dismissViewController(true);
            return;
        }
    }
}

} // namespace quill
