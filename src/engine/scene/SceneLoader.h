#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class Scene;

// Reads scene files (JSON) into a dormant Scene. Every class, field, value
// type and reference is checked; the first fault fails the load with the file,
// the object and the field named, and the caller keeps its current scene.
// The format is described in docs/scene-format.md.
class SceneLoader {
  public:
    static bool loadFile(const std::string& path, Scene& into, std::string& error);
    // `label` names the text in messages, as the file path would.
    static bool loadString(const std::string& text, const std::string& label, Scene& into,
                           std::string& error);
    // The file's JSON, read within the scene files' limits.
    static bool parseFile(const std::string& path, nlohmann::json& out, std::string& error);
    // A scene already parsed, e.g. one a tool changed before loading it.
    static bool loadParsed(const nlohmann::json& root, const std::string& label, Scene& into,
                           std::string& error);
};

}  // namespace engine
