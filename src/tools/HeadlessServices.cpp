#include "tools/HeadlessServices.h"

#include <memory>

#include "game/App.h"
#include "game/GameServices.h"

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

engine::Services makeHeadlessServices(const HeadlessOptions& options) {
    // Saves and the development log live where the desktop game keeps them (ctest
    // points XDG_DATA_HOME at a folder of its own); the log also goes to stderr,
    // so that a failing scenario shows what the game said.
    engine::Services s = game::makeGameServices(headlessAssetDir(options), engine::DevLog::Echo::All);
    s.browser = std::make_unique<HeadlessBrowser>(*s.log);
    return s;
}

std::string headlessAssetDir(const HeadlessOptions& options) {
    return options.assetDir.empty() ? game::findAssetFolder() : options.assetDir;
}

}  // namespace tools
