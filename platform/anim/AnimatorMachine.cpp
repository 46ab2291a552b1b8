#include "platform/anim/Animator.h"

#include <algorithm>

namespace engine {

int AnimatorMachine::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void AnimatorMachine::SetController(AnimatorControllerDefinition controller) {
  _layers.clear();
  for (auto& def : controller.layers) {
    Layer l;
    l.def = std::move(def);
    _layers.push_back(std::move(l));
  }
}

const AnimatorMachine::Layer* AnimatorMachine::LayerAt(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return nullptr;
  return &_layers[static_cast<std::size_t>(layer)];
}

int AnimatorMachine::FindState(const Layer& l, int hash) {
  for (std::size_t i = 0; i < l.def.states.size(); ++i)
    if (StringToHash(l.def.states[i].name) == hash) return static_cast<int>(i);
  return -1;
}

AnimatorStateInfo AnimatorMachine::Info(const Layer& l, int state, float time) const {
  AnimatorStateInfo info;
  if (state < 0 || state >= static_cast<int>(l.def.states.size())) return info;
  const auto& s = l.def.states[static_cast<std::size_t>(state)];
  info.shortNameHash = StringToHash(s.name);
  info.name = s.name;
  info.length = s.length;
  info.normalizedTime = s.length > 0 ? time / s.length : 0.0f;
  return info;
}

AnimatorStateInfo AnimatorMachine::GetCurrentAnimatorStateInfo(int layer) const {
  const Layer* l = LayerAt(layer);
  return l ? Info(*l, l->current, l->time) : AnimatorStateInfo{};
}

AnimatorStateInfo AnimatorMachine::GetNextAnimatorStateInfo(int layer) const {
  const Layer* l = LayerAt(layer);
  return l && l->next >= 0 ? Info(*l, l->next, l->nextTime) : AnimatorStateInfo{};
}

bool AnimatorMachine::IsInTransition(int layer) const {
  const Layer* l = LayerAt(layer);
  return l && l->next >= 0;
}

bool AnimatorMachine::CrossFade(int stateHash, float normalizedTransitionDuration, int layer) {
  if (layer == -1) layer = 0;
  if (LayerAt(layer) == nullptr) return false;
  Layer& l = _layers[static_cast<std::size_t>(layer)];
  int state = FindState(l, stateHash);
  if (state < 0) return false;
  l.request = std::make_pair(state, std::max(0.0f, normalizedTransitionDuration));
  return true;
}

bool AnimatorMachine::Play(int stateHash, int layer) { return CrossFade(stateHash, 0.0f, layer); }

bool AnimatorMachine::GetBool(std::string_view name) const {
  auto it = _bools.find(StringToHash(name));
  return it != _bools.end() && it->second;
}
float AnimatorMachine::GetFloat(std::string_view name) const {
  auto it = _floats.find(StringToHash(name));
  return it == _floats.end() ? 0.0f : it->second;
}
int AnimatorMachine::GetInteger(std::string_view name) const {
  auto it = _ints.find(StringToHash(name));
  return it == _ints.end() ? 0 : it->second;
}

void AnimatorMachine::Evaluate(Animator& owner, float dt) {
  dt = std::max(0.0f, dt);
  for (std::size_t li = 0; li < _layers.size(); ++li) {
    const int layerIndex = static_cast<int>(li);
    // Behaviours may call back into the machine, so look the layer up afresh each time.
    auto layer = [this, li]() -> Layer& { return _layers[li]; };
    auto behaviours = [&](int state) {
      return layer().def.states[static_cast<std::size_t>(state)].behaviours;  // copy: stable while calling
    };
    // The fade's target becomes the current state; the state left gets its exit.
    auto finishFade = [&] {
      int old = layer().current;
      auto oldInfo = Info(layer(), old, layer().time);
      layer().current = layer().next;
      layer().time = layer().nextTime;
      layer().next = -1;
      for (auto& b : behaviours(old)) b->OnStateExit(owner, oldInfo, layerIndex);
    };
    if (layer().def.states.empty()) continue;
    if (!layer().entered) {
      layer().entered = true;
      for (auto& b : behaviours(layer().current)) b->OnStateEnter(owner, Info(layer(), layer().current, 0), layerIndex);
    }
    if (layer().request) {
      auto [state, normalized] = *layer().request;
      layer().request.reset();
      if (layer().next >= 0) finishFade();  // a fade interrupted by another: the target becomes current
      layer().next = state;
      layer().nextTime = 0.0f;
      layer().fadeElapsed = 0.0f;
      layer().fadeDuration = normalized * layer().def.states[static_cast<std::size_t>(state)].length;
      for (auto& b : behaviours(state)) b->OnStateEnter(owner, Info(layer(), state, 0), layerIndex);
    }
    layer().time += dt;
    if (layer().next >= 0) {
      layer().nextTime += dt;
      layer().fadeElapsed += dt;
      if (layer().fadeElapsed >= layer().fadeDuration && (dt > 0 || layer().fadeDuration == 0.0f)) finishFade();
    }
    for (auto& b : behaviours(layer().current))
      b->OnStateUpdate(owner, Info(layer(), layer().current, layer().time), layerIndex);
    if (layer().next >= 0)
      for (auto& b : behaviours(layer().next))
        b->OnStateUpdate(owner, Info(layer(), layer().next, layer().nextTime), layerIndex);
  }
}

}  // namespace engine
