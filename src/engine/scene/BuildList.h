#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DevLog;
class Scene;

// One scene of the build: its index, name, extra names, and where it comes
// from (a file under assets/scenes/, or, in tests, a function that builds it).
struct BuildEntry {
    int index = -1;
    std::string name;
    std::vector<std::string> aliases;
    std::string file;
    std::function<void(Scene&)> build;
};

class BuildList {
  public:
    const BuildEntry* byIndex(int index) const;
    const BuildEntry* byName(std::string_view nameOrAlias) const;
    void add(BuildEntry entry);
    // assets/scenes/build.json; false (logged, naming file and place) when broken.
    bool loadFile(const std::string& path, DevLog& log);
    const std::vector<BuildEntry>& entries() const { return entries_; }
    const std::string& sceneFolder() const { return folder_; }

  private:
    std::string folder_;
    std::vector<BuildEntry> entries_;
};

}  // namespace engine
