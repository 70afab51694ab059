#include "engine/services/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/services/DevLog.h"
#include "engine/services/PageAddress.h"

extern char** environ;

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
        log_.warning("browser: refused to open '" + printable(address) + "': " + why);
        return false;
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The opener starts with default signal handling, nothing blocked, and its
    // own process group, so a Ctrl-C meant for the game does not reach the browser.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string program = opener_;
    char* argv[] = {program.data(), target.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        log_.error("browser: cannot start '" + opener_ + "' for '" + target + "': " + std::strerror(error));
        return false;
    }
    running_.push_back({pid, std::move(target)});
    return true;
}

void SystemBrowser::reapFinished() {
    reap(true);
}

void SystemBrowser::reap(bool report) {
    for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++it;
            continue;
        }
        if (report && done == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const std::string how = WIFEXITED(status)
                                        ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                        : "was ended by signal " + std::to_string(WTERMSIG(status));
            log_.error("browser: '" + opener_ + "' " + how + " for '" + it->address + "'");
        }
        it = running_.erase(it);
    }
}

}  // namespace engine
