/*
 * Starts a program as a separate child and later tells how it fared. startProcess hands out the
 * pid as the id, which pollProcess uses to collect the child's exit. processEnded only asks
 * whether a pid exists, so it also works for processes that are not children.
 */
#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace platform {

bool startProcess(const std::string& program, const std::vector<std::string>& args, ProcessId& id,
                  std::string& error) {
    posix_spawnattr_t attr;
    // Ignored signals and the signal mask survive exec, so both are reset for the child. Group 0
    // makes it lead a group of its own, out of reach of a terminal's Ctrl+C.
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Taken once words is full: growing it would move the strings and leave these pointers
    // dangling.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself and does not set errno.
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (failed != 0) {
        error = std::strerror(failed);
        return false;
    }
    id = static_cast<ProcessId>(pid);
    return true;
}

bool processEnded(ProcessId id) {
    // 0 and the negative ids would ask of a whole process group, or of every process.
    if (id <= 0 || static_cast<pid_t>(id) != id) return false;
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(id), 0) == -1 && errno == ESRCH;
}

ProcessState pollProcess(ProcessId id, std::string& how) {
    int status = 0;
    // Collects an ended child, so its result comes once; asking again gives Gone.
    const pid_t done = ::waitpid(static_cast<pid_t>(id), &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) return ProcessState::Running;
    if (done != static_cast<pid_t>(id)) return ProcessState::Gone;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ProcessState::Succeeded;
    how = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                            : "was ended by signal " + std::to_string(WTERMSIG(status));
    return ProcessState::Failed;
}

}  // namespace platform
