#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class DevLog;

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Materials are shared by every scene for the whole run: a colour set in one
// scene shows in the next.
struct Material {
    std::string name;
    Color color;
    // Sky materials: the gradient drawn behind everything.
    bool sky = false;
    Color horizon{0.8f, 0.85f, 0.9f, 1.0f};
};

struct AudioClip {
    std::string name;
    std::string file;  // relative to the asset folder
    double seconds = 1.0;
};

class Assets {
  public:
    Material* material(std::string_view name) const;
    AudioClip* clip(std::string_view name) const;
    Material& addMaterial(std::string name);
    AudioClip& addClip(std::string name);

    // assets/materials.json and assets/sounds/clips.json; false (with the file
    // and place logged) on a broken file, keeping what was there.
    bool loadFolder(const std::string& assetDir, DevLog& log);
    const std::string& folder() const { return folder_; }

    const std::map<std::string, std::unique_ptr<Material>, std::less<>>& materials() const {
        return materials_;
    }
    const std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& clips() const { return clips_; }

  private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace engine
