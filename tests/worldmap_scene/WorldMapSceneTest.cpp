// The world-map scene as the game loads it: built from the demo content's records through
// the asset catalogue, on the demo terrain tiles. Every story object is placed under its
// stable name, every portal stands on walkable ground of the terrain, and a tap on a
// portal within reach opens its card filled from the portal's record.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "apps/ombrel/scenes/WorldMapScene.h"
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
#include "platform/ui/UIDocument.h"
#include "worldmap/PortalClaims.h"

namespace {

namespace fs = std::filesystem;
using namespace WorldMapScene;
using engine::GameObject;

const fs::path kAssets = fs::path(OMBREL_SOURCE_DIR) / "assets";
const std::vector<std::string> kSteps{"Intro", "Wheel", "Dome", "Art", "Merlion", "MarinaBay"};

class WorldMapSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::UIElements::UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    engine::Physics::SetSimulationMode(engine::SimulationMode::FixedUpdate);
    data = fs::temp_directory_path() /
           ("ombrel-worldmap-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(data);
    fs::create_directories(data);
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
    for (int i = 0; i < 600 && !(builder() && (builder()->IsBuilt() || builder()->Failed())); ++i) Frames(1);
    ASSERT_NE(builder(), nullptr);
    ASSERT_TRUE(builder()->IsBuilt()) << builder()->Error();
    Frames(2);  // the placed objects' first frame
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::PlayerPrefs::DeleteAll();
    fs::remove_all(data);
  }
  static void Frames(int n) { engine::Engine::RunFrames(n, 1.0 / 60.0); }
  static WorldMapBuilder* builder() {
    auto* root = GameObject::Find(kRoot);
    return root ? root->GetComponent<WorldMapBuilder>() : nullptr;
  }
  // The terrain's height below a point, once its tile has streamed in.
  static bool Terrain(glm::vec3 at, engine::RaycastHit& hit) {
    int layer = builder()->Record().tiles.layer;
    return engine::Physics::World().Raycast({at.x, at.y + 200.0f, at.z}, {0, -1, 0}, hit, 1000.0f, 1 << layer);
  }
  // Runs until the terrain is under every point (at most a simulated minute).
  static bool WaitForGround(const std::vector<glm::vec3>& points) {
    for (int i = 0; i < 3600; ++i) {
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
    std::vector<std::string> names{"npc" + s, "cat" + s, "newPos" + s, "newPlayerPos" + s, "newPlayerPortalPos" + s};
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
    if (i == 0) {
      EXPECT_FALSE(step->portal);
      EXPECT_EQ(step->quest, nullptr);
      EXPECT_EQ(step->catRadarId, "catIntro");
      continue;
    }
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
  EXPECT_EQ(o.encounter->stats.size(), 3u);
  EXPECT_EQ(o.catsScreen->pawFriendsInfoSos.size(), 6u);
  EXPECT_EQ(tileNames.size(), 49u);
  // The eight catalogues, one value per energy type where they map energy types.
  const auto& c = o.catalogues;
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
  std::vector<std::pair<std::string, glm::vec3>> placed;
  for (const auto& s : o.steps) {
    if (s.portal) placed.emplace_back(s.portal->gameObject()->name(), s.portal->transform()->position());
    placed.emplace_back(s.character->gameObject()->name(), s.character->transform()->position());
    placed.emplace_back(s.cat->name(), s.cat->transform()->position());
    for (auto* m : {s.characterMarker.Get(), s.stepEndMarker.Get(), s.afterTalkMarker.Get()})
      placed.emplace_back(m->gameObject()->name(), m->position());
  }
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
    EXPECT_GT(hit.normal.y, 0.9f) << name << " stands on a slope steeper than 25 degrees";
    EXPECT_NE(walkable & (1 << tiles.layer), 0) << "the terrain is walkable for the avatar";
  }
}

TEST_F(WorldMapSceneTest, ATapOnAPortalWithinReachOpensItsCardAndCollectClaimsIt) {
  const auto& o = builder()->Objects();
  const StepObjects* wheel = builder()->Step("Wheel");
  glm::vec3 portal = wheel->portal->transform()->position();
  glm::vec3 stand = wheel->afterTalkMarker->position();
  ASSERT_TRUE(WaitForGround({portal, stand}));
  o.avatar->TeleportPlayer(stand + glm::vec3(0, 0.1f, 0), wheel->afterTalkMarker->rotation());
  o.avatar->SetCanMove(true);
  Frames(180);  // the avatar lands and the cameras settle behind it
  ASSERT_LT(glm::distance(o.avatar->transform()->position(), portal), builder()->Record().portalInteractionDistance);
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
  o.portalCard->Claim();
  EXPECT_EQ(claimed, 1);
  EXPECT_EQ(o.portalSheet->CurrentState(), OmbrelUI::BottomSheet::ESheetState::CLOSED);
  EXPECT_TRUE(wheel->portal->IsClaimRunning());
  EXPECT_TRUE(OmbrelMap::PortalClaimManager::GetSavedClaimData(wheel->portal->PortalData()->Id));
}

}  // namespace
