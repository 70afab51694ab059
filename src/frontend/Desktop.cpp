#include "frontend/Desktop.h"

#include <SDL.h>
#include "frontend/gl/GL.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera/CameraRig.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/services/OfflineAdService.h"
#include "engine/ui/Widgets.h"
#include "frontend/AdOverlay.h"
#include "frontend/AutoQuality.h"
#include "frontend/Bindings.h"
#include "frontend/Canvas.h"
#include "frontend/FramePacer.h"
#include "frontend/GhostView.h"
#include "frontend/Hud.h"
#include "frontend/KeyPilot.h"
#include "frontend/LateSound.h"
#include "frontend/Minimap.h"
#include "frontend/Options.h"
#include "frontend/Overlays.h"
#include "frontend/RouteMarks.h"
#include "frontend/SceneView.h"
#include "frontend/Settings.h"
#include "frontend/gl/AdPainter.h"
#include "frontend/gl/FragmentCounter.h"
#include "frontend/gl/HudPainter.h"
#include "frontend/gl/MinimapPainter.h"
#include "frontend/gl/Painter.h"
#include "frontend/gl/RatingPainter.h"
#include "frontend/gl/Renderer.h"
#include "frontend/gl/Screenshot.h"
#include "frontend/gl/UiRenderer.h"
#include "game/App.h"
#include "game/GameServices.h"
#include "game/ReplayPlayback.h"
#include "game/ScreenState.h"
#include "platform/System.h"
#include "platform/Threads.h"
#include "tools/Autopilot.h"
#include "tools/Percentile.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace frontend {
namespace {

// `program` as it was started, so the commands can be pasted as they stand.
int noDisplay(const std::string& why, const std::string& program) {
    const char* p = program.c_str();
    std::fprintf(stderr,
                 "busgame: cannot open a window: %s.\n"
                 "A virtual screen to play on (Debian's xvfb and xauth), from the game's folder:\n"
                 "  xvfb-run -a -s \"-screen 0 1280x720x24\" scripts/play\n"
                 "Without a display, the autopilot plays a level headless:\n"
                 "  %s --headless --autoplay --level 1        (bus levels 1 to 20)\n"
                 "  %s --headless --autoplay --free-level 1   (free-drive levels 1 to 12)\n"
                 "Every headless option: %s --headless --help\n",
                 why.c_str(), p, p, p);
    return 1;
}

// SDL falls back to drawing nowhere when it finds no display; that counts as
// a display only when asked for by name (SDL_VIDEODRIVER=offscreen in CI).
bool realDisplay() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && driver == asked;
}

// Without a runtime folder SDL's Wayland driver finds no compositor, and the
// Wayland library says so on the terminal before SDL goes on to the next
// driver. Then, unless a driver is asked for by name or WAYLAND_DISPLAY is a
// socket's full path, SDL is given its own list of drivers without Wayland.
void leaveOutUnreachableWayland() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // SDL_VIDEODRIVER too; SDL takes an empty one for none.
    if (const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER); asked && *asked) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((runtime && runtime[0] == '/') || (wayland && wayland[0] == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const std::string name = SDL_GetVideoDriver(i); name != "wayland")
            drivers += (drivers.empty() ? "" : ",") + name;
    // Over an empty SDL_VIDEODRIVER too, which a hint of normal priority would not be.
    if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
#endif
}

std::string screenshotName(const std::optional<std::string>& folder) {
    const std::string stamp = platform::localTime("%Y%m%d-%H%M%S");
    const std::string dir = folder ? *folder + "/screenshots" : std::string(".");
    std::string path = dir + "/busgame-" + stamp + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = dir + "/busgame-" + stamp + "-" + std::to_string(n) + ".png";
    return path;
}

class DesktopGame {
  public:
    DesktopGame(Options options, std::optional<SettingsFile> settingsFile, Settings settings,
                std::optional<std::string> dataDir)
        : options_(std::move(options)),
          settingsFile_(std::move(settingsFile)),
          settings_(std::move(settings)),
          dataDir_(std::move(dataDir)),
          mapper_(settings_.bindings) {}
    ~DesktopGame();

    int run();
    // The parts of run(): a browser calls frame() once per animation frame.
    // begin() answers an exit status when the game cannot start.
    std::optional<int> begin();
    void frame();
    int finish();
    bool running() const { return running_; }

    // The line drawn over every screen while progress is not being saved; empty while it is.
    std::string saveNotice() const {
        const std::string problem = world_->prefs().saveProblem();
        return problem.empty() ? problem : "Progress cannot be saved: " + problem;
    }

  private:
    bool openWindow();
    void startWorld();
    void placeRendererThreads();
    void openSound();
    void handle(const SDL_Event& e);
    void keyDown(const SDL_KeyboardEvent& k);
    void pointerDown(float px, float py);
    void pointerUp(float px, float py);
    void toPixels(int wx, int wy, float& px, float& py) const;
    void applySettings(const Settings& before);
    void toggleFullscreen();
    void drawFrame();
    // The player's last Sound Off or Sound On, kept across runs: the menus'
    // switches themselves forget it. Restored once a run, on the first screen
    // that shows the switch, unless the player chose again before.
    void rememberSoundChoice(const engine::Button& pressed);
    void restoreSoundChoice();
    static constexpr std::string_view kSoundOffKey = "PlayerSoundOff";
    bool soundChoiceRestored_ = false;
    std::uint64_t sceneWithoutSoundOff_ = 0;  // World::scenesStarted() of a scene that has none
    bool capture(const std::string& path);
    void saveSettings();
    int benchmark();
    bool drivingScene() const;
    // One step of the game with the input gathered since the last.
    void stepGame(double seconds);
    TouchState touchState() const;
    CanvasFit windowFit() const { return CanvasFit::forWindow(pixelWidth_, pixelHeight_); }
    LayoutContext canvasOf(const CanvasFit& fit) const {
        return LayoutContext::of(fit, &layouts_,
                                 world_->hasScene() ? world_->scene().name() : std::string_view());
    }
    bool touchControlsShown() const {
        return !playback_ && drivingScene() && showTouchControls(pixelWidth_, pixelHeight_, touched_) &&
               !settingsScreen_.open();
    }
    // A pointer going down at a canvas point is the touch controls' when it
    // lands on one and neither an ad nor the level's screens (a pause or end
    // panel drawn over them) take it.
    bool onDrivingControls(const CanvasFit& fit, float cx, float cy) const {
        if (!drivingScene() || settingsScreen_.open()) return false;
        if (ads_) {
            float ax = 0, ay = 0;
            CanvasFit::wholeFrame(pixelWidth_, pixelHeight_).toCanvas(cx * fit.scale, cy * fit.scale, ax, ay);
            if (ads_->view().interstitial || onBanner(ads_->view(), ax, ay)) return false;
        }
        const auto buttons = touchButtons(fit.width, fit.height, steering());
        const auto wheel = touchWheel(fit.width, fit.height, steering());
        const bool on = std::any_of(buttons.begin(), buttons.end(),
                                    [&](const TouchButton& b) { return b.rect.contains(cx, cy); }) ||
                        (wheel && wheel->contains(cx, cy));
        return on && !uiUnder(layoutUi(world_->scene(), canvasOf(fit)), cx, cy);
    }
    void readDisplay();
    PadState padState() const;
    // How the touch controls steer: as chosen, but never by a tilt sensor the device lacks.
    TouchSteering steering() const { return steeringInUse(settings_.touchSteering, accel_ != nullptr); }
    void openTiltSensor();
    float tiltSteer() const;
    bool interstitialShown() const { return ads_ && ads_->view().interstitial; }
    bool frozen() const { return focusLost_ || settingsScreen_.open() || interstitialShown(); }
    // The interstitial holds the game as focus loss does, from the frame it appears.
    void holdForInterstitial();
    void playScript(double elapsed);
    // The key pilot's hands for the coming frame, through SDL's queue as a player's input comes.
    void playPilot(double frameSeconds);
    void pushKey(const std::string& name, bool down);
    void dismissInterstitial();
    // The game on screen: the player's, or a replay's while one plays.
    game::App& app() const { return playback_ ? playback_->app() : *app_; }
    void pressReplay(int id);
    // Plays `replay_` from its first frame; the player's game waits, its static fields kept aside.
    void startReplay();
    void stopReplay();

    // The level a run's --quality or the player's settings give, Auto's otherwise.
    RenderSettings renderSettings() const;
    // Where the level's best run was at this moment of the run in play, while
    // there is one to show: read as a free-drive level starts.
    std::optional<game::GhostPose> ghostPose();

    Options options_;
    std::optional<SettingsFile> settingsFile_;  // none without a data folder
    Settings settings_;
    AutoQuality autoQuality_;
    std::optional<std::string> dataDir_;
    ControlMapper mapper_;
    SettingsScreen settingsScreen_;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<gl::Renderer> renderer_;
    std::unique_ptr<gl::UiRenderer> ui_;
    std::unique_ptr<game::App> app_;
    engine::World* world_ = nullptr;  // the app's
    // The input of the coming frame, built from the events since the last one.
    engine::InputFrame input_;
    LateSound* sound_ = nullptr;  // owned by the world
    std::string assetFolder_;
    engine::OfflineAdService* ads_ = nullptr;  // owned by the world
    AdOverlay adOverlay_;
    bool heldForAd_ = false;
    std::optional<tools::Autopilot> pilot_;
    std::optional<KeyPilot> keyPilot_;
    std::optional<SDL_Event> pilotRelease_;  // its click goes up the frame after
    std::optional<game::RunOutcome> runEnded_;
    int pilotKeys_ = 0, pilotClicks_ = 0;
    // For the guide arrow and the station columns.
    game::RouteQuery route_;
    // The map's streets, read once a scene, and where the vehicle is on the route's line.
    MapStreets streets_;
    game::GuidanceTracker guidance_;
    RedLightNotice redLight_;
    std::string note_;  // shown on screen while there is nothing to play

    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool running_ = true;
    bool focusLost_ = false;
    bool touched_ = false;
    UiLayouts layouts_;
    TouchPointers touch_;          // the fingers and the mouse on the driving controls
    SDL_Sensor* accel_ = nullptr;  // the phone's accelerometer, where there is one
    std::optional<SDL_FingerID> uiFinger_;
    engine::Button* pressed_ = nullptr;
    const engine::Scene* pressedIn_ = nullptr;
    int pressedOverlay_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    double frameRate_ = 0.0;
    std::size_t nextScripted_ = 0;
    std::optional<SDL_Event> scriptedRelease_;  // a scripted key or click goes up the frame after
    ReplayControls replayControls_;
    game::Replay replay_;
    std::unique_ptr<game::ReplayPlayback> playback_;
    std::optional<game::GhostTrack> ghost_;
    std::uint64_t ghostScene_ = 0;  // World::scenesStarted() it was read for
    game::LevelClock ghostClock_;
    // The player's game's static fields while a replay plays over them: every
    // class's statics are shared by both, one at a time.
    std::vector<std::pair<const engine::StaticInfo*, nlohmann::json>> parkedStatics_;

    // What the frame loop carries from one frame to the next.
    struct Loop {
        std::chrono::steady_clock::time_point start, last;
        double gameSeconds = 0.0;  // the script's clock under --fixed-step
        bool pilotWaiting = false;
        std::optional<double> pilotDoneAt;  // when the key pilot's run came to its end
        bool pilotCompleted = false;
        double fpsWindowStart = 0.0;
        int fpsFrames = 0;
        FramePacer pacer;
        std::int64_t framesShown = 0;
        std::size_t shotsTaken = 0;  // of options_.screenshots, which are in time order
        int status = 0;
    };
    Loop loop_;
#if defined(__EMSCRIPTEN__)
    // The page's "?autopilot": the autopilot takes the wheel of each level the
    // player starts, so a browser test can finish one through the menus.
    void takeWebAutopilot();

  public:
    // For a page test that clicks as a player would: where on the page (CSS
    // pixels) a click at the centre of the button whose path ends with `end`
    // lands on it now, and the text shown by the text widget whose path ends so.
    std::optional<std::pair<float, float>> buttonOnPage(const std::string& end) const;
    std::optional<std::string> textShown(const std::string& end) const;
    // The page went to the background (web/shell.html): a level in play pauses.
    void pauseForHiddenPage();

  private:
    bool webAutopilot_ = false;
    const engine::Scene* autopilotIn_ = nullptr;
#endif
};

DesktopGame::~DesktopGame() {
    // The world first: its scene's sources stop their sounds on the way out.
    app_.reset();
    ui_.reset();
    renderer_.reset();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (accel_) SDL_SensorClose(accel_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool DesktopGame::openWindow() {
    if (options_.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A size asked for on the command line is taken as it is; a saved one is
    // made to fit the display the window opens on.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const auto [fitW, fitH] = fitToDisplay(settings_.width, settings_.height, usable.w, usable.h);
    int w = options_.width.value_or(fitW), h = options_.height.value_or(fitH);
#if defined(__EMSCRIPTEN__)
    // The page is the window: the canvas fills it, and SDL follows its resizes.
    if (!options_.width) {
        w = EM_ASM_INT({ return window.innerWidth; });
        h = EM_ASM_INT({ return window.innerHeight; });
    }
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen && !options_.scripted()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Bus Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        noDisplay(std::string("no window (") + SDL_GetError() + ")", options_.program);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "busgame: cannot create an %s context: %s\n",
                     options_.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(options_.benchRender ? 0 : 1);
    const gl::Api api = options_.gles ? gl::Api::Es : gl::Api::Desktop;
    std::string error;
    renderer_ = std::make_unique<gl::Renderer>();
    ui_ = std::make_unique<gl::UiRenderer>();
    if (!renderer_->init(api, error) || !ui_->init(api, error)) {
        std::fprintf(stderr, "busgame: the renderer cannot start: %s\n", error.c_str());
        return false;
    }
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    readDisplay();
    return true;
}

void DesktopGame::placeRendererThreads() {
    // Mesa's software renderer (llvmpipe) names its workers "llvmpipe-N".
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !std::string_view(renderer).starts_with("llvmpipe")) return;
    if (const int placed = platform::spreadThreads("llvmpipe-"))
        world_->log().write("the software renderer's " + std::to_string(placed) +
                            " threads each keep to a core of their own");
}

void DesktopGame::readDisplay() {
    SDL_Rect usable{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = {0, 0, 0, 0};
    settingsScreen_.setDisplay(usable.w, usable.h);
}

void DesktopGame::openSound() {
    if (!sound_ || sound_->tried()) return;
    std::string message;
    if (!sound_->open(
            assetFolder_, world_->log(),
            world_->hasScene() ? playingSources(world_->scene()) : std::vector<const engine::AudioSource*>{},
            message))
        world_->log().warning(message + "; playing silently");
}

void DesktopGame::startWorld() {
    const std::string folder = game::findAssetFolder();
    game::BootConfig boot;
    boot.assetDir = folder;
    // The terminal shows what went wrong; every line is in dev.log, and there too with --verbose.
    boot.services = game::makeGameServices(
        folder, options_.verbose ? engine::DevLog::Echo::All : engine::DevLog::Echo::Problems);
    // The device itself opens after the first frame (openSound).
    auto sound = std::make_unique<LateSound>();
    sound_ = sound.get();
    sound_->setMasterVolume(settings_.masterVolume);
    boot.services.sound = std::move(sound);
    assetFolder_ = folder;
    ads_ = dynamic_cast<engine::OfflineAdService*>(boot.services.ads.get());
    if (ads_) ads_->setPlaceholders(options_.showAdPlaceholders);
    if (options_.sceneFile) boot.start.sceneFile = *options_.sceneFile;
    if (options_.scene) boot.start.scene = *options_.scene;
    boot.start.busLevel = options_.level.value_or(0);
    boot.start.bus = options_.bus;
    boot.start.freeLevel = options_.freeLevel.value_or(0);
    std::string error;
    app_ = game::App::boot(std::move(boot), error);
    world_ = &app_->world();
    if (const auto folder = game::dataFolder(); !folder.empty()) app_->keepReplaysIn(folder);
    // Only now is it known whether this copy may write in the data folder.
    if (settingsFile_) {
        std::string message;
        if (!settingsFile_->folderHeld(!world_->prefs().folderHeldElsewhere(), message))
            world_->log().error("the settings recovered from a damaged file are not saved: " + message);
        else if (!message.empty())
            world_->log().warning(message);
    }
    world_->cameraRig().setView(settings_.cameraView);
    if (std::string problem; !layouts_.load(folder + "/ui/layouts.json", problem))
        world_->log().error(problem + "; every widget keeps its landscape place");
    // Scripts read this line to know how a run they started went.
    app_->runs().onRunEnded([this](const game::RunRecord& run) {
        runEnded_ = run.outcome;
        const std::string how = run.outcome == game::RunOutcome::Completed
                                    ? "completed"
                                    : "failed: " + std::string(game::outcomeText(run));
        std::printf("busgame: %.2f s: %slevel %d %s\n", run.endedAt,
                    run.mode == game::RunMode::FreeDrive ? "free-drive " : "", run.level, how.c_str());
        if (run.outcome == game::RunOutcome::Completed)
            std::printf("busgame: %s\n", game::ratingLine(app_->rating()).c_str());
        std::fflush(stdout);
    });
    if (error.empty() && options_.replay) {
        if (game::loadReplay(*options_.replay, app_->contentVersion(), replay_, error)) {
            replayControls_.press(ReplayControls::Start);
            startReplay();
        }
        if (!playback_) replayControls_.press(ReplayControls::Exit);
    }
    if (!error.empty()) {
        world_->log().error(error);
        note_ = error + " (see the terminal).";
    } else if (options_.autoplay && (options_.level || options_.freeLevel)) {
        pilot_.emplace(*world_);
    } else if (options_.keyPilot) {
        std::string why;
        if (const auto plan = parsePilotPlan(*options_.keyPilot, why)) keyPilot_.emplace(*world_, *plan);
    }
}

void DesktopGame::stepGame(double seconds) {
    const PadState pad = padState();
    // Where the wheel shows for the fingers of the coming frames: hidden, it lets go.
    const CanvasFit fit = windowFit();
    touch_.wheel().setPlace(touchControlsShown() ? touchWheel(fit.width, fit.height, steering())
                                                 : std::nullopt);
    touch_.wheel().update(seconds);
    mapper_.apply(input_, pad, touchState());
    if (playback_) {
        // The watcher's controls work the cameras only; the run's own inputs drive.
        for (int i = 0; i < (replayControls_.paused ? 0 : replayControls_.fast ? 2 : 1); ++i) {
            playback_->step(input_);
            input_.spendPresses();
        }
        if (replayControls_.paused)
            engine::applyCameraInput(world_->cameraRig(), input_.wasPressed(engine::Action::Camera),
                                     input_.lookX, input_.lookY);
        input_.spendPresses();
        return;
    }
    // The right stick looks around at a steady rate, whatever the frame rate.
    constexpr float kStickDegreesPerSecond = 120.0f, kStickDeadZone = 0.2f;
    const float turn = kStickDegreesPerSecond * static_cast<float>(seconds);
    input_.lookX += applyDeadZone(pad.rightX, kStickDeadZone) * turn;
    input_.lookY += applyDeadZone(pad.rightY, kStickDeadZone) * turn;
    // The autopilot has the wheel: it sets the pedals after the player's controls.
    if (pilot_) pilot_->drive(input_);
    app_->setRouteSignals(pilot_.has_value());
    app_->step(input_, seconds);
    input_.spendPresses();
    const game::ReplayRecorder& rec = app_->recorder();
    replayControls_.offered = app_->run().ended() && !rec.recording() && !rec.replay().frames.empty() &&
                              rec.replay().level == app_->run().level && drivingScene();
}

void DesktopGame::startReplay() {
    if (!playback_) {
        parkedStatics_.clear();
        for (const auto& c : engine::Registry::instance().classes())
            for (const engine::StaticInfo& st : c->statics) parkedStatics_.emplace_back(&st, st.get());
    }
    playback_.reset();
    world_ = &app_->world();
    engine::Services services;
    services.log = std::make_unique<engine::DevLog>(engine::DevLog::Echo::Problems);
    // The run saw the offline ads; the replay's run sees them again, and a silent world.
    services.ads = std::make_unique<engine::OfflineAdService>(engine::AdTimes{}, services.log.get());
    std::string error;
    playback_ = game::ReplayPlayback::start(replay_, std::move(services), assetFolder_, error);
    if (!playback_) {
        world_->log().warning("the replay cannot play: " + error);
        stopReplay();
        return;
    }
    world_ = &playback_->app().world();
    world_->cameraRig().setView(app_->world().cameraRig().currentView());
    // A restarted replay's scene can take the address and number of the one before.
    route_ = game::RouteQuery{};
    pressed_ = nullptr;
    touch_.clear();
}

void DesktopGame::stopReplay() {
    playback_.reset();
    for (const auto& [st, value] : parkedStatics_) st->set(value);
    parkedStatics_.clear();
    world_ = &app_->world();
    route_ = game::RouteQuery{};
    pressed_ = nullptr;
    replayControls_.press(ReplayControls::Exit);
}

void DesktopGame::pressReplay(int id) {
    if (id == ReplayControls::View) {
        world_->cameraRig().cycleView();
        return;
    }
    replayControls_.press(id);
    if (id == ReplayControls::Start) {
        replay_ = app_->recorder().replay();
        startReplay();
    } else if (id == ReplayControls::Restart) {
        startReplay();
    } else if (id == ReplayControls::Exit) {
        stopReplay();
    }
}

void DesktopGame::toPixels(int wx, int wy, float& px, float& py) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // On high-DPI screens the drawable has more pixels than the window has points.
    px = static_cast<float>(wx) * static_cast<float>(pixelWidth_) / static_cast<float>(std::max(ww, 1));
    py = static_cast<float>(wy) * static_cast<float>(pixelHeight_) / static_cast<float>(std::max(wh, 1));
}

namespace {
// The first button `wanted` picks that a click at its centre reaches now, or none.
template <class Wanted>
const UiItem* reachableWhere(const std::vector<UiItem>& items, Wanted&& wanted) {
    for (const UiItem& item : items)
        if (item.button && item.button->interactable && wanted(*item.button) &&
            hitButton(items, item.rect.centerX(), item.rect.centerY()) == item.button)
            return &item;
    return nullptr;
}
}  // namespace

#if defined(__EMSCRIPTEN__)
void DesktopGame::takeWebAutopilot() {
    if (!webAutopilot_ || !drivingScene() || autopilotIn_ == &world_->scene()) return;
    autopilotIn_ = &world_->scene();
    pilot_.emplace(*world_);
    std::printf("busgame: %.2f s: the autopilot takes the wheel\n", world_->time());
    std::fflush(stdout);
}

namespace {
bool pathEndsWith(const std::string& path, const std::string& end) {
    if (path.size() < end.size() || path.compare(path.size() - end.size(), end.size(), end) != 0)
        return false;
    return path.size() == end.size() || path[path.size() - end.size() - 1] == '/';
}

// The one whose path ends with `end`.
const UiItem* reachable(const std::vector<UiItem>& items, const std::string& end) {
    return reachableWhere(items, [&](const engine::Button& b) { return pathEndsWith(b.object().path(), end); });
}
}  // namespace

std::optional<std::pair<float, float>> DesktopGame::buttonOnPage(const std::string& end) const {
    if (!world_->hasScene() || frozen()) return std::nullopt;
    const CanvasFit fit = windowFit();
    const std::vector<UiItem> items = layoutUi(world_->scene(), canvasOf(fit));
    const UiItem* item = reachable(items, end);
    if (!item) return std::nullopt;
    const Rect r = fit.toPixels({item->rect.centerX(), item->rect.centerY(), 0, 0});
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return std::pair{r.x * static_cast<float>(ww) / static_cast<float>(std::max(pixelWidth_, 1)),
                     r.y * static_cast<float>(wh) / static_cast<float>(std::max(pixelHeight_, 1))};
}

void DesktopGame::pauseForHiddenPage() {
    // A phone's game pauses when it leaves the screen: the level's own Pause,
    // pressed as a tap would press it, so the pause panel waits on return.
    // None where it is not on screen (a panel over it, a replay, the menus).
    if (!drivingScene() || playback_) return;
    const std::vector<UiItem> items = layoutUi(world_->scene(), canvasOf(windowFit()));
    const UiItem* pause = reachable(items, "HUD/Pause");
    if (!pause) return;
    std::printf("busgame: %.2f s: the page is hidden: the level pauses\n", world_->time());
    std::fflush(stdout);
    app().press(*pause->button);
}

std::optional<std::string> DesktopGame::textShown(const std::string& end) const {
    if (!world_->hasScene()) return std::nullopt;
    for (const UiItem& item : layoutUi(world_->scene(), canvasOf(windowFit())))
        if (item.kind == UiItem::Kind::Text && item.widget && pathEndsWith(item.widget->object().path(), end))
            return item.text;
    return std::nullopt;
}
#endif

bool DesktopGame::drivingScene() const {
    return world_->hasScene() && world_->scene().findWithTag("Player") != nullptr;
}

TouchState DesktopGame::touchState() const {
    const CanvasFit fit = windowFit();
    TouchState t = touch_.state(touchButtons(fit.width, fit.height, steering()));
    if (steering() == TouchSteering::Tilt && touchControlsShown()) t.steer = tiltSteer();
    return t;
}

void DesktopGame::openTiltSensor() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
    settingsScreen_.setTiltSensor(accel_ != nullptr);
}

float DesktopGame::tiltSteer() const {
    float v[3] = {0, 0, 0};
    if (!accel_ || SDL_SensorGetData(accel_, v, 3) != 0) return 0.0f;
    ScreenTurn turn = pixelWidth_ > pixelHeight_ ? ScreenTurn::Landscape : ScreenTurn::Portrait;
    switch (SDL_GetDisplayOrientation(std::max(SDL_GetWindowDisplayIndex(window_), 0))) {
        case SDL_ORIENTATION_LANDSCAPE:
            turn = ScreenTurn::Landscape;
            break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            turn = ScreenTurn::LandscapeFlipped;
            break;
        case SDL_ORIENTATION_PORTRAIT:
            turn = ScreenTurn::Portrait;
            break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            turn = ScreenTurn::PortraitFlipped;
            break;
        default:
            break;
    }
    return frontend::tiltSteer({v[0], v[1], v[2]}, turn, settings_.tiltSensitivity);
}

PadState DesktopGame::padState() const {
    PadState s;
    for (const auto& [id, pad] : pads_) {
        // Clang 14 cannot capture a structured binding itself.
        auto axis = [p = pad](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(p, a)) / 32767.0f;
        };
        // Of several controllers, the one pushed furthest counts.
        auto strongest = [](float& into, float v) {
            if (std::fabs(v) > std::fabs(into)) into = v;
        };
        strongest(s.leftX, axis(SDL_CONTROLLER_AXIS_LEFTX));
        strongest(s.rightX, axis(SDL_CONTROLLER_AXIS_RIGHTX));
        strongest(s.rightY, axis(SDL_CONTROLLER_AXIS_RIGHTY));
        s.leftTrigger = std::max(s.leftTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        s.rightTrigger = std::max(s.rightTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        s.handbrake = s.handbrake || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
        s.horn = s.horn || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK);
    }
    return s;
}

void DesktopGame::pointerDown(float px, float py) {
    const CanvasFit fit = windowFit();
    float cx = 0, cy = 0;
    fit.toCanvas(px, py, cx, cy);
    pressed_ = nullptr;
    pressedOverlay_ = 0;
    if (!settingsScreen_.open() && !frozen()) {
        for (const OverlayButton& b : replayControls_.buttons(fit.width, fit.height))
            if (b.rect.contains(cx, cy)) pressedOverlay_ = b.id;
        // The replay's scene takes no clicks: they would change the run it shows.
        if (pressedOverlay_ || playback_) return;
    }
    if (settingsScreen_.open()) {
        SettingsScreen::fit(fit).toCanvas(px, py, cx, cy);
        for (const OverlayButton& b : settingsScreen_.buttons(settings_))
            if (b.rect.contains(cx, cy)) pressedOverlay_ = b.id;
        return;
    }
    if (ads_) {
        float ax = 0, ay = 0;
        CanvasFit::wholeFrame(pixelWidth_, pixelHeight_).toCanvas(px, py, ax, ay);
        if (adOverlay_.pointerDown(ads_->view(), ax, ay) != AdInput::Pass) return;
    }
    if (!world_->hasScene() || frozen()) return;
    pressed_ = hitButton(layoutUi(world_->scene(), canvasOf(fit)), cx, cy);
    pressedIn_ = &world_->scene();
}

void DesktopGame::pointerUp(float px, float py) {
    const CanvasFit fit = windowFit();
    float cx = 0, cy = 0;
    fit.toCanvas(px, py, cx, cy);
    if (pressedOverlay_ >= ReplayControls::Start) {
        const int id = pressedOverlay_;
        pressedOverlay_ = 0;
        for (const OverlayButton& b : replayControls_.buttons(fit.width, fit.height))
            if (b.id == id && b.rect.contains(cx, cy)) pressReplay(id);
        return;
    }
    if (pressedOverlay_) {
        SettingsScreen::fit(fit).toCanvas(px, py, cx, cy);
        const int id = pressedOverlay_;
        pressedOverlay_ = 0;
        for (const OverlayButton& b : settingsScreen_.buttons(settings_))
            if (b.id == id && b.rect.contains(cx, cy)) {
                const Settings before = settings_;
                settingsScreen_.press(id, settings_);
                applySettings(before);
                if (!settingsScreen_.open()) saveSettings();
            }
        return;
    }
    if (ads_) {
        float ax = 0, ay = 0;
        CanvasFit::wholeFrame(pixelWidth_, pixelHeight_).toCanvas(px, py, ax, ay);
        const AdInput a = adOverlay_.pointerUp(ads_->view(), ax, ay);
        if (a == AdInput::Dismiss) dismissInterstitial();
        if (a != AdInput::Pass) return;
    }
    engine::Button* pressed = pressed_;
    pressed_ = nullptr;
    // A click counts where it started and ended on the same button, in the same scene.
    if (!pressed || !world_->hasScene() || &world_->scene() != pressedIn_) return;
    if (hitButton(layoutUi(world_->scene(), canvasOf(fit)), cx, cy) != pressed) return;
    app().press(*pressed);
    rememberSoundChoice(*pressed);
}

void DesktopGame::rememberSoundChoice(const engine::Button& pressed) {
    const SoundSwitch s = soundSwitchOf(pressed);
    if (s != SoundSwitch::Off && s != SoundSwitch::On) return;
    soundChoiceRestored_ = true;
    world_->prefs().setInt(kSoundOffKey, s == SoundSwitch::Off ? 1 : 0);
}

void DesktopGame::restoreSoundChoice() {
    if (soundChoiceRestored_ || playback_ || !world_->hasScene()) return;
    if (world_->prefs().getInt(kSoundOffKey) != 1) {
        soundChoiceRestored_ = true;
        return;
    }
    // A scene without the switch (a bus level) is not laid out for it frame after frame.
    if (world_->scenesStarted() == sceneWithoutSoundOff_) return;
    auto isSoundOff = [](const engine::Button& b) { return soundSwitchOf(b) == SoundSwitch::Off; };
    const auto& objects = world_->scene().objects();
    if (std::none_of(objects.begin(), objects.end(), [&](const auto& o) {
            const auto* b = o->template getComponent<engine::Button>();
            return b && isSoundOff(*b);
        })) {
        sceneWithoutSoundOff_ = world_->scenesStarted();
        return;
    }
    // The first screen with the Sound Off switch on it: pressed as the player last did.
    const std::vector<UiItem> items = layoutUi(world_->scene(), canvasOf(windowFit()));
    if (const UiItem* off = reachableWhere(items, isSoundOff)) {
        soundChoiceRestored_ = true;
        app().press(*off->button);
        world_->log().write("sound off, as the player left it");
    }
}

void DesktopGame::applySettings(const Settings& before) {
    if (settings_.bindings != before.bindings) mapper_.setBindings(settings_.bindings);
    if (settings_.masterVolume != before.masterVolume && sound_)
        sound_->setMasterVolume(settings_.masterVolume);
    if (settings_.fullscreen != before.fullscreen)
        SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if ((settings_.width != before.width || settings_.height != before.height) && !settings_.fullscreen) {
        readDisplay();
        SDL_SetWindowSize(window_, settings_.width, settings_.height);
    }
}

void DesktopGame::toggleFullscreen() {
    const Settings before = settings_;
    settings_.fullscreen = !settings_.fullscreen;
    applySettings(before);
}

void DesktopGame::keyDown(const SDL_KeyboardEvent& k) {
    const std::string name = SDL_GetKeyName(k.keysym.sym);
    if (name.empty() || k.repeat) return;
    if (ads_) {
        const AdInput a = adOverlay_.key(ads_->view(), name, mapper_.bindings());
        if (a == AdInput::Dismiss) return dismissInterstitial();
        if (a == AdInput::Swallow) return;
    }
    if (name == "F11") return toggleFullscreen();
    if (name == "F12") {
        const std::string path = screenshotName(dataDir_);
        if (capture(path)) std::printf("busgame: screenshot %s\n", path.c_str());
        return;
    }
    if (settingsScreen_.open()) {
        const Settings before = settings_;
        settingsScreen_.key(name, settings_);
        applySettings(before);
        if (!settingsScreen_.open()) saveSettings();
        return;
    }
    if (playback_ && (name == "Escape" || name == "P"))
        return pressReplay(name == "P" ? ReplayControls::Pause : ReplayControls::Exit);
    if (name == "F10") {
        settingsScreen_.setOpen(true);
        mapper_.releaseAll();
        return;
    }
    mapper_.keyDown(name);
    mapper_.press(name, input_);
}

void DesktopGame::handle(const SDL_Event& e) {
#if defined(__EMSCRIPTEN__)
    // Browsers let a page make sound only once the player has touched or pressed something.
    if (e.type == SDL_KEYDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN) openSound();
#endif
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !options_.scripted()) {
                focusLost_ = true;
                mapper_.releaseAll();
                // A button let go outside the window is never heard of: nothing stays held.
                touch_.clear();
                if (sound_) sound_->setHeld(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusLost_) {
                focusLost_ = false;
                if (sound_) sound_->setHeld(heldForAd_);
            }
            break;
        case SDL_KEYDOWN:
            keyDown(e.key);
            break;
        case SDL_KEYUP:
            mapper_.keyUp(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_MOUSEMOTION:
            // The left button works the UI; dragging with the right one looks around.
            if (e.motion.which != SDL_TOUCH_MOUSEID && touch_.holds(TouchPointers::kMouse)) {
                float px = 0, py = 0, cx = 0, cy = 0;
                toPixels(e.motion.x, e.motion.y, px, py);
                windowFit().toCanvas(px, py, cx, cy);
                touch_.move(TouchPointers::kMouse, cx, cy);
            }
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_RMASK)) {
                constexpr float kDegreesPerPixel = 0.3f;
                input_.lookX += static_cast<float>(e.motion.xrel) * kDegreesPerPixel;
                input_.lookY += static_cast<float>(e.motion.yrel) * kDegreesPerPixel;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            float px = 0, py = 0;
            toPixels(e.button.x, e.button.y, px, py);
            if (e.type == SDL_MOUSEBUTTONUP) {
                if (!touch_.up(TouchPointers::kMouse)) pointerUp(px, py);
                break;
            }
            // The mouse works the touch controls where they show, as a finger would.
            if (touchControlsShown() && !frozen()) {
                const CanvasFit fit = windowFit();
                float cx = 0, cy = 0;
                fit.toCanvas(px, py, cx, cy);
                if (onDrivingControls(fit, cx, cy)) {
                    touch_.down(TouchPointers::kMouse, cx, cy,
                                touchButtons(fit.width, fit.height, steering()), input_);
                    break;
                }
            }
            pointerDown(px, py);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            touched_ = true;
            const float px = e.tfinger.x * static_cast<float>(pixelWidth_);
            const float py = e.tfinger.y * static_cast<float>(pixelHeight_);
            const CanvasFit fit = windowFit();
            float cx = 0, cy = 0, ax = 0, ay = 0;
            fit.toCanvas(px, py, cx, cy);
            CanvasFit::wholeFrame(pixelWidth_, pixelHeight_).toCanvas(px, py, ax, ay);
            const SDL_FingerID id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERUP) {
                touch_.up(id);
                if (uiFinger_ == id) {
                    uiFinger_.reset();
                    pointerUp(px, py);
                }
                break;
            }
            if (e.type == SDL_FINGERMOTION) {
                touch_.move(id, cx, cy);
                break;
            }
            // A finger on an ad is the ad's alone: it never drives, even where a banner covers the controls.
            if (ads_ && (ads_->view().interstitial || onBanner(ads_->view(), ax, ay))) {
                if (!uiFinger_) {
                    uiFinger_ = id;
                    pointerDown(px, py);
                }
                break;
            }
            // A finger on the driving controls drives; any other one works the UI as a mouse would.
            const bool onControls =
                onDrivingControls(fit, cx, cy) &&
                touch_.down(id, cx, cy, touchButtons(fit.width, fit.height, steering()), input_);
            if (!onControls && !uiFinger_) {
                uiFinger_ = id;
                pointerDown(px, py);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const PadButton button = e.cbutton.button == SDL_CONTROLLER_BUTTON_B       ? PadButton::B
                                     : e.cbutton.button == SDL_CONTROLLER_BUTTON_START ? PadButton::Start
                                                                                       : PadButton::Other;
            if (ads_) {
                const AdInput a = adOverlay_.padButton(ads_->view(), button);
                if (a == AdInput::Dismiss) dismissInterstitial();
                if (a != AdInput::Pass) break;
            }
            if (frozen()) break;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START ||
                e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                input_.pressKey(engine::Key::Escape);
                input_.press(engine::Action::Back);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_Y) {
                input_.pressKey(engine::Key::C);
                input_.press(engine::Action::Camera);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                input_.press(engine::Action::Reset);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) {
                input_.press(engine::Action::IndicatorLeft);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) {
                input_.press(engine::Action::IndicatorRight);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X) {
                input_.press(engine::Action::Lights);
            }
            break;
        }
        default:
            break;
    }
}

std::optional<game::GhostPose> DesktopGame::ghostPose() {
    const game::RunRecord& run = app().run();
    if (world_->scenesStarted() != ghostScene_) {
        ghostScene_ = world_->scenesStarted();
        ghost_.reset();
        const auto folder = game::dataFolder();
        // A replay shows the run as it was, without a ghost it never raced.
        if (!playback_ && run.mode == game::RunMode::FreeDrive && !run.ended() && !folder.empty()) {
            const std::filesystem::path file = game::ghostFile(folder, run.level);
            game::GhostTrack track;
            std::string why;
            std::error_code ec;
            if (game::loadGhost(file, track, why))
                ghost_ = std::move(track);
            else if (std::filesystem::exists(file, ec))
                world_->log().warning("the level's best run does not drive along: " + why);
        }
    }
    const std::optional<double> time = ghostClock_.observe(*world_, run);
    // Before the clock runs the ghost would only stand inside the player's vehicle.
    if (!ghost_ || !time || !settings_.ghost || run.mode != game::RunMode::FreeDrive || run.ended())
        return std::nullopt;
    return game::ghostPoseAt(*ghost_, *time);
}

void DesktopGame::drawFrame() {
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    const float aspect = static_cast<float>(pixelWidth_) / static_cast<float>(std::max(pixelHeight_, 1));
    const game::Route* route = world_->hasScene() ? &route_.read(world_->scene()) : nullptr;
    const engine::SceneObject* player = route ? world_->scene().findWithTag("Player") : nullptr;
    const game::Guidance* guidance = player ? &guidance_.update(*route, player->position()) : nullptr;
    if (route) {
        SceneFrame frame = buildSceneFrame(world_->scene(), aspect, *route, renderSettings());
        if (guidance && settings_.routeLine && drivingScene())
            appendRouteMarks(*route, *guidance, frame.routeMarks);
        if (const auto ghost = ghostPose())
            appendGhost(frame, world_->scene(), ghost->position, ghost->rotation);
        renderer_->draw(frame, pixelWidth_, pixelHeight_);
    } else {
        renderer_->draw(SceneFrame{}, pixelWidth_, pixelHeight_);
    }
    const CanvasFit fit = windowFit();
    const game::ScreenState screen = game::screenStateOf(*world_);
    if (pressed_ && (!world_->hasScene() || &world_->scene() != pressedIn_)) pressed_ = nullptr;
    if (route) gl::paintGuide(*ui_, fit, guideFor(world_->scene(), *route));
    if (route) gl::paintHold(*ui_, fit, app().hold());
    if (guidance && drivingScene()) {
        gl::paintTurnHint(*ui_, fit, guidance->turn, app().hold());
        if (settings_.map != MapMode::Off)
            gl::paintMinimap(*ui_, fit,
                             minimapFor(world_->scene(), streets_.read(world_->scene()), *route, *guidance,
                                        settings_.map == MapMode::HeadingUp ? MapOrientation::HeadingUp
                                                                            : MapOrientation::NorthUp,
                                        fit.width, fit.height));
    }
    if (world_->hasScene()) {
        // Under the widgets, so that a panel coming up covers them.
        const engine::Scene& scene = world_->scene();
        gl::paintRunCoins(*ui_, fit, runCoinsLine(scene, app().runs().run()));
        redLight_.update(app().runs().run(), world_->time());
        gl::paintRedLightNotice(*ui_, fit, redLight_.line());
        if (drivingScene())
            gl::paintDashboard(*ui_, fit,
                               dashboardFor(scene, app().lamps().player(),
                                            settings_.mph ? game::SpeedUnit::Mph : game::SpeedUnit::Kmh,
                                            world_->cameraRig().currentView() == "driver"));
        gl::paintGarageBadge(*ui_, fit, garageBadge(screen, world_->prefs()));
    }
    // Under the level's screens: a pause or end panel dims them as it does the road.
    std::vector<UiItem> widgets =
        world_->hasScene() ? layoutUi(world_->scene(), canvasOf(fit)) : std::vector<UiItem>{};
    markSoundSwitches(widgets, world_->listenerVolume(), screen.music);
    if (touchControlsShown()) {
        const auto dash = dashboardFor(world_->scene(), app().lamps().player(), game::SpeedUnit::Kmh, false);
        gl::paintTouchControls(*ui_, fit, touchState(), widgets, steering(), &touch_.wheel(),
                               dash && dash->instruments.gear != 'D');
    }
    gl::paintWidgets(*ui_, fit, widgets, pressed_);
    if (world_->hasScene()) {
        gl::paintLevelStars(*ui_, fit, levelButtonStars(widgets, world_->prefs()));
        gl::paintCompletionRating(*ui_, fit,
                                  completionRating(widgets, app().run(), app().rating(), app().newBest()));
    }
    gl::paintOverlayButtons(*ui_, fit, replayControls_.buttons(fit.width, fit.height), pressedOverlay_);
    if (playback_) {
        const auto clock = [](double s) {
            char text[16];
            std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
            return std::string(text);
        };
        double total = 0.0;
        for (const game::Replay::Frame& f : replay_.frames) total += f.seconds;
        gl::paintNote(*ui_, fit,
                      "Replay " + clock(world_->realTimeNs() * 1e-9) + " / " + clock(total) + " - " +
                          std::string(world_->cameraRig().currentView()) +
                          (replayControls_.paused ? " - paused"
                           : replayControls_.fast ? " - 2x"
                                                  : ""),
                      false);
    }
    if (ads_)
        gl::paintAds(*ui_, CanvasFit::wholeFrame(pixelWidth_, pixelHeight_), pixelWidth_, pixelHeight_,
                     ads_->view(), adOverlay_.closeHeld(ads_->view()));
    if (!note_.empty()) gl::paintNote(*ui_, fit, note_, true);
    if (const std::string notice = saveNotice(); !notice.empty()) gl::paintNotice(*ui_, fit, notice);
    if (focusLost_) gl::paintNote(*ui_, fit, "Paused", true);
    if (settingsScreen_.open()) gl::paintSettings(*ui_, fit, settingsScreen_, settings_, pressedOverlay_);
    if (settings_.showFrameRate) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f fps", frameRate_);
        gl::paintNote(*ui_, fit, text, false);
    }
    ui_->flush(pixelWidth_, pixelHeight_);
}

void DesktopGame::holdForInterstitial() {
    if (heldForAd_) return;
    heldForAd_ = true;
    mapper_.releaseAll();
    pressed_ = nullptr;
    // Fingers down now are the game's; they stop driving and are not picked up again.
    touch_.clear();
    uiFinger_.reset();
    if (sound_) sound_->setHeld(true);
}

void DesktopGame::dismissInterstitial() {
    ads_->dismissInterstitial();
    heldForAd_ = false;
    if (sound_) sound_->setHeld(focusLost_);
}

// The script's input goes through SDL's own queue, so the game sees it exactly
// as a player's: the ad layer, the settings screen and the bindings all get it.
void DesktopGame::playScript(double elapsed) {
    if (scriptedRelease_) {
        SDL_PushEvent(&*scriptedRelease_);
        scriptedRelease_.reset();
        return;
    }
    if (nextScripted_ >= options_.inputs.size() || elapsed < options_.inputs[nextScripted_].at) return;
    const ScriptedInput& input = options_.inputs[nextScripted_++];
    SDL_Event e{};
    switch (input.kind) {
        case ScriptedInput::Kind::Key: {
            const SDL_Keycode key = SDL_GetKeyFromName(input.key.c_str());
            if (key == SDLK_UNKNOWN) {
                std::fprintf(stderr, "busgame: --key-at: SDL knows no key named \"%s\"\n", input.key.c_str());
                return;
            }
            e.type = SDL_KEYDOWN;
            e.key.windowID = SDL_GetWindowID(window_);
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            scriptedRelease_ = e;
            scriptedRelease_->type = SDL_KEYUP;
            scriptedRelease_->key.state = SDL_RELEASED;
            break;
        }
        case ScriptedInput::Kind::Look:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window_);
            e.motion.state = SDL_BUTTON_RMASK;
            e.motion.xrel = input.x;
            e.motion.yrel = input.y;
            break;
        case ScriptedInput::Kind::Click:
        case ScriptedInput::Kind::Hold:
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
            e.button.clicks = 1;
            e.button.x = input.x;
            e.button.y = input.y;
            if (input.kind == ScriptedInput::Kind::Hold) {
                // The drag comes a frame later, as a thumb's would; the button stays down.
                scriptedRelease_ = SDL_Event{};
                scriptedRelease_->type = SDL_MOUSEMOTION;
                scriptedRelease_->motion.windowID = e.button.windowID;
                scriptedRelease_->motion.state = SDL_BUTTON_LMASK;
                scriptedRelease_->motion.x = input.toX;
                scriptedRelease_->motion.y = input.toY;
                scriptedRelease_->motion.xrel = input.toX - input.x;
                scriptedRelease_->motion.yrel = input.toY - input.y;
                break;
            }
            scriptedRelease_ = e;
            scriptedRelease_->type = SDL_MOUSEBUTTONUP;
            scriptedRelease_->button.state = SDL_RELEASED;
            break;
    }
    SDL_PushEvent(&e);
}

void DesktopGame::pushKey(const std::string& name, bool down) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

void DesktopGame::playPilot(double frameSeconds) {
    if (pilotRelease_) {
        SDL_PushEvent(&*pilotRelease_);
        pilotRelease_.reset();
    }
    for (const PilotInput& in : keyPilot_->act(mapper_.bindings(), frameSeconds)) {
        if (in.kind != PilotInput::Kind::Click) {
            pushKey(in.key, in.kind == PilotInput::Kind::KeyDown);
            if (in.kind == PilotInput::Kind::KeyDown) ++pilotKeys_;
            continue;
        }
        // Scripts read these lines to know which way the pilot went.
        std::printf("busgame: %.2f s: key pilot clicks \"%s\"\n", world_->time(), in.what.c_str());
        std::fflush(stdout);
        ++pilotClicks_;
        // Canvas to drawable pixels to window points: where a mouse would be.
        const Rect r = CanvasFit::forWindow(pixelWidth_, pixelHeight_).toPixels({in.x, in.y, 0, 0});
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x =
            static_cast<int>(r.x * static_cast<float>(ww) / static_cast<float>(std::max(pixelWidth_, 1)));
        e.button.y =
            static_cast<int>(r.y * static_cast<float>(wh) / static_cast<float>(std::max(pixelHeight_, 1)));
        SDL_PushEvent(&e);
        pilotRelease_ = e;
        pilotRelease_->type = SDL_MOUSEBUTTONUP;
        pilotRelease_->button.state = SDL_RELEASED;
    }
}

bool DesktopGame::capture(const std::string& path) {
    std::string error;
    if (gl::writeScreenshot(path, pixelWidth_, pixelHeight_, error)) return true;
    std::fprintf(stderr, "busgame: screenshot failed: %s\n", error.c_str());
    return false;
}

RenderSettings DesktopGame::renderSettings() const {
    RenderSettings r;
    r.quality = options_.quality    ? *options_.quality
                : settings_.quality ? *settings_.quality
                                    : autoQuality_.level();
    // The finer level draws a finer shadow.
    r.shadowMapSize = r.quality == Quality::High ? 2048 : 1024;
    r.renderScale = settings_.renderScale;
    return r;
}

void DesktopGame::saveSettings() {
    if (!settingsFile_) return;
    const Settings before = settings_;
    std::string message;
    if (!settingsFile_->save(settings_, message))
        std::fprintf(stderr, "busgame: the settings were not saved: %s\n", message.c_str());
    // What another copy saved meanwhile comes into play here too.
    else if (window_)
        applySettings(before);
}

int DesktopGame::benchmark() {
    constexpr double kStep = 1.0 / 60.0;
    // The first frames warm caches and compile draw state; they are not counted.
    for (int i = 0; i < 30; ++i) {
        stepGame(kStep);
        drawFrame();
        SDL_GL_SwapWindow(window_);
    }
    // A software renderer's frame costs about what its shaded pixels cost, hidden
    // ones included, so the count shows overdraw that the frame time alone hides.
    gl::FragmentCounter shaded;
    std::uint64_t invocations = 0;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(options_.benchFrames));
    // Process time counts the renderer's own threads too: a steadier figure than
    // the wall clock on a busy machine.
    const double cpuStart = platform::processCpuSeconds() * 1e3;
    SDL_Event e;
    for (int i = 0; i < options_.benchFrames && running_; ++i) {
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running_ = false;
        const auto t0 = std::chrono::steady_clock::now();
        // With --autoplay the frames follow the bus along its route: stations, camera cuts, traffic.
        stepGame(kStep);
        shaded.begin();
        drawFrame();
        const std::uint64_t fragments = shaded.end();
        glFinish();
        SDL_GL_SwapWindow(window_);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        invocations += fragments;
    }
    const double cpuPerFrame =
        ms.empty() ? 0.0 : (platform::processCpuSeconds() * 1e3 - cpuStart) / static_cast<double>(ms.size());
    const double median = tools::percentile(ms, 0.5), p99 = tools::percentile(ms, 0.99);
    std::printf(
        "bench-render: %zu frames at %dx%d on %s (%s): median %.2f ms (%.0f fps), 99th percentile %.2f ms, "
        "cpu %.2f ms per frame (all threads)",
        ms.size(), pixelWidth_, pixelHeight_, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
        reinterpret_cast<const char*>(glGetString(GL_VERSION)), median, median > 0 ? 1000.0 / median : 0.0,
        p99, cpuPerFrame);
    if (shaded.available() && !ms.empty())
        std::printf(", %.2f fragments shaded per pixel",
                    static_cast<double>(invocations) / static_cast<double>(ms.size()) /
                        static_cast<double>(std::max(pixelWidth_ * pixelHeight_, 1)));
    std::printf("\n");
    return 0;
}

int DesktopGame::run() {
    if (const std::optional<int> ended = begin()) return *ended;
    while (running_) frame();
    return finish();
}

std::optional<int> DesktopGame::begin() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    leaveOutUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return noDisplay(std::string("no video device (") + SDL_GetError() + ")", options_.program);
    if (!realDisplay()) return noDisplay("no display found", options_.program);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "busgame: no game controller support: %s\n", SDL_GetError());
    openTiltSensor();
    if (!openWindow()) return 1;
#if defined(__EMSCRIPTEN__)
    webAutopilot_ =
        EM_ASM_INT({ return new URLSearchParams(location.search).has("autopilot") ? 1 : 0; }) != 0;
#endif
    startWorld();
    placeRendererThreads();
    if (options_.benchRender) return benchmark();
    loop_.start = loop_.last = std::chrono::steady_clock::now();
    return std::nullopt;
}

void DesktopGame::frame() {
    constexpr double kFixedStep = 1.0 / 60.0;
    Loop& l = loop_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    restoreSoundChoice();
    const auto now = std::chrono::steady_clock::now();
    const double dt = options_.fixedStep ? kFixedStep : std::chrono::duration<double>(now - l.last).count();
    const double wallSeconds = std::chrono::duration<double>(now - l.start).count();
    l.last = now;
    if (!frozen()) {
#if defined(__EMSCRIPTEN__)
        takeWebAutopilot();
#endif
        stepGame(dt);
        if (interstitialShown()) holdForInterstitial();
        // Scripts read these lines to know what the pictures show.
        const tools::Autopilot* driver = pilot_ ? &*pilot_ : keyPilot_ ? &keyPilot_->autopilot() : nullptr;
        if (driver && driver->waiting() != l.pilotWaiting) {
            l.pilotWaiting = !l.pilotWaiting;
            std::printf("busgame: %.2f s: %s\n", world_->time(),
                        l.pilotWaiting ? "stopped at a station" : "drives on");
            std::fflush(stdout);
        }
    } else if (ads_) {
        // A held game does not hold up the ads: they load on real time.
        ads_->update(std::min(dt, engine::World::kMaxFrameSeconds));
    }
    // The script's clock runs on while the game is held, so a held run still ends.
    l.gameSeconds += dt;
    const double elapsed = options_.fixedStep ? l.gameSeconds : wallSeconds;
    drawFrame();
    ++l.fpsFrames;
    if (wallSeconds - l.fpsWindowStart >= 0.5) {
        frameRate_ = l.fpsFrames / (wallSeconds - l.fpsWindowStart);
        l.fpsWindowStart = wallSeconds;
        l.fpsFrames = 0;
    }
    // Two pictures due in the same frame are both of that frame.
    for (; l.shotsTaken < options_.screenshots.size() && elapsed >= options_.screenshots[l.shotsTaken].at;
         ++l.shotsTaken)
        if (!capture(options_.screenshots[l.shotsTaken].file)) l.status = 1;
    if (keyPilot_) {
        const bool failed = runEnded_ && *runEnded_ != game::RunOutcome::Completed;
        if (!l.pilotDoneAt && (keyPilot_->completionShown() || failed)) {
            l.pilotDoneAt = elapsed;
            l.pilotCompleted = !failed;
            if (!failed) {
                std::printf("busgame: %.2f s: the level-complete panel shows\n", world_->time());
                std::fflush(stdout);
            }
        }
        // A second for the panel to settle in the picture.
        if (l.pilotDoneAt && elapsed >= *l.pilotDoneAt + 1.0) {
            running_ = false;
            if (!options_.endScreenshot.empty() && !capture(options_.endScreenshot)) l.status = 1;
        }
    }
    SDL_GL_SwapWindow(window_);
    ++l.framesShown;
    // Measured in play only, on the frame's own work: a menu or a held game says
    // nothing of the level, and a scripted run's pictures must not change with the machine.
    if (!options_.fixedStep && !options_.quality && !settings_.quality && !frozen() && drivingScene())
        autoQuality_.frame(std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count());
    if (l.framesShown == 1) {
        // On the wall clock, so that a script timing the whole process from outside can read it.
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        world_->log().write(
            "desktop: first frame presented at " +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count()) +
            " us since the epoch");
#if !defined(__EMSCRIPTEN__)
        // A browser opens sound only inside a touch or a key press (handle()).
        openSound();
#endif
    }
#if !defined(__EMSCRIPTEN__)
    // Scripted runs count game time, not the wall's: they go as fast as they draw.
    // The browser paces the web build's frames itself.
    if (!options_.fixedStep) {
        l.pacer.setRate(settings_.frameRateCap);
        const double done = std::chrono::duration<double>(std::chrono::steady_clock::now() - l.start).count();
        if (const double wait = l.pacer.waitAfter(done); wait > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
#endif
    if (options_.quitAfter && elapsed >= *options_.quitAfter) running_ = false;
    playScript(elapsed);
    if (keyPilot_ && !frozen()) playPilot(dt);
}

int DesktopGame::finish() {
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - loop_.start).count();
    char line[96];
    std::snprintf(line, sizeof line, "desktop: %lld frames in %.2f s (%.1f a second)",
                  static_cast<long long>(loop_.framesShown), ran,
                  ran > 0.0 ? static_cast<double>(loop_.framesShown) / ran : 0.0);
    world_->log().write(line);
    int status = loop_.status;
    if (keyPilot_) {
        std::printf("busgame: key pilot: %d driving key presses, %d clicks\n", pilotKeys_, pilotClicks_);
        if (!loop_.pilotCompleted) status = 1;
    }
    if (!settings_.fullscreen && !options_.width) {
        SDL_GetWindowSize(window_, &settings_.width, &settings_.height);
    }
    settings_.cameraView = std::string(world_->cameraRig().currentView());
    saveSettings();
    return status;
}

#if defined(__EMSCRIPTEN__)
std::unique_ptr<DesktopGame>& webGame() {
    static std::unique_ptr<DesktopGame> game;
    return game;
}
#endif

}  // namespace

int runDesktop(int argc, char** argv) {
    Options options;
    if (argc > 0 && argv[0] && *argv[0]) options.program = argv[0];
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "busgame: %s\n%s", error.c_str(), usage());
        return 2;
    }
    if (options.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    const auto dataDir = dataFolderFromEnvironment();
    std::optional<SettingsFile> settingsFile;
    Settings settings;
    if (dataDir) {
        std::string message;
        settings = settingsFile.emplace(*dataDir + "/settings.json").load(message);
        if (!message.empty())
            std::fprintf(stderr, "busgame: %s; using the defaults for those\n", message.c_str());
    } else {
        std::fputs("busgame: neither XDG_DATA_HOME nor HOME is an absolute path; settings are not kept\n",
                   stderr);
    }
#if defined(__EMSCRIPTEN__)
    // The browser owns the frame loop: main() returns and the game lives on,
    // one frame per animation frame, until the page goes.
    // WebGL 2 is OpenGL ES 3.0.
    options.gles = true;
    webGame() = std::make_unique<DesktopGame>(std::move(options), std::move(settingsFile), std::move(settings),
                                              dataDir);
    if (const std::optional<int> ended = webGame()->begin()) return *ended;
    emscripten_set_main_loop(
        [] {
            DesktopGame& game = *webGame();
            game.frame();
            if (!game.running()) {
                emscripten_cancel_main_loop();
                game.finish();
            }
        },
        0, false);
    return 0;
#else
    DesktopGame game(std::move(options), std::move(settingsFile), std::move(settings), dataDir);
    return game.run();
#endif
}

}  // namespace frontend

#if defined(__EMSCRIPTEN__)
// Asked by the page (Module.ccall) between frames. Empty when there is no such thing now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* busgame_button(const char* end) {
    static std::string answer;
    answer.clear();
    if (const auto& game = frontend::webGame(); game)
        if (const auto at = game->buttonOnPage(end))
            answer = std::to_string(at->first) + " " + std::to_string(at->second);
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void busgame_page_hidden() {
    if (const auto& game = frontend::webGame(); game) game->pauseForHiddenPage();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* busgame_save_notice() {
    static std::string answer;
    answer.clear();
    if (const auto& game = frontend::webGame(); game) answer = game->saveNotice();
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* busgame_text(const char* end) {
    static std::string answer;
    answer.clear();
    if (const auto& game = frontend::webGame(); game)
        if (const auto text = game->textShown(end)) answer = *text;
    return answer.c_str();
}
#endif
