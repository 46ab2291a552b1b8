// The progress file's save (backup, temporary file, flush, rename) beside a plain write and
// flush of the same bytes, and the load and check of a 10,000-node dialogue graph beside a
// bare JSON parse of the same text.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Debug.h"
#include "platform/Paths.h"
#include "story/dialog/DialogGraph.h"
#include "story/save/VelmoraSave.h"

namespace {

namespace fs = std::filesystem;

// Prepares a scratch directory and fixed inputs, then times file writes and dialogue loads beside
// simpler baselines. The first call here also points the engine's persistent data path at the
// directory and silences the log; later calls just return the path. A benchmark that saves or
// writes must therefore call it before its first write. The three write benchmarks start from the
// same Record, and the two parse benchmarks share one text from Text10k.
fs::path BenchDir() {
  static fs::path dir = [] {
    // The process id keeps two runs at the same time apart; removing the directory first clears
    // what an earlier process with the same id left.
    fs::path d = fs::temp_directory_path() / ("ombrel-story-bench-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    engine::Paths::SetPersistentDataPath(d);
    engine::Debug::SetSink([](const engine::LogEntry&) {});
    return d;
  }();
  return dir;
}

// One fixed record, so that the full save, the plain write and the atomic write handle nearly the
// same number of bytes.
VelmoraSaveData Record() {
  VelmoraSaveData d;
  d.currentStep = 3;
  d.pawPoints = 1234;
  d.introCompleted = true;
  d.questsCompleted = {true, true, true, false, false};
  d.playerPosition = SerializableVector3({12.5f, 0.25f, -301.75f});
  return d;
}

void BM_SaveProgress(benchmark::State& state) {
  BenchDir();
  VelmoraSaveData d = Record();
  VelmoraSaveManager::SaveProgress(d);  // a main file exists, so every save keeps a backup
  for (auto _ : state) {
    // Changes the record, so that no two passes save the same content.
    ++d.pawPoints;
    if (!VelmoraSaveManager::SaveProgress(d)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteAndFlush(benchmark::State& state) {
  const fs::path file = BenchDir() / "plain.json";
  VelmoraSaveData d = Record();
  // Serialised once, outside the loop: the baseline times file work alone, while SaveProgress is
  // handed the record itself.
  const std::string bytes = d.ToJson().dump(4);
  for (auto _ : state) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure too, since its time would not be that of the whole text.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("write failed");
    ::close(fd);
  }
}
BENCHMARK(BM_PlainWriteAndFlush)->Unit(benchmark::kMicrosecond);

// Groups of ten: seven sentences in a row, a question, and the two sentences it leads to.
std::string GraphText(int nodes) {
  nlohmann::json list = nlohmann::json::array();
  // Whole groups only: 10000 nodes make 1000 groups, and a remainder is dropped, so 10005 would
  // still give 10000 nodes.
  const int groups = nodes / 10;
  // Ids are unique across the graph because they hold the group's number: group 3 and part "s6"
  // give "g3s6".
  auto id = [](int g, const char* part) { return "g" + std::to_string(g) + part; };
  for (int g = 0; g < groups; ++g) {
    for (int i = 0; i < 7; ++i) {
      nlohmann::json s = {{"id", id(g, ("s" + std::to_string(i)).c_str())},
                          {"kind", "sentence"},
                          {"CharacterName", "{partner}"},
                          {"Text", "Line " + std::to_string(i) + " of part " + std::to_string(g) + ", {player}. ¡Vamos!"},
                          {"animation", "Talking"},
                          {"crossFadeTime", 0.2}};
      // Sentences s0 to s5 lead to the next one, and s6 leads to the group's question.
      s["ChildNode"] = i < 6 ? id(g, ("s" + std::to_string(i + 1)).c_str()) : id(g, "q");
      list.push_back(s);
    }
    // The link to s6 runs both ways, and the two arrays match by position: "Go on" goes with the
    // yes node, "Stop here" with the no node.
    list.push_back({{"id", id(g, "q")},
                    {"kind", "answer"},
                    {"ParentSentenceNode", id(g, "s6")},
                    {"Answers", nlohmann::json::array({"Go on", "Stop here"})},
                    {"ChildSentenceNodes", nlohmann::json::array({id(g, "yes"), id(g, "no")})}});
    nlohmann::json yes = {{"id", id(g, "yes")}, {"kind", "sentence"}, {"CharacterName", "Sky"}, {"Text", "On we go."}};
    // The yes branch joins one group to the next. The last group gets no link, since group 1000
    // would name a node that is not in the list.
    if (g + 1 < groups) yes["ChildNode"] = id(g + 1, "s0");
    list.push_back(yes);
    list.push_back({{"id", id(g, "no")}, {"kind", "sentence"}, {"CharacterName", "Sky"}, {"Text", "See you."}});
  }
  // The two keys here are the names that the sentences use in braces, {player} and {partner}.
  nlohmann::json graph = {{"id", "bench"},
                          {"Variables", nlohmann::json::array({{{"Key", "player"}, {"Value", "Ren"}}, {{"Key", "partner"}, {"Value", "Sky"}}})},
                          {"NodesList", list}};
  return graph.dump(2);
}

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// Callers take it before their timed loop, which keeps the building out of the figures.
const std::string& Text10k() {
  static const std::string text = GraphText(10000);
  return text;
}

void BM_LoadDialogGraph10k(benchmark::State& state) {
  BenchDir();
  const std::string& text = Text10k();
  for (auto _ : state) {
    Tellweave::DialogGraphLoad load = Tellweave::LoadDialogGraph(text);
    // 1000 groups of 7 + 1 + 2 nodes make 10000. A load that dropped nodes or reported problems
    // would be quicker for the wrong reason, so it fails the benchmark.
    if (load.graph->NodesList->size() != 10000 || !load.problems.empty())
      state.SkipWithError(("wrong graph: " + std::to_string(load.graph->NodesList->size()) + " nodes, " + (load.problems.empty() ? std::string() : load.problems[0])).c_str());
    benchmark::DoNotOptimize(load);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadDialogGraph10k)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse10k(benchmark::State& state) {
  const std::string& text = Text10k();
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse10k)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// Stands between the plain write and the full save: the record's bytes go through
// WriteFileAtomically without the save manager, which separates the cost of the atomic replacement
// from the rest of a save.
void BM_AtomicWriteOnly(benchmark::State& state) {
  const fs::path file = BenchDir() / "atomic.json";
  const std::string bytes = Record().ToJson().dump(4);
  for (auto _ : state) engine::Paths::WriteFileAtomically(file, bytes);
}
BENCHMARK(BM_AtomicWriteOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
