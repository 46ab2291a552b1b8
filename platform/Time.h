#pragma once
// The two virtual clocks. Game time is scaled by timeScale (0 freezes it); real time is
// not. Both advance only when Engine::Tick runs a frame, by the frame's delta.
// Internally both count whole nanoseconds, so 600 frames of 1/60 s reach 10 s exactly.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Game clock, seconds since the engine started (during FixedUpdate: the fixed clock).
  static float time();
  static double timeAsDouble();
  // Game seconds of this frame (fixedDeltaTime inside FixedUpdate).
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  // Real clock, seconds since the engine started.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  // Negative scales are refused (kept at the previous value).
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  // Frames run so far; the first Tick runs frame 1.
  static int frameCount();
  static bool inFixedTimeStep();

  static std::int64_t RealNanos();
  static std::int64_t GameNanos();
};

}  // namespace engine
