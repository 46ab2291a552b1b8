#pragma once
// Drives an animation state machine by members of an enumeration instead of state names:
// cross-fades a layer to a member's state, locks layers while a step plays, and plays
// chains of steps, each started shortly before the previous one ends. A second
// enumeration names boolean parameters kept in the controller's own table.
//
// Both enumerations take part through Toolkit::EnumNames (members valued 0 to n-1); the
// animation enumeration's zero value stands for the default animation.

#include "framework/initializer/MonoInitializer.h"
#include "framework/toolkit/EnumNames.h"

#include "platform/Debug.h"
#include "platform/Task.h"
#include "platform/anim/Animator.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace AnimationController {

template <class AnimationEnumType>
class AnimationData {
 public:
  AnimationData(AnimationEnumType animation_, bool lockLayer_, std::shared_ptr<AnimationData> nextAnimation_, float crossfade_)
      : animation(animation_), lockLayer(lockLayer_), nextAnimation(std::move(nextAnimation_)), crossfade(crossfade_) {}

  AnimationEnumType animation;
  bool lockLayer;
  std::shared_ptr<AnimationData> nextAnimation;  // none ends the chain
  float crossfade;                               // fraction of the target state's length
};

template <class E>
using AnimationStep = std::shared_ptr<AnimationData<E>>;

struct ParameterVisualized {
  std::string name;
  bool value = false;
};

template <class AnimationEnumType>
class AnimatorValues {
 public:
  AnimatorValues() {
    for (std::size_t i = 0; i < Toolkit::EnumCount<AnimationEnumType>(); ++i) {
      auto member = Toolkit::EnumAt<AnimationEnumType>(i);
      int hash = engine::AnimatorMachine::StringToHash(Toolkit::EnumName(member));
      _animations[member] = hash;
      _hashToEnum[hash] = member;
    }
  }
  int GetHash(AnimationEnumType member) const { return _animations.at(member); }
  // The zero value for hashes that are not in the table.
  AnimationEnumType GetEnum(int hash) const {
    auto it = _hashToEnum.find(hash);
    return it == _hashToEnum.end() ? AnimationEnumType{} : it->second;
  }

 private:
  std::map<AnimationEnumType, int> _animations;
  std::map<int, AnimationEnumType> _hashToEnum;
};

template <class AnimationEnumType, class AnimatorEnumParameters>
class AnimationsController : public Initializer::MonoInitializer<> {
 public:
  using Step = AnimationStep<AnimationEnumType>;

  engine::Ref<engine::Animator> _animator;  // authored

  void SetAnimator(engine::Animator* animator) { _animator = animator; }

  void Initialize(engine::Animator* animator = nullptr) {
    if (!_animatorValue) _animatorValue = std::make_unique<AnimatorValues<AnimationEnumType>>();
    if (!_animator) {
      engine::Debug::LogError("AnimatorIsNull");
      return;  // without a state machine there are no layers to build tables for
    }
    if (animator != nullptr) _animator = animator;
    const int layers = _animator->LayerCount();
    for (auto& c : _currentRoutine) StopCoroutine(c);
    _currentRoutine.assign(static_cast<std::size_t>(layers), engine::Coroutine());
    _layerLocked.assign(static_cast<std::size_t>(layers), false);
    _currentAnimation.assign(static_cast<std::size_t>(layers), AnimationEnumType{});
    for (int l = 0; l < layers; ++l)
      _currentAnimation[static_cast<std::size_t>(l)] =
          _animatorValue->GetEnum(_animator->GetCurrentAnimatorStateInfo(l).shortNameHash);
    _parameters.clear();
    for (std::size_t i = 0; i < Toolkit::EnumCount<AnimatorEnumParameters>(); ++i)
      _parameters.push_back({Toolkit::EnumName(Toolkit::EnumAt<AnimatorEnumParameters>(i)), false});
  }

  AnimationEnumType GetCurrentAnimation(int layer) const {
    if (layer >= 0 && layer < static_cast<int>(_currentAnimation.size())) return _currentAnimation[static_cast<std::size_t>(layer)];
    engine::Debug::LogError("Can retrieve current animation");
    return _currentAnimation.empty() ? AnimationEnumType{} : _currentAnimation[0];
  }

  void SetLocked(bool lockLayer, int layer) {
    if (!ValidLayer(layer)) {
      engine::Debug::LogError(kLockError);
      return;
    }
    _layerLocked[static_cast<std::size_t>(layer)] = lockLayer;
  }
  bool IsLocked(int layer) const {
    if (!ValidLayer(layer)) {
      engine::Debug::LogError(kLockError);
      return false;
    }
    return _layerLocked[static_cast<std::size_t>(layer)];
  }

  void SetBool(AnimatorEnumParameters id, bool value) {
    auto slot = static_cast<std::size_t>(id);
    if (slot >= _parameters.size()) {
      engine::Debug::LogError(kParameterError);
      return;
    }
    _parameters[slot].value = value;
  }
  bool GetBool(AnimatorEnumParameters id) const {
    auto slot = static_cast<std::size_t>(id);
    if (slot >= _parameters.size()) {
      engine::Debug::LogError(kParameterError);
      return false;
    }
    return _parameters[slot].value;
  }
  const std::vector<ParameterVisualized>& Parameters() const { return _parameters; }

  // Plays a step and its chain on a layer; true when the step started.
  bool Play(const Step& data, int layer) {
    try {
      if (!data) throw std::logic_error("no step");
      if (data->animation == AnimationEnumType{}) {
        DefaultAnimation(layer);
        return false;
      }
      if (!_animatorValue || !_animator || !ValidLayer(layer)) throw std::logic_error("not initialised");
      const auto l = static_cast<std::size_t>(layer);
      if (_layerLocked[l]) return false;
      if (data->animation == _currentAnimation[l]) return false;
      StopCoroutine(_currentRoutine[l]);
      _currentRoutine[l] = engine::Coroutine();
      _layerLocked[l] = data->lockLayer;
      _currentAnimation[l] = data->animation;
      _animator->CrossFade(_animatorValue->GetHash(data->animation), data->crossfade, layer);
      if (data->nextAnimation) {
        // The chain's first part: evaluate so the fade is under way, then measure.
        _animator->Update(0.0f);
        float length = data->crossfade == 0.0f ? _animator->GetCurrentAnimatorStateInfo(layer).length
                                               : _animator->GetNextAnimatorStateInfo(layer).length;
        _currentRoutine[l] = StartCoroutine(Chain(data, layer, length - data->nextAnimation->crossfade));
      }
      return true;
    } catch (const std::exception&) {
      engine::Debug::Log("Please initialize it");
      return false;
    }
  }

 protected:
  virtual void DefaultAnimation(int layer) = 0;

 private:
  static constexpr const char* kLockError =
      "Can't retrieve the current animation: call Initialize on the first frame and use layer numbers within the "
      "animator's layers";
  static constexpr const char* kParameterError = "Animation parameters are not ready: call Initialize on the first frame";

  bool ValidLayer(int layer) const { return layer >= 0 && layer < static_cast<int>(_layerLocked.size()); }

  engine::Task<void> Chain(Step data, int layer, float waitSeconds) {
    if (waitSeconds > 0)
      co_await engine::WaitSeconds(waitSeconds);
    else
      co_await engine::NextFrame();
    _currentRoutine[static_cast<std::size_t>(layer)] = engine::Coroutine();  // this routine is ending
    SetLocked(false, layer);
    Play(data->nextAnimation, layer);
  }

  std::vector<AnimationEnumType> _currentAnimation;
  std::vector<bool> _layerLocked;
  std::vector<ParameterVisualized> _parameters;
  std::vector<engine::Coroutine> _currentRoutine;
  std::unique_ptr<AnimatorValues<AnimationEnumType>> _animatorValue;
};

// A state behaviour: while its state is active and the controller's parameter has the
// target value, it plays its chain on the layer.
template <class AnimatorEnumParameters, class AnimationEnumType>
class OnParameter : public engine::StateMachineBehaviour {
 public:
  AnimatorEnumParameters parameter{};  // Parameter to test
  bool target = false;                 // Specify whether it should be on or off
  std::vector<AnimationStep<AnimationEnumType>> nextAnimations;  // Chain of animations to play when condition is met

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
    _animatorController = animator.GetComponent<AnimationsController<AnimationEnumType, AnimatorEnumParameters>>();
  }

  void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int layerIndex) override {
    auto* controller = _animatorController.Get();
    if (controller == nullptr || controller->GetBool(parameter) != target) return;
    if (nextAnimations.empty()) return;  // nothing to play
    controller->SetLocked(false, layerIndex);
    for (std::size_t i = 0; i + 1 < nextAnimations.size(); ++i)
      if (nextAnimations[i]) nextAnimations[i]->nextAnimation = nextAnimations[i + 1];
    controller->Play(nextAnimations[0], layerIndex);
  }

 private:
  engine::Ref<AnimationsController<AnimationEnumType, AnimatorEnumParameters>> _animatorController;
};

}  // namespace AnimationController
