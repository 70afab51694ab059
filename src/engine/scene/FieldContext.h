#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class SceneObject;
class World;
struct Material;
struct AudioClip;

// A field value that does not fit; the loader adds file, object and field.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a field codec may ask of the loader while it reads a value.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // The object with this id in the scope of the value; throws LoadError when none.
    virtual SceneObject& object(const std::string& id) = 0;
    virtual Material& material(const std::string& name) = 0;
    virtual AudioClip& clip(const std::string& name) = 0;
    // How the dump names an object.
    static std::string describe(const SceneObject* o);
};

}  // namespace engine
