/*
 * Measures how the cost of a frame grows with the number of traffic cars on one bus level. The
 * gameplay scene is parsed once; for each row a copy is filled up with extra cars, loaded as a
 * fresh scene, run until it has settled, and only then are the cars placed on the loops and the
 * frames timed. The rows cover each density twice, first spread over the loops of every level,
 * then packed. Paths and movers belong to the current scene, so they are looked up again for each
 * row.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PathMover.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/DevLog.h"
#include "engine/services/JsonInput.h"
#include "engine/services/OfflineAdService.h"
#include "game/App.h"
#include "game/LevelStart.h"
#include "menus/MenuManager.h"
#include "tools/Autopilot.h"
#include "tools/HeadlessServices.h"
#include "tools/Percentile.h"
#include "tools/SimBench.h"

namespace tools {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kLevel = 19;
// Total cars in the scene, the shipped ones included, not the number added.
constexpr int kDensities[] = {12, 24, 48, 96, 192};
// The route controller starts the level's own cars one second in; the bench
// places every car once that has happened.
constexpr int kSettleFrames = 90;
// 1800 frames are 30 s of play for each row, on top of the settling frames.
constexpr std::int64_t kDefaultFrames = 1800;
// A car's detection zone reaches from 7.1 m to 16.1 m ahead of its centre.
constexpr float kPackedGap = 12.0f;

// Returns the exit status, so that callers can report and leave in one statement.
int dataError(engine::World& world, std::ostream& err, const std::string& what) {
    for (const std::string& line : world.log().lines()) err << line << "\n";
    err << "busgame --headless --bench-traffic: " << what << "\n";
    return 2;
}

// Searches depth first and returns the first match, or null. The pointer leads into the tree
// passed in and lasts only while the arrays around it are not resized.
nlohmann::json* findObject(nlohmann::json& objects, const std::string& name) {
    for (nlohmann::json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (nlohmann::json* found = findObject(o["children"], name)) return found;
    }
    return nullptr;
}

// The gameplay scene with `cars` traffic cars: the shipped ones and copies of them.
bool withCars(nlohmann::json scene, int cars, nlohmann::json& out, std::string& error) {
    // A scene without "objects" ends in the same error: operator[] adds a null there, and looping
    // over a null finds nothing.
    nlohmann::json* traffic = findObject(scene["objects"], "Traffic");
    if (!traffic || !traffic->contains("children") || (*traffic)["children"].empty()) {
        error = "the gameplay scene has no \"Traffic\" object with cars";
        return false;
    }
    nlohmann::json& list = (*traffic)["children"];
    // Fixed before the list grows, so that i % shipped keeps picking shipped cars and not copies.
    // With 10 shipped, i = 23 copies car 3, names it "Bench Car 24" and puts it at x = -516. If
    // the scene already has enough cars, the loop adds none.
    const std::size_t shipped = list.size();
    for (std::size_t i = shipped; i < static_cast<std::size_t>(cars); ++i) {
        // A copy, not a reference, because push_back may move the elements of the list.
        nlohmann::json car = list[i % shipped];
        car["id"] = "benchcar" + std::to_string(i + 1);
        car["name"] = "Bench Car " + std::to_string(i + 1);
        car["position"] = {-700.0 + 8.0 * static_cast<double>(i), 0.0, -720.0};
        list.push_back(std::move(car));
    }
    out = std::move(scene);
    return true;
}

// The modulo joins the last point to the first, so the closing stretch counts: a square with sides
// of 10 measures 40. No points or a single one give 0.
float loopLength(const std::vector<engine::Vec3>& points) {
    float total = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i)
        total += glm::length(points[(i + 1) % points.size()] - points[i]);
    return total;
}

// Every level's loops, the level on show's first.
std::vector<engine::Path*> loops(const engine::World& world) {
    std::vector<engine::Path*> out;
    auto addPaths = [&](const engine::SceneObject& manager) {
        for (const engine::SceneObject* child : manager.children())
            if (auto* p = child->getComponent<engine::Path>())
                if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    if (const engine::SceneObject* m = world.scene().findWithTag("PathManager")) addPaths(*m);
    for (const auto& o : world.scene().objects())
        if (o->tag() == "PathManager") addPaths(*o);
    return out;
}

// Spread: the cars evenly along every loop, the loops taken in turn. Packed: a
// car every kPackedGap metres, each within the detection zone of the one behind,
// filling the level's own loops first. How many cars there were.
std::size_t placeCars(engine::World& world, const std::vector<engine::Path*>& paths, bool packed) {
    std::vector<engine::PathMover*> movers;
    for (const auto& o : world.scene().objects())
        if (o->tag() == "Traffic")
            if (auto* m = o->getComponent<engine::PathMover>()) movers.push_back(m);
    std::vector<std::pair<engine::Path*, float>> spots;  // loop, distance along it
    if (packed) {
        for (engine::Path* path : paths) {
            const float length = loopLength(path->waypoints());
            // A car is added only if a full gap is left before the end of the loop, so the last
            // one also keeps its distance to the first. A loop of 50 m takes cars at 0, 12, 24 and
            // 36, leaving 14 m to close.
            for (float s = 0.0f; s + kPackedGap <= length && spots.size() < movers.size(); s += kPackedGap)
                spots.emplace_back(path, s);
        }
    } else {
        // Rounded up so that the fullest loop still fits. For 24 cars on 5 loops this is 5, and
        // car 7 goes to loop 2, slot 1, a fifth of the way round.
        const std::size_t perLoop = (movers.size() + paths.size() - 1) / paths.size();
        for (std::size_t k = 0; k < movers.size(); ++k) {
            engine::Path* path = paths[k % paths.size()];
            const std::size_t slot = k / paths.size();
            spots.emplace_back(
                path, loopLength(path->waypoints()) * static_cast<float>(slot) / static_cast<float>(perLoop));
        }
    }
    // Packed loops can fill up before the cars run out. The cars left over are not moved, and the
    // count returned leaves them out.
    const std::size_t placed = std::min(spots.size(), movers.size());
    for (std::size_t k = 0; k < placed; ++k) {
        // The new loop and distance are written before startMoving is called; keep that order so
        // that the car sets off from its new spot.
        movers[k]->path = spots[k].first;
        movers[k]->startDistance = spots[k].second;
        movers[k]->startMoving();
    }
    return placed;
}

}  // namespace

int runTrafficBench(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<game::App> app = bootForBench(options, error);
    engine::World& world = app->world();
    if (!error.empty()) return dataError(world, err, error);

    const engine::BuildEntry* entry = world.buildList().byName(game::kBusLevelScene);
    if (!entry) return dataError(world, err, "no gameplay scene in the build list");
    const std::string file = world.buildList().sceneFolder() + "/" + entry->file;
    // Parsed once, outside the loops; withCars takes its scene by value, so this copy stays as
    // shipped and no row inherits the cars of the one before.
    const engine::JsonFile parsed = engine::readJsonFile(file, engine::kSceneJson);
    if (!parsed.good())
        return dataError(world, err, parsed.error.empty() ? file + ": cannot read it" : parsed.error);

    const std::int64_t frames = options.frames > 0 ? options.frames : kDefaultFrames;
    out << "bus level " << kLevel << ", bus 0, the autopilot driving; " << frames
        << " frames of 1/60 s timed after the cars are placed (us a frame)\n";
    out << "cars  layout  median    p99  per car  bare step  ratio  trigger pass  movers  behaviours\n";
    // The outer loop picks the layout, so all five spread rows come before the five packed ones.
    for (const bool everyLevel : {true, false}) {
        for (const int cars : kDensities) {
            nlohmann::json scene;
            if (!withCars(parsed.value, cars, scene, error)) return dataError(world, err, error);
            // Set again before each load, so that every row starts from the same level and bus.
            game::MenuManager::levelNumber = kLevel;
            game::MenuManager::carSelected = 0;
            // The scene is filled while the old one is still current and handed to the world only
            // after it has loaded without error.
            auto next = std::make_unique<engine::Scene>(world, entry->name, entry->index);
            if (!engine::SceneLoader::loadParsed(scene, file, *next, error))
                return dataError(world, err, error);
            world.setScene(std::move(next));

            Autopilot pilot(world);
            engine::InputFrame input;
            // These frames are driven like the timed ones but not measured; the profile is cleared
            // after them.
            for (int i = 0; i < kSettleFrames; ++i) {
                pilot.drive(input);
                app->step(input, kFrame);
            }
            const std::vector<engine::Path*> paths = loops(world);
            if (paths.empty()) return dataError(world, err, "level 19 has no traffic loops");
            const std::size_t placed = placeCars(world, paths, !everyLevel);

            engine::FrameProfile& profile = world.profile();
            profile.clear();
            profile.enabled = true;
            std::vector<double> frameUs;
            double totalUs = 0.0;
            for (std::int64_t i = 0; i < frames && !app->run().ended(); ++i) {
                pilot.drive(input);
                // Read after the pilot has driven, so its cost stays out of the frame time.
                const Clock::time_point a = Clock::now();
                app->step(input, kFrame);
                frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
                totalUs += frameUs.back();
            }
            profile.enabled = false;
            const double n = static_cast<double>(frameUs.size());
            // Mean microseconds a frame, to be compared with totalUs / n and not with the median.
            auto phase = [&](engine::FramePhase p) { return static_cast<double>(profile.of(p)) * 1e-3 / n; };
            const double median = percentile(frameUs, 0.5);
            const double bare = phase(engine::FramePhase::PhysicsStep);
            // The extra space lines up counts of two digits with those of three. The count shown
            // is the number of cars placed, which can differ from the density asked for.
            out << (placed < 100 ? " " : "") << placed << "  " << (everyLevel ? "spread" : "packed") << "  "
                << fixed(median, 1) << "  " << fixed(percentile(frameUs, 0.99), 1) << "  "
                << fixed(median / static_cast<double>(placed), 2) << "  " << fixed(bare, 1) << "  "
                << fixed(bare > 0 ? totalUs / n / bare : 0.0, 2) << "  "
                << fixed(phase(engine::FramePhase::TriggerPass) + phase(engine::FramePhase::TriggerPlacement),
                         1)
                << "  " << fixed(phase(engine::FramePhase::Movers), 1) << "  "
                << fixed(phase(engine::FramePhase::Behaviours), 1);
            // An early end leaves fewer samples than the heading promises, so the row says how
            // many it rests on.
            if (app->run().ended()) out << "  (the run ended after " << frameUs.size() << " frames)";
            out << "\n";
        }
    }
    return 0;
}

}  // namespace tools
