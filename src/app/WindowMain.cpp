#include "app/WindowMain.h"

#include "app/AppDelegate.h"
#include "app/ApplicationKeys.h"
#include "app/DemoLaunch.h"
#include "app/DemoRuntimeFile.h"
#include "app/DemoServicesCommand.h"
#include "app/MainLayout.h"
#include "account/AccountStartUp.h"
#include "account/GoogleOAuth.h"
#include "demo/DemoServer.h"
#include "library/Library.h"
#include "playback/MoviePlayerViewController.h"
#include "playback/VideoPlayer.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/FeaturedViewController.h"
#include "screens/SearchViewController.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/ProcessClock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/TemporaryDirectory.h"
#include "platform/foundation/loading/URLLoader.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PlayerMenuButton.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/FirstFrameObserver.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace quill {
namespace {

// Set by the worker that loads libcurl, once it is loaded.
std::atomic<bool> libcurlLoaded{false};

void configureLaunchSteps()
{
    AppDelegate::LaunchSteps steps;
    steps.disableThirdTab = &MainLayout::disableThirdTab;
    steps.enableThirdTab = &MainLayout::enableThirdTab;
    steps.audioSession = &AudioSession::activatePlaybackSession;
    steps.accountStartUp = [](AppDelegate& app) {
        // The account start-up's first request waits for libcurl, which a worker is loading:
        // meanwhile this thread loads the fonts of the first screen's rows and tabs, which
        // its first drawing would otherwise load.
        if (!libcurlLoaded) {
            FeaturedTableViewCell::prepareFonts();
            TabBar::prepareFonts();
        }
        app.setOauth(AccountStartUp::run(Keychain::shared()));
    };
    AppDelegate::setLaunchSteps(steps);
    ApplicationKeys::install();
}

Application::DelegateFactory delegateFactory()
{
    return [] {
        // The account start-up needs libcurl loaded and the token store reached: milliseconds of
        // loading and connecting this thread would otherwise wait for. A worker does both while
        // the window is being made; not before the application object exists, whose platform
        // plugin would wait for the dynamic loader that loading libcurl holds.
        DispatchQueue::global(DispatchQueue::Priority::High).async([] {
            URLLoader::prepare();
            libcurlLoaded = true;
            Keychain::shared().prepare();
        });
        return std::make_unique<AppDelegate>();
    };
}

Application::LayoutBuilder layoutBuilder(std::optional<Idiom> idiom)
{
    return [idiom](ApplicationDelegate& delegate) {
        auto window = MainLayout::build(idiom.value_or(MainLayout::idiomForScreen()));
        if (auto* app = dynamic_cast<AppDelegate*>(&delegate))
            app->setWindow(window.get());
        return window;
    };
}

// Reports the first painted frame of the window, then quits (bench/window_launch.sh), with
// the moments main() began and the launch had shown the window.
void reportFirstFrame(Window& window, double mainMs, double launchedMs)
{
    FirstFrameObserver::observe(window, [mainMs, launchedMs] {
        std::fprintf(stderr, "first-frame-ms %.1f main-ms %.1f launched-ms %.1f\n",
                     ProcessClock::millisecondsSinceStart(), mainMs, launchedMs);
        std::fflush(stderr);
        Application::sharedApplication().quit(0);
    });
}

// Background work (thumbnails) gets this long to settle before the picture is taken anyway.
constexpr auto kScreenshotSettleLimit = std::chrono::seconds(5);
// A video to play (the engine module loaded, the clip opened and its first frame decoded) or
// a tapped row's screen gets this long; without it there is no picture.
constexpr auto kScreenshotActionLimit = std::chrono::seconds(30);
constexpr int kScreenshotPollMs = 20;

void writeScreenshot(Window& window, const std::string& path)
{
    RunLoop::drain();
    bool written = window.writeImage(path);
    if (!written)
        std::fprintf(stderr, "quill: could not write the screenshot to %s\n", path.c_str());
    Application::sharedApplication().quit(written ? 0 : 1);
}

// Waits until no background work is in flight (the screens' lists and thumbnails have arrived
// and been applied on the main queue) and the shown screen is ready, or the limit has
// passed, then draws the window; a screen that must be ready and is not is no picture.
void screenshotWhenSettled(Window& window, std::string path, std::function<bool()> ready, bool mustBeReady,
                           std::chrono::steady_clock::time_point limit)
{
    bool isReady = ready();
    bool settled = BackgroundWork::pendingCount() == 0 && OperationQueue::pendingOperationCount() == 0 && isReady;
    if (settled || std::chrono::steady_clock::now() >= limit) {
        if (!isReady && mustBeReady) {
            std::fprintf(stderr, "quill: the requested screen was not ready in time; no screenshot written\n");
            Application::sharedApplication().quit(1);
            return;
        }
        writeScreenshot(window, path);
        return;
    }
    DispatchQueue::main().asyncAfter(kScreenshotPollMs, [&window, path = std::move(path), ready = std::move(ready), mustBeReady, limit]() mutable {
        screenshotWhenSettled(window, std::move(path), std::move(ready), mustBeReady, limit);
    });
}

void takeScreenshot(Window& window, const std::string& path, std::function<bool()> ready, bool mustBeReady)
{
    // Main-queue work posted now runs once the pending events are handled (the first
    // screens have loaded and started their thumbnails by then).
    DispatchQueue::main().async([&window, path, ready = std::move(ready), mustBeReady]() mutable {
        RunLoop::drain();
        auto limit = std::chrono::steady_clock::now() + (mustBeReady ? kScreenshotActionLimit : kScreenshotSettleLimit);
        screenshotWhenSettled(window, path, std::move(ready), mustBeReady, limit);
    });
}

// The screen at the root of a tab, or nullptr.
template <class Screen>
Screen* rootScreenOfTab(const Window& window, int tab)
{
    TabBarController* tabs = MainLayout::tabBarController(&window);
    if (!tabs || tab < 0 || std::size_t(tab) >= tabs->viewControllers().size())
        return nullptr;
    auto* navigation = dynamic_cast<NavigationController*>(tabs->viewControllers()[std::size_t(tab)].get());
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    return dynamic_cast<Screen*>(navigation->viewControllers().front().get());
}

// The first list in a view's tree (depth first), or nullptr.
TableView* firstTableIn(View& view)
{
    if (auto* table = dynamic_cast<TableView*>(&view))
        return table;
    for (const auto& subview : view.subviews())
        if (TableView* table = firstTableIn(*subview))
            return table;
    return nullptr;
}

// --select: taps the row once the list has it (Most Viewed and Favourites fill theirs after
// the launch, from the network), polling on the main queue until limit; tapped says so.
void tapRowWhenListed(std::weak_ptr<ViewController> weakScreen, int row, std::chrono::steady_clock::time_point limit,
                      std::shared_ptr<bool> tapped)
{
    auto screen = weakScreen.lock();
    TableView* table = screen && screen->isViewLoaded() ? firstTableIn(*screen->view()) : nullptr;
    if (table && table->numberOfRowsInSection(0) > row) {
        *tapped = table->tapRowAtIndexPath(IndexPath{0, row});
        if (!*tapped)
            std::fprintf(stderr, "quill: --select: row %d of the shown tab's list could not be tapped\n", row);
        return;
    }
    if (!table || std::chrono::steady_clock::now() >= limit) {
        std::fprintf(stderr, "quill: --select: the shown tab has no row %d to tap\n", row);
        return;
    }
    DispatchQueue::main().asyncAfter(kScreenshotPollMs, [weakScreen = std::move(weakScreen), row, limit, tapped = std::move(tapped)]() mutable {
        tapRowWhenListed(std::move(weakScreen), row, limit, std::move(tapped));
    });
}

// --select: taps a row of the shown tab's list (the More tab's Subscriptions, say) once it
// is listed. Returns what makes the screen it leads to ready: the tap made.
std::function<bool()> tapRequestedRow(Window& window, int row)
{
    TabBarController* tabs = MainLayout::tabBarController(&window);
    auto* screen = tabs ? rootScreenOfTab<ViewController>(window, int(tabs->selectedIndex())) : nullptr;
    auto tapped = std::make_shared<bool>(false);
    if (!screen) {
        std::fprintf(stderr, "quill: --select: the shown tab has no screen\n");
        return [] { return false; };
    }
    tapRowWhenListed(screen->weak_from_this(), row, std::chrono::steady_clock::now() + kScreenshotActionLimit, tapped);
    return [tapped] { return *tapped; };
}

// The player's menu of that name (--menu), or nullptr.
PlayerMenuButton* playerMenu(PlayerViewController& player, const std::string& name)
{
    if (name == "quality")
        return &player.qualityMenu();
    if (name == "speed")
        return &player.speedMenu();
    if (name == "captions")
        return &player.captionsMenu();
    return nullptr;
}

// --play: plays a video full screen with the Trending tab's player, as a tapped row does.
// Returns what makes it ready: its first decoded frame drawn (a picture, not the black of a
// player that has not shown one yet), and then the menu asked for open.
std::function<bool()> playRequestedVideo(Window& window, const std::string& videoId, const std::string& menu)
{
    auto* trending = rootScreenOfTab<FeaturedViewController>(window, MainLayout::kTrendingTab);
    if (!trending || !trending->videoPlayer())
        return [] { return false; };
    trending->videoPlayer()->playVideo(videoId, trending->view());
    std::weak_ptr<ViewController> weak = trending->shared_from_this();
    return [weak, trending, menu] {
        if (weak.expired() || !trending->videoPlayer()->mp().hasPicture())
            return false;
        PlayerMenuButton* shown = playerMenu(trending->videoPlayer()->mp(), menu);
        if (!shown)
            return true;
        if (!shown->isMenuOpen())
            shown->press();
        return shown->isMenuOpen();
    };
}

// --tab, --search, --select and --play: the screen to show first. Returns what makes it
// ready to be drawn.
std::function<bool()> showRequestedScreen(Window& window, const WindowMain::Options& options)
{
    int tab = options.searchText.empty() ? options.tab : MainLayout::kSearchTab;
    if (tab >= 0)
        if (TabBarController* tabs = MainLayout::tabBarController(&window); tabs && std::size_t(tab) < tabs->viewControllers().size())
            tabs->setSelectedIndex(std::size_t(tab));
    if (!options.playId.empty())
        return playRequestedVideo(window, options.playId, options.menu);
    if (options.selectRow >= 0)
        return tapRequestedRow(window, options.selectRow);
    if (options.searchText.empty())
        return [] { return true; };
    auto* search = rootScreenOfTab<SearchViewController>(window, MainLayout::kSearchTab);
    if (!search)
        return [] { return true; };
    search->searchBar().typeText(options.searchText);
    std::weak_ptr<ViewController> weak = search->shared_from_this();
    return [weak, search] { return weak.expired() || !search->suggestionResults().empty(); };
}

} // namespace

void WindowMain::printUsage(std::ostream& out)
{
    out << "Usage: " << kSynopsis
        << "       quill query ... | quill defaults ... | quill demo-services ... | quill library ...\n"
           "       (see quill --help)\n"
           "\n"
           "Opens the Quill window.\n";
    printOptions(out);
}

void WindowMain::printOptions(std::ostream& out)
{
    out << "  --idiom phone|tablet   layout and window size (default: from the screen size)\n"
           "  --demo                 the built-in sample catalogue and account, with a temporary\n"
           "                         settings store (no network needed, the user's files untouched)\n"
           "  --signed-in            with --demo: the demo account already signed in\n"
           "  --screenshot FILE.png  draw the window offscreen into FILE.png and exit\n"
           "  --tab N                show tab N first: 0 Trending, 1 Search, 2 Most Viewed,\n"
           "                         3 Favourites, 4 More\n"
           "  --search TEXT          type TEXT into the Search tab's bar (shows its suggestions)\n"
           "  --select ROW           tap row ROW (from 0) of the shown tab's list once it has\n"
           "                         loaded, e.g. --tab 4 --select 0: the More tab's Subscriptions\n"
           "  --play ID              play the video ID full screen (with --screenshot: drawn once\n"
           "                         its first frame is shown)\n"
           "  --menu NAME            with --play: open the player's quality, speed or captions menu\n"
           "  --help                 show this help\n";
}

WindowMain::Options WindowMain::parse(int argc, char** argv)
{
    Options options;
    options.qtArguments.push_back(argc > 0 ? argv[0] : "quill");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            auto eq = arg.find('=');
            if (eq != std::string::npos)
                return arg.substr(eq + 1);
            if (i + 1 < argc)
                return std::string(argv[++i]);
            options.error = name + " needs a value";
            return std::nullopt;
        };
        std::string name = arg.substr(0, arg.find('='));
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--demo") {
            options.demo = true;
        } else if (name == "--signed-in") {
            options.signedIn = true;
        } else if (name == "--select") {
            if (auto v = value(name)) {
                if (!v->empty() && v->size() <= 3 && v->find_first_not_of("0123456789") == std::string::npos)
                    options.selectRow = std::stoi(*v);
                else
                    options.error = "--select takes a row number, not " + *v;
            }
        } else if (name == "--play") {
            if (auto v = value(name)) {
                if (v->empty())
                    options.error = "--play needs a video id";
                options.playId = *v;
            }
        } else if (name == "--menu") {
            if (auto v = value(name)) {
                if (*v == "quality" || *v == "speed" || *v == "captions")
                    options.menu = *v;
                else
                    options.error = "--menu takes quality, speed or captions, not " + *v;
            }
        } else if (name == "--idiom") {
            auto v = value(name);
            if (v == "phone")
                options.idiom = Idiom::Phone;
            else if (v == "tablet")
                options.idiom = Idiom::Tablet;
            else if (v)
                options.error = "--idiom takes phone or tablet, not " + *v;
        } else if (name == "--tab") {
            if (auto v = value(name)) {
                if (v->size() == 1 && (*v)[0] >= '0' && (*v)[0] < char('0' + MainLayout::kTabCount))
                    options.tab = (*v)[0] - '0';
                else
                    options.error = "--tab takes 0 to " + std::to_string(MainLayout::kTabCount - 1) + ", not " + *v;
            }
        } else if (name == "--search") {
            if (auto v = value(name))
                options.searchText = *v;
        } else if (name == "--screenshot") {
            if (auto v = value(name)) {
                if (v->empty())
                    options.error = "--screenshot needs a file name";
                options.screenshot = *v;
            }
        } else if (arg.rfind("--", 0) == 0) {
            options.error = "unknown option " + arg;
        } else if (arg.rfind("-", 0) == 0 || (i > 1 && argv[i - 1][0] == '-' && argv[i - 1][1] != '-'
                                               && options.qtArguments.back() == argv[i - 1])) {
            options.qtArguments.push_back(arg); // Qt's own options and their values (-platform xcb, ...)
        } else {
            options.error = "unexpected word " + arg;
        }
        if (!options.error.empty())
            break;
    }
    if (options.error.empty() && options.signedIn && !options.demo)
        options.error = "--signed-in needs --demo (it signs in the demo account)";
    if (options.error.empty() && !options.menu.empty() && options.playId.empty())
        options.error = "--menu needs --play (it opens a menu of the playing video's player)";
    return options;
}

Window* WindowMain::launch(Idiom idiom)
{
    configureLaunchSteps();
    return Application::sharedApplication().launch(delegateFactory(), layoutBuilder(idiom));
}

int WindowMain::run(int argc, char** argv)
{
    bool benchFirstFrame = std::getenv("QUILL_BENCH_FIRST_FRAME") != nullptr;
    double mainMs = benchFirstFrame ? ProcessClock::millisecondsSinceStart() : 0;
    Options options = parse(argc, argv);
    if (!options.error.empty()) {
        std::cerr << "quill: " << options.error << "\n";
        printUsage(std::cerr);
        return 2;
    }
    if (options.help) {
        printUsage(std::cout);
        return 0;
    }

    std::optional<TemporaryDirectory> demoSettings; // removed on exit
    if (options.demo) {
        demoSettings.emplace();
        if (!demoSettings->isValid()) {
            std::cerr << "quill: cannot make a temporary settings folder\n";
            return 1;
        }
        UserDefaults::setStandardPath(demoSettings->filePath("defaults.json"));
        Library::setFolder(demoSettings->path()); // the demo's history and channels go with it
    }
    std::unique_ptr<DemoServer> demoServices; // stopped after the application has run
    std::unique_ptr<DemoRuntimeFile> demoFile; // tells `quill demo-services approve` the port
    if (options.demo) {
        // Clips take ffmpeg a few seconds the first time: not for a picture of the window,
        // unless it is of a playing video, which needs them before the launch.
        DemoLaunch::Setup setup;
        setup.makeClips = options.screenshot.empty() || !options.playId.empty();
        setup.waitForClips = !options.playId.empty();
        setup.signedIn = options.signedIn;
        demoServices = DemoLaunch::start(setup, std::cerr);
        if (!demoServices)
            return 1;
        demoFile = DemoRuntimeFile::publish(demoServices->port());
        if (options.screenshot.empty())
            DemoServicesCommand::printAddresses(*demoServices, std::cout);
    }
    bool screenshot = !options.screenshot.empty();
    if (screenshot) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1); // drawn without showing anything
        View::setAnimationsEnabled(false);
    }

    std::vector<char*> qtArgv;
    for (auto& a : options.qtArguments)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);

    configureLaunchSteps();
    return Application::ApplicationMain(
        int(options.qtArguments.size()), qtArgv.data(), delegateFactory(), layoutBuilder(options.idiom),
        [&](Window& window) {
            if (benchFirstFrame)
                reportFirstFrame(window, mainMs, ProcessClock::millisecondsSinceStart());
            auto ready = showRequestedScreen(window, options);
            if (screenshot)
                takeScreenshot(window, options.screenshot, std::move(ready), !options.playId.empty() || options.selectRow >= 0);
        });
}

} // namespace quill
