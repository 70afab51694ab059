#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The development log: the game's own diagnostic lines and the engine's
// warnings and errors. Kept in memory (the most recent lines,
// for tests and scenario checks), echoed to stderr when asked (every line, or
// only the warnings and errors), appended to a file when one is open.
class DevLog {
  public:
    enum class Echo { None, Problems, All };

    explicit DevLog(bool echoToStderr = false) : echo_(echoToStderr ? Echo::All : Echo::None) {}
    explicit DevLog(Echo echo) : echo_(echo) {}
    ~DevLog();
    DevLog(const DevLog&) = delete;
    DevLog& operator=(const DevLog&) = delete;

    void write(std::string_view line);
    void warning(std::string_view line);
    void error(std::string_view line);

    bool openFile(const std::string& path);
    // The real game's log file: "dev.log" in the data folder, created with the
    // folder when missing. A log grown past kRotateBytes is first renamed to
    // "dev.log.old". The lines logged so far are written first, so a log
    // opened once the saves know their folder is theirs still has all of the
    // run. A failure is written to the log, naming the file.
    bool openFileIn(const std::filesystem::path& folder);
    static constexpr std::uintmax_t kRotateBytes = 1 << 20;
    void setEcho(Echo echo) { echo_ = echo; }

    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    int count(std::string_view line) const;
    void clear() { lines_.clear(); }

  private:
    static constexpr std::size_t kKeep = 20000;
    Echo echo_;
    std::FILE* file_ = nullptr;
    std::deque<std::string> lines_;
};

}  // namespace engine
