#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Browser.h"
#include "platform/Process.h"

namespace engine {

class DevLog;

// Opens pages with the desktop's opener program (xdg-open), started directly
// with the address as its one argument, never through a shell. Only http and
// https addresses and the game's own pages ("asset:pages/...") are opened;
// anything else is refused and logged.
class SystemBrowser : public Browser {
  public:
    SystemBrowser(DevLog& log, std::filesystem::path assetFolder, std::string opener = "xdg-open");
    ~SystemBrowser() override;
    SystemBrowser(const SystemBrowser&) = delete;
    SystemBrowser& operator=(const SystemBrowser&) = delete;

    bool open(std::string_view address) override;

    // Collects openers that have ended, so none stays behind as a zombie; open()
    // does it too, and the frame loop calls it so the last one is collected as
    // soon as it ends. Cheap when nothing is running.
    void reapFinished();
    void tick() override { reapFinished(); }
    std::size_t runningOpeners() const { return running_.size(); }

  private:
    struct Opener {
        platform::ProcessId pid;
        std::string address;
    };
    void reap(bool report);

    DevLog& log_;
    std::filesystem::path assetFolder_;
    std::string opener_;
    std::vector<Opener> running_;
};

}  // namespace engine
