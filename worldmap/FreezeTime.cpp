/*
 * Runs one freeze at a time, measured in seconds or in frames, and derives from its curve the
 * multiplier that ApplyFreeze uses. The start methods decide whether a request replaces the
 * running freeze, Advance moves it on and reports progress, and End puts the idle state back.
 * State is written before the start and end events fire, so subscribers read the new values.
 */
#include "worldmap/FreezeTime.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/Time.h"

namespace OmbrelMap {

using engine::Debug;

void FreezeTime::StartFreezeTimeForLayer(int layerIndex) {
  auto it = std::find_if(_freezeConfigs.begin(), _freezeConfigs.end(),
                         [&](const FreezeConfig& c) { return c.layerIndex == layerIndex; });
  // The first entry for the layer wins, and a layer without one gets the global settings: with the
  // default list, layer 22 freezes for 0.8 s. The entry is copied, and the curve pointer below
  // points into that copy, which outlives the call it is passed to.
  FreezeConfig config = it != _freezeConfigs.end()
                            ? *it
                            : FreezeConfig{layerIndex, _durationType, _freezeDuration, _freezeDurationFrames, std::nullopt};
  const engine::AnimationCurve* curve = config.customCurve ? &*config.customCurve : nullptr;
  if (config.durationType == DurationType::Frames)
    StartFreezeTimeByFrames(config.durationFrames, curve);
  else
    StartFreezeTimeByTime(config.durationTime, curve);
}

void FreezeTime::StartFreezeTimeByTime(float seconds, const engine::AnimationCurve* curve) {
  if (!std::isfinite(seconds)) return;
  if (_isFrozen) {
    float remaining = GetRemainingTime();
    // Only a request shorter than what is left is dropped; an equal or longer one restarts from
    // zero. With 0.2 s left, a request for 0.3 s takes over and runs its full 0.3 s.
    if (seconds < remaining) {
      if (_debugFreezeTime)
        Debug::Log(fmt::format("[FreezeTime] Ignorando nuevo freeze de {}s porque el actual tiene {:.2f}s restantes",
                               seconds, remaining));
      return;
    }
  }
  _freezeTimer = 0.0f;
  _freezeFrameCounter = 0;
  _currentFreezeDuration = seconds;
  _currentFreezeDurationFrames = 0;
  _isFrozen = true;
  _currentDurationType = DurationType::Time;
  _currentCurve = curve ? *curve : _freezeCurve;
  _freezeMultiplier = _currentCurve->Evaluate(0.0f);
  OnFreezeStart.Invoke();
  if (_debugFreezeTime) Debug::Log(fmt::format("[FreezeTime] Iniciando freeze por {} segundos", seconds));
}

void FreezeTime::StartFreezeTimeByFrames(int frames, const engine::AnimationCurve* curve) {
  if (_isFrozen) {
    // A running freeze in seconds is converted to frames here, so the two kinds can be compared:
    // 0.3 s left counts as 18 frames.
    int remaining = GetRemainingFrames();
    if (frames < remaining) {
      if (_debugFreezeTime)
        Debug::Log(fmt::format("[FreezeTime] Ignorando nuevo freeze de {} frames porque el actual tiene {} frames restantes",
                               frames, remaining));
      return;
    }
  }
  _freezeTimer = 0.0f;
  _freezeFrameCounter = 0;
  _currentFreezeDuration = 0.0f;
  _currentFreezeDurationFrames = frames;
  _isFrozen = true;
  _currentDurationType = DurationType::Frames;
  _currentCurve = curve ? *curve : _freezeCurve;
  _freezeMultiplier = _currentCurve->Evaluate(0.0f);
  OnFreezeStart.Invoke();
  if (_debugFreezeTime) Debug::Log(fmt::format("[FreezeTime] Iniciando freeze por {} frames", frames));
}

void FreezeTime::StartFreezeTime() {
  if (_durationType == DurationType::Frames)
    StartFreezeTimeByFrames(_freezeDurationFrames);
  else
    StartFreezeTimeByTime(_freezeDuration);
}

void FreezeTime::Advance(float unscaledDeltaTime) {
  if (!_isFrozen) return;
  float p;
  bool done;
  if (_currentDurationType == DurationType::Frames) {
    // Counted before the progress is worked out, so the first step of a 24-frame freeze reports
    // 1/24 and the 24th reports 1 and ends it. The frame time plays no part.
    ++_freezeFrameCounter;
    // A freeze of no frames is over at its first step.
    p = _currentFreezeDurationFrames > 0 ? float(_freezeFrameCounter) / float(_currentFreezeDurationFrames) : 1.0f;
    done = _freezeFrameCounter >= _currentFreezeDurationFrames;
  } else {
    // A NaN, infinite or negative frame time leaves the timer where it was, so it cannot spoil the
    // progress.
    if (std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.0f) _freezeTimer += unscaledDeltaTime;
    p = _currentFreezeDuration > 0.0f ? _freezeTimer / _currentFreezeDuration : 1.0f;
    done = _freezeTimer >= _currentFreezeDuration;
  }
  p = std::clamp(p, 0.0f, 1.0f);
  _freezeMultiplier = _currentCurve ? _currentCurve->Evaluate(p) : 1.0f;
  OnFreezeProgress.Invoke(p);
  if (_debugFreezeTime && engine::Time::frameCount() % 10 == 0) {
    std::string duration = _currentDurationType == DurationType::Frames
                               ? fmt::format("{}/{}f", _freezeFrameCounter, _currentFreezeDurationFrames)
                               : fmt::format("{:.2f}/{:.2f}s", _freezeTimer, _currentFreezeDuration);
    Debug::Log(fmt::format("[FreezeTime] Progreso: {:.2f}, Multiplicador: {:.2f}, Duración: {}", p, _freezeMultiplier,
                           duration));
  }
  // Progress 1 is reported before the end event. A progress subscriber may have stopped the freeze
  // already, hence the second look at _isFrozen.
  if (done && _isFrozen) End();
}

void FreezeTime::End() {
  // Makes the end event fire once per freeze, and not at all when nothing is frozen.
  if (!_isFrozen) return;
  _currentCurve.reset();
  _isFrozen = false;
  _currentFreezeDuration = 0.0f;
  _currentFreezeDurationFrames = 0;
  _freezeTimer = 0.0f;
  _freezeFrameCounter = 0;
  _freezeMultiplier = 1.0f;
  OnFreezeEnd.Invoke();
  if (_debugFreezeTime) Debug::Log("[FreezeTime] Freeze terminado");
}

void FreezeTime::StopFreezeTime() { End(); }

void FreezeTime::Reset() {
  // Ends first, while the subscribers are still there to hear of it.
  End();
  OnFreezeStart.Clear();
  OnFreezeEnd.Clear();
  OnFreezeProgress.Clear();
}

float FreezeTime::CurrentProgress() const {
  if (!_isFrozen) return 0.0f;
  if (_currentDurationType == DurationType::Frames)
    return _currentFreezeDurationFrames > 0 ? float(_freezeFrameCounter) / float(_currentFreezeDurationFrames) : 0.0f;
  return _currentFreezeDuration > 0.0f ? _freezeTimer / _currentFreezeDuration : 0.0f;
}

float FreezeTime::GetRemainingTime() const {
  if (!_isFrozen) return 0.0f;
  if (_currentDurationType == DurationType::Time) return std::max(0.0f, _currentFreezeDuration - _freezeTimer);
  return float(_currentFreezeDurationFrames - _freezeFrameCounter) / 60.0f;
}

// Seconds are converted at 60 frames each: 0.375 s left is 22.5 frames, which gives 22.
int FreezeTime::GetRemainingFrames() const {
  if (!_isFrozen) return 0;
  if (_currentDurationType == DurationType::Frames)
    return std::max(0, _currentFreezeDurationFrames - _freezeFrameCounter);
  // Nearest, halves to even (the default rounding mode).
  return int(std::nearbyint((_currentFreezeDuration - _freezeTimer) * 60.0f));
}

}  // namespace OmbrelMap
