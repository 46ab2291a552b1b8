/*
 * Logs vibration requests instead of performing them: each request function goes through Push(),
 * which appends a record to one process-wide state. The vibrator flag only feeds HasVibrator();
 * requests are recorded even when it is off.
 */
#include "platform/device/Haptics.h"

namespace engine::Haptics {
namespace {

struct State {
  bool hasVibrator = true;
  std::vector<Record> requests;
};

State& S() {
  static State state;
  return state;
}

// The defaults let each caller give only the fields its kind uses; the rest read as no duration,
// no pattern and no repeat.
void Push(Kind kind, std::int64_t ms = 0, std::vector<std::int64_t> pattern = {}, int repeat = -1) {
  S().requests.push_back(Record{kind, ms, std::move(pattern), repeat});
}

}  // namespace

const char* ToString(Kind kind) {
  switch (kind) {
    case Kind::Init: return "Init";
    case Kind::Cancel: return "Cancel";
    case Kind::Default: return "Default";
    case Kind::Pop: return "Pop";
    case Kind::Peek: return "Peek";
    case Kind::Nope: return "Nope";
    case Kind::Milliseconds: return "Milliseconds";
    case Kind::Pattern: return "Pattern";
    case Kind::Handheld: return "Handheld";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

void Init() { Push(Kind::Init); }
bool HasVibrator() { return S().hasVibrator; }
void Cancel() { Push(Kind::Cancel); }
void Vibrate() { Push(Kind::Default); }
void VibratePop() { Push(Kind::Pop); }
void VibratePeek() { Push(Kind::Peek); }
void VibrateNope() { Push(Kind::Nope); }
void Vibrate(std::int64_t milliseconds) { Push(Kind::Milliseconds, milliseconds); }
void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) { Push(Kind::Pattern, 0, pattern, repeat); }
void HandheldVibrate() { Push(Kind::Handheld); }

void SetHasVibrator(bool has) { S().hasVibrator = has; }
const std::vector<Record>& Requests() { return S().requests; }
void ClearRequests() { S().requests.clear(); }
// Assigning a fresh state restores the flag together with the list, so a new field is reset here
// too.
void Reset() { S() = State{}; }

}  // namespace engine::Haptics
