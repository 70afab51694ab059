#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Input.h"
#include "tools/Autopilot.h"
#include "tools/Scenario.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace game {
class App;
}

namespace tools {

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
    std::vector<std::string> failures;  // "file:line: message", in the order they happened
};

// Runs a parsed script against a world that has its scene loaded. Every expect
// line and every press, call, load and set static is one check; a failed check
// is reported and the script goes on, so one run shows every fault.
class ScenarioRunner {
  public:
    static constexpr double kDefaultFrame = 1.0 / 60.0;

    ScenarioRunner(game::App& app, std::ostream& out);

    // Prints each failure as it happens and, at the end, "N passed, N failed".
    ScenarioResult run(const Script& script);

    double frameSeconds() const { return frameSeconds_; }

  private:
    // Empty when the check passed, else what went wrong.
    std::string execute(const Command& c);
    bool counts(const Command& c) const;

    engine::SceneObject* object(const std::string& path, std::string& why) const;
    std::string load(const std::string& scene);
    std::string press(const std::string& path);
    std::string call(const Command& c);
    std::string expectScene(const std::string& scene) const;
    std::string expectLog(const Command& c) const;
    void runFrames(std::int64_t frames);

    game::App& app_;
    engine::World& world_;
    std::ostream& out_;
    double frameSeconds_ = kDefaultFrame;
    // The script's controls: the keys of its `key` lines, the autopilot's axes.
    engine::InputFrame input_;
    // Set while the script has the autopilot at the wheel.
    std::unique_ptr<Autopilot> pilot_;
};

}  // namespace tools
