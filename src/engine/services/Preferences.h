#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// The game's saved progress: 32-bit integers under case-sensitive keys.
// An absent key reads 0. A write is seen by every read at once and reaches the
// disk at the next commit, together with every other write since the last
// one: the world commits at the end of each frame, so the writes of one
// operation (a purchase and its price) are saved whole or not at all.
class Preferences {
  public:
    virtual ~Preferences() = default;
    virtual int getInt(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    // Every key and its value: what a replay starts from.
    virtual std::map<std::string, int, std::less<>> all() const = 0;
    virtual void commit() {}
    // Why progress is not reaching the disk, for the player; empty while it is.
    virtual std::string saveProblem() const { return {}; }
    // Another copy of the game holds the data folder: this one writes nothing there.
    virtual bool folderHeldElsewhere() const { return false; }
};

// Kept in memory only: for tests and for a run whose save folder cannot be used.
class MemoryPreferences : public Preferences {
  public:
    int getInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    std::map<std::string, int, std::less<>> all() const override { return values_; }
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

  private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace engine
