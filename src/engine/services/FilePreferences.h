#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/services/Preferences.h"

namespace engine {

class DevLog;

// The preferences store on disk: "prefs.json" in the data folder, a JSON
// object of 32-bit integers, with "prefs.json.bak" holding a second copy of
// the last good save. Every change is written through at once, crash-safely.
// A damaged file is moved aside (never deleted), reported, and the backup
// used. When the folder cannot be written the values still live in memory
// for this run, and the failure is reported and readable through saveError().
class FilePreferences : public Preferences {
  public:
    FilePreferences(std::filesystem::path folder, DevLog& log);

    int getInt(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;

    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& backup() const { return backup_; }
    // Why the last save did not reach the disk; empty while saves succeed.
    const std::string& saveError() const { return saveError_; }

  private:
    using Values = std::map<std::string, int, std::less<>>;
    enum class Read { Good, Missing, Damaged, Unreadable };

    Read read(const std::filesystem::path& path, Values& into, std::string& why) const;
    void load();
    bool setAside(const std::filesystem::path& path, const std::string& why);
    void save();
    void failed(const std::string& why);
    void keepOffDisk(const std::string& why);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::filesystem::path backup_;
    DevLog& log_;
    Values values_;
    // Why nothing may be written this run (a file we could neither read nor
    // move aside would be replaced, or there is no folder); empty otherwise.
    std::string offDisk_;
    std::string saveError_;
};

}  // namespace engine
