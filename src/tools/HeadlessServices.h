#pragma once

#include <cstdint>
#include <string>

#include "engine/core/World.h"

namespace tools {

// What `busgame --headless` was asked to do.
struct HeadlessOptions {
    std::string assetDir;      // empty: BUSGAME_ASSETS, else the assets beside the program
    std::string scenarioFile;  // empty: no scenario
    std::string startScene;    // name, alias or build index; empty: build index 0
    std::int64_t frames = 0;   // run after start-up, before the scenario
    bool dump = false;
    bool help = false;
    bool autoplay = false;       // drive a level with the autopilot
    bool benchSim = false;       // time a launch, the scene loads and a bus level
    bool benchTraffic = false;   // time bus level 19 at several traffic densities
    std::int64_t level = 0;      // with autoplay: the bus level, 1 to 20
    std::int64_t bus = 0;        // with autoplay: the bus, from 0
    std::int64_t freeLevel = 0;  // with autoplay: the free-drive level, 1 to 12, instead of a bus level
    std::int64_t vehicle = 0;    // with autoplay and a free-drive level: the vehicle, from 0
    std::string hashFile;    // with autoplay or a replay: write a digest of the state after every frame here
    std::string recordFile;  // with autoplay: keep the run's replay here
    bool keepRuns = false;   // with autoplay: keep the run in the data folder as the desktop does
    std::string replayFile;  // play this replay instead of a scene or a level
};

// Every service of a headless run is chosen here and nowhere else, so that the
// saved-progress store and the advertising service each plug in at one place.
engine::Services makeHeadlessServices(const HeadlessOptions& options);

// The asset folder the options name, else the one found at run time.
std::string headlessAssetDir(const HeadlessOptions& options);

}  // namespace tools
