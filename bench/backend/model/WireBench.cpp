// Decoding and encoding pages of 10,000 map portals and 10,000 character quests through the
// record tables, next to nlohmann-json's own parse and dump of the same text; and one object of
// many member names.

// GCC 12 at -O3 reports moved std::optional<std::string> members as maybe uninitialised (a known
// false positive of that compiler).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>

#include "backend/model/Model.h"

namespace engine::UIElements {
// MakeQuests calls make_shared on this type, which needs a complete definition, so a bare forward
// declaration would not compile here.
struct Texture2D {};  // the game's image; the model only holds a pointer to it
}

using namespace OmbrelApi;

namespace {

constexpr int kRecords = 10'000;

// Data and Location are reached through -> without being set first, so this relies on
// default-constructed records already holding them.
GetMapPortalsDto MakePortals() {
  GetMapPortalsDto page;
  for (int i = 0; i < kRecords; ++i) {
    GetMapPortalDto p;
    p.Name = "Portal " + std::to_string(i);
    // Both enums cycle through the values 0 to 7, so a page holds 1,250 portals of each.
    p.EnergyType = static_cast<EEnergyType>(i % 8);
    p.PortalType = static_cast<EPortalType>(i % 8);
    p.Location->Type = "Point";
    // The steps give each portal its own pair of numbers, from 103.85 and 1.29 at i = 0 to
    // 103.94999 and 1.19001 at i = 9,999. Number reading and writing therefore work on varied
    // fractions, not on one repeated text.
    p.Location->Coordinates->assign({103.85 + i * 1e-5, 1.29 - i * 1e-5});
    // Starting at 100000 keeps the suffix at six digits for every i (up to 109999), so all ids
    // have the same length of 24 characters.
    p.Id = "65f0c0a1b2c3d4e5f6" + std::to_string(100000 + i);
    page.Data->push_back(std::move(p));
  }
  page.Count = kRecords;
  return page;
}

// Builds 10,000 quests with three objectives each, so 30,000 nested records. Strings, enums, dates
// and optional parts are mixed to exercise more kinds of member than the portals do.
GetAllCharacterQuestDto MakeQuests() {
  auto icon = std::make_shared<engine::UIElements::Texture2D>();
  GetAllCharacterQuestDto page;
  for (int i = 0; i < kRecords; ++i) {
    GetCharacterQuestDto q;
    q.Character = "char-" + std::to_string(i % 97);
    // The cycles of 4 and 3 have no common factor, so all twelve pairs of status and progress
    // occur. Progress stays at 0 to 2 and never reaches the target of 3.
    q.Status = static_cast<ECharacterQuestStatus>(i % 4);
    q.Progress = i % 3;
    q.Target = 3;
    // The three dates pass different numbers of trailing arguments (two, none and one), so the
    // page does not hold just one shape of timestamp.
    q.StartedAt = DateTimeOffset::FromParts(2025, 3, 1, 9, 30, 0, 2'500'000, 480);
    q.CreatedAt = DateTimeOffset::FromParts(2025, 2, 28, 23, 0, 0);
    q.UpdatedAt = DateTimeOffset::FromParts(2025, 3, 1, 10, 0, 0, 1234567);
    for (int k = 0; k < 3; ++k) {
      QuestObjectiveWithProgressDto o;
      o.Title.emplace("Collect " + std::to_string(k + 1));
      // All 30,000 objectives share the one texture made above; each assignment only adds a
      // reference.
      o.Icon = icon;
      o.Target = 10 * (k + 1);
      o.Type = QuestObjectiveWithProgressDtoType::Collect_resource;
      // The payload set is the one that matches Type on the line above; k gives the resource
      // values 0, 1 and 2.
      o.Collect_resource = QuestObjectiveCollectResourceDto{static_cast<EResourceType>(k), {}};
      o.Progress = k;
      o.Completed = k == 0;
      q.Objectives->push_back(std::move(o));
    }
    q.Id = "q-" + std::to_string(i);
    q.Quest->Title = "Landmark quest";
    q.Quest->Description = "Visit the landmark and find the cat.";
    q.Quest->Rewards->Resources->Exp = 100;
    q.Quest->Rewards->Resources->Sap = 50;
    q.Quest->Id = "def-" + std::to_string(i % 11);
    page.Data->push_back(std::move(q));
  }
  page.Count = kRecords;
  return page;
}

// Keeps one page in three forms, as records, as text and as nlohmann's tree, so that the decode,
// parse, encode and dump cases of a page all work on the same content.
template <class Page>
struct Fixture {
  // The order of these three members matters: they are initialised as declared, text being written
  // from page and tree parsed from text. Moving one up would read a member that is not built yet.
  Page page;
  std::string text;
  Json tree;
  // Inside the later initialisers page means the member; the parameter p has already been moved
  // from.
  explicit Fixture(Page p) : page(std::move(p)), text(Wire::Write(page)), tree(Json::parse(text)) {}
};

// The static is built on the first call and reused after that. The cases call this before their
// timing loop, so building the fixture is not measured.
const Fixture<GetMapPortalsDto>& Portals() {
  static const Fixture<GetMapPortalsDto> f(MakePortals());
  return f;
}
const Fixture<GetAllCharacterQuestDto>& Quests() {
  static const Fixture<GetAllCharacterQuestDto> f(MakeQuests());
  return f;
}

// Counts the length of f.text for encoding and dumping too, whatever length dump() itself
// produces, so the rates of the four cases of a page share one base.
template <class Page>
void SetBytes(benchmark::State& state, const Fixture<Page>& f) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}

void BM_Portals_Decode(benchmark::State& state) {
  const auto& f = Portals();
  // The decoded page is a temporary, so each iteration also pays for destroying it; the same goes
  // for the trees and strings in the cases below.
  for (auto _ : state) benchmark::DoNotOptimize(Wire::Read<GetMapPortalsDto>(f.text));
  SetBytes(state, f);
}
void BM_Portals_NlohmannParse(benchmark::State& state) {
  const auto& f = Portals();
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(f.text));
  SetBytes(state, f);
}
void BM_Portals_Encode(benchmark::State& state) {
  const auto& f = Portals();
  for (auto _ : state) benchmark::DoNotOptimize(Wire::Write(f.page));
  SetBytes(state, f);
}
void BM_Portals_NlohmannDump(benchmark::State& state) {
  const auto& f = Portals();
  // Called without an indent, dump() writes the compact form with no added white space.
  for (auto _ : state) benchmark::DoNotOptimize(f.tree.dump());
  SetBytes(state, f);
}
void BM_Quests_Decode(benchmark::State& state) {
  const auto& f = Quests();
  for (auto _ : state) benchmark::DoNotOptimize(Wire::Read<GetAllCharacterQuestDto>(f.text));
  SetBytes(state, f);
}
void BM_Quests_NlohmannParse(benchmark::State& state) {
  const auto& f = Quests();
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(f.text));
  SetBytes(state, f);
}
void BM_Quests_Encode(benchmark::State& state) {
  const auto& f = Quests();
  for (auto _ : state) benchmark::DoNotOptimize(Wire::Write(f.page));
  SetBytes(state, f);
}
void BM_Quests_NlohmannDump(benchmark::State& state) {
  const auto& f = Quests();
  for (auto _ : state) benchmark::DoNotOptimize(f.tree.dump());
  SetBytes(state, f);
}

// One object with 80,000 member names the record does not declare (extension data), read into a
// record, parsed into the engine's ordered tree, and parsed by nlohmann into its std::map tree
// (its ordered tree searches names one by one and is left out: it takes seconds here).
const std::string& ManyNames() {
  // The raw string opens the object with two members and each step appends one more, such as
  // ,"member7":7, before the last line closes the brace. Every name differs, so no member replaces
  // an earlier one.
  static const std::string text = [] {
    std::string t = R"({"message":"m","error":"e")";
    for (int i = 0; i < 80'000; ++i) t += ",\"member" + std::to_string(i) + "\":" + std::to_string(i);
    return t + "}";
  }();
  return text;
}
void BM_ManyNames_Decode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Wire::Read<ForbiddenResponseDto>(ManyNames()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManyNames().size()));
}
void BM_ManyNames_Parse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Wire::Parse(ManyNames()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManyNames().size()));
}
void BM_ManyNames_NlohmannParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(ManyNames()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ManyNames().size()));
}

}  // namespace

// Benchmarks run in the order they are registered, which puts each case next to the one it is
// compared with.
BENCHMARK(BM_ManyNames_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyNames_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyNames_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Portals_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Portals_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Portals_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Portals_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quests_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quests_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quests_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quests_NlohmannDump)->Unit(benchmark::kMillisecond);
