// The world-map scene as the game loads it: built from the demo content's records through
// the asset catalogue, on the demo terrain tiles. Every story object is placed under its
// stable name, every portal stands on walkable ground of the terrain, and a tap on a
// portal within reach opens its card filled from the portal's record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "apps/ombrel/scenes/WorldMapScene.h"
#include "story/encounter/BubbleEncounterUI.h"
#include "citymodel/landscape/TileScenes.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/assets/Addressables.h"
#include "platform/camera/Projection.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/PortalClaims.h"

namespace {

namespace fs = std::filesystem;
using namespace WorldMapScene;
using engine::GameObject;

const fs::path kAssets = fs::path(OMBREL_SOURCE_DIR) / "assets";
// The order is that of the record's steps, and the place in the list matters: index 0 has no
// portal or quest, and the other cats take their radar id from their index less one.
const std::vector<std::string> kSteps{"Intro", "Wheel", "Dome", "Art", "Merlion", "MarinaBay"};

// Gives each test a reset engine, a data directory of its own and a finished scene. A fatal
// failure in SetUp makes the test framework skip the test body, so the bodies use builder()
// without a null check.
class WorldMapSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::UIElements::UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    engine::Physics::SetSimulationMode(engine::SimulationMode::FixedUpdate);
    data = fs::temp_directory_path() /
           ("ombrel-worldmap-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that broke off may have left this directory, and creating the symlink below would fail
    // on an existing one.
    fs::remove_all(data);
    fs::create_directories(data);
    // The layers scripts/play writes into the data directory.
    fs::create_directory_symlink(OMBREL_DEMO_LAYERS, data / "CityLayers");
    engine::Paths::SetPersistentDataPath(data);
    engine::PlayerPrefs::Reload();
    engine::AddressablesSettings s;
    s.catalogueFile = kAssets / "catalogue.json";
    engine::Addressables::Initialize(s);
    fs::path tiles = fs::path(OMBREL_DEMO_TILES) / "landscape.catalogue.json";
    engine::Addressables::AddCatalogue(tiles);
    tileNames = Metrofab::RegisterTileScenes(engine::Catalogue::LoadFile(tiles), "landscape-tiles", &engine::Addressables::Cache());
    RegisterScene(kAssets);
    engine::SceneManager::LoadScene(kScene, engine::LoadSceneMode::Single);
    // Building may take many frames, so this waits up to 600 of them, ten simulated seconds, and
    // stops early on success or failure. builder() is tested first because the root may not exist
    // yet.
    for (int i = 0; i < 600 && !(builder() && (builder()->IsBuilt() || builder()->Failed())); ++i) Frames(1);
    ASSERT_NE(builder(), nullptr);
    ASSERT_TRUE(builder()->IsBuilt()) << builder()->Error();
    Frames(2);  // the placed objects' first frame
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::PlayerPrefs::DeleteAll();
    // remove_all takes away the CityLayers link itself and does not follow it, so the demo layers
    // it points to stay.
    fs::remove_all(data);
  }
  static void Frames(int n) { engine::Engine::RunFrames(n, 1.0 / 60.0); }
  static WorldMapBuilder* builder() {
    // Looked up afresh on each call, and null until the root object exists with its builder.
    auto* root = GameObject::Find(kRoot);
    return root ? root->GetComponent<WorldMapBuilder>() : nullptr;
  }
  // The terrain's height below a point, once its tile has streamed in.
  static bool Terrain(glm::vec3 at, engine::RaycastHit& hit) {
    int layer = builder()->Record().tiles.layer;
    // The ray starts 200 above the point and runs 1000 down, so for a point at height 12 it covers
    // 212 to -788. The mask holds just the terrain's layer, so a building or character on another
    // layer does not count as ground.
    return engine::Physics::World().Raycast({at.x, at.y + 200.0f, at.z}, {0, -1, 0}, hit, 1000.0f, 1 << layer);
  }
  // Runs until the terrain is under every point (at most a simulated minute).
  static bool WaitForGround(const std::vector<glm::vec3>& points) {
    for (int i = 0; i < 3600; ++i) {
      // The points are asked again from the first in each frame, so true means that they had
      // ground at the same moment. After a miss the && skips the remaining rays. An empty list
      // succeeds at once.
      bool all = true;
      engine::RaycastHit hit;
      for (const auto& p : points) all = all && Terrain(p, hit);
      if (all) return true;
      Frames(1);
    }
    return false;
  }
  fs::path data;
  std::vector<std::string> tileNames;
  engine::LogCapture log;
};

TEST_F(WorldMapSceneTest, TheSceneIsBuiltFromTheCatalogueWithEveryStoryObjectUnderItsName) {
  const auto& o = builder()->Objects();
  ASSERT_EQ(o.steps.size(), kSteps.size());
  std::set<std::string> questIds, portalIds, radarIds;
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    const std::string& s = kSteps[i];
    const StepObjects* step = builder()->Step(s);
    ASSERT_NE(step, nullptr) << s;
    // The names the story controller and the scripted player look for.
    std::vector<std::string> names{"npc" + s, "newPos" + s, "newPlayerPos" + s, "newPlayerPortalPos" + s};
    // The name is read through the step, since the intro cat is inactive and a search by name
    // would miss it.
    EXPECT_EQ(step->cat->name(), "cat" + s);
    EXPECT_EQ(step->cat->activeSelf(), i > 0) << "the intro cat starts inactive";
    if (i > 0) names.push_back("portal" + s);
    for (const auto& n : names) EXPECT_NE(GameObject::Find(n), nullptr) << n;
    if (i > 0) {
      ASSERT_TRUE(step->landmarkCamera) << s;  // inactive until the shot, so not found by name
      EXPECT_EQ(step->landmarkCamera->name(), "landmarkCam" + s);
      EXPECT_EQ(step->landmarkCamera->transform()->parent()->gameObject()->name(), "Landmark cameras");
    }
    EXPECT_EQ(step->character->gameObject()->name(), "npc" + s);
    EXPECT_FALSE(step->firstDialogs.empty());
    EXPECT_FALSE(step->closingDialogs.empty());
    for (const auto& g : step->firstDialogs) EXPECT_NE(g, nullptr) << s;
    for (const auto& g : step->closingDialogs) EXPECT_NE(g, nullptr) << s;
    EXPECT_EQ(step->character->CurrentDialogIndex(), 0);
    ASSERT_TRUE(step->catActivator) << s;
    EXPECT_EQ(step->catActivator->_bubbleWildEncounter.Get(), o.encounter.Get());
    ASSERT_NE(step->catFriend, nullptr);
    EXPECT_FALSE(step->catFriend->Name.empty());
    radarIds.insert(step->catRadarId);
    // The intro is checked for what it must lack and then left, because the checks further down
    // dereference a portal and a quest.
    if (i == 0) {
      EXPECT_FALSE(step->portal);
      EXPECT_EQ(step->quest, nullptr);
      EXPECT_EQ(step->catRadarId, "catIntro");
      continue;
    }
    // Numbering starts at the first step with a portal: Wheel at index 1 has cat0, MarinaBay at
    // index 5 has cat4.
    EXPECT_EQ(step->catRadarId, "cat" + std::to_string(i - 1));
    ASSERT_TRUE(step->portal) << s;
    ASSERT_NE(step->portal->PortalData(), nullptr);
    EXPECT_TRUE(step->portal->IsInitialized()) << "set up with its record, so that claims take effect";
    EXPECT_NE(step->portal->PortalModel(), nullptr) << "the energy type's model";
    portalIds.insert(step->portal->PortalData()->Id);
    ASSERT_NE(step->quest, nullptr);
    questIds.insert(step->quest->questId);
    EXPECT_FALSE(step->landmarkCamera->activeSelf());
  }
  // Sets drop duplicates, so these sizes prove the ids distinct: six steps give six radar ids, but
  // five quests and five portals, as the intro has neither.
  EXPECT_EQ(questIds.size(), 5u);
  EXPECT_EQ(portalIds.size(), 5u);
  EXPECT_EQ(radarIds.size(), 6u);
  EXPECT_EQ(builder()->Step("Wheel")->portal->PortalData()->portalName, "Flyer Wheel");
  EXPECT_EQ(builder()->Step("Wheel")->quest->questId, "velmora-step-0-wheel");
  // The services of the scene.
  for (const char* n : {"Map", "Landscape Streamer", "Main Camera", "Avatar", "CameraPivot", "Orbit camera", "Focus camera",
                        "PortalUI", "QuestsManager", "QuestUI", "PawFriendsUI", "HUD", "HudUI", "DialogUI", "BubbleEncounter",
                        "EncounterView", "Radar"})
    EXPECT_NE(GameObject::Find(n), nullptr) << n;
  EXPECT_EQ(o.avatar.Get(), OmbrelMap::MapPlayerMovement::Instance());
  // The radar is set up around the avatar and tracks a cat by its id.
  ASSERT_TRUE(o.radar);
  ASSERT_TRUE(o.radar->IsInitialized());
  o.radar->AddTarget(builder()->Step("Wheel")->cat->transform(), builder()->Step("Wheel")->catRadarId);
  o.radar->ShowUI();
  Frames(10);
  ASSERT_NE(o.radar->Handler()->GetPrimaryTarget(), nullptr);
  EXPECT_EQ(o.radar->Handler()->GetPrimaryTarget()->id, "cat0");
  EXPECT_EQ(o.encounter->stats.size(), 3u);
  auto* sounds = o.encounter->GetComponent<WildEncounters::WildEncounterAudio>();
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(sounds->_music.Clip, nullptr);
  EXPECT_EQ(sounds->_music.Clip->name, "music_encounter");
  EXPECT_FALSE(sounds->_catSounds.empty());
  EXPECT_EQ(o.catsScreen->pawFriendsInfoSos.size(), 6u);
  EXPECT_EQ(tileNames.size(), 49u);
  // The eight catalogues, one value per energy type where they map energy types.
  const auto& c = o.catalogues;
  // Going through the enum's own entries means that a new energy type without art fails here, with
  // its name, even if no portal uses it yet.
  for (const auto& e : OmbrelApi::EnumTraits<OmbrelMap::EEnergyType>::entries) {
    EXPECT_NE(c.portalModels->GetPrefab(e.value), nullptr) << e.name;
    EXPECT_NE(c.portalMaterials->GetMaterial(e.value), nullptr) << e.name;
    EXPECT_NE(c.energyEffects->GetVFX(e.value), nullptr) << e.name;
    EXPECT_NE(c.energyIcons->GetIcon(e.value), nullptr) << e.name << ": its sprite";
  }
  EXPECT_EQ(c.energyColors->EnergyTypeColors.size(), 8u);
  EXPECT_EQ(c.portalDefaultImages->portalImagesList.size(), 8u);
  EXPECT_EQ(c.skillsInfo->SkillsClientInfo.size(), 8u);
  EXPECT_EQ(c.energyColorData->energyTypeColors.size(), 8u);
  // The card's sap icon is the resource "Icons/Sap_Icon".
  auto* sap = o.portalCard->Element("sap-icon");
  ASSERT_NE(sap, nullptr);
  EXPECT_NE(sap->style().backgroundImage, nullptr);
  EXPECT_NE(engine::Resources::LoadSprite(PortalUI::kSapIcon), nullptr);
  for (const auto& m : log.Messages(engine::LogType::Error)) ADD_FAILURE() << m;
}

TEST_F(WorldMapSceneTest, EveryPortalCharacterCatAndMarkerStandsOnWalkableGroundOfTheTerrain) {
  const auto& o = builder()->Objects();
  const auto& tiles = builder()->Record().tiles;
  // Name and position of everything to be checked: with six steps, five of them with a portal,
  // that is 5 + 6 * 5 + 1 = 36 entries.
  std::vector<std::pair<std::string, glm::vec3>> placed;
  for (const auto& s : o.steps) {
    if (s.portal) placed.emplace_back(s.portal->gameObject()->name(), s.portal->transform()->position());
    placed.emplace_back(s.character->gameObject()->name(), s.character->transform()->position());
    placed.emplace_back(s.cat->name(), s.cat->transform()->position());
    for (auto* m : {s.characterMarker.Get(), s.stepEndMarker.Get(), s.afterTalkMarker.Get()})
      placed.emplace_back(m->gameObject()->name(), m->position());
  }
  // The recorded start is used and not the avatar's present position, which may have changed in
  // the frames already run.
  placed.emplace_back("Avatar", builder()->Record().avatar.position);
  std::vector<glm::vec3> points;
  for (const auto& [name, p] : placed) {
    EXPECT_TRUE(tiles.Covers(p)) << name << " lies outside the terrain";
    points.push_back(p);
  }
  ASSERT_TRUE(WaitForGround(points)) << "the tiles below the story did not stream in";
  int walkable = o.avatar->_walkableLayer;
  for (const auto& [name, p] : placed) {
    engine::RaycastHit hit;
    ASSERT_TRUE(Terrain(p, hit)) << name;
    EXPECT_NEAR(hit.point.y, p.y, 0.3f) << name << " does not stand on the ground";
    // The normal has length one, so its y is the cosine of the slope: 0.9 is about 25.8 degrees,
    // and flat ground gives 1.
    EXPECT_GT(hit.normal.y, 0.9f) << name << " stands on a slope steeper than 25 degrees";
    EXPECT_NE(walkable & (1 << tiles.layer), 0) << "the terrain is walkable for the avatar";
  }
}

TEST_F(WorldMapSceneTest, TheGeneratedBuildingsStandOnTheTerrainAndOutOfTheStorysWay) {
  const auto& o = builder()->Objects();
  ASSERT_TRUE(o.buildings);
  const glm::vec3 origin = builder()->Record().buildings->mapOrigin;
  // Gives the name of the first building whose outline holds the point, or an empty string.
  // Outlines are in map coordinates, so the origin is taken off first: with an origin x of 100,
  // world x 130 becomes 30. Height plays no part.
  auto blocked = [&](glm::vec3 world) {
    for (auto* b : o.buildings->Buildings())
      if (b->Contains({world.x - origin.x, world.z - origin.z})) return b->gameObject()->name();
    return std::string();
  };
  // The ways the player goes: to the intro cat, then from each step's start to its portal and
  // from the after-talk marker to its cat (a straight line, as the radar points).
  const auto& steps = o.steps;
  std::vector<std::pair<glm::vec3, glm::vec3>> ways{{builder()->Record().avatar.position, steps[0].cat->transform()->position()}};
  for (std::size_t i = 1; i < steps.size(); ++i) {
    ways.emplace_back(steps[i - 1].stepEndMarker->position(), steps[i].portal->transform()->position());
    ways.emplace_back(steps[i].afterTalkMarker->position(), steps[i].cat->transform()->position());
  }
  for (const auto& [from, to] : ways) {
    // The way is sampled less than one unit apart, both ends included. A length of 12.4 gives n =
    // 13, so 14 points about 0.95 apart. The added one also keeps n above zero when both ends
    // coincide.
    int n = static_cast<int>(glm::distance(from, to)) + 1;
    for (int k = 0; k <= n; ++k) {
      glm::vec3 p = glm::mix(from, to, float(k) / float(n));
      std::string hit = blocked(p);
      EXPECT_TRUE(hit.empty()) << hit << " stands in the way at (" << p.x << ", " << p.z << ")";
      if (!hit.empty()) break;
    }
  }
  // They wait for the ground and then all stand on it.
  ASSERT_GT(o.buildings->Count(), 10u);
  // The count was checked to be more than 10, so the comparison below cannot pass as 0 == 0.
  // Placing follows the streamed terrain, hence the wait of up to 3600 frames.
  for (int i = 0; i < 3600 && o.buildings->Placed() < o.buildings->Count(); ++i) Frames(1);
  EXPECT_EQ(o.buildings->Placed(), o.buildings->Count());
  EXPECT_EQ(o.avatar->_nonWalkableLayer, 1 << OmbrelMap::kGeneratedBuildingLayer);
}

TEST_F(WorldMapSceneTest, ATapOnAPortalWithinReachOpensItsCardAndCollectClaimsIt) {
  const auto& o = builder()->Objects();
  const StepObjects* wheel = builder()->Step("Wheel");
  glm::vec3 portal = wheel->portal->transform()->position();
  glm::vec3 stand = wheel->afterTalkMarker->position();
  // Without ground under it the avatar would fall after the teleport, so the tiles must be there
  // first.
  ASSERT_TRUE(WaitForGround({portal, stand}));
  o.avatar->TeleportPlayer(stand + glm::vec3(0, 0.1f, 0), wheel->afterTalkMarker->rotation());
  o.avatar->SetCanMove(true);
  Frames(180);  // the avatar lands and the cameras settle behind it
  // Checked before the tap, so that a refusal for distance cannot be mistaken for a fault in the
  // card.
  ASSERT_LT(glm::distance(o.avatar->transform()->position(), portal), builder()->Record().portalInteractionDistance);
  // Projects the point once and presses and lifts there, so camera movement in between cannot turn
  // the tap into a drag. Each touch gets a frame of its own. A point behind the camera has a z of
  // zero or less; the ASSERT then leaves just this lambda, and the check of the sheet after the
  // call stops the test.
  auto tap = [&](glm::vec3 world) {
    glm::vec3 s = engine::WorldToScreenPoint(*o.mainCamera, world);
    ASSERT_GT(s.z, 0.0f) << "on screen";
    engine::Input::FeedTouchDown(3, {s.x, s.y});
    Frames(1);
    engine::Input::FeedTouchUp(3, {s.x, s.y});
    Frames(1);
  };
  tap(portal + glm::vec3(0, 1.5f, 0));
  ASSERT_EQ(o.portalSheet->CurrentState(), OmbrelUI::BottomSheet::ESheetState::PEEK);
  EXPECT_EQ(o.portalCard->CurrentEntity(), wheel->portal.Get());
  auto text = [&](const char* name) { return dynamic_cast<engine::UIElements::TextElement*>(o.portalCard->Element(name))->text(); };
  EXPECT_EQ(text("name"), "Flyer Wheel");
  EXPECT_EQ(text("energy-amount"), "+20");
  EXPECT_EQ(text("sap-amount"), "+10");
  EXPECT_EQ(text("address"), "30 Raffles Avenue, Singapore 039803");
  EXPECT_EQ(text("action-button"), "Collect");
  EXPECT_NE(o.portalCard->Element("energy-icon"), nullptr);
  int claimed = 0;
  wheel->portal->OnPortalClaimed += [&] { ++claimed; };
  // "Collect" is within what the sheet shows at its peek height: a finger presses it.
  Frames(60);
  auto& panel = engine::UIElements::UIRuntime::MainPanel();
  panel.Update();
  if (const char* shot = std::getenv("OMBREL_CARD_SCREENSHOT")) engine::UIElements::RenderPanelToPng(panel, shot);
  auto r = o.portalCard->Element("action-button")->worldBound();
  glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // Pick answers which element is on top at that point, so a button covered by another element
  // fails here and not later as a missing claim.
  auto* picked = panel.Pick(centre);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->name, "action-button");
  // Panel coordinates run down from the top and touches up from the bottom, so y is turned round
  // with the panel height given in SetUp: 1500 on the panel is 420 for the finger.
  engine::Input::FeedTouchDown(4, {centre.x, 1920.0f - centre.y});
  Frames(1);
  engine::Input::FeedTouchUp(4, {centre.x, 1920.0f - centre.y});
  Frames(1);
  EXPECT_EQ(claimed, 1);
  EXPECT_EQ(o.portalSheet->CurrentState(), OmbrelUI::BottomSheet::ESheetState::CLOSED);
  EXPECT_TRUE(wheel->portal->IsClaimRunning());
  EXPECT_TRUE(OmbrelMap::PortalClaimManager::GetSavedClaimData(wheel->portal->PortalData()->Id));
}

}  // namespace

namespace {

using WorldMapScene::Json;

Json ShippedRecord(const std::string& rel) {
  std::ifstream in(kAssets / "remote" / rel);
  return Json::parse(in);
}

// Applies a JSON pointer edit: a null value removes the member.
Json Edited(Json j, const std::string& pointer, const Json& value) {
  Json::json_pointer p(pointer);
  // at() throws when the parent is missing, so a mistyped pointer ends the test and does not pass
  // unnoticed. Assignment, by contrast, can add a missing member, as the case that gives step 0 a
  // portal needs. Both work on the copy j, so the caller's record stays whole for the next case.
  if (value.is_null())
    j.at(p.parent_pointer()).erase(p.back());
  else
    j[p] = value;
  return j;
}

TEST(WorldMapRecords, BrokenWorldAndPortalRecordsAreRefusedNamingTheMember) {
  const Json world = ShippedRecord("worldmap/world.json");
  const Json portal = ShippedRecord("worldmap/portals/wheel.json");
  // The untouched records must pass first; otherwise a refusal below could come from something
  // other than the edit.
  ASSERT_NO_THROW(WorldMapScene::ReadWorldRecord(world));
  auto none = [](const std::string&) { return OmbrelMap::TextureRef(); };
  ASSERT_NO_THROW(WorldMapScene::ReadPortalData(portal, none));
  // The path in named is what the message must give, and it may stop at a parent: a tileSize of 4
  // is reported at world.tiles, a removed landmarkCamera at world.steps[3]. Array indices count
  // from zero in both notations.
  struct Case {
    bool isWorld;
    std::string pointer;
    Json value;
    std::string named;
  } cases[] = {
      {true, "/tiles/tileSize", nullptr, "world.tiles.tileSize"},
      {true, "/tiles/tileSize", 4, "world.tiles"},
      {true, "/avatar/position", Json::array({1, 2}), "world.avatar.position"},
      {true, "/steps/1/cat/difficulty", "Impossible", "world.steps[1].cat.difficulty"},
      {true, "/steps/2/character/npc", "Rex", "world.steps[2].character.npc"},
      {true, "/steps/3/landmarkCamera", nullptr, "world.steps[3]"},
      {true, "/steps/0/portal", Json::object({{"name", "portalIntro"}, {"record", "WorldMap/Portals/Wheel"}}), "world.steps"},
      {true, "/steps/4/markers/stepEnd/position", Json::array({0, "high", 0}), "world.steps[4].markers.stepEnd.position"},
      {true, "/buildings/folder", "../../etc", "world.buildings.folder"},
      {true, "/buildings/folder", "/etc", "world.buildings.folder"},
      {true, "/buildings/folder", "CityLayers/../../x", "world.buildings.folder"},
      {false, "/energyType", "Plasma", "portal.energyType"},
      {false, "/energyType", "fire", "portal.energyType"},  // member names exactly, not wire strings
      {false, "/portalType", 3, "portal.portalType"},
      {false, "/Id", "", "portal.Id"},
      {false, "/worldPosition", nullptr, "portal.worldPosition"},
      {false, "/energyReward", 2.5, "portal.energyReward"},
      {false, "/energyReward", 1e12, "portal.energyReward"},
  };
  for (const auto& c : cases) {
    // Just std::runtime_error counts as a refusal. The JSON library's own exceptions derive from
    // std::exception directly, so one that leaves a reader unwrapped fails the test.
    try {
      if (c.isWorld)
        WorldMapScene::ReadWorldRecord(Edited(world, c.pointer, c.value));
      else
        WorldMapScene::ReadPortalData(Edited(portal, c.pointer, c.value), none);
      ADD_FAILURE() << c.pointer << " was accepted";
    } catch (const std::runtime_error& e) {
      // The opening quote pins the start of the path and the end stays open, so a message about a
      // deeper member of the same path also matches.
      EXPECT_NE(std::string(e.what()).find("'" + c.named), std::string::npos) << c.pointer << ": " << e.what();
    }
  }
  // A colour that is not a colour, in a catalogue.
  Json colours = ShippedRecord("worldmap/catalogues/energy_colors.json");
  colours["EnergyTypeColors"][2]["color"] = Json::array({1, 0});
  EXPECT_THROW(WorldMapScene::ReadEnergyColors(colours), std::runtime_error);
}

}  // namespace

namespace {

// A finger taps what the main camera shows at a world point.
void TapWorld(const WorldObjects& o, glm::vec3 world) {
  // The point is projected once, before the press, so both touches land on the same pixel. A
  // failed ASSERT returns from this function only; the caller's count of events then stays at zero
  // and fails there.
  glm::vec3 s = engine::WorldToScreenPoint(*o.mainCamera, world);
  ASSERT_GT(s.z, 0.0f) << "on screen";
  engine::Input::FeedTouchDown(5, {s.x, s.y});
  engine::Engine::RunFrames(1, 1.0 / 60.0);
  engine::Input::FeedTouchUp(5, {s.x, s.y});
  engine::Engine::RunFrames(1, 1.0 / 60.0);
}

TEST_F(WorldMapSceneTest, TheIntroCharacterStandsInViewAtTheStartAndTalksWhenTapped) {
  const auto& o = builder()->Objects();
  const StepObjects* intro = builder()->Step("Intro");
  ASSERT_TRUE(WaitForGround({intro->character->transform()->position(), builder()->Record().avatar.position}));
  Frames(120);  // the avatar lands; the camera looks over its shoulder
  int talks = 0;
  intro->character->OnDialogStarted += [&] { ++talks; };
  TapWorld(o, intro->character->transform()->position() + glm::vec3(0, 0.9f, 0));
  EXPECT_EQ(talks, 1);
  EXPECT_EQ(intro->character->CurrentDialogId(), "velmora_intro");
  EXPECT_EQ(o.dialogRunner.Get(), intro->character->_behaviour.Get());
}

TEST_F(WorldMapSceneTest, ATappedCatStartsTheSharedEncounterWhereItSits) {
  const auto& o = builder()->Objects();
  const StepObjects* wheel = builder()->Step("Wheel");
  glm::vec3 cat = wheel->cat->transform()->position();
  ASSERT_TRUE(WaitForGround({cat, cat + glm::vec3(0, 0, -6.0f)}));
  // The avatar is set down six units from the cat on the -Z side and one unit up, to drop onto
  // ground whose height may differ from the cat's. glm::quat takes w first, so this is no
  // rotation.
  o.avatar->TeleportPlayer(cat + glm::vec3(0, 1.0f, -6.0f), glm::quat(1, 0, 0, 0));
  Frames(180);
  int started = 0;
  o.encounter->OnEncounterStart += [&] { ++started; };
  TapWorld(o, cat + glm::vec3(0, 0.4f, 0));
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(wheel->catActivator->IsActive());
  EXPECT_EQ(o.encounter->difficultyWildEncounter(), WildEncounters::EWildEncounterDifficultyLevel::Easy);
  // The steps share one encounter object, so its position shows that it was moved to the cat that
  // was tapped.
  EXPECT_LT(glm::distance(o.encounter->position(), cat), 0.01f);
}

}  // namespace
