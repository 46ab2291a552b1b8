/*
 * Registers the world map scene and fills it from data records. A start step calls RegisterScene,
 * which hands the scene registry a function that creates one object with a WorldMapBuilder. Its
 * Start runs the Build coroutine: it loads the world record, then the catalogues, portals, quests,
 * dialogs and encounter assets that record names, and only then creates objects. Place builds the
 * map, cameras, avatar, screens and story steps, after which Build adds the shared encounter and
 * links it to the cats. Record and objects are kept in _record and _objects, and OnBuilt fires
 * last.
 */
#include "apps/ombrel/scenes/WorldMapScene.h"

#include <cmath>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "apps/ombrel/App.h"
#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"
#include "citymodel/landscape/AddressableLandscapeManager.h"
#include "citymodel/landscape/DetailInstancer.h"
#include "citymodel/landscape/OriginManager.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Addressables.h"
#include "platform/camera/Splines.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Markup.h"
#include "story/StoryContent.h"
#include "story/encounter/Bubble.h"
#include "story/encounter/BubbleEncounterUI.h"
#include "story/encounter/Spike.h"
#include "worldmap/MapPlayer.h"
#include "worldmap/MovementSpeedBoostFeedback.h"
#include "worldmap/PortalBillboard.h"

namespace WorldMapScene {

namespace {

using engine::Debug;
using engine::GameObject;
using engine::Ref;

constexpr const char* kLog = "[WorldMap] ";
// These are layer indexes, not masks. SetLayer takes an index as it stands, while a mask needs a
// shift: 10 becomes 1 << 10 = 1024 and 8 becomes 1 << 8 = 256.
constexpr int kEncounterSurfaceLayer = 10;
constexpr int kEncounterBubbleLayer = 8;

// The portal materials the model builder colours its portals with (the loaded catalogue).
std::shared_ptr<OmbrelMap::PortalEnergyTypeMaterialsSO>& PortalMaterials() {
  // Null until Build assigns it through the returned reference. There is one pointer for the whole
  // process, so a later build replaces the catalogue for models made afterwards, and the static
  // keeps the last one alive even when its builder is gone.
  static std::shared_ptr<OmbrelMap::PortalEnergyTypeMaterialsSO> materials;
  return materials;
}

// Turns about the vertical axis only, in degrees, so whatever is placed with a heading stays
// upright.
glm::quat Heading(float degrees) { return engine::Euler({0.0f, degrees, 0.0f}); }

// Makes a single triangle that touches two opposite corners of the box, so the recalculated bounds
// equal the full box. Size {2, 3, 0.2} at centre {0, 1.5, 0} gives (-1, 0, -0.1), (1, 3, 0.1) and
// (1, 0, -0.1).
std::shared_ptr<engine::Mesh> BoxMesh(glm::vec3 size, glm::vec3 centre) {
  auto mesh = std::make_shared<engine::Mesh>();
  glm::vec3 h = size * 0.5f;
  mesh->vertices = {centre - h, centre + h, centre + glm::vec3(h.x, -h.y, -h.z)};
  mesh->triangles = {0, 1, 2};
  mesh->RecalculateBounds();
  return mesh;
}


// The pose's position and heading are applied in world space after parenting, so a group that is
// itself moved or turned does not shift where a new marker lands.
engine::Transform* Marker(const Pose& pose, engine::Transform* parent) {
  auto* go = GameObject::Create(pose.name, parent);
  go->transform()->SetPosition(pose.position);
  go->transform()->SetRotation(Heading(pose.heading));
  return go->transform();
}

// The portal model: a standing panel turned to the camera, with the energy type's material
// (its "_isOff" fades on a claim) and its colour.
void BuildPortalModel(GameObject& go, const Json& params) {
  // Parameters may be left out: the panel is then 3 high and 2 wide, the same width and height as
  // the collider Place gives each portal.
  float height = params.value("height", 3.0f), width = params.value("width", 2.0f);
  auto* visual = GameObject::Create("Visual", go.transform());
  // Centring the box at half its height puts its foot at local y 0. With height 3 the centre is
  // 1.5 and the panel reaches from 0 to 3, so the portal's position is a point on the ground.
  visual->AddComponent<engine::MeshFilter>()->sharedMesh = BoxMesh({width, height, 0.2f}, {0, height * 0.5f, 0});
  auto* renderer = visual->AddComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::Material> material;
  // The catalogue's material is used only if the catalogue is loaded, the parameters name an
  // energy type and that name parses. Otherwise the material stays null and the fallback below
  // takes over.
  if (auto& catalogue = PortalMaterials(); catalogue && params.contains("energyType")) {
    if (auto type = OmbrelApi::ParseEnum<OmbrelMap::EEnergyType>(params["energyType"].get<std::string>()))
      material = catalogue->GetMaterial(*type);
  }
  // This also covers a catalogue that returns no material for the type. The fallback is a new
  // material for each model, with the fade value set explicitly to 0 so that it starts unfaded.
  if (!material) {
    material = std::make_shared<engine::Material>(engine::Shader::Register("Ombrel/Portal"));
    material->SetFloat(OmbrelMap::PortalVisualController::kIsOff, 0.0f);
  }
  renderer->sharedMaterial = material;
  visual->AddComponent<PortalLookAtCamera>();
}

// The claim effect: a burst of particles in the energy type's colour.
void BuildEnergyEffect(GameObject& go, const Json&) { go.AddComponent<engine::ParticleSystem>(); }

// The states form a one-way chain: the trigger "onStart" leads from MapIdle to Encounter and
// "onEnd" from Encounter to Exit. Exit has no transition out; it carries the "ExitAnimEnd" event
// instead. Triggers and event are matched by their text, so renaming one here means renaming it
// wherever it is fired or listened for.
engine::AnimatorControllerDefinition CatController() {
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

}  // namespace

// One event serves all builders and is created on first use, so code can subscribe before any
// builder exists. The builder that finished is passed as the argument.
engine::Event<WorldMapBuilder*>& WorldMapBuilder::OnBuilt() {
  static engine::Event<WorldMapBuilder*> built;
  return built;
}

// Searches in record order and returns the first step with that name, or null if there is none,
// which is also the answer until Build has filled the steps. The pointer refers into
// _objects.steps, so it lasts only as long as that vector is not resized.
const StepObjects* WorldMapBuilder::Step(const std::string& name) const {
  for (const auto& s : _objects.steps)
    if (s.step == name) return &s;
  return nullptr;
}

// Build suspends at its loads, so the world need not be there when Start returns. Code that needs
// the placed objects should wait for OnBuilt.
void WorldMapBuilder::Start() { StartCoroutine(Build()); }

// Creates a new top-level object in the builder's own scene on each call. It does not look up an
// existing one, so calling it twice with one name gives two objects.
GameObject* WorldMapBuilder::Root(const std::string& name) const { return GameObject::Create(name, gameObject()->scene()); }

// The key is taken by value because the coroutine can outlive the caller's argument while it is
// suspended. A failed load becomes an exception naming the key, which Build turns into its error
// text.
engine::Task<Json> WorldMapBuilder::LoadRecord(std::string key) {
  auto handle = engine::Addressables::LoadAssetAsync<Json>(key);
  co_await handle;
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    // This general reason stands when the handle carries no exception. Otherwise the stored
    // exception is rethrown just to read its message.
    std::string why = "cannot be loaded";
    if (auto e = handle.OperationException()) try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        why = x.what();
      }
    // The message has already been copied into a string, so the handle can be released before the
    // throw. Both ways out of this method release it.
    engine::Addressables::Release(handle);
    throw std::runtime_error("the record '" + key + "' " + why);
  }
  // The record is held in a local object before the handle is released, so the returned value does
  // not depend on the asset staying loaded.
  Json j = handle.Result();
  engine::Addressables::Release(handle);
  co_return j;
}

// All loading comes before the first object is created, so a missing record or template stops the
// build with nothing half placed. Any std::exception ends in the handler at the bottom: the text
// goes to _error and the log, _built is not set and OnBuilt is not raised.
engine::Task<void> WorldMapBuilder::Build() {
  try {
    // Each load is kept in a named task: a temporary awaited inside a larger expression is
    // not safe with this compiler.
    auto world = LoadRecord(kWorldRecord);
    // This must be the first load, since the keys of all the others come from the world record.
    _record = ReadWorldRecord(co_await world);
    const auto keys = _record.catalogues;
    engine::Resources::SetDirectory((assets / "ui" / _record.ui.resources).string());
    auto& c = _objects.catalogues;
    // The order of this list is a contract with the reads below, which pick results by index: the
    // fourth key, energyColors, arrives as catalogues[3]. A key inserted in the middle shifts
    // every later index, so add new ones at the end or renumber the reads.
    std::vector<std::string> catalogueKeys{keys.portalMaterials, keys.portalModels, keys.energyEffects, keys.energyColors,
                                           keys.energyIcons, keys.portalDefaultImages, keys.skillsInfo, keys.energyColorData};
    std::vector<Json> catalogues;
    for (const auto& key : catalogueKeys) {
      auto load = LoadRecord(key);
      catalogues.push_back(co_await load);
    }
    c.portalMaterials = ReadPortalMaterials(catalogues[0]);
    c.portalModels = ReadPortalModels(catalogues[1]);
    c.energyEffects = ReadEnergyEffects(catalogues[2]);
    c.energyColors = ReadEnergyColors(catalogues[3]);
    c.energyIcons = ReadEnergyIcons(catalogues[4]);
    c.portalDefaultImages = ReadPortalDefaultImages(catalogues[5]);
    c.skillsInfo = ReadSkillsInfo(catalogues[6]);
    c.energyColorData = ReadEnergyColorData(catalogues[7]);
    // BuildPortalModel is a plain function that gets only an object and its parameters, so it
    // reaches the catalogue through this shared pointer. It has to be set before Place creates the
    // portals; a model built earlier would get the fallback material.
    PortalMaterials() = c.portalMaterials;

    std::vector<Json> portals;
    for (const auto& step : _record.steps) {
      // A step without a portal still gets an empty entry, so that portals[i] always belongs to
      // step i. With records for steps 0 and 2 only, the list is {record, null, record}; without
      // the null, step 2 would read past the end.
      if (step.portalRecord.empty()) {
        portals.emplace_back();
        continue;
      }
      auto load = LoadRecord(step.portalRecord);
      portals.push_back(co_await load);
    }

    // Quests, talks and encounter settings.
    _objects.steps.resize(_record.steps.size());
    for (std::size_t i = 0; i < _record.steps.size(); ++i) {
      const auto& r = _record.steps[i];
      auto& s = _objects.steps[i];
      s.step = r.step;
      // An empty quest key means the step has no quest, and s.quest is left as it was created.
      if (!r.quest.empty()) {
        auto quest = StoryContent::LoadLocalQuestAsync(r.quest);
        s.quest = co_await quest;
      }
      // Graphs are awaited one at a time and appended, so the dialogs keep the order of the
      // record.
      for (const auto& key : r.character.dialogs) {
        auto graph = StoryContent::LoadDialogGraphAsync(key);
        auto loaded = co_await graph;
        s.firstDialogs.push_back(loaded.graph);
      }
      for (const auto& key : r.closingDialogs) {
        auto graph = StoryContent::LoadDialogGraphAsync(key);
        auto loaded = co_await graph;
        s.closingDialogs.push_back(loaded.graph);
      }
    }
    std::vector<std::shared_ptr<WildEncounters::BubbleWildEncounterStats>> stats;
    for (const auto& key : _record.encounter.stats) {
      auto load = LoadRecord(key);
      Json record = co_await load;
      stats.push_back(std::make_shared<WildEncounters::BubbleWildEncounterStats>(WildEncounters::ParseBubbleStats(record)));
    }
    // Sounds are optional only in the sense that the key may be empty; the encounter then gets no
    // audio component. A key that is given but fails to load ends the whole build.
    std::optional<EncounterSounds> sounds;
    if (!_record.encounter.sounds.empty()) {
      auto load = LoadRecord(_record.encounter.sounds);
      Json record = co_await load;
      sounds = ReadEncounterSounds(record);
    }
    // Both requests are made before either is awaited, so the second does not have to wait for the
    // first to finish.
    auto bubble = engine::Addressables::LoadAssetAsync<engine::TemplateAsset>(_record.encounter.bubble);
    auto bomb = engine::Addressables::LoadAssetAsync<engine::TemplateAsset>(_record.encounter.bomb);
    co_await bubble;
    co_await bomb;
    if (bubble.Status() != engine::AsyncOperationStatus::Succeeded || bomb.Status() != engine::AsyncOperationStatus::Succeeded)
      throw std::runtime_error("the encounter's bubble and bomb templates cannot be loaded");
    // The results are taken out before the handles are released, because the encounter is
    // configured with them much further down.
    auto bubbleTemplate = bubble.Result(), bombTemplate = bomb.Result();
    engine::Addressables::Release(bubble);
    engine::Addressables::Release(bomb);

    // Runs to its end without suspending. It must come before the loop that links the encounter,
    // since it creates the cat activators that loop visits.
    Place(portals);

    // The encounter object, shared by every cat.
    auto* root = Root(_record.encounter.name);
    root->SetLayer(kEncounterSurfaceLayer);
    auto* camObj = GameObject::Create("EncounterCamera", root->transform());
    camObj->transform()->SetLocalPosition({0, 0, -10});
    // The aspect is fixed at 1080 / 1920 = 0.5625, an upright picture, and does not follow the
    // window. The camera's local z of -10 sets it back from the plane where the encounter's pieces
    // are placed.
    auto* encounterCam = camObj->AddConfiguredComponent<engine::Camera>([](engine::Camera& cam) {
      cam.fieldOfView = 60;
      cam.aspect = 1080.0f / 1920.0f;
    });
    // A thin plate just behind the root's own plane: centre 0.5 and depth 0.1 put it between z
    // 0.45 and 0.55. It sits on the root's layer, the one the touch pointer's _mask selects.
    root->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.size = {8, 12, 0.1f};
      b.center = {0, 0, 0.5f};
    });
    auto* components = GameObject::Create("Components", root->transform());
    auto* spawn = GameObject::Create("Spawner", components->transform());
    spawn->transform()->SetLocalPosition({0, -3, 0});
    // The inner callback captures size by reference, as other callbacks here do with locals. That
    // works only because the callback has run by the time AddConfiguredComponent returns; it must
    // not be stored for later.
    auto box = [&](const char* name, glm::vec3 size, int layer) {
      auto* go = GameObject::Create(name, components->transform());
      go->SetLayer(layer);
      return go->AddConfiguredComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
    };
    // Roof and walls get a size here but no position. They are handed to the adapter together with
    // the camera and the reference transforms.
    auto* roof = box("Roof", {8, 0.5f, 2}, WildEncounters::Bubble::PopLayer);
    auto* wallL = box("WallLeft", {0.5f, 14, 2}, 0);
    auto* wallR = box("WallRight", {0.5f, 14, 2}, 0);
    auto* adapter = GameObject::Create("FieldBounds", components->transform())
                        ->AddConfiguredComponent<WildEncounters::SpikePatternRuntimeAdapter>([&](WildEncounters::SpikePatternRuntimeAdapter& a) {
                          a.roof = roof;
                          a.wallLeft = wallL;
                          a.wallRight = wallR;
                          a.referenceCamera = encounterCam;
                          a.rootReference = root->transform();
                          a.zReference = spawn->transform();
                        });
    // Called only after the adapter has its boxes, camera and references, all of which are set in
    // its callback above.
    adapter->CalculateFrustumBounds();
    // The controller sits on the outer object and the collider on the child, which is passed to it
    // as Spike. The child shares the roof's layer, PopLayer.
    auto* spikeObj = GameObject::Create("SpikeController", components->transform());
    auto* spikeBody = GameObject::Create("Spike", spikeObj->transform());
    spikeBody->SetLayer(WildEncounters::Bubble::PopLayer);
    spikeBody->AddConfiguredComponent<engine::SphereCollider>([](engine::SphereCollider& s) { s.radius = 0.3f; });
    auto* spike = spikeObj->AddConfiguredComponent<WildEncounters::SpikeController>(
        [&](WildEncounters::SpikeController& s) { s.Spike = spikeBody->transform(); });
    GameObject::Create("TouchPointer", components->transform())
        ->AddConfiguredComponent<WildEncounters::TouchPointer>([&](WildEncounters::TouchPointer& p) {
          p._cam = encounterCam;
          // 1 << 10 = 1024 picks the layer of the encounter root and its plate; 1 << 8 = 256 on
          // the next line picks the bubble layer. If one of the constants changes, objects on that
          // layer have to change with it.
          p._mask = 1 << kEncounterSurfaceLayer;
          p.bubbleLayer = 1 << kEncounterBubbleLayer;
          p.moveSpeed = 60.0f;
          p.sphereCastRadius = 0.5f;
        });
    // Three effects of each kind, parented to the root and not to Components, so switching
    // Components off leaves them untouched.
    std::vector<engine::ParticleSystem*> bubbleFx, bombFx;
    for (int i = 0; i < 3; ++i) {
      bubbleFx.push_back(GameObject::Create(fmt::format("BubblePop{}", i), root->transform())->AddComponent<engine::ParticleSystem>());
      bombFx.push_back(GameObject::Create(fmt::format("BombPop{}", i), root->transform())->AddComponent<engine::ParticleSystem>());
    }
    auto ui = assets / "ui";
    auto* view = Root("EncounterView")->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
      d.visualTreeAsset = engine::UIElements::VisualTreeAsset::LoadFromFile((ui / _record.ui.encounter).string());
      // The highest sorting order used here, which puts the encounter over everything else. The
      // others are radar 25, HUD 30, feedback 31, portal card 35, quests 40, cats 41 and dialog
      // 50, so a new screen needs a number that fits this ladder.
      d.sortingOrder = 60;
    });
    _objects.encounterView = view;
    _objects.encounter = root->AddConfiguredComponent<WildEncounters::BubbleWildEncounter>([&](WildEncounters::BubbleWildEncounter& e) {
      e.bubbleTemplate = bubbleTemplate;
      e.bombTemplate = bombTemplate;
      e.componentsParent = components;
      e.spawnerTransform = spawn->transform();
      e.spawnLimits = {2.5f, 1.0f};
      for (auto* fx : bubbleFx) e.bubblePopParticles.emplace_back(fx);
      for (auto* fx : bombFx) e.bombPopParticles.emplace_back(fx);
      e.spikeController = spike;
      e.cam = encounterCam;
      e.viewDocument = view;
      e.stats = stats;
    });
    if (sounds)
      root->AddConfiguredComponent<WildEncounters::WildEncounterAudio>([&](WildEncounters::WildEncounterAudio& a) {
        a._bubblePopSound = sounds->bubblePop;
        a._bombPopSound = sounds->bombPop;
        a._music = sounds->music;
        a._catSounds = sounds->cats;
      });
    // The activators were created in Place, before the encounter existed, so the link is made
    // here. All of them point to the same encounter object.
    for (std::size_t i = 0; i < _record.steps.size(); ++i)
      if (auto* a = _objects.steps[i].catActivator.Get()) a->_bubbleWildEncounter = _objects.encounter;

    // The effects catalogue is handed over only if a handler exists at this moment; one created
    // later is not given it by this code.
    if (auto* effects = OmbrelUI::VFXHandler::Instance()) effects->_vfxEnergyTypesSO = c.energyEffects;
    // Set before the event is raised, so a listener that asks the builder already finds it built.
    _built = true;
    Debug::Log(fmt::format("{}the world is placed: {} portals, {} characters, {} cats", kLog, _record.steps.size() - 1,
                           _record.steps.size(), _record.steps.size()));
    OnBuilt().Invoke(this);
  } catch (const std::exception& e) {
    _error = e.what();
    Debug::LogError(std::string(kLog) + "the world cannot be built: " + _error);
  }
}

// Expects the loaded record, the catalogues, the resized steps with their dialogs, and a portals
// list with one entry per step. The order inside matters, because later objects take pointers to
// earlier ones: screens before the HUD, dialog runner before the characters, avatar and camera
// before the radar.
void WorldMapBuilder::Place(const std::vector<Json>& portals) {
  auto ui = assets / "ui";
  auto load = [&](const std::string& rel) { return engine::UIElements::VisualTreeAsset::LoadFromFile((ui / rel).string()); };
  const auto& t = _record.tiles;

  // The map root and the terrain tiles streaming around the camera.
  auto* mapRoot = Root("Map");
  // The tile size goes to Data here and to the streamer below from the same record field, so the
  // two cannot disagree. The landscape layer is likewise reused for the ground mask and the
  // avatar's walkable mask.
  mapRoot->AddConfiguredComponent<Metrofab::Data>([&](Metrofab::Data& d) { d.terrainSize = static_cast<Metrofab::TERRAIN_SIZE>(t.tileSize); });
  mapRoot->AddComponent<Metrofab::Map>();
  mapRoot->AddConfiguredComponent<Metrofab::LayerManager>([&](Metrofab::LayerManager& l) { l.layerLandscape = t.layer; });
  if (!engine::Shader::Find(Metrofab::DetailInstancer::ShaderName)) engine::Shader::Register(Metrofab::DetailInstancer::ShaderName);
  _objects.mapRoot = mapRoot;
  std::vector<std::string> tiles;
  // Only tiles whose scenes are registered are offered to the streamer, so gaps in the grid are
  // allowed. If none is left, the build goes on with a warning and no ground to stream.
  for (const auto& name : t.SceneNames())
    if (engine::SceneRegistry::Contains(name)) tiles.push_back(name);
  if (tiles.empty()) Debug::LogWarning(std::string(kLog) + "no terrain tile of '" + t.startScene + "' is registered");
  auto* streamer = Root("Landscape Streamer");
  streamer->AddConfiguredComponent<Metrofab::OriginManager>([&](Metrofab::OriginManager& o) { o.threshold = t.originThreshold; });
  streamer->AddConfiguredComponent<Metrofab::AddressableLandscapeManager>([&](Metrofab::AddressableLandscapeManager& m) {
    m.sceneStreaming = true;
    m.startScene = t.startScene;
    m.terrainSize = t.tileSize;
    m.range = t.range;
    m.refreshRate = 1.0f;
    m.autoClean = 4.0f;
    m.availableScenes = tiles;
  });
  _objects.streamer = streamer;

  // The demo extract's generated buildings, seated on the terrain as it streams in.
  if (const auto& b = _record.buildings) {
    // The buildings are optional twice over: the record may not mention them, and the folder under
    // the persistent data path may lack buildings.glb. In both cases _objects.buildings stays
    // unset, so users of it must check; only the second case logs a warning.
    std::filesystem::path folder = engine::Paths::PersistentDataPath() / b->folder;
    if (std::filesystem::is_regular_file(folder / "buildings.glb")) {
      auto* go = Root("Generated buildings");
      go->transform()->SetPosition(b->mapOrigin);
      _objects.buildings = go->AddConfiguredComponent<OmbrelMap::GeneratedBuildings>([&](OmbrelMap::GeneratedBuildings& g) {
        g.directory = folder;
        g.mapOrigin = b->mapOrigin;
        g.groundMask = 1 << t.layer;
      });
    } else {
      Debug::LogWarning(std::string(kLog) + "no generated buildings in " + folder.string());
    }
  }

  // The main camera with its brain, the avatar, the orbit and focus cameras.
  auto* camGo = Root("Main Camera");
  camGo->SetTag("MainCamera");
  // Starts 12 above and 16 behind the avatar, with "behind" turned by its heading. For an avatar
  // at the origin, heading 0 gives (0, 12, -16) and heading 90 gives (-16, 12, 0).
  camGo->transform()->SetPosition(_record.avatar.position + Heading(_record.avatar.heading) * glm::vec3(0, 12, -16));
  auto* camera = camGo->AddConfiguredComponent<engine::Camera>([](engine::Camera& c) { c.farClipPlane = 2000.0f; });
  camGo->AddComponent<engine::CameraBrain>()->defaultBlend = {engine::CameraBlendStyle::Linear, 1.0f};
  _objects.mainCamera = camera;

  auto* avatarGo = Root(_record.avatar.name);
  avatarGo->SetLayer(OmbrelMap::kPlayerLayer);
  // The avatar starts 0.1 above the recorded position, while the camera and its pivot use the
  // position unchanged.
  avatarGo->transform()->SetPosition(_record.avatar.position + glm::vec3(0, 0.1f, 0));
  avatarGo->transform()->SetRotation(Heading(_record.avatar.heading));
  auto* visual = GameObject::Create("Visual", avatarGo->transform());
  visual->AddComponent<engine::Animator>();
  visual->AddComponent<OmbrelMap::MapPlayer>();
  avatarGo->AddConfiguredComponent<engine::CharacterController>([](engine::CharacterController& c) {
    c.center = {0, 1, 0};
    c.stepOffset = 0.6f;
  });
  avatarGo->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
    b.center = {0, 1, 0.3f};
    b.SetIsTrigger(true);
  });
  avatarGo->AddComponent<engine::SplineAnimate>();
  avatarGo->AddComponent<engine::PlayerInput>();
  _objects.avatar = avatarGo->AddConfiguredComponent<OmbrelMap::MapPlayerMovement>([&](OmbrelMap::MapPlayerMovement& m) {
    // Walkable means the terrain layer plus layer 0. If t.layer were 6, the mask would be 64 | 1 =
    // 65. Generated buildings have a layer of their own and go into the other mask.
    m._walkableLayer = (1 << t.layer) | 1;
    m._nonWalkableLayer = 1 << OmbrelMap::kGeneratedBuildingLayer;
    m._movementSpeed = _record.avatarSpeed;
  });

  auto* pivot = Root("CameraPivot")->transform();
  pivot->SetPosition(_record.avatar.position);
  pivot->SetRotation(Heading(_record.avatar.heading));  // the view starts behind the avatar
  auto* orbitGo = Root("Orbit camera");
  auto* orbitCam = orbitGo->AddConfiguredComponent<engine::VirtualCamera>([](engine::VirtualCamera& v) { v.lens.fieldOfView = 55; });
  // The camera follows and looks at the pivot, not the avatar. VirtualOrbitCamera is given both,
  // the avatar as its focus object and the pivot as the thing the view hangs on.
  orbitCam->SetFollow(pivot);
  orbitCam->SetLookAt(pivot);
  orbitGo->AddComponent<engine::ThirdPersonFollow>()->shoulderOffset = {0, 0, 0};
  orbitGo->AddComponent<engine::Composer>();
  orbitGo->AddComponent<engine::CameraImpulseListener>();
  _objects.orbitVirtualCamera = orbitCam;
  _objects.orbitCamera = orbitGo->AddConfiguredComponent<OmbrelMap::VirtualOrbitCamera>([&](OmbrelMap::VirtualOrbitCamera& o) {
    o._focusObject = Ref<engine::Transform>(avatarGo->transform());
    o._cameraPivot = Ref<engine::Transform>(pivot);
    o._minZoom = 16.0f;
    o._minVerticalArm = 12.0f;
    o._deadZoneChangeMin = 0.1f;
    o._deadZoneChangeMax = 0.3f;
  });
  auto* focusGo = Root("Focus camera");
  auto* focusCamGo = GameObject::Create("Focus virtual camera", focusGo->transform());
  auto* focusCam = focusCamGo->AddComponent<engine::VirtualCamera>();
  focusCamGo->AddComponent<engine::Transposer>();
  focusCamGo->AddComponent<engine::Composer>();
  _objects.focusVirtualCamera = focusCam;
  _objects.focusCamera = focusGo->AddConfiguredComponent<OmbrelMap::VirtualFocusCamera>(
      [&](OmbrelMap::VirtualFocusCamera& f) { f._virtualCamera = Ref<engine::VirtualCamera>(focusCam); });
  Root("Speed feedback")->AddConfiguredComponent<OmbrelMap::MovementSpeedBoostFeedback>([&](OmbrelMap::MovementSpeedBoostFeedback& f) {
    f._virtualCamera = Ref<engine::VirtualCamera>(orbitCam);
    // Equal to the orbit camera's own field of view of 55 set above. Change both together, or the
    // view's resting angle and the lower end of this range no longer match.
    f.minCamFov = 55.0f;
    f.maxCamFov = 70.0f;
  });

  // The portal card in its bottom sheet.
  auto* cardGo = Root("PortalUI");
  cardGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load(_record.ui.portalCard);
    d.sortingOrder = 35;
  });
  // Created before the card because the card's callback needs it; HudUI further down is given the
  // same sheet.
  auto* sheet = cardGo->AddComponent<OmbrelUI::BottomSheet>();
  _objects.portalSheet = sheet;
  _objects.portalCard = cardGo->AddConfiguredComponent<PortalUI>([&](PortalUI& p) {
    p._bottomSheet = sheet;
    p._energyTypeIcons = _objects.catalogues.energyIcons;
    p._energyTypeColors = _objects.catalogues.energyColors;
    p._portalDefaultImages = _objects.catalogues.portalDefaultImages;
  });

  // Quests, the quest and cats screens and the HUD that opens them.
  _objects.questsManager = Root("QuestsManager")->AddComponent<QuestsManager>();
  auto* questGo = Root("QuestUI");
  questGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load(_record.ui.quests);
    d.sortingOrder = 40;
  });
  _objects.questScreen = questGo->AddConfiguredComponent<QuestUI>([&](QuestUI& q) {
    q.templates = QuestUITemplates::LoadFrom((ui / _record.ui.questTemplates).string());
    q._questsManager = _objects.questsManager;
  });
  std::vector<PawFriendsInfoPtr> friends;
  for (std::size_t i = 0; i < _record.steps.size(); ++i) {
    const auto& f = _record.steps[i].cat.friendInfo;
    // One info object per cat, shared by pointer between the step and the cats screen, so a change
    // made through one is seen by the other. The list follows step order.
    auto info = std::make_shared<PawFriendsInfoSo>();
    info->Name = f.Name;
    info->Description = f.Description;
    info->Chips = f.Chips;
    info->Icon = LoadPicture(f.Icon);
    // The record has a single picture for each cat; it is loaded once and serves as both icon and
    // large image.
    info->Image = info->Icon;
    _objects.steps[i].catFriend = info;
    friends.push_back(info);
  }
  auto* catsGo = Root("PawFriendsUI");
  catsGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load(_record.ui.cats);
    d.sortingOrder = 41;
  });
  _objects.catsScreen = catsGo->AddConfiguredComponent<PawFriendsUI>([&](PawFriendsUI& p) {
    p.catCardTemplate = load(_record.ui.catCard);
    p.pawFriendsInfoSos = friends;
  });
  auto* hudGo = Root("HUD");
  hudGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load(_record.ui.hud);
    d.sortingOrder = 30;
  });
  // The HUD holds pointers to both screens it opens, which is why they are created before it.
  _objects.hud = hudGo->AddConfiguredComponent<HUD>([&](HUD& h) {
    h._questUI = _objects.questScreen;
    h._pawFriendsUI = _objects.catsScreen;
  });
  auto* feedbackGo = Root("HudUI");
  feedbackGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load(_record.ui.feedback);
    d.sortingOrder = 31;
  });
  _objects.hudFeedback = feedbackGo->AddConfiguredComponent<HudUI>([&](HudUI& h) { h._portalsUISheetController = sheet; });

  // The conversation view and its runner.
  auto* dialogGo = Root("DialogUI");
  // There is a single runner for all conversations. It must exist before the characters below,
  // each of which takes it as its _behaviour.
  _objects.dialogRunner = dialogGo->AddComponent<Tellweave::DialogBehaviour>();
  _objects.dialogView = dialogGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load(_record.ui.dialog);
    d.sortingOrder = 50;
  });
  dialogGo->AddComponent<Character_Conversations::DialogDisplayerUI>();

  // The radar, centred on the avatar and turned with the camera.
  OmbrelMap::RadarElement::RegisterFactory();
  auto* radarGo = Root("Radar");
  auto* radarDoc = radarGo->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    // The radar element's factory is registered above, before this layout is loaded, so that a
    // layout naming that element can have it created.
    d.visualTreeAsset = load(_record.ui.radar);
    d.sortingOrder = 25;
  });
  _objects.radar = radarGo->AddConfiguredComponent<OmbrelMap::RadarUI>([&](OmbrelMap::RadarUI& r) {
    r.uiDocument = radarDoc;
    r.radarCenterTransform = avatarGo->transform();
    r.visionDirectionTransform = Ref<engine::Transform>(camGo->transform());
  });

  // The story's steps: portals, characters, cats, markers and landmark cameras.
  auto* portalsGroup = Root("Portals");
  auto* charactersGroup = Root("Characters");
  auto* catsGroup = Root("Cats");
  auto* markersGroup = Root("Markers");
  auto* camerasGroup = Root("Landmark cameras");
  // Every step gets a character, a cat and three markers. The portal and the landmark camera are
  // optional, so s.portal and s.landmarkCamera may be unset and have to be checked.
  for (std::size_t i = 0; i < _record.steps.size(); ++i) {
    const StepRecord& r = _record.steps[i];
    StepObjects& s = _objects.steps[i];
    if (!r.portalRecord.empty()) {
      // The null placeholder for a step without a portal is never read, because this branch is
      // guarded by the same test that put it there.
      auto data = std::make_shared<PortalDataSO>(ReadPortalData(portals[i]));
      auto* go = GameObject::Create(r.portalName, portalsGroup->transform());
      go->transform()->SetPosition(data->worldPosition);
      go->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
        // Centre 1.5 with height 3 makes the box stand on the portal's position, from y 0 to 3.
        b.size = {2.0f, 3.0f, 2.0f};
        b.center = {0.0f, 1.5f, 0.0f};
      });
      auto* portal = go->AddConfiguredComponent<OmbrelMap::MapPortal>([&](OmbrelMap::MapPortal& p) {
        p.portalDataSO = data;
        p._portalPrefabs = _objects.catalogues.portalModels;
        p._interactionDistance = _record.portalInteractionDistance;
      });
      portal->GetFocusSettings().SetTarget(go);
      portal->GetFocusSettings().SetAllowOrbitCamera(true);
      // Set up with its record, so that a claim fades it off and is kept across a restart.
      portal->Setup(std::make_shared<OmbrelApi::GetMapPortalDto>(*portal->Data()));
      s.portal = portal;
    }
    if (r.landmarkCamera) {
      auto* go = GameObject::Create(r.landmarkCamera->name, camerasGroup->transform());
      go->transform()->SetPosition(r.landmarkCamera->position);
      // The position has to be set first, since the direction to the target is worked out from
      // where the camera stands.
      go->transform()->LookAt(r.landmarkCamera->lookAt);
      go->AddConfiguredComponent<engine::VirtualCamera>([](engine::VirtualCamera& v) {
        v.priority = 30;
        v.lens.fieldOfView = 50;
      });
      // Left inactive so that it does not compete for the view; with priority 30 it takes over
      // once switched on. The talk cameras below use 40 and so win over it if both are active.
      go->SetActive(false);
      s.landmarkCamera = go;
    }
    // The character, with its own camera for the start of its talk.
    auto* npcGo = GameObject::Create(r.character.name, charactersGroup->transform());
    npcGo->transform()->SetPosition(r.character.position);
    npcGo->transform()->SetRotation(Heading(r.character.heading));
    auto* body = GameObject::Create("Body", npcGo->transform());
    body->AddComponent<engine::MeshFilter>()->sharedMesh = BoxMesh({0.8f, 1.8f, 0.5f}, {0, 0.9f, 0});
    body->AddComponent<engine::MeshRenderer>();
    auto* animator = body->AddComponent<engine::Animator>();
    auto* collider = npcGo->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& c) {
      c.center = {0, 0.9f, 0};
      c.size = {1.0f, 1.8f, 1.0f};
    });
    auto* vcam = GameObject::Create(r.character.name + "-VCam", npcGo->transform());
    // Placed 3.5 in front of the character at height 1.7 and turned by 180 degrees to look back at
    // it. Both values are local, so the camera keeps facing the character whatever its heading.
    vcam->transform()->SetLocalPosition({0, 1.7f, 3.5f});
    vcam->transform()->SetLocalRotation(Heading(180.0f));
    vcam->AddConfiguredComponent<engine::VirtualCamera>([](engine::VirtualCamera& v) { v.priority = 40; });
    vcam->SetActive(false);
    s.character = npcGo->AddConfiguredComponent<Character_Conversations::CharacterConversation>(
        [&](Character_Conversations::CharacterConversation& c) {
          c._npcType = r.character.npc;
          c._behaviour = _objects.dialogRunner;
          c._npcAnimator = animator;
          // Only the opening dialogs are given to the character here. The closing ones stay in the
          // step's closingDialogs for whoever runs the story.
          c._dialogs = s.firstDialogs;
          c.VCam = vcam;
          c._collider = collider;
        });
    // The cat that starts the encounter when tapped.
    auto* catGo = GameObject::Create(r.cat.name, catsGroup->transform());
    catGo->transform()->SetPosition(r.cat.position);
    catGo->AddConfiguredComponent<engine::SphereCollider>([](engine::SphereCollider& c) {
      c.radius = 0.6f;
      c.center = {0, 0.4f, 0};
    });
    auto* model = GameObject::Create("CatModel", catGo->transform());
    auto* decal = GameObject::Create("Decal", model->transform());
    decal->AddComponent<engine::DecalProjector>();
    auto* catBody = GameObject::Create("Body", model->transform());
    catBody->AddComponent<engine::MeshFilter>()->sharedMesh = BoxMesh({0.6f, 0.5f, 0.9f}, {0, 0.25f, 0});
    catBody->AddConfiguredComponent<engine::MeshRenderer>(
        [](engine::MeshRenderer& m) { m.sharedMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Cat/Body")); });
    model->AddComponent<engine::Animator>()->SetController(CatController());
    auto* move = model->AddConfiguredComponent<MoveEncounterOnPerspective>([&](MoveEncounterOnPerspective& m) {
      m.decalProyect = decal->transform();
      m.endPosition = {0, -4, -3};
      m.endRotation = {0, 180, 0};
      m.starScale = glm::vec3(1.0f);
      m.endScale = glm::vec3(1.5f);
    });
    // The activator is complete except for the encounter itself, which Build fills in after this
    // method returns.
    s.catActivator = catGo->AddConfiguredComponent<WildEncounters::WildEncounterActivator>([&](WildEncounters::WildEncounterActivator& a) {
      a.difficulty = r.cat.difficulty;
      a._moveEncounterOnPerspective = move;
    });
    s.cat = catGo;
    s.catRadarId = r.cat.radarId;
    // Switched off only after all its parts are configured, so a cat that starts hidden needs
    // nothing more than SetActive(true) through s.cat.
    if (!r.cat.active) catGo->SetActive(false);
    s.characterMarker = Marker(r.characterMarker, markersGroup->transform());
    s.stepEndMarker = Marker(r.stepEndMarker, markersGroup->transform());
    s.afterTalkMarker = Marker(r.afterTalkMarker, markersGroup->transform());
  }
}

// Only registers things; no object is created until the scene's function is run. The two Contains
// checks keep a repeated call from registering the templates twice.
void RegisterScene(const std::filesystem::path& assets) {
  if (!engine::TemplateRegistry::Contains("PortalModel")) engine::TemplateRegistry::Register("PortalModel", &BuildPortalModel);
  if (!engine::TemplateRegistry::Contains("EnergyEffect")) engine::TemplateRegistry::Register("EnergyEffect", &BuildEnergyEffect);
  OmbrelUI::RegisterCustomControls();
  WildEncounters::RegisterEncounterTemplateBuilders();
  // The path is captured by value because this function runs after RegisterScene has returned and
  // its reference parameter may be gone. Inside, b.assets is set by the callback, since Build
  // derives its UI paths from it.
  engine::SceneRegistry::Register(kScene, [assets](engine::Scene) {
    GameObject::Create(kRoot)->AddConfiguredComponent<WorldMapBuilder>([&](WorldMapBuilder& b) { b.assets = assets; });
  });
}

namespace {

// The constant exists for its initialiser, which adds the start step during static initialisation,
// before main. It runs only if this source file is actually linked into the program.
const bool registered = ombrel::app::AddStartStep(60, "world map scene", [](ombrel::app::Context& c) { RegisterScene(c.options.assets); });

}  // namespace

}  // namespace WorldMapScene
