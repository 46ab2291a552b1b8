// Building the quest screen's 50 cards (objectives, reward chips, handlers) beside cloning the
// bare card template 50 times: what the card filling adds to the markup clone.

#include <benchmark/benchmark.h>

#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "story/screens/QuestUIFactory.h"

namespace {

// Times two loops that fill a container with cards: one sends 50 quest records through
// QuestUIFactory, the other clones the card's markup and nothing more. Both read their markup from
// this directory, and both load it before the timed loop, so file access is not measured.
const std::string kQuestUi = std::string(OMBREL_SOURCE_DIR) + "/assets/ui/QuestScreen";

QuestList FiftyQuests() {
  QuestList quests;
  for (int i = 0; i < 50; ++i) {
    LocalQuestSO q;
    q.questId = "quest-" + std::to_string(i);
    q.title = "Visit the wheel " + std::to_string(i);
    q.description = "Walk to the portal and check in";
    // Indices 0, 3, ... 48 are completed: 17 quests, against 33 in progress.
    q.status = i % 3 == 0 ? OmbrelApi::ECharacterQuestStatus::Completed : OmbrelApi::ECharacterQuestStatus::In_progress;
    for (int o = 0; o < 3; ++o) {
      LocalQuestSO::ObjectiveData objective;
      objective.title = "Objective " + std::to_string(o);
      // The three objectives stand at 0 of 1, 1 of 4 and 2 of 4, so none is full, even on a
      // completed quest.
      objective.target = o == 0 ? 1 : 4;
      objective.progress = o;
      q.objectives.push_back(objective);
    }
    q.sap = 10;
    q.fire = 2;
    q.merlion = i % 5 == 0;
    quests.push_back(q.ToDto());
  }
  return quests;
}

void BM_Build50QuestCards(benchmark::State& state) {
  // An empty sink keeps log output out of the timing.
  engine::Debug::SetSink([](const engine::LogEntry&) {});
  OmbrelUI::RegisterCustomControls();
  QuestUIFactory factory(QuestUITemplates::LoadFrom(kQuestUi), nullptr);
  auto quests = FiftyQuests();
  auto expanded = std::make_shared<ExpandedStates>();
  engine::UIElements::VisualElement container;
  for (auto _ : state) {
    factory.DisplayQuestsInContainer(&container, quests, nullptr, expanded);
    benchmark::DoNotOptimize(container.childCount());
  }
}
BENCHMARK(BM_Build50QuestCards)->Unit(benchmark::kMillisecond);

void BM_Clone50BareCards(benchmark::State& state) {
  auto card = engine::UIElements::VisualTreeAsset::LoadFromFile(kQuestUi + "/QuestCard.uxml");
  engine::UIElements::VisualElement container;
  for (auto _ : state) {
    // Without this, each pass would add 50 more cards to those of the pass before.
    container.Clear();
    for (int i = 0; i < 50; ++i) container.Add(card->CloneTree());
    benchmark::DoNotOptimize(container.childCount());
  }
}
BENCHMARK(BM_Clone50BareCards)->Unit(benchmark::kMillisecond);

}  // namespace
