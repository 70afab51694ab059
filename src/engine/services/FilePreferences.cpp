/*
 * Holds integer values in a map and mirrors the map to a JSON file and its backup. Construction
 * loads the main file or, failing that, the backup; setInt changes the map first and then calls
 * save, which rewrites both files in full. Two strings carry the state: saveError_ is non-empty
 * while saving is failing or off, and offDisk_, once set, makes save return at once for the rest
 * of the run. In both states getInt and hasKey go on answering from the map.
 */
#include "engine/services/FilePreferences.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/services/DevLog.h"
#include "engine/services/DurableFile.h"

namespace engine {
namespace {
using json = nlohmann::json;

// The unsigned test comes first because is_number_integer is also true for unsigned values:
// 18446744073709551615 read as int64_t would become -1 and pass. 2147483647 fits, 2147483648 does
// not, and 1.0 is a float and is refused.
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
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) failed("cannot create save folder " + quoted(folder_) + ": " + ec.message());
    load();
}

int FilePreferences::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool FilePreferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void FilePreferences::setInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    // An unchanged value costs no disk write unless the last save failed; then even the same value
    // is a reason to try again.
    if (it != values_.end() && it->second == value && saveError_.empty()) return;
    values_.insert_or_assign(std::string(key), value);
    save();
}

FilePreferences::Read FilePreferences::read(const std::filesystem::path& path, Values& into,
                                            std::string& why) const {
    std::string bytes;
    bool missing = false;
    why = readWholeFile(path, bytes, missing);
    if (missing) return Read::Missing;
    if (!why.empty()) return Read::Unreadable;
    json doc;
    try {
        doc = json::parse(bytes);
    } catch (const json::exception& e) {
        why = e.what();
        return Read::Damaged;
    }
    if (!doc.is_object()) {
        why = "the top level is not an object";
        return Read::Damaged;
    }
    Values values;
    for (const auto& [key, value] : doc.items()) {
        if (!fitsInt32(value)) {
            why = "the value of \"" + key + "\" is not a 32-bit integer: " + value.dump();
            return Read::Damaged;
        }
        values.emplace(key, value.get<int>());
    }
    // Assigned only after every value has passed, so a failed read leaves the caller's map as it
    // was.
    into = std::move(values);
    return Read::Good;
}

bool FilePreferences::setAside(const std::filesystem::path& path, const std::string& why) {
    std::filesystem::path movedTo;
    const std::string moveError = moveAside(path, "damaged", movedTo);
    if (!moveError.empty()) {
        log_.error("preferences file " + quoted(path) + " is damaged (" + why + ") and " + moveError +
                   "; it is left in place and nothing is saved this run");
        keepOffDisk("the damaged file " + quoted(path) + " could not be moved aside");
        return false;
    }
    log_.error("preferences file " + quoted(path) + " is damaged (" + why + "); kept as " + quoted(movedTo));
    return true;
}

void FilePreferences::load() {
    std::string why;
    const Read main = read(file_, values_, why);
    if (main == Read::Good) return;
    if (main == Read::Unreadable) {
        log_.error("cannot read preferences: " + why +
                   "; it is left untouched and nothing is saved this run");
        keepOffDisk(why);
    }
    // Must come before the save below, which would otherwise replace the damaged file. If the move
    // fails, offDisk_ is set and that save does nothing.
    if (main == Read::Damaged) setAside(file_, why);

    const Read spare = read(backup_, values_, why);
    switch (spare) {
        case Read::Good:
            if (main == Read::Missing)
                log_.warning("preferences file " + quoted(file_) + " is missing; loaded the backup " +
                             quoted(backup_));
            else
                log_.warning("loaded the preferences backup " + quoted(backup_));
            // Recreates the main file from the backup's values; does nothing when the main file
            // was unreadable or could not be moved aside, since offDisk_ is set by then.
            save();
            return;
        case Read::Missing:
            if (main != Read::Missing)
                log_.error("there is no preferences backup " + quoted(backup_) +
                           "; starting without saved values");
            return;
        case Read::Damaged:
            setAside(backup_, why);
            log_.error("no usable preferences backup; starting without saved values");
            return;
        // A later save would replace this backup, so saving is turned off even if the main file
        // was merely missing.
        case Read::Unreadable:
            log_.error("cannot read the preferences backup: " + why +
                       "; it is left untouched and nothing is saved this run");
            keepOffDisk(why);
            return;
    }
}

void FilePreferences::save() {
    if (!offDisk_.empty()) return;
    json doc = json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string bytes = doc.dump(2) + "\n";
    // The backup is refreshed only after the main file holds the new values,
    // so that one good copy exists at every moment.
    std::string why = replaceFileDurably(file_, bytes);
    // If this second write fails, the main file already has the new values, but the save still
    // counts as failed, so the next setInt writes both again.
    if (why.empty()) why = replaceFileDurably(backup_, bytes);
    if (!why.empty()) {
        failed(why);
        return;
    }
    if (!saveError_.empty()) log_.write("preferences are being saved again to " + quoted(file_));
    saveError_.clear();
}

void FilePreferences::failed(const std::string& why) {
    // Reported when saving starts to fail, not at every later write of the run.
    if (saveError_.empty())
        log_.error("cannot save preferences: " + why + "; values are kept for this run only");
    saveError_ = why;
}

// Sets saveError_ directly instead of through failed, so nothing is logged here; callers log their
// own message first.
void FilePreferences::keepOffDisk(const std::string& why) {
    offDisk_ = why;
    saveError_ = "saving is off for this run: " + why;
}

}  // namespace engine
