#pragma once
// An enum-keyed animation controller that plays animations in answer to input values:
// each value finds its handler, the handler picks the step to play given the value and
// what layer 0 shows, and the controller plays it on layer 0.

#include "framework/animation/AnimationsController.h"
#include "framework/observer/Notifier.h"
#include "framework/toolkit/Factory.h"

#include "platform/GameObject.h"

#include <memory>
#include <vector>

namespace AnimationController::Initializers {

// An authored three-step chain: the initial animation, a return animation, then the default.
template <class Identificator, class AnimationType>
class AnimationInitializers : public Factory::IIdentifiable<Identificator> {
 public:
  Identificator Identifier{};
  AnimationType _initialAnimation{};
  bool _lockInitialAnimation = false;
  AnimationType _returnAnimation{};
  bool _lockRetunAnimation = false;
  AnimationType _default{};
  float _animationDataCrossTime = 0.1f;     // 0.01 to 1
  float _endAnimationDataCrossTime = 0.1f;  // 0.01 to 1

  Identificator Id() const override { return Identifier; }
  AnimationType IdAnimation() const { return _initialAnimation; }
  const AnimationStep<AnimationType>& AnimationData() const { return _animationData; }
  const AnimationStep<AnimationType>& EndAnimation() const { return _endAnimation; }

  // Builds new steps each time; steps handed out before keep their old links.
  void OnInitialize() {
    using D = AnimationController::AnimationData<AnimationType>;
    auto defaultStep = std::make_shared<D>(_default, false, nullptr, 0.15f);
    _endAnimation = std::make_shared<D>(_returnAnimation, _lockRetunAnimation, defaultStep, _animationDataCrossTime);
    _animationData = std::make_shared<D>(_initialAnimation, _lockInitialAnimation, _endAnimation, _endAnimationDataCrossTime);
  }

 private:
  AnimationStep<AnimationType> _animationData;
  AnimationStep<AnimationType> _endAnimation;
};

template <class AnimationType>
class SecuencedAnimationData {
 public:
  AnimationStep<AnimationType> _animationData;
  float _endAnimationDataCrossTime = 0.1f;
  const AnimationStep<AnimationType>& AnimationData() const { return _animationData; }
};

}  // namespace AnimationController::Initializers

namespace AnimationController::Handlers {

template <class TypeInput, class BattleAnimations>
class TypeAnimationsHandler : public Initializer::MonoInitializer<>, public Factory::IIdentifiable<TypeInput> {
 public:
  TypeInput _subscriberId{};
  TypeInput Id() const override { return _subscriberId; }
  virtual AnimationStep<BattleAnimations> GetCurrentAnimationData(TypeInput input, BattleAnimations currentPlayAnimation) = 0;

 protected:
  // Builds every set's chain and a factory keyed by the sets' identifiers (input values
  // or animation members). A missing or empty list gives an empty factory.
  template <class Id>
  Factory::DictionaryFactory<Id, Initializers::AnimationInitializers<Id, BattleAnimations>*> InitializeAnimations(
      std::vector<Initializers::AnimationInitializers<Id, BattleAnimations>>* initializer) {
    using Set = Initializers::AnimationInitializers<Id, BattleAnimations>;
    std::vector<Set*> sets;
    if (initializer == nullptr || initializer->empty()) {
      engine::Debug::Log(gameObject()->name() + " have a empty animation Initializer ");
    } else {
      for (auto& s : *initializer) {
        s.OnInitialize();
        sets.push_back(&s);
      }
    }
    return Factory::DictionaryFactory<Id, Set*>(sets);
  }
};

template <class InputType, class BattleAnimations>
class AnimationHandler : public Factory::IIdentifiable<InputType> {
 public:
  InputType _inputType{};
  engine::Ref<TypeAnimationsHandler<InputType, BattleAnimations>> _animationHandler;
  InputType Id() const override { return _inputType; }
  // Null when none was authored or it has been destroyed.
  TypeAnimationsHandler<InputType, BattleAnimations>* GetTypeHandler() const { return _animationHandler.Get(); }
};

}  // namespace AnimationController::Handlers

namespace AnimationController::Controllers {

template <class AnimationEnumType, class AnimationEnumParameters, class InputType>
class TypeOFAnimationController : public AnimationsController<AnimationEnumType, AnimationEnumParameters> {
 public:
  using Handler = Handlers::AnimationHandler<InputType, AnimationEnumType>;
  using SubscriberInitializer = Initializer::MonoInitializer<Observer::ISubscriberWithData<InputType>*>;

  std::vector<Handler> _animationsHandlers;               // authored
  std::vector<SubscriberInitializer*> _inputsSubscribers;  // authored; their modules are the value sources

  // A value without a handler raises the factory's error; the layer does not change.
  void DoAnimation(InputType input) {
    if (!_animationsHandlersDictionary) throw std::logic_error("TypeOFAnimationController: not initialised");
    AnimationEnumType current = this->GetCurrentAnimation(0);
    const Handler* handler = _animationsHandlersDictionary->GetProduct(input);
    auto* typeHandler = handler->GetTypeHandler();
    if (typeHandler == nullptr) throw std::logic_error("TypeOFAnimationController: the handler of this input has no type handler");
    auto step = typeHandler->GetCurrentAnimationData(input, current);
    this->Play(step, 0);
  }

 protected:
  engine::Task<> OnInitializeAsync() override {
    std::vector<const Handler*> handlers;
    for (const auto& h : _animationsHandlers) handlers.push_back(&h);
    _animationsHandlersDictionary = std::make_unique<Factory::DictionaryFactory<InputType, const Handler*>>(handlers);
    _subscribed.clear();
    for (auto* init : _inputsSubscribers) {
      if (init == nullptr || init->MyModule() == nullptr) continue;  // no source to listen to
      init->MyModule()->OnReceiveData().Add(Action());
      _subscribed.emplace_back(init);
    }
    this->Initialize(nullptr);
    co_await engine::NextFrame();
  }

  void OnDestroy() override {
    for (auto& ref : _subscribed)
      if (auto* init = ref.Get(); init && init->MyModule()) init->MyModule()->OnReceiveData().Remove(Action());
    _subscribed.clear();
  }

 private:
  // Equal for every call on one controller, so that removing finds it; a handler left in a
  // source the controller can no longer reach does nothing once the controller is gone.
  engine::Action<InputType> Action() {
    return engine::Action<InputType>::Keyed(this, 1, [self = engine::Ref<TypeOFAnimationController>(this)](InputType input) {
      if (TypeOFAnimationController* alive = self.Get()) alive->DoAnimation(std::move(input));
    });
  }

  std::unique_ptr<Factory::DictionaryFactory<InputType, const Handler*>> _animationsHandlersDictionary;
  std::vector<engine::Ref<SubscriberInitializer>> _subscribed;
};

}  // namespace AnimationController::Controllers
