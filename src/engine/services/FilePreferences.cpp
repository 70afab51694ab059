/*
 * Keeps named integers in a map and mirrors them to a JSON file and its backup. The constructor
 * tries for the folder lock before it loads, because loading may move damaged files and write
 * repaired ones. After that setInt() changes only the map and two flags, and flush() decides from
 * them whether save() runs. Two strings steer saving: a non-empty offDisk_ stops it for the whole
 * run, while saveError_ alone means the last attempt failed and a later one may succeed.
 */
#include "engine/services/FilePreferences.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/services/DevLog.h"
#include "engine/services/JsonInput.h"

namespace engine {
namespace {
using json = nlohmann::json;

// The parser stores non-negative integers as unsigned, so those are compared as unsigned first:
// 18446744073709551615 read as signed would become -1 and pass. Fractions, even 1.0, and booleans
// are refused.
bool fitsInt32(const json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()};
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    }
    return false;
}

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// A value shown in the log, cut short: a hostile file may hold megabytes in one.
std::string shown(const json& v) {
    constexpr std::size_t kMost = 60;
    std::string s = v.dump();
    if (s.size() > kMost) s = s.substr(0, kMost) + "...";
    return s;
}
}  // namespace

FilePreferences::FilePreferences(std::filesystem::path folder, DevLog& log)
    : folder_(std::move(folder)),
      file_(folder_ / "prefs.json"),
      backup_(folder_ / "prefs.json.bak"),
      log_(log) {
    if (folder_.empty()) {
        log_.error(
            "no save folder: neither XDG_DATA_HOME nor HOME names an absolute folder; values are kept for "
            "this run only");
        keepOffDisk("there is no save folder");
        // Neither the lock nor load() is reached, so the run starts with no values.
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        // Reported through failed() and not keepOffDisk(), so commits with changed values still
        // try to save.
        failed("cannot create save folder " + quoted(folder_) + ": " + ec.message());
    } else {
        std::string why;
        switch (lock_.acquire(folder_ / "lock", why)) {
            case platform::FileLock::Result::Held:
                // Only the lock's holder may do this: without the lock, a temporary file could
                // belong to a save another copy is still writing.
                removeUnfinishedSaves();
                break;
            case platform::FileLock::Result::HeldElsewhere:
                // Must be set before load(), where setAside() checks it.
                heldElsewhere_ = true;
                log_.error("another copy of the game is using the data folder " + quoted(folder_) +
                           "; this copy does not save progress");
                keepOffDisk("another copy of the game is using " + quoted(folder_));
                break;
            case platform::FileLock::Result::Failed:
                // A folder that cannot take a lock file cannot take a save either; the first save says so.
                log_.warning(why + "; a second copy of the game would not be kept from saving");
                break;
        }
    }
    // Runs whatever the lock gave, so a copy that may not save still shows the stored progress.
    load();
}

void FilePreferences::removeUnfinishedSaves() {
    // The folders the game saves to: this one, and replays/ for the runs' replays and ghosts.
    for (const std::filesystem::path& folder : {folder_, folder_ / "replays"}) {
        std::vector<std::filesystem::path> removed;
        // A problem in one folder is only a warning and does not stop the clean-up of the other.
        const std::string problem = platform::removeStaleTemporaries(folder, removed);
        for (const std::filesystem::path& file : removed)
            log_.write("removed " + quoted(file) + ", left by a save that never finished");
        if (!problem.empty()) log_.warning(problem + "; it is left for the next start");
    }
}

FilePreferences::~FilePreferences() {
    // Saves changes made since the last commit, even while saves are failing. This can log, so the
    // DevLog must outlive this object.
    flush(true);
}

int FilePreferences::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    // A missing key reads as 0; hasKey() tells it from a stored 0.
    return it == values_.end() ? 0 : it->second;
}

bool FilePreferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void FilePreferences::setInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    // An unchanged value leaves unsaved_ alone, so the next commit does not rewrite the files for
    // it. A new key set to 0 does count as a change.
    if (it != values_.end() && it->second == value) {
        // While saves fail, any write is a reason to try again.
        if (!saveError_.empty()) written_ = true;
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    unsaved_ = true;
    written_ = true;
}

// Changes no file and fills `into` only for Good and Partial. For example, {"a": 1, "b": "x"}
// gives a = 1, one entry in `dropped` and the result Partial.
FilePreferences::Read FilePreferences::read(const std::filesystem::path& path, Values& into, std::string& why,
                                            std::vector<std::string>& dropped) const {
    JsonFile file = readJsonFile(path, kSaveJson);
    switch (file.status) {
        case JsonFile::Status::Missing:
            return Read::Missing;
        case JsonFile::Status::Refused:
            why = file.error;
            return Read::Unreadable;
        case JsonFile::Status::Damaged:
            why = file.reason;
            return Read::Damaged;
        case JsonFile::Status::Good:
            break;
    }
    if (!file.value.is_object()) {
        why = "the top level is not an object";
        return Read::Damaged;
    }
    Values values;
    for (const auto& [key, value] : file.value.items()) {
        if (fitsInt32(value))
            values.emplace(key, value.get<int>());
        else
            dropped.push_back("the value of \"" + key + "\" is not a 32-bit integer: " + shown(value));
    }
    into = std::move(values);
    if (dropped.empty()) return Read::Good;
    why = dropped.front();
    // With three dropped values, `why` is the first one followed by " (and 2 more)".
    if (dropped.size() > 1) why += " (and " + std::to_string(dropped.size() - 1) + " more)";
    return Read::Partial;
}

void FilePreferences::setAside(const std::filesystem::path& path, const std::string& why) {
    // The holder may be using or replacing this file, so it must not be renamed from here.
    if (heldElsewhere_) {
        log_.error("preferences file " + quoted(path) + " is damaged (" + why +
                   "); it is left for the copy of the game that holds the folder");
        return;
    }
    std::filesystem::path movedTo;
    const std::string moveError = platform::moveAside(path, "damaged", movedTo);
    if (!moveError.empty()) {
        log_.error("preferences file " + quoted(path) + " is damaged (" + why + ") and " + moveError +
                   "; it is left in place and nothing is saved this run");
        // A save would replace the damaged file, which may be the only copy of the progress, so
        // saving stops for the run.
        keepOffDisk("the damaged file " + quoted(path) + " could not be moved aside");
        return;
    }
    log_.error("preferences file " + quoted(path) + " is damaged (" + why + "); kept as " + quoted(movedTo));
}

void FilePreferences::load() {
    std::string why;
    std::vector<std::string> dropped;
    Values fromMain;
    const Read main = read(file_, fromMain, why, dropped);
    if (main == Read::Good) {
        values_ = std::move(fromMain);
        return;
    }
    for (const std::string& d : dropped) log_.error("preferences file " + quoted(file_) + ": dropped " + d);
    // Does not return: the backup can still supply values for this run, while offDisk_ keeps
    // save() from replacing the unread file.
    if (main == Read::Unreadable) {
        log_.error("cannot read preferences: " + why +
                   "; it is left untouched and nothing is saved this run");
        keepOffDisk(why);
    }
    // The move comes before takeBackup(), whose save() writes a new file under the same name.
    if (main == Read::Damaged || main == Read::Partial) setAside(file_, why);
    // Must be in place before takeBackup(), which adds only the keys that are absent.
    if (main == Read::Partial) values_ = std::move(fromMain);
    takeBackup(main);
}

// Completes or replaces the values according to how reading the main file went, then writes both
// files anew unless saving is off.
void FilePreferences::takeBackup(Read main) {
    std::string why;
    std::vector<std::string> dropped;
    Values spare;
    const Read read = this->read(backup_, spare, why, dropped);
    for (const std::string& d : dropped)
        log_.error("preferences backup " + quoted(backup_) + ": dropped " + d);
    switch (read) {
        case Read::Good:
        case Read::Partial:
            if (read == Read::Partial) setAside(backup_, why);
            if (main == Read::Partial) {
                // The backup fills in what the main file lost; the game never removes a key,
                // so nothing comes back that was meant to be gone.
                for (auto& [key, value] : spare) values_.emplace(key, value);
                log_.warning("kept the good values of " + quoted(file_) +
                             " and took the rest from the backup " + quoted(backup_));
            } else {
                values_ = std::move(spare);
                if (main == Read::Missing)
                    log_.warning("preferences file " + quoted(file_) + " is missing; loaded the backup " +
                                 quoted(backup_));
                else
                    log_.warning("loaded the preferences backup " + quoted(backup_));
            }
            break;
        case Read::Missing:
            // Returns before the save below, so a first launch writes no preferences until a value
            // is set.
            if (main == Read::Missing) return;  // a first launch
            if (main != Read::Partial)
                log_.error("there is no preferences backup " + quoted(backup_) +
                           "; starting without saved values");
            break;
        case Read::Damaged:
            setAside(backup_, why);
            if (main != Read::Partial)
                log_.error("no usable preferences backup; starting without saved values");
            break;
        case Read::Unreadable:
            log_.error("cannot read the preferences backup: " + why +
                       "; it is left untouched and nothing is saved this run");
            keepOffDisk(why);
            return;
    }
    // Whole again at once, so that the next launch needs no recovery.
    unsaved_ = true;
    save();
}

void FilePreferences::flush(bool last) {
    // While saves succeed every commit may try. After a failure a commit waits for a new setInt(),
    // so a full disk is not hit again by each idle commit; the destructor tries regardless.
    const bool tryNow = written_ || last || saveError_.empty();
    written_ = false;
    if (!offDisk_.empty() || !unsaved_ || !tryNow) return;
    save();
}

void FilePreferences::save() {
    // Checked here as well as in flush(), because takeBackup() calls save() directly.
    if (!offDisk_.empty()) return;
    json doc = json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string bytes = doc.dump(2) + "\n";
    // The backup is refreshed only after the main file holds the new values,
    // so that one good copy exists at every moment.
    std::string why = platform::replaceFileDurably(file_, bytes);
    // If only the backup fails, unsaved_ stays true and the next attempt writes both files again.
    if (why.empty()) why = platform::replaceFileDurably(backup_, bytes);
    if (!why.empty()) {
        failed(why);
        return;
    }
    unsaved_ = false;
    // Must come before the clear: a non-empty saveError_ is the only sign that saving had been
    // failing.
    if (!saveError_.empty()) log_.write("preferences are being saved again to " + quoted(file_));
    saveError_.clear();
}

void FilePreferences::failed(const std::string& why) {
    // Reported when saving starts to fail, not at every later write of the run.
    if (saveError_.empty())
        log_.error("cannot save preferences: " + why + "; values are kept, and each later save tries again");
    // Keeps the newest reason for saveProblem(), though only the first was logged. A successful
    // save clears it, so a later failure is logged again.
    saveError_ = why;
}

void FilePreferences::keepOffDisk(const std::string& why) {
    // Nothing clears offDisk_, so this lasts for the run. The callers log the cause themselves;
    // saveError_ is set so that saveProblem() reports it too.
    offDisk_ = why;
    saveError_ = why;
}

}  // namespace engine
