/*
 * Counts a level down in steps of one second, shows the time left and brings up the fail panels
 * when it runs out. TimeFunction does the counting, while update() watches the static
 * GameOverChecker: 1 means time has run out, 2 means the level was completed.
 */
#include "flow/Timer.h"

#include <array>
#include <cstdio>

#include "engine/scene/Describe.h"
#include "menus/MenuManager.h"

namespace game {
namespace {

constexpr std::array<int, 20> kSeconds = {190, 200, 250, 250, 250, 250, 310, 340, 340, 370,
                                          400, 520, 650, 680, 210, 210, 240, 270, 330, 330};

}  // namespace

// Level 1 gives 190 and level 20 gives 330. The -1 for other levels makes TimeFunction keep the
// TimeCounter it already has.
int Timer::secondsFor(int level) {
    if (level < 1 || level > static_cast<int>(kSeconds.size())) return -1;
    return kSeconds[static_cast<std::size_t>(level - 1)];
}

void Timer::onStart() {
    stop = false;
    setTimeScale(1.0f);
    start(TimeFunction());
}

engine::Sequence Timer::TimeFunction() {
    co_await engine::wait(0.25);
    const int L = MenuManager::levelNumber;
    if (const int seconds = secondsFor(L); seconds >= 0) TimeCounter = seconds;
    // stop is read only here, after the first quarter second, so setting it later does not end a
    // running countdown.
    if (stop || L == 0) co_return;
    while (TimeCounter >= 0) {
        const int minutes = TimeCounter / 60;
        // 190 seconds split into 3 and 10 and show as "03:10".
        const int seconds = TimeCounter - 60 * minutes;
        char text[24];
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
        Timetxt->text = text;
        if (TimeCounter <= 9) timeEndAudio->play();
        co_await engine::wait(1.0);
        // Tested after the wait, so "00:00" stays up for a full second before the level fails. If
        // update() set the counter to -1 meanwhile, this test misses and the loop ends.
        if (TimeCounter == 0) GameOverChecker = 1;
        --TimeCounter;
    }
}

// A completion holds the counter below zero every frame, so the countdown ends
// at its next step without failing and cannot run again in this scene.
void Timer::update() {
    if (MenuManager::levelNumber == 0) return;
    if (GameOverChecker == 1) {
        start(LevelFailed());
        // Cleared at once so that the failure sequence starts only once per signal. The value 2 is
        // left standing.
        GameOverChecker = 0;
    } else if (GameOverChecker == 2) {
        TimeCounter = -1;
    }
}

engine::Sequence Timer::LevelFailed() {
    loadpenal->setActive(true);
    gamePlayPanel->setActive(false);
    setListenerVolume(0.0f);
    co_await engine::wait(2.0);
    gameOverPanel->setActive(true);
}

void Timer::describe(engine::ClassBuilder<Timer>& c) {
    c.field("gameOverPanel", &Timer::gameOverPanel)
        .field("gamePlayPanel", &Timer::gamePlayPanel)
        .field("loadpenal", &Timer::loadpenal)
        .field("timeEndAudio", &Timer::timeEndAudio)
        .field("Timetxt", &Timer::Timetxt);
    // The last argument is the start value, which a reset of the statics restores.
    c.staticField("GameOverChecker", &Timer::GameOverChecker, 0);
    c.staticField("stop", &Timer::stop, false);
    c.field("TimeCounter", &Timer::TimeCounter);
    c.sequence("TimeFunction", &Timer::TimeFunction).sequence("LevelFailed", &Timer::LevelFailed);
}
REGISTER_CLASS(Timer)

}  // namespace game
