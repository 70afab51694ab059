#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/physics/Collider.h"
#include "engine/services/Input.h"

namespace engine {

class Preferences;
class AdService;
struct Material;

// Base of every game behaviour: per-frame and after-frame calls, timed
// sequences, delayed calls by operation name, and the engine services a
// behaviour may touch.
class Behaviour : public Component {
  public:
    Behaviour() = default;
    ~Behaviour() override;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    UpdatePhase updatePhase() const override { return UpdatePhase::Behaviour; }
    bool wantsLateUpdate() const override { return true; }

    // Runs the sequence's first step now; later steps after their waits.
    void start(Sequence sequence);
    // Starts a registered sequence by name, with an argument when it takes one.
    void startByName(std::string_view name);
    void startByName(std::string_view name, int arg);
    // Calls the registered operation `op` after `seconds` of scaled time. Not
    // cancelled by deactivation, only by the scene's unload.
    void invoke(std::string_view op, double seconds);

    int runningSequences() const;

  protected:
    // Services, as the game's scripts reach them.
    Preferences& prefs() const;
    void log(std::string_view line) const;
    float deltaTime() const;
    float timeScale() const;
    void setTimeScale(float scale) const;
    float listenerVolume() const;
    void setListenerVolume(float volume) const;
    void setListenerPause(bool paused) const;
    void loadScene(std::string_view name) const;
    void loadScene(int buildIndex) const;
    int loadedSceneIndex() const;
    SceneObject* findWithTag(std::string_view tag) const;
    bool keyDown(Key key) const;
    void openUrl(std::string_view address) const;
    AdService* ads() const;  // nullptr while the service is not available
    void setSkybox(Material* material) const;

  private:
    friend struct Sequence::promise_type;
    friend class SceneObject;
    void link(Sequence::promise_type& p);
    void unlink(Sequence::promise_type& p);
    void endSequences();  // the object was deactivated

    Sequence::promise_type* sequences_ = nullptr;
};

}  // namespace engine
