#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Preferences.h"
#include "platform/Files.h"

namespace engine {

class DevLog;

// The preferences store on disk: "prefs.json" in the data folder, a JSON
// object of 32-bit integers, with "prefs.json.bak" holding a second copy of
// the last good save. Writes are kept until commit() (and the destructor),
// which saves them crash-safely. A damaged file is moved aside (never
// deleted), reported, and the backup used; a wrongly typed value costs only
// its own key. One copy of the game holds the folder ("lock"); another copy
// started on the same folder reads the saved progress but never writes. The
// copy that holds it removes, at start, the temporary files of saves whose
// process ended before they were done, here and in replays/. When
// the folder cannot be written the values still live in memory for this run,
// each later commit tries again, and saveProblem() says why.
class FilePreferences : public Preferences {
  public:
    FilePreferences(std::filesystem::path folder, DevLog& log);
    ~FilePreferences() override;
    FilePreferences(const FilePreferences&) = delete;
    FilePreferences& operator=(const FilePreferences&) = delete;

    int getInt(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    bool hasKey(std::string_view key) const override;
    std::map<std::string, int, std::less<>> all() const override { return values_; }
    void commit() override { flush(false); }
    // The saves' own problem first; then what the platform's storage found after a save returned.
    std::string saveProblem() const override {
        return saveError_.empty() ? platform::storageProblem() : saveError_;
    }

    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& backup() const { return backup_; }
    // Why the last save did not reach the disk; empty while saves succeed.
    const std::string& saveError() const { return saveError_; }
    // Another copy of the game holds the data folder: nothing is written, by
    // the saves or by anything else of this copy's (the runs' replays and ghosts).
    bool folderHeldElsewhere() const override { return heldElsewhere_; }

  private:
    using Values = std::map<std::string, int, std::less<>>;
    // Partial: an object with some values that are not 32-bit integers; the
    // good ones are read, the bad ones named in `dropped`.
    enum class Read { Good, Partial, Missing, Damaged, Unreadable };

    Read read(const std::filesystem::path& path, Values& into, std::string& why,
              std::vector<std::string>& dropped) const;
    void removeUnfinishedSaves();
    void load();
    void takeBackup(Read main);
    void setAside(const std::filesystem::path& path, const std::string& why);
    void flush(bool last);
    void save();
    void failed(const std::string& why);
    void keepOffDisk(const std::string& why);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::filesystem::path backup_;
    DevLog& log_;
    platform::FileLock lock_;
    bool heldElsewhere_ = false;
    Values values_;
    // The values differ from what the disk holds.
    bool unsaved_ = false;
    // A write came since the last commit; a failing save waits for one before it tries again.
    bool written_ = false;
    // Why nothing may be written this run (another copy holds the folder, a
    // file we could neither read nor move aside would be replaced, or there is
    // no folder); empty otherwise.
    std::string offDisk_;
    std::string saveError_;
};

}  // namespace engine
