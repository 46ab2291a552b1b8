/*
 * Builds a ready-to-play encounter in the engine's global state and drives it by synthetic
 * touches. Options goes into Build, which creates the objects from the outside in (sounds,
 * encounter root, field, view, cat), runs one frame and returns a Scene of handles into what it
 * made. Player wraps that Scene: it turns world positions and view elements into screen points,
 * feeds them to Input and ticks the engine so that the game reacts. Since panel, input and objects
 * are global, callers reset the engine around each scene, and the handles are of no use after
 * that.
 */
#pragma once
// A whole bubble-encounter scene as the demo lays it out: the encounter object with its
// camera, play field (spawn parent, roof and walls fitted to the view, spike), touch
// pointer, view document and sounds, and one cat on the map that starts it. Shared by the
// tests and the benchmark.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/services/AudioManager.h"
#include "framework/ui/SafeArea.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/camera/Projection.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"
#include "story/encounter/BubbleEncounterUI.h"
#include "story/encounter/BubbleWildEncounter.h"
#include "story/encounter/Creature.h"
#include "story/encounter/Spike.h"

namespace EncounterRig {

// Layer numbers, not masks: the pointer in Build needs them shifted, so 8 becomes 1 << 8 = 256 and
// 10 becomes 1 << 10 = 1024.
inline constexpr int kBubbleLayer = 8;
inline constexpr int kSurfaceLayer = 10;

inline std::string AssetPath(const std::string& rel) { return std::string(OMBREL_SOURCE_DIR) + "/assets/" + rel; }

// Reads the file in binary so that the text reaches Parse unchanged. A file that cannot be opened
// is not caught here: the stream stays empty and Parse gets an empty text. The relative path goes
// along as the second argument.
inline std::shared_ptr<const engine::ObjectTemplate> LoadTemplate(const std::string& rel) {
  std::ifstream in(AssetPath(rel), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return std::make_shared<engine::ObjectTemplate>(engine::ObjectTemplate::Parse(s.str(), rel));
}

inline std::shared_ptr<WildEncounters::BubbleWildEncounterStats> LoadStats(const std::string& name) {
  return WildEncounters::LoadBubbleStats(AssetPath("remote/encounter/stats_" + name + ".json"));
}

// Makes a new clip on each call, so two clips of one name are different objects. Compare them by
// name, as the sound test does, and not by pointer.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->length = 1.0f;
  return c;
}

struct Options {
  // Handed to the encounter as shared pointers. A test that keeps its own pointer can therefore
  // change a record after Build and the running scene sees the change.
  std::vector<std::shared_ptr<WildEncounters::BubbleWildEncounterStats>> stats;
  bool withAnimator = true;
  bool withDocument = true;
  bool withSpike = true;
  // Moves the encounter root. Camera, field and spawner are placed locally below it, so they shift
  // with it and keep their distances; the cat is a separate root object with its own position.
  glm::vec3 encounterPosition{0.0f};
  glm::vec3 catPosition{0.0f};
  float pointerSpeed = 60.0f;  // the pointer keeps up with the finger
};

// Plain handles to what Build made. The raw pointers do not own their objects, so copying a Scene
// copies no objects and an engine reset leaves them dangling. Parts switched off in Options stay
// null: spike, document and catAnimator.
struct Scene {
  engine::GameObject* encounterObject = nullptr;
  WildEncounters::BubbleWildEncounter* encounter = nullptr;
  WildEncounters::WildEncounterAudio* audio = nullptr;
  engine::Camera* camera = nullptr;
  engine::Transform* spawnParent = nullptr;
  engine::GameObject* components = nullptr;
  WildEncounters::SpikeController* spike = nullptr;
  WildEncounters::SpikePatternRuntimeAdapter* adapter = nullptr;
  WildEncounters::TouchPointer* pointer = nullptr;
  engine::UIDocument* document = nullptr;
  Audios::AudioManager* audioManager = nullptr;
  std::shared_ptr<engine::AudioSource> sfx, musicA, musicB;
  std::vector<engine::ParticleSystem*> bubbleEffects, bombEffects;
  engine::GameObject* cat = nullptr;
  WildEncounters::WildEncounterActivator* activator = nullptr;
  MoveEncounterOnPerspective* catModel = nullptr;
  engine::Animator* catAnimator = nullptr;
  engine::DecalProjector* decal = nullptr;

  engine::UIElements::VisualElement* E(const std::string& name) const {
    return document ? document->rootVisualElement()->Q(name) : nullptr;
  }
  std::string Text(const std::string& name) const {
    auto* l = document ? document->rootVisualElement()->Q<engine::UIElements::Label>(name) : nullptr;
    return l ? l->text() : "<none>";
  }
  // Walks from the element up to the root, since one ancestor with display None hides everything
  // below it. An element whose display was never set counts as shown; one that does not exist
  // skips the loop and gives false on the last line.
  bool Shown(const std::string& name) const {
    for (auto* e = E(name); e; e = e->parent())
      if (e->style().display == engine::UIElements::DisplayStyle::None) return false;
    return E(name) != nullptr;
  }
};

// A chain of three states on one layer: the trigger "onStart" leads from MapIdle to Encounter,
// "onEnd" leads on to Exit, and Exit raises the event ExitAnimEnd. Triggers and target states are
// matched by text, so renaming a state means changing the transition that points to it too.
inline engine::AnimatorControllerDefinition CatController() {
  using namespace engine;
  AnimatorControllerDefinition c;
  AnimatorLayerDefinition layer;
  AnimatorStateDefinition idle{"MapIdle", 1.0f, {std::make_shared<TransitionOnTrigger>("onStart", "Encounter")}};
  AnimatorStateDefinition play{"Encounter", 1.0f, {std::make_shared<TransitionOnTrigger>("onEnd", "Exit")}};
  AnimatorStateDefinition exit{"Exit", 1.5f, {std::make_shared<AnimationEventAt>("ExitAnimEnd", 1.0f)}};
  layer.states = {idle, play, exit};
  c.layers.push_back(layer);
  return c;
}

// Creates each object before the component that refers to it, because the configuring lambdas copy
// the pointers as they stand at that moment. Moving the encounter above the spike or the document,
// for example, would hand it a null.
inline Scene Build(Options o) {
  using namespace engine;
  using namespace WildEncounters;
  Scene s;
  // The panel size has to agree with two other places: the camera's aspect of 1080 / 1920 and the
  // 1920 in TapElement. At scale 1 a panel unit is one screen pixel. The registrations below come
  // before the document and the templates are loaded.
  UIElements::UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  OmbrelUI::SafeArea::RegisterFactory();
  RegisterEncounterTemplateBuilders();
  Input::EnsureHooks();

  // Sounds.
  auto* am = GameObject::Create("AudioManager");
  // Two music sources, so that one track can fade out while the next one fades in. The Scene keeps
  // them, along with the effects source, to let tests look at what was played.
  s.musicA = std::make_shared<AudioSource>("MusicA");
  s.musicB = std::make_shared<AudioSource>("MusicB");
  s.sfx = std::make_shared<AudioSource>("SFX");
  s.audioManager = am->AddConfiguredComponent<Audios::AudioManager>([&](Audios::AudioManager& m) {
    m._musicSource = {s.musicA, s.musicB};
    m._SFXSoruce = s.sfx;
    m._defaultMusic = Clip("music_world");
  });

  // The encounter object and its camera.
  auto* root = GameObject::Create("BubbleEncounter");
  root->transform()->SetPosition(o.encounterPosition);
  // This layer is the one bit in the pointer's _mask. If the two differ, the finger's ray finds no
  // surface.
  root->SetLayer(kSurfaceLayer);
  auto* camObj = GameObject::Create("EncounterCamera", root->transform());
  camObj->SetTag("MainCamera");
  // Ten units in front of the plane z = 0, where spawner and field lie. With a 60 degree view the
  // visible half height there is 10 * tan(30) = 5.77 and the half width 5.77 * 1080 / 1920 = 3.25.
  camObj->transform()->SetLocalPosition({0, 0, -10});
  s.camera = camObj->AddConfiguredComponent<Camera>([](Camera& c) {
    c.fieldOfView = 60;
    c.aspect = 1080.0f / 1920.0f;
  });
  // The surface the finger's ray lands on, just behind the play field; also the tap target.
  root->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) {
    b.size = {8, 12, 0.1f};
    b.center = {0, 0, 0.5f};
  });

  s.components = GameObject::Create("Components", root->transform());
  auto* spawn = GameObject::Create("Spawner", s.components->transform());
  spawn->transform()->SetLocalPosition({0, -3, 0});
  s.spawnParent = spawn->transform();
  auto box = [&](const char* name, glm::vec3 size, int layer) {
    auto* go = GameObject::Create(name, s.components->transform());
    go->SetLayer(layer);
    return go->AddConfiguredComponent<BoxCollider>([&](BoxCollider& b) { b.size = size; });
  };
  // Eight units wide against a view of about 6.5, and walls 14 high against about 11.5, so the
  // boxes overlap at the corners. The roof shares Bubble::PopLayer with the spike, while the walls
  // stay on layer 0. Positions are left at the origin here, as the adapter places the boxes.
  auto* roof = box("Roof", {8, 0.5f, 2}, Bubble::PopLayer);
  auto* wallL = box("WallLeft", {0.5f, 14, 2}, 0);
  auto* wallR = box("WallRight", {0.5f, 14, 2}, 0);
  auto* adapterObj = GameObject::Create("FieldBounds", s.components->transform());
  s.adapter = adapterObj->AddConfiguredComponent<SpikePatternRuntimeAdapter>([&](SpikePatternRuntimeAdapter& a) {
    a.roof = roof;
    a.wallLeft = wallL;
    a.wallRight = wallR;
    a.referenceCamera = s.camera;
    a.rootReference = root->transform();
    a.zReference = spawn->transform();
  });
  // Called by hand so that roof and walls are in place, and the corners known, before anything
  // else is built. It needs the camera and the references set just above.
  s.adapter->CalculateFrustumBounds();

  if (o.withSpike) {
    auto* spikeObj = GameObject::Create("SpikeController", s.components->transform());
    // The controller and the body it moves are separate objects: the collider sits on the child,
    // which travels along the waypoints while the controller's object stays put.
    auto* spikeBody = GameObject::Create("Spike", spikeObj->transform());
    spikeBody->SetLayer(Bubble::PopLayer);
    spikeBody->AddConfiguredComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.3f; });
    s.spike = spikeObj->AddConfiguredComponent<SpikeController>([&](SpikeController& c) { c.Spike = spikeBody->transform(); });
  }

  auto* pointerObj = GameObject::Create("TouchPointer", s.components->transform());
  s.pointer = pointerObj->AddConfiguredComponent<TouchPointer>([&](TouchPointer& p) {
    p._cam = s.camera;
    p._mask = 1 << kSurfaceLayer;
    p.bubbleLayer = 1 << kBubbleLayer;
    p.moveSpeed = o.pointerSpeed;
    // The surface box is centred at 0.5 and is 0.1 thick, so its front face lies 0.45 behind the
    // plane of the objects. A radius of 0.5 just bridges that gap; with 0.4 the sphere would fall
    // short of the plane.
    p.sphereCastRadius = 0.5f;  // reaches from the surface to the plane the objects float in
  });

  for (int i = 0; i < 3; ++i) {
    s.bubbleEffects.push_back(GameObject::Create("BubblePop" + std::to_string(i))->AddComponent<ParticleSystem>());
    s.bombEffects.push_back(GameObject::Create("BombPop" + std::to_string(i))->AddComponent<ParticleSystem>());
  }

  if (o.withDocument) {
    auto asset = UIElements::VisualTreeAsset::LoadFromFile(AssetPath("ui/Encounter/Encounter.uxml"));
    s.document = GameObject::Create("EncounterView")->AddConfiguredComponent<UIDocument>([&](UIDocument& d) {
      d.visualTreeAsset = asset;
    });
  }

  s.encounterObject = root;
  // Spike and document may be null at this point, depending on Options. The whole stats list is
  // passed on, and BeginEncounterFrom is later given a difficulty level.
  s.encounter = root->AddConfiguredComponent<BubbleWildEncounter>([&](BubbleWildEncounter& e) {
    e.bubbleTemplate = LoadTemplate("remote/encounter/bubble.json");
    e.bombTemplate = LoadTemplate("remote/encounter/bomb.json");
    e.componentsParent = s.components;
    e.spawnerTransform = spawn->transform();
    e.spawnLimits = {2.5f, 1.0f};
    for (auto* fx : s.bubbleEffects) e.bubblePopParticles.emplace_back(fx);
    for (auto* fx : s.bombEffects) e.bombPopParticles.emplace_back(fx);
    e.spikeController = s.spike;
    e.cam = s.camera;
    e.viewDocument = s.document;
    e.stats = o.stats;
  });
  s.audio = root->AddConfiguredComponent<WildEncounterAudio>([](WildEncounterAudio& a) {
    // The clip names are what the sound test counts by. The two cat clips have different names, so
    // the number of calls is the sum of both.
    a._bubblePopSound = {Clip("sfx_bubble_pop"), 1.1f, 0.8f};
    a._bombPopSound = {Clip("sfx_bomb_pop"), 0.9f, 1.0f};
    a._music = {Clip("music_encounter"), 1.0f, 0.7f};
    a._catSounds = {{Clip("cat_meow_1"), 1, 0.9f}, {Clip("cat_meow_2"), 1.05f, 0.9f}};
  });

  // The cat on the map.
  s.cat = GameObject::Create("Cat");
  s.cat->transform()->SetPosition(o.catPosition);
  s.cat->AddConfiguredComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.6f; });
  auto* model = GameObject::Create("CatModel", s.cat->transform());
  auto* decalObj = GameObject::Create("Decal", model->transform());
  s.decal = decalObj->AddComponent<DecalProjector>();
  auto* body = GameObject::Create("Body", model->transform());
  body->AddConfiguredComponent<MeshRenderer>([](MeshRenderer& r) {
    r.sharedMaterial = std::make_shared<Material>(Shader::Register("Cat/Body"));
  });
  if (o.withAnimator) {
    s.catAnimator = model->AddComponent<Animator>();
    s.catAnimator->SetController(CatController());
  }
  s.catModel = model->AddConfiguredComponent<MoveEncounterOnPerspective>([&](MoveEncounterOnPerspective& m) {
    m.decalProyect = decalObj->transform();
    m.endPosition = {0, -4, -3};
    m.endRotation = {0, 180, 0};
    m.starScale = glm::vec3(1.0f);
    m.endScale = glm::vec3(1.5f);
  });
  // Comes last because it ties the cat to both the encounter and the moving model, which must
  // exist by now.
  s.activator = s.cat->AddConfiguredComponent<WildEncounterActivator>([&](WildEncounterActivator& a) {
    a.difficulty = EWildEncounterDifficultyLevel::Normal;
    a._bubbleWildEncounter = s.encounter;
    a._moveEncounterOnPerspective = s.catModel;
  });
  // One frame runs before the scene is handed out, so callers begin with objects that have been
  // through an engine tick rather than freshly created ones.
  Engine::Tick(1.0 / 60.0);
  return s;
}

// The scripted player: it touches the screen and reads what the game shows.
struct Player {
  // Held by reference: the Scene has to outlive the Player, so keep it in a named variable and do
  // not pass the result of Build directly.
  Scene& s;
  double dt = 1.0 / 60.0;

  glm::vec2 ScreenOf(glm::vec3 world) const {
    glm::vec3 p = engine::WorldToScreenPoint(*s.camera, world);
    return {p.x, p.y};
  }
  void Frame() { engine::Engine::Tick(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Rounds to the nearest whole frame: 2.5 s at 1/60 gives 150. Without the added 0.5, a quotient
  // that lands just under 150 would be cut to 149.
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / dt + 0.5)); }
  // A frame runs after the press and another after the release, so the game sees them as two
  // separate events. Each tap thus costs two frames of game time.
  void Tap(glm::vec2 p) {
    engine::Input::FeedTouchDown(0, p);
    Frame();
    engine::Input::FeedTouchUp(0, p);
    Frame();
  }
  void TapWorld(glm::vec3 w) { Tap(ScreenOf(w)); }
  // Taps the element's centre as laid out on the screen (panel y runs from the top).
  void TapElement(const std::string& name) {
    // Bounds are only current after a layout pass, and a panel may have just been shown or hidden.
    // An unknown name returns without a touch and without running a frame.
    engine::UIElements::UIRuntime::MainPanel().Update();
    auto* e = s.E(name);
    if (!e) return;
    auto r = e->worldBound();
    // Screen y runs from the bottom, hence the flip: an element at y 100 with height 200 has its
    // centre at 200 from the top, which is 1720 on the screen.
    Tap({r.x + r.width / 2, 1920.0f - (r.y + r.height / 2)});
  }
  // Bubbles and bombs on screen now.
  std::vector<WildEncounters::Bubble*> Visible(bool bombs) const {
    // Bubbles and bombs share the type Bubble, so the object's name decides: with bombs true,
    // names containing "Bomb" are kept, otherwise the rest.
    std::vector<WildEncounters::Bubble*> out;
    for (auto* b : engine::Object::FindObjectsOfType<WildEncounters::Bubble>())
      if ((b->gameObject()->name().find("Bomb") != std::string::npos) == bombs) out.push_back(b);
    return out;
  }
  // Finger down away from the target, a slide past the threshold, then onto the object
  // and along with it until it is gone (or a second has passed).
  bool SwipeOnto(WildEncounters::Bubble* target) {
    // The Ref can be tested after the object is destroyed, which the raw target pointer cannot.
    // From here on the loop goes through go alone.
    engine::Ref<engine::GameObject> go(target->gameObject());
    glm::vec2 start = ScreenOf(target->transform()->position()) + glm::vec2(-40, 0);
    engine::Input::FeedTouchDown(0, start);
    Frame();
    engine::Input::FeedTouchMove(0, start + glm::vec2(15, 0));
    Frame();
    bool gone = false;
    for (int i = 0; i < 60 && !gone; ++i) {
      // The aim is taken afresh each frame because the object keeps moving. The one pixel to
      // either side makes successive moves differ even when the object stands still.
      glm::vec2 at = ScreenOf(go->transform()->position()) + glm::vec2(i % 2 ? 1.0f : -1.0f, 0);
      engine::Input::FeedTouchMove(0, at);
      Frame();
      // Either ending counts: the object destroyed, or only switched off. The loop stops at once,
      // so the next pass does not read the position of a destroyed object.
      gone = !go || !go->activeInHierarchy();
    }
    // The finger is lifted on every path, or the touch would carry over into the next gesture.
    // With the object destroyed there is no position left, so the world origin stands in.
    engine::Input::FeedTouchUp(0, ScreenOf(go ? go->transform()->position() : glm::vec3(0)));
    Frame();
    return gone;
  }
};

}  // namespace EncounterRig
