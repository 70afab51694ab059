#include "engine/tools/HeadlessServices.h"

#include <cstdlib>
#include <memory>

namespace tools {
namespace {

// There is no one to show a page to in a headless run; the request is logged
// so that a scenario can check which page a button asked for.
class HeadlessBrowser : public engine::Browser {
  public:
    explicit HeadlessBrowser(engine::DevLog& log) : log_(log) {}
    bool open(std::string_view address) override {
        log_.write("headless run, not opening " + std::string(address));
        return false;
    }

  private:
    engine::DevLog& log_;
};

}  // namespace

engine::Services makeHeadlessServices(const HeadlessOptions&) {
    engine::Services s;
    // The log goes to stderr, so that a failing scenario under ctest shows what the game said.
    s.log = std::make_unique<engine::DevLog>(true);
    // Progress stays in memory until the saved-progress store is merged; then a --prefs-dir
    // option (defaulting to the user's data folder) selects the store here.
    s.prefs = std::make_unique<engine::MemoryPreferences>();
    s.browser = std::make_unique<HeadlessBrowser>(*s.log);
    // No advertising service yet: behaviours see ads() == nullptr, as when ads are unavailable.
    return s;
}

std::string headlessAssetDir(const HeadlessOptions& options) {
    if (!options.assetDir.empty()) return options.assetDir;
    const char* env = std::getenv("BUSGAME_ASSETS");
    if (env && *env) return env;
    return BUSGAME_ASSET_DIR;
}

}  // namespace tools
