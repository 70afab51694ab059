/*
 * Starts one opener process for each accepted address and keeps it in a list until polling shows
 * that it has ended. A true result from open() means only that the process started; a later
 * failure is logged when open() or reapFinished() next polls.
 */
#include "engine/services/SystemBrowser.h"

#include "engine/services/DevLog.h"
#include "engine/services/PageAddress.h"

namespace engine {

SystemBrowser::SystemBrowser(DevLog& log, std::filesystem::path assetFolder, std::string opener)
    : log_(log), assetFolder_(std::move(assetFolder)), opener_(std::move(opener)) {}

// Openers still running are left to end on their own; the log may be gone by now.
SystemBrowser::~SystemBrowser() {
    reap(false);
}

bool SystemBrowser::open(std::string_view address) {
    reap(true);
    std::string why;
    std::string target = resolvePageAddress(address, assetFolder_, why);
    if (target.empty()) {
        // A refused address may hold line breaks, which printable() keeps out of the log.
        log_.warning("browser: refused to open '" + printable(address) + "': " + why);
        return false;
    }

    platform::ProcessId pid = 0;
    std::string error;
    if (!platform::startProcess(opener_, {target}, pid, error)) {
        log_.error("browser: cannot start '" + opener_ + "' for '" + target + "': " + error);
        return false;
    }
    // `target` is moved only now, as the error message above still needs it.
    running_.push_back({pid, std::move(target)});
    return true;
}

void SystemBrowser::reapFinished() {
    reap(true);
}

void SystemBrowser::reap(bool report) {
    for (auto it = running_.begin(); it != running_.end();) {
        std::string how;
        const platform::ProcessState state = platform::pollProcess(it->pid, how);
        if (state == platform::ProcessState::Running) {
            ++it;
            continue;
        }
        if (report && state == platform::ProcessState::Failed)
            log_.error("browser: '" + opener_ + "' " + how + " for '" + it->address + "'");
        // erase() returns the following entry, so this branch must not advance the iterator as
        // well.
        it = running_.erase(it);
    }
}

}  // namespace engine
