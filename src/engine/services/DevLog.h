#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

// The development log: the game's diagnostic lines ("restart", "Collision")
// and the engine's warnings and errors. Kept in memory (the most recent lines,
// for tests and scenario checks), echoed to stderr when asked, appended to a
// file when one is open.
class DevLog {
  public:
    explicit DevLog(bool echoToStderr = false) : echo_(echoToStderr) {}
    ~DevLog();
    DevLog(const DevLog&) = delete;
    DevLog& operator=(const DevLog&) = delete;

    void write(std::string_view line);
    void warning(std::string_view line);
    void error(std::string_view line);

    bool openFile(const std::string& path);
    void setEcho(bool echo) { echo_ = echo; }

    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    int count(std::string_view line) const;
    void clear() { lines_.clear(); }

  private:
    static constexpr std::size_t kKeep = 20000;
    bool echo_;
    std::FILE* file_ = nullptr;
    std::deque<std::string> lines_;
};

}  // namespace engine
