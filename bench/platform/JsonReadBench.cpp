// Reading one JSON object of many members: the platform's reader against nlohmann's own
// parse into the ordered tree (a look-up per member) and into the sorted one.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/JsonRead.h"

namespace {

// Builds the text of one flat JSON object and times three parsers on it. Each benchmark makes its
// text before the loop, so building it is not timed, and reports bytes processed, so that the
// three rates can be compared directly.
std::string Members(int n) {
  std::string text = "{";
  // The comma goes before each member but the first: n = 2 gives {"member0":0,"member1":1}.
  for (int i = 0; i < n; ++i) text += (i ? ",\"member" : "\"member") + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}";
}

void BM_ReadJson(benchmark::State& state) {
  const std::string text = Members(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadJson(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannOrderedParse(benchmark::State& state) {
  const std::string text = Members(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannSortedParse(benchmark::State& state) {
  const std::string text = Members(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

// Two sizes show how the cost grows: from 1000 to 20000 members a linear reader does 20 times the
// work, a search through all earlier members about 400 times.
BENCHMARK(BM_ReadJson)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannOrderedParse)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannSortedParse)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
