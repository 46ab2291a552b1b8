#pragma once
// The phone's vibrator. Every request is recorded in order; whether the device has a
// vibrator is answered from a script (on by default, as on a phone).

#include <cstdint>
#include <string>
#include <vector>

namespace engine::Haptics {

enum class Kind {
  Init,           // the haptics platform was initialised
  Cancel,         // stop whatever vibration is running
  Default,        // the device's default vibration
  Pop,            // short pop tick
  Peek,           // the platform's separate peek effect
  Nope,           // double tick
  Milliseconds,   // one vibration of `milliseconds`
  Pattern,        // pause/vibrate pattern, starting with a pause
  Handheld,       // the engine's default handheld vibration
};

struct Record {
  Kind kind = Kind::Cancel;
  std::int64_t milliseconds = 0;
  std::vector<std::int64_t> pattern;
  int repeat = -1;  // index to repeat from, -1 for once
};

const char* ToString(Kind kind);

void Init();
bool HasVibrator();
void Cancel();
void Vibrate();
void VibratePop();
void VibratePeek();
void VibrateNope();
void Vibrate(std::int64_t milliseconds);
void Vibrate(const std::vector<std::int64_t>& pattern, int repeat = -1);
void HandheldVibrate();

// Script and recorder.
void SetHasVibrator(bool has);
const std::vector<Record>& Requests();
void ClearRequests();
// Back to a fresh device: vibrator present, nothing recorded.
void Reset();

}  // namespace engine::Haptics
