/*
 * Exercises framework components on live game objects: command queues built from initializers,
 * keyed factories, and a controller that stores received data as JSON. References are set in the
 * configuration callback when a component is added, and the tests then tick the engine or start
 * initialization to bring the component to life. In the JSON tests, data enters through a
 * subscriber source, is written to disk and is passed on to a view that records it. The sources,
 * views and configurations are locals of the test and are held by raw pointer, so they must
 * outlive the components using them.
 */
#include "framework/data/JsonController.h"
#include "framework/toolkit/CommandQueueInitializers.h"
#include "framework/toolkit/MonoFactory.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using engine::Engine;
using engine::GameObject;

namespace {

struct ComponentsTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    // The random suffix keeps runs from sharing a directory, so a score file left by one run is
    // not found by another.
    dir = std::filesystem::temp_directory_path() / ("ombrel_fwc_" + std::to_string(std::random_device{}()));
    engine::Paths::SetPersistentDataPath(dir);
  }
  void TearDown() override {
    Engine::Reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

struct Say : Commands::NodeCommand {
  std::string word;
  std::vector<std::string>* log;
  Say(std::string w, std::vector<std::string>* l) : word(std::move(w)), log(l) {}
  void Execute() override {
    log->push_back(word);
    NotifyOnCommandDone();
  }
};

struct SayInitializer : Commands::NodeCommandInitializer {
  std::string word;
  std::vector<std::string>* log = nullptr;

 protected:
  // Builds the command from the fields as they are at the time of the call, so word and log must
  // be set before initialization starts.
  std::shared_ptr<Commands::INodeCommand> GetNodeCommand() override { return std::make_shared<Say>(word, log); }
};

}  // namespace

TEST_F(ComponentsTest, QueueInitializersBuildFromStartedNodeInitializers) {
  std::vector<std::string> log;
  auto* go = GameObject::Create("Sequence");
  std::vector<Commands::NodeCommandInitializer*> nodes;
  for (const char* w : {"one", "two"})
    nodes.push_back(go->AddConfiguredComponent<SayInitializer>([&](SayInitializer& s) {
      s.word = w;
      s.log = &log;
    }));
  auto* queue = go->AddConfiguredComponent<Commands::LoopingQueueInitializer>([&](auto& q) { q._nodeCommandInitializers = nodes; });
  // Nodes start before the queue because the queue needs each node's module when it collects its
  // commands. The late node below shows the refusal when this order is not kept.
  for (auto* n : nodes) n->InitializeAsync().Forget();
  queue->InitializeAsync().Forget();
  Engine::RunFrames(2);
  ASSERT_TRUE(queue->IsInitialized());
  queue->MyModule()->Execute();
  // Each Say reports at once, so the first Execute completes a whole pass and the second replays
  // it from the refilled queue.
  queue->MyModule()->Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"one", "two", "one", "two"}));

  // A node initializer that has not started leaves an empty slot: the queue is refused.
  auto* late = GameObject::Create("Late")->AddComponent<SayInitializer>();
  auto* broken = GameObject::Create("Broken")->AddConfiguredComponent<Commands::CommandQueueInitializer>(
      [&](auto& q) { q._nodeCommandInitializers = {late}; });
  // Capturing starts before initialization so that the error logged during the following frames is
  // seen.
  engine::LogCapture capture;
  broken->InitializeAsync().Forget();
  Engine::RunFrames(2);
  EXPECT_FALSE(broken->IsInitialized());
  EXPECT_TRUE(capture.Contains("has no module yet", engine::LogType::Error));
}

namespace {
struct Tile {
  int id;
  std::string name;
  int Id() const { return id; }
};
}  // namespace

TEST_F(ComponentsTest, FactoryComponents) {
  auto* fixed = GameObject::Create("Tiles")->AddConfiguredComponent<Factory::DefinedMonoFactory<int, Tile>>(
      [](auto& f) { f._data = {{1, "grass"}, {2, "water"}}; });
  EXPECT_EQ(fixed->GetValue(2).name, "water");
  // An unknown key throws instead of returning a default Tile.
  EXPECT_THROW(fixed->GetValue(3), std::runtime_error);

  auto* later = GameObject::Create("Later")->AddComponent<Factory::DefinedSetFactory<int, Tile>>();
  // Asking before any data is set is a logic_error, distinct from the runtime_error for a key
  // missing from data that was set.
  EXPECT_THROW(later->GetValue(1), std::logic_error);
  later->SetFactoryData({{1, "a"}});
  // The second call replaces the table rather than adding to it: key 2 is found afterwards and key
  // 1 is gone.
  later->SetFactoryData({{2, "b"}});
  EXPECT_EQ(later->GetValue(2).name, "b");
  EXPECT_THROW(later->GetValue(1), std::runtime_error);
}

namespace {

struct Score {
  int points = 0;
};
// The JSON library finds these two functions by argument-dependent lookup, so they must stay in
// the same namespace as Score.
void to_json(nlohmann::ordered_json& j, const Score& s) { j = {{"points", s.points}}; }
void from_json(const nlohmann::ordered_json& j, Score& s) { j.at("points").get_to(s.points); }

struct ScoreView : Observer::INotifer<Score> {
  std::vector<int> seen;
  void OnNotify(Score s) override { seen.push_back(s.points); }
};
struct Notifier : JsonHandler::NotifyOnLoadInformation<Score> {
  ScoreView* view = nullptr;

 protected:
  // The view is read on each call, so the list holds a null pointer if view was never set.
  std::vector<Observer::INotifer<Score>*> GetNotierList() override { return {view}; }
};
struct Subscribers : JsonHandler::SubscriberReferenceList<Score> {
  Observer::DataSubscriber<Score>* source = nullptr;
  std::vector<Observer::ISubscriberWithData<Score>*> GetOnSubscribeList() override { return {source}; }
};

}  // namespace

TEST_F(ComponentsTest, JsonControllerSavesReadsBackAndNotifies) {
  ScoreView view;
  Observer::DataSubscriber<Score> source;
  JsonHandler::JsonConfiguration config{"score.json"};  // the extension is appended again
  auto* go = GameObject::Create("Scores");
  auto* notifier = go->AddConfiguredComponent<Notifier>([&](Notifier& n) { n.view = &view; });
  auto* subs = go->AddConfiguredComponent<Subscribers>([&](Subscribers& s) { s.source = &source; });
  engine::LogCapture log;
  auto* controller = go->AddConfiguredComponent<JsonHandler::JsonController<Score>>([&](auto& c) {
    c._jsonConfiguration = &config;
    c._onSubscribeReferences = subs;
    c._notifier = notifier;
  });
  // The first tick makes the controller look for its file. With none there it logs one warning,
  // notifies nobody and keeps its data empty.
  Engine::Tick();
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
  EXPECT_TRUE(log.Contains("FilePath is not Found score.json"));
  EXPECT_TRUE(view.seen.empty());
  EXPECT_FALSE(controller->GetData().has_value());

  // Each value is both passed to the view and saved. The view therefore sees 5 and then 8, while
  // the file and the controller keep only the 8.
  source.OnReceiveData().Invoke(Score{5});
  source.OnReceiveData().Invoke(Score{8});
  EXPECT_EQ(view.seen, (std::vector<int>{5, 8}));
  auto file = dir / "score.json.json";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The newline and four spaces check the indentation as well as the value.
  EXPECT_NE(text.find("\n    \"points\": 8"), std::string::npos);
  EXPECT_EQ(controller->GetData()->points, 8);

  // Destroying the controller must take its handler off the source, which lives on and would
  // otherwise still hold it.
  engine::Object::DestroyImmediate(controller);
  EXPECT_FALSE(source.OnReceiveData().IsSet());

  // Earlier messages are dropped so that the next check can only match what the incomplete
  // controller logs.
  log.Clear();
  GameObject::Create("Incomplete")->AddComponent<JsonHandler::JsonController<Score>>();
  EXPECT_TRUE(log.Contains("missing some of its references", engine::LogType::Error));
}

TEST_F(ComponentsTest, JsonControllerOutlivedByItsSubscribersOrOutlivingItsNotifierIsSafe) {
  ScoreView view;
  Observer::DataSubscriber<Score> source;
  JsonHandler::JsonConfiguration config{"safe"};
  // Notifier, subscriber list and controller sit on separate objects here so that each can be
  // destroyed while the others live on.
  auto* notifierGo = GameObject::Create("Notifier");
  auto* notifier = notifierGo->AddConfiguredComponent<Notifier>([&](Notifier& n) { n.view = &view; });
  auto* subsGo = GameObject::Create("Subscribers");
  auto* subs = subsGo->AddConfiguredComponent<Subscribers>([&](Subscribers& s) { s.source = &source; });
  auto* controller = GameObject::Create("Controller")->AddConfiguredComponent<JsonHandler::JsonController<Score>>([&](auto& c) {
    c._jsonConfiguration = &config;
    c._onSubscribeReferences = subs;
    c._notifier = notifier;
  });
  Engine::Tick();
  engine::Object::DestroyImmediate(notifierGo);
  Engine::Tick();
  source.OnReceiveData().Invoke(Score{3});  // saved; nobody left to notify
  EXPECT_EQ(controller->GetData()->points, 3);
  // The view itself still exists. It stays empty because the notifier that led to it was destroyed
  // before the value arrived.
  EXPECT_TRUE(view.seen.empty());

  // With the list gone, the controller has no way back to the source to remove its handler, so
  // that handler is still attached when the controller is destroyed.
  engine::Object::DestroyImmediate(subsGo);
  Engine::Tick();
  engine::Object::DestroyImmediate(controller->gameObject());  // cannot reach its subscribers any more
  Engine::Tick();
  source.OnReceiveData().Invoke(Score{4});  // the handler left behind does nothing
  EXPECT_TRUE(view.seen.empty());
}
