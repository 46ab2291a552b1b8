#pragma once
// The world map's hit-stop: for a short time after a touch, whatever the avatar moves is
// slowed by a multiplier that starts at the curve's value at 0 and returns to 1 along the
// curve. A freeze lasts a number of seconds or of frames, chosen per physics layer. The
// owner advances it once per frame with the unscaled frame time.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/Event.h"
#include "platform/anim/AnimationCurve.h"

namespace OmbrelMap {

enum class DurationType { Time = 0, Frames = 1 };

struct FreezeConfig {
  int layerIndex = 0;
  DurationType durationType = DurationType::Time;
  float durationTime = 0.5f;
  int durationFrames = 30;
  std::optional<engine::AnimationCurve> customCurve;
};

class FreezeTime {
 public:
  DurationType _durationType = DurationType::Time;
  float _freezeDuration = 0.5f;
  int _freezeDurationFrames = 30;
  engine::AnimationCurve _freezeCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  std::vector<FreezeConfig> _freezeConfigs = {
      {20, DurationType::Time, 0.3f, 18, std::nullopt},
      {22, DurationType::Time, 0.8f, 48, std::nullopt},
      {28, DurationType::Frames, 0.4f, 24, std::nullopt},
  };
  bool _debugFreezeTime = false;

  engine::Event<> OnFreezeStart;
  engine::Event<> OnFreezeEnd;
  engine::Event<float> OnFreezeProgress;

  void StartFreezeTimeForLayer(int layerIndex);
  // A missing curve means the global one.
  void StartFreezeTimeByTime(float seconds, const engine::AnimationCurve* curve = nullptr);
  void StartFreezeTimeByFrames(int frames, const engine::AnimationCurve* curve = nullptr);
  void StartFreezeTime();
  // Moves a running freeze on by one frame of `unscaledDeltaTime` seconds.
  void Advance(float unscaledDeltaTime);
  void StopFreezeTime();
  // Ends any freeze and drops every subscriber.
  void Reset();

  bool IsFrozen() const { return _isFrozen; }
  float FreezeMultiplier() const { return _freezeMultiplier; }
  float CurrentProgress() const;
  float GetRemainingTime() const;
  int GetRemainingFrames() const;

  float ApplyFreeze(float value) const { return value * _freezeMultiplier; }
  glm::vec2 ApplyFreeze(glm::vec2 value) const { return value * _freezeMultiplier; }
  glm::vec3 ApplyFreeze(glm::vec3 value) const { return value * _freezeMultiplier; }

 private:
  void End();
  bool _isFrozen = false;
  float _freezeTimer = 0.0f;
  int _freezeFrameCounter = 0;
  float _currentFreezeDuration = 0.0f;
  int _currentFreezeDurationFrames = 0;
  DurationType _currentDurationType = DurationType::Time;
  std::optional<engine::AnimationCurve> _currentCurve;
  float _freezeMultiplier = 1.0f;
};

}  // namespace OmbrelMap
