// The start-up machinery at work, in a scene of its own loaded beside the world once it
// shows: a service is registered under a key and fetched through
// the locator; a boot group starts its members together, one of them slower than the
// 10-second time-out; the boot group's notification starts the world group, whose
// notification ends the start-up.

#include <cmath>
#include <string>

#include "apps/ombrel/App.h"
#include "apps/ombrel/scenes/GameFlow.h"
#include "framework/initializer/InitializerGroup.h"
#include "framework/servicelocator/GetService.h"
#include "framework/servicelocator/MonoServiceRegister.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {

using engine::Debug;
using engine::GameObject;

class Greeter : public engine::MonoBehaviour {
 public:
  std::string Greet() const { return "¡Hola! Bienvenido a Ombrel."; }
};

class GreeterRegister : public ServiceLocator::MonoServiceRegister<Greeter*> {};

class GreeterUser : public ServiceLocator::GetDataFromService<Greeter*> {
 protected:
  void Start() override {
    Greeter* greeter = GetService("greeter");
    Debug::Log("[Services] fetched \"greeter\" through the locator: " + greeter->Greet());
  }
};

// A start-up member whose work takes a while.
class DemoStep : public Initializer::MonoInitializer<> {
 public:
  double seconds = 0.0;
  int frames = 1;

 protected:
  engine::Task<> OnInitializeAsync() override {
    Debug::Log("[Init] " + name() + ": starting");
    if (seconds > 0) co_await engine::DelayMs(std::llround(seconds * 1000.0));
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    Debug::Log("[Init] " + name() + ": ready");
  }
};

DemoStep* Step(engine::Transform* root, const std::string& name, double seconds, int frames) {
  return GameObject::Create(name, root)->AddConfiguredComponent<DemoStep>([&](DemoStep& s) {
    s.seconds = seconds;
    s.frames = frames;
  });
}

void BuildStartupDemo(engine::Scene) {
  Debug::Log("[Start-up] the start-up machinery");
  GameObject* rootObject = GameObject::Create("Start-up demo");
  engine::Object::DontDestroyOnLoad(rootObject);
  engine::Transform* root = rootObject->transform();

  auto* services = GameObject::Create("Services", root);
  auto* greeter = services->AddComponent<Greeter>();
  services->AddConfiguredComponent<GreeterRegister>([&](GreeterRegister& r) {
    r._serviceIndex = "greeter";
    r._serviceToRegister = greeter;
  });
  Debug::Log("[Services] registered \"greeter\"");
  GameObject::Create("Greeting", root)->AddComponent<GreeterUser>();

  auto* config = Step(root, "Configuration", 0.0, 2);
  auto* profile = Step(root, "Player profile", 0.5, 0);
  auto* content = Step(root, "Content download", 10.5, 0);
  auto* boot = GameObject::Create("Boot group", root)->AddConfiguredComponent<Initializer::InitializeGroupOnAwake>(
      [&](Initializer::InitializeGroupOnAwake& g) {
        g._monoInitializers = {config, profile, content};
        g.OnNotify().Add([] { Debug::Log("[Init] Boot group notified"); });
      });

  auto* map = Step(root, "World map", 1.0, 0);
  auto* hud = Step(root, "HUD", 0.0, 2);
  GameObject::Create("World group", root)
      ->AddConfiguredComponent<Initializer::InitializeOnNotify>([&](Initializer::InitializeOnNotify& g) {
        g._monoInitializers = {map, hud};
        g._mainGroup = boot;
        g.OnNotify().Add([] {
          Debug::Log("[Init] World group notified: start-up complete");
          ombrel::app::RaiseCue(ombrel::app::kStartupComplete);
        });
      });
}

const bool registered = ombrel::app::AddStartStep(0, "start-up demo", [](ombrel::app::Context&) {
  // "Start" is the default start scene; features that open other scenes first may
  // lead to it later.
  engine::SceneRegistry::Register("Start", [](engine::Scene) { Debug::Log("[Start] the start scene is open"); });
  engine::SceneRegistry::Register("StartupDemo", BuildStartupDemo);
  // It belongs to the demo world only.
  ombrel::app::OnCue(ombrel::app::kWorldShown, [] {
    if (!ombrel::app::StoryWorld()) engine::SceneManager::LoadScene("StartupDemo", engine::LoadSceneMode::Additive);
  });
});

}  // namespace
