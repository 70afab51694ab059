#include "engine/scene/Assets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/JsonNumbers.h"
#include "engine/services/DevLog.h"

namespace engine {

using json = nlohmann::json;

Material* Assets::material(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

AudioClip* Assets::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

Material& Assets::addMaterial(std::string name) {
    auto& slot = materials_[name];
    if (!slot) slot = std::make_unique<Material>();
    slot->name = std::move(name);
    return *slot;
}

AudioClip& Assets::addClip(std::string name) {
    auto& slot = clips_[name];
    if (!slot) slot = std::make_unique<AudioClip>();
    slot->name = std::move(name);
    return *slot;
}

namespace {

bool readJson(const std::string& path, json& out, DevLog& log, bool optional) {
    std::ifstream in(path);
    if (!in) {
        if (!optional) log.error(path + ": cannot read the file");
        return optional;
    }
    try {
        out = json::parse(in);
        return true;
    } catch (const json::exception& e) {
        log.error(path + ": " + e.what());
        return false;
    }
}

bool readColor(const json& j, Color& c) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!jsonToFloat(j[i], v[i])) return false;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace

// materials.json: {"Name": {"color": [r, g, b(, a)], "sky": true, "horizon": [r, g, b]}}
// sounds/clips.json: {"Name": {"file": "sounds/x.wav", "seconds": 1.2}}
bool Assets::loadFolder(const std::string& assetDir, DevLog& log) {
    folder_ = assetDir;
    json mats, clips;
    const std::string matPath = assetDir + "/materials.json";
    const std::string clipPath = assetDir + "/sounds/clips.json";
    bool ok = readJson(matPath, mats, log, true) && readJson(clipPath, clips, log, true);
    if (!ok) return false;
    // Check everything before taking anything, so a broken entry changes nothing.
    std::vector<Material> newMats;
    std::vector<AudioClip> newClips;
    if (!mats.is_null()) {
        if (!mats.is_object()) {
            log.error(matPath + ": must be an object of materials");
            return false;
        }
        for (auto it = mats.begin(); it != mats.end(); ++it) {
            Material m;
            m.name = it.key();
            const json& v = *it;
            if (!v.is_object() || !v.contains("color") || !readColor(v["color"], m.color) ||
                (v.contains("horizon") && !readColor(v["horizon"], m.horizon)) ||
                (v.contains("sky") && !v["sky"].is_boolean())) {
                log.error(matPath + ": material '" + it.key() +
                          "' needs \"color\": [r, g, b] (and optional sky, horizon)");
                return false;
            }
            m.sky = v.value("sky", false);
            newMats.push_back(std::move(m));
        }
    }
    if (!clips.is_null()) {
        if (!clips.is_object()) {
            log.error(clipPath + ": must be an object of clips");
            return false;
        }
        for (auto it = clips.begin(); it != clips.end(); ++it) {
            const json& v = *it;
            if (!v.is_object() || !v.contains("file") || !v["file"].is_string() ||
                (v.contains("seconds") && !v["seconds"].is_number())) {
                log.error(clipPath + ": clip '" + it.key() + "' needs \"file\" (and optional \"seconds\")");
                return false;
            }
            AudioClip c;
            c.name = it.key();
            c.file = v["file"].get<std::string>();
            c.seconds = v.value("seconds", 1.0);
            newClips.push_back(std::move(c));
        }
    }
    for (Material& m : newMats) addMaterial(m.name) = std::move(m);
    for (AudioClip& c : newClips) addClip(c.name) = std::move(c);
    return true;
}

}  // namespace engine
