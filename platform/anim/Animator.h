#pragma once
// The animation state machine stand-in: layers of named states with lengths, cross-fades
// by state hash with a duration given as a fraction of the target state's length,
// parameters, and state behaviours told when a state is entered, updated and left.
// Nothing is drawn; the machine only keeps time. The Animator component advances it by
// the game clock once per frame; Update(0) evaluates at once without moving time.

#include "platform/Component.h"
#include "platform/Time.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;

struct AnimatorStateInfo {
  int shortNameHash = 0;
  std::string name;
  float length = 0.0f;          // seconds
  float normalizedTime = 0.0f;  // seconds in the state over its length (grows past 1 as it loops)
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

// A named method called on the components of the animator's object when a state's time
// passes `time` (a fraction of the state's length), once per pass through the state.
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
};

struct AnimatorStateDefinition {
  std::string name;
  float length = 1.0f;
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
  std::vector<AnimationEvent> events{};
};

// A fade from one state (any state when `from` is empty) to another, taken when its trigger
// is set; taking it consumes the trigger.
struct AnimatorTransitionDefinition {
  std::string from;
  std::string to;
  std::string trigger;
  float normalizedDuration = 0.0f;
};

struct AnimatorLayerDefinition {
  std::string name;
  std::vector<AnimatorStateDefinition> states;  // the first is the layer's default state
  std::vector<AnimatorTransitionDefinition> transitions{};  // the first that can be taken wins
};

// Components that take animation events: each registers its methods by name.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  void RegisterAnimationEvent(std::string functionName, std::function<void()> method) {
    _methods[std::move(functionName)] = std::move(method);
  }
  // Calls the named method; false when this component has none of that name.
  bool ReceiveAnimationEvent(const std::string& functionName) {
    auto it = _methods.find(functionName);
    if (it == _methods.end() || !it->second) return false;
    it->second();
    return true;
  }

 private:
  std::map<std::string, std::function<void()>> _methods;
};

struct AnimatorControllerDefinition {
  std::vector<AnimatorLayerDefinition> layers;
};

// The time-keeping of the state machine, without the component around it.
class AnimatorMachine {
 public:
  // Same hash for the same text; the states are known under the hash of their name.
  static int StringToHash(std::string_view name);

  void SetController(AnimatorControllerDefinition controller);
  bool HasController() const { return !_layers.empty(); }
  int LayerCount() const { return static_cast<int>(_layers.size()); }

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being faded into; an empty info (hash 0, length 0) when none.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Requests a cross-fade; it starts at the next evaluation, the target state starting at
  // `normalizedTimeOffset` of its length. Unknown hashes and layers are ignored (returns
  // false). A layer of -1 means layer 0.
  bool CrossFade(int stateHash, float normalizedTransitionDuration, int layer = -1, float normalizedTimeOffset = 0.0f);
  // Jumps to a state at the next evaluation, without a fade, at `normalizedTime` of its length.
  bool Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);

  void SetBool(std::string_view name, bool v) { _bools[StringToHash(name)] = v; }
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v) { _floats[StringToHash(name)] = v; }
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v) { _ints[StringToHash(name)] = v; }
  int GetInteger(std::string_view name) const;
  // One-shot parameters: set until reset; each SetTrigger is also counted.
  void SetTrigger(std::string_view name) {
    _triggers[StringToHash(name)] = true;
    ++_triggerCounts[StringToHash(name)];
  }
  void ResetTrigger(std::string_view name) { _triggers[StringToHash(name)] = false; }
  bool GetTrigger(std::string_view name) const {
    auto it = _triggers.find(StringToHash(name));
    return it != _triggers.end() && it->second;
  }
  int TriggerCount(std::string_view name) const {
    auto it = _triggerCounts.find(StringToHash(name));
    return it == _triggerCounts.end() ? 0 : it->second;
  }

  // Starts requested cross-fades, then advances every layer by dt seconds, completing
  // fades whose duration is over, and calls the behaviours. `owner` is what behaviours
  // receive.
  void Evaluate(Animator& owner, float dt);

 private:
  struct Layer {
    AnimatorLayerDefinition def;
    int current = 0;
    float time = 0.0f;
    bool entered = false;
    int next = -1;
    float nextTime = 0.0f;
    float fadeDuration = 0.0f;
    float fadeElapsed = 0.0f;
    struct Request {
      int state = 0;
      float duration = 0.0f;  // normalised
      float offset = 0.0f;    // normalised
    };
    std::optional<Request> request;
  };
  void TakeTransition(std::size_t layer);
  void FireEvents(Animator& owner, int layer, int state, float from, float to);
  AnimatorStateInfo Info(const Layer& l, int state, float time) const;
  static int FindState(const Layer& l, int hash);
  const Layer* LayerAt(int layer) const;

  std::vector<Layer> _layers;
  std::map<int, bool> _bools;
  std::map<int, float> _floats;
  std::map<int, int> _ints;
  std::map<int, bool> _triggers;
  std::map<int, int> _triggerCounts;
};

// The state machine as a component: it advances by the game clock once per frame.
class Animator : public MonoBehaviour, public AnimatorMachine {
 public:
  // Evaluates at once by dt seconds (0: starts requested fades, moves no time).
  void Update(float dt) { Evaluate(*this, dt); }

 protected:
  void Update() override { Evaluate(*this, Time::deltaTime()); }
};

}  // namespace engine
