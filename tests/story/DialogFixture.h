#pragma once
// One small graph that every dialogue test plays: an opening sentence that is not first in
// the list, a question with two answers, variables (one whose value names another), an
// external function per answer and a closing line with multi-byte characters.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "story/dialog/DialogBehaviour.h"

inline const char* kFixtureGraph = R"({
  "id": "fixture",
  "SpawnNPC": true,
  "CharacterNpcIndex": 1,
  "Variables": [ { "Key": "player", "Value": "Ren" }, { "Key": "place", "Value": "{player}'s wheel" } ],
  "NodesList": [
    { "id": "ask", "kind": "answer", "ParentSentenceNode": "hello",
      "Answers": ["Yes, {player}", "No"], "ChildSentenceNodes": ["yes", "no"] },
    { "id": "hello", "kind": "sentence", "CharacterName": "Sky", "Text": "Hi {player}", "ChildNode": "ask",
      "animation": "Greeting", "crossFadeTime": 0.25 },
    { "id": "yes", "kind": "sentence", "CharacterName": "Sky", "Text": "To {place}", "ChildNode": "bye",
      "isExternalFunc": true, "externalFunctionName": "AcceptedQuest" },
    { "id": "no", "kind": "sentence", "CharacterName": "Sky", "Text": "Ok",
      "isExternalFunc": true, "externalFunctionName": "DeclinedQuest" },
    { "id": "bye", "kind": "sentence", "CharacterName": "{player}", "Text": "¡Adiós, niño!", "animation": "Goodbye" }
  ]
})";

// A runner in the scene with its continue hook kept for the test to call.
struct RunnerRig {
  Tellweave::DialogBehaviour* runner = nullptr;
  std::function<void()> proceed;
  int finished = 0;

  RunnerRig() {
    auto* go = engine::GameObject::Create("Dialog");
    runner = go->AddComponent<Tellweave::DialogBehaviour>();
    runner->WaitForContinueInput = [this](std::function<void()> callback) { proceed = std::move(callback); };
    runner->AddListenerToDialogFinishedEvent([this] { ++finished; });
  }
  // Calls the continue callback the runner handed over (once).
  bool Continue() {
    if (!proceed) return false;
    auto p = std::move(proceed);
    proceed = nullptr;
    p();
    return true;
  }
};

// Game seconds since `start`, to the hundredth.
inline double Since(double start) { return std::round((engine::Time::timeAsDouble() - start) * 100) / 100; }

// Frames of 10 ms until the predicate holds (at most `limit` seconds).
inline bool RunUntil(const std::function<bool()>& done, double limit = 10) {
  for (double t = 0; t < limit; t += 0.01) {
    if (done()) return true;
    engine::Engine::Tick(0.01);
  }
  return done();
}
