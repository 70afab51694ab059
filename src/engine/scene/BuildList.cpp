/*
 * Keeps the list of loadable scenes and finds one by index, name or alias. loadFile() checks the
 * whole JSON file into a local list and replaces the entries and folder only at the end, so a
 * rejected file leaves the earlier list in use. add() changes single entries afterwards.
 */
#include "engine/scene/BuildList.h"

#include <nlohmann/json.hpp>

#include "engine/scene/JsonNumbers.h"
#include "engine/services/DevLog.h"
#include "engine/services/JsonInput.h"

namespace engine {

const BuildEntry* BuildList::byIndex(int index) const {
    for (const BuildEntry& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

// An entry's name and aliases are both tried before the next entry, so list order settles a clash:
// an alias in the first entry wins over the same name on the second.
const BuildEntry* BuildList::byName(std::string_view name) const {
    for (const BuildEntry& e : entries_) {
        if (e.name == name) return &e;
        for (const std::string& a : e.aliases)
            if (a == name) return &e;
    }
    return nullptr;
}

// A known name is replaced in place and keeps its position. Appending may move the entries in
// memory, so don't hold a pointer from byIndex() or byName() across this call.
void BuildList::add(BuildEntry entry) {
    for (BuildEntry& e : entries_)
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    entries_.push_back(std::move(entry));
}

// build.json: {"scenes": [{"index": 0, "name": "...", "aliases": ["..."], "file": "x.json"}]}
// A scene without "index" is loadable by name only.
bool BuildList::loadFile(const std::string& path, DevLog& log) {
    using nlohmann::json;
    JsonFile file = readJsonFile(path, kDataJson);
    if (file.status == JsonFile::Status::Missing) {
        log.error(path + ": cannot read the build list: there is no such file");
        return false;
    }
    if (!file.good()) {
        log.error(file.error);
        return false;
    }
    const json j = std::move(file.value);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        log.error(path + ": expected {\"scenes\": [...]}");
        return false;
    }
    std::vector<BuildEntry> read;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& s = j["scenes"][i];
        // A scene without one is loadable by name only.
        int index = -1;
        const std::string where = path + ": scenes[" + std::to_string(i) + "]";
        // jsonToInt() fills `index` as part of the check; without the key it stays -1.
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string() || (s.contains("index") && !jsonToInt(s["index"], index))) {
            log.error(where +
                      ": needs \"name\" and \"file\" strings and an optional 32-bit integer \"index\"");
            return false;
        }
        BuildEntry e;
        e.index = index;
        e.name = s["name"].get<std::string>();
        e.file = s["file"].get<std::string>();
        if (s.contains("aliases")) {
            if (!s["aliases"].is_array()) {
                log.error(where + ": \"aliases\" must be an array of names");
                return false;
            }
            for (const json& a : s["aliases"]) {
                if (!a.is_string()) {
                    log.error(where + ": \"aliases\" must be an array of names");
                    return false;
                }
                e.aliases.push_back(a.get<std::string>());
            }
        }
        // Entries without an index all carry -1 and may repeat, while two with index 0 are
        // refused. Aliases are not compared.
        for (const BuildEntry& prev : read)
            if ((e.index >= 0 && prev.index == e.index) || prev.name == e.name) {
                log.error(where + ": index or name used twice");
                return false;
            }
        read.push_back(std::move(e));
    }
    // The folder is the path up to its last slash: "data/build.json" gives "data", and a bare
    // "build.json" gives ".".
    const auto slash = path.find_last_of('/');
    folder_ = slash == std::string::npos ? "." : path.substr(0, slash);
    entries_ = std::move(read);
    return true;
}

}  // namespace engine
