#pragma once
// The frame loop. Engine::Tick(dt) runs one frame, in this order:
//   FrameStart hooks; work posted from other threads; Input hooks;
//   pending Start calls; fixed steps (FixedUpdate, then FixedStep hooks, per step);
//   Update; Update hooks; resumption of waiting tasks and routines; LateUpdate;
//   LateUpdate hooks; Paint hooks; deferred destruction; scene loads and unloads;
//   EndOfFrame hooks; release of destroyed objects.
// Tests drive it frame by frame with virtual time; nothing sleeps.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/Event.h"

namespace engine {

enum class FramePhase { FrameStart, Input, FixedStep, Update, LateUpdate, Paint, EndOfFrame };

class Engine {
 public:
  using HookId = std::uint64_t;

  // One frame of `dt` real seconds (game time advances dt × timeScale).
  static void Tick(double dt = 1.0 / 60.0);
  // Frames of 1/fps seconds until `seconds` of real time have passed.
  static void RunFor(double seconds, double fps = 60.0);
  static void RunFrames(int frames, double dt = 1.0 / 60.0);

  // Back to a fresh start: every coroutine, object, scene, hook and posted work item is
  // dropped; clocks, time scale and frame count return to zero; one empty active scene
  // "Untitled" exists. Registered scenes and reset listeners stay. Not allowed in a frame.
  static void Reset();
  // Called at every Reset (after the engine's own state is cleared), e.g. by
  // framework-level registries; listeners stay registered across resets.
  static void AddResetListener(std::function<void()> listener);

  // Hands work to the main thread from any thread; it runs at the start of the next frame.
  static void Post(std::function<void()> work);
  static bool IsMainThread();

  // Hooks run at their place in the frame, lower `order` first, then in order added.
  static HookId AddFrameHook(FramePhase phase, std::function<void()> hook, int order = 0);
  static bool RemoveFrameHook(HookId id);

  static bool InFrame();
  static FramePhase CurrentPhase();
};

class Application {
 public:
  static std::filesystem::path persistentDataPath();
  // Always true: the engine runs as a game, never in an authoring tool's edit mode.
  static bool isPlaying() { return true; }
  static bool isEditor() { return false; }
  // Raises quitting(), saves the preferences and marks the run as ending.
  static void Quit();
  static bool IsQuitting();
  static Event<>& quitting();
};

}  // namespace engine
