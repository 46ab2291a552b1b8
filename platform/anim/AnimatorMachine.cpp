/*
 * Keeps time for layers of named states. A fade, whether asked for by CrossFade or Play or picked
 * from the transition table, is first stored as the layer's single request, and Evaluate turns
 * that request into a running fade. Evaluate then moves the current and the next state forward,
 * fires the events passed on the way and tells the behaviours. Parameters are shared by the
 * layers, which are evaluated in order, so a trigger consumed by one layer is gone for those after
 * it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace engine {

// Works in 32 unsigned bits, where overflow wraps, and reads bytes as unsigned char so the
// signedness of char does not change the hash. Results can be negative; a negative hash is an
// ordinary value.
int AnimatorMachine::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Drops the layers' times, fades and requests, and the new default states are entered at the next
// Evaluate. Parameters and set triggers are kept.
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
  // The first state with the hash wins when a name is repeated.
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
  // The whole part counts finished passes: 3 s into a state of length 2 gives 1.5.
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

bool AnimatorMachine::CrossFade(int stateHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset) {
  if (layer == -1) layer = 0;
  if (LayerAt(layer) == nullptr) return false;
  Layer& l = _layers[static_cast<std::size_t>(layer)];
  int state = FindState(l, stateHash);
  if (state < 0) return false;
  // Negative, infinite and NaN values become 0, that is, no fade or a start at the beginning.
  auto finite = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  // Replaces a request still waiting; requests are not queued.
  l.request = Layer::Request{state, finite(normalizedTransitionDuration), finite(normalizedTimeOffset)};
  return true;
}

bool AnimatorMachine::Play(int stateHash, int layer, float normalizedTime) {
  // A fade of length 0 completes in the evaluation that starts it, with the usual enter and exit
  // calls.
  return CrossFade(stateHash, 0.0f, layer, normalizedTime);
}

void AnimatorMachine::TakeTransition(std::size_t li) {
  Layer& l = _layers[li];
  if (l.request) return;  // an explicit request goes first
  // During a fade its target counts as the state to leave, so the next transition can start before
  // the fade is over.
  const std::string& current = l.def.states[static_cast<std::size_t>(l.next >= 0 ? l.next : l.current)].name;
  for (const auto& t : l.def.transitions) {
    if (!t.from.empty() && t.from != current) continue;
    auto trig = _triggers.find(StringToHash(t.trigger));
    if (trig == _triggers.end() || !trig->second) continue;
    int to = FindState(l, StringToHash(t.to));
    // Tested before the trigger is cleared, so a transition to an unknown state leaves its trigger
    // set.
    if (to < 0) continue;
    trig->second = false;  // consumed by this one transition
    l.request = Layer::Request{to, std::max(0.0f, t.normalizedDuration), 0.0f};
    return;
  }
}

// Fires the events lying in the window from `from` up to but not including `to`, both in seconds
// since the state began. With length 2, an event at 0.5 and a step from 2.5 to 3.25, the pass is 1
// and the event lies at (1 + 0.5) * 2 = 3, so it fires.
void AnimatorMachine::FireEvents(Animator& owner, int layer, int state, float from, float to) {
  const auto& def = _layers[static_cast<std::size_t>(layer)].def.states[static_cast<std::size_t>(state)];
  if (def.events.empty() || !(def.length > 0.0f) || !(to > from)) return;
  auto events = def.events;  // stable while the methods run
  auto* go = owner.gameObject();
  long first = static_cast<long>(std::floor(from / def.length));
  long last = static_cast<long>(std::floor(to / def.length));
  if (last - first > 1000) first = last - 1000;  // a huge step: the recent passes only
  for (long pass = first; pass <= last; ++pass)
    for (const auto& e : events) {
      float at = (static_cast<float>(pass) + e.time) * def.length;
      if (at < from || at >= to) continue;
      if (!go) continue;
      for (auto* c : go->GetComponents<Component>())
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) r->ReceiveAnimationEvent(e.functionName);
    }
}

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
      // The info is taken before the switch so the exit reports the time of the state being left;
      // the switch comes before the calls so behaviours already see the new state.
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
    TakeTransition(li);
    if (layer().request) {
      auto req = *layer().request;
      int state = req.state;
      // Cleared before behaviours run, so a CrossFade made by one of them is kept for the next
      // evaluation.
      layer().request.reset();
      if (layer().next >= 0) finishFade();  // a fade interrupted by another: the target becomes current
      float length = layer().def.states[static_cast<std::size_t>(state)].length;
      layer().next = state;
      layer().nextTime = req.offset * length;
      layer().fadeElapsed = 0.0f;
      // Fractions become seconds of the target state: a duration of 0.25 into a state of length 2
      // fades for 0.5 s.
      layer().fadeDuration = req.duration * length;
      for (auto& b : behaviours(state)) b->OnStateEnter(owner, Info(layer(), state, 0), layerIndex);
    }
    FireEvents(owner, layerIndex, layer().current, layer().time, layer().time + dt);
    layer().time += dt;
    if (layer().next >= 0) {
      FireEvents(owner, layerIndex, layer().next, layer().nextTime, layer().nextTime + dt);
      layer().nextTime += dt;
      layer().fadeElapsed += dt;
      // A zero fade ends even when dt is 0; a longer one needs time to pass.
      if (layer().fadeElapsed >= layer().fadeDuration && (dt > 0 || layer().fadeDuration == 0.0f)) finishFade();
    }
    // After a finished fade this is already the new state. While a fade runs, both states are
    // updated.
    for (auto& b : behaviours(layer().current))
      b->OnStateUpdate(owner, Info(layer(), layer().current, layer().time), layerIndex);
    if (layer().next >= 0)
      for (auto& b : behaviours(layer().next))
        b->OnStateUpdate(owner, Info(layer(), layer().next, layer().nextTime), layerIndex);
  }
}

}  // namespace engine
