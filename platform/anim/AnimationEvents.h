#pragma once
// Animation events: a state can call a named operation on the components of the animator's
// object when its clip reaches a point, and a state can leave for another when a trigger is
// set, as an authored controller's transitions do.

#include <string>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"

namespace engine {

// Components that take animation events derive from this as well.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // True when the receiver has an operation of that name (and ran it).
  virtual bool OnAnimationEvent(const std::string& function) = 0;
};

// Raises `function` once per pass of the state when its normalised time reaches `at`.
class AnimationEventAt : public StateMachineBehaviour {
 public:
  AnimationEventAt(std::string function, float at = 1.0f) : _function(std::move(function)), _at(at) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { _raised = false; }
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& info, int) override {
    if (_raised || info.normalizedTime < _at) return;
    _raised = true;
    std::vector<Ref<Component>> targets;
    for (const auto& c : animator.gameObject()->components())
      if (dynamic_cast<AnimationEventReceiver*>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets)
      if (auto* c = r.Get()) dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(_function);
  }

 private:
  std::string _function;
  float _at;
  bool _raised = false;
};

// Cross-fades to `target` when `trigger` is set while this state plays (the trigger is used up).
class TransitionOnTrigger : public StateMachineBehaviour {
 public:
  TransitionOnTrigger(std::string trigger, std::string target, float duration = 0.1f)
      : _trigger(std::move(trigger)), _target(std::move(target)), _duration(duration) {}
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int layer) override {
    if (!animator.GetTrigger(_trigger)) return;
    animator.ResetTrigger(_trigger);
    animator.CrossFade(AnimatorMachine::StringToHash(_target), _duration, layer);
  }

 private:
  std::string _trigger, _target;
  float _duration;
};

}  // namespace engine
