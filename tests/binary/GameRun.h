#pragma once

// Runs the real game binary as a child process with a data folder of the
// test's own, and collects what it printed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace binary_testing {

struct Finished {
    bool ended = false;  // false: still running at the deadline, and killed
    int status = -1;     // the exit status when it exited
    std::string out, err;
};

class GameRun {
  public:
    // `env`: variables to set ("" unsets one) on top of this process's environment.
    GameRun(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::filesystem::path& outputStem)
        : outFile_(outputStem.string() + ".out"), errFile_(outputStem.string() + ".err") {
        std::vector<std::string> words{BUSGAME_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);

        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) vars.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int failed = posix_spawn(&pid_, words[0].c_str(), &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        if (failed != 0) pid_ = -1;
    }
    ~GameRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exited_ = status;
        pid_ = -1;
        return false;
    }

    // Waits for the end; a run still going after `limit` counts as hung and is killed.
    Finished wait(std::chrono::seconds limit = std::chrono::seconds(240)) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        Finished f;
        while (running() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (pid_ > 0) {
            kill();
        } else if (WIFEXITED(exited_)) {
            f.ended = true;
            f.status = WEXITSTATUS(exited_);
        }
        f.out = read(outFile_);
        f.err = read(errFile_);
        return f;
    }

    // As a crash would end it.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    pid_t pid_ = -1;
    int exited_ = 0;
    std::string outFile_, errFile_;
};

}  // namespace binary_testing
