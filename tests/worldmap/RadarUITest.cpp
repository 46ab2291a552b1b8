// The radar view in a scene: set up from its document asset, the story's calls (AddTarget,
// RemoveTarget, ShowUI, HideUI), the shared look record, set-up errors and repeats, and
// objects followed by tag.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/RadarUI.h"

using namespace OmbrelMap;
using engine::LogType;

namespace {

const std::string kMarkup = std::string(OMBREL_SOURCE_DIR) + "/assets/ui/Radar/Radar.uxml";

class RadarUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::UIElements::UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    player = engine::GameObject::Create("Player")->transform();
  }
  void TearDown() override { engine::Engine::Reset(); }
  engine::Transform* Cat(glm::vec3 at, const std::string& name = "Cat") {
    auto* t = engine::GameObject::Create(name)->transform();
    t->SetPosition(at);
    return t;
  }
  // Frames of 0.06 s: one tracking tick each.
  void Frames(int n) { engine::Engine::RunFrames(n, 0.06); }

  engine::Transform* player = nullptr;
  engine::LogCapture log;
};

}  // namespace

TEST_F(RadarUITest, CreatedFromItsAssetItTracksWhatTheStoryAdds) {
  RadarUI* radar = RadarUI::Create(kMarkup, player);
  EXPECT_FALSE(radar->IsInitialized());  // sets itself up on its first frame
  EXPECT_EQ(radar->GetCurrentDirection(), glm::vec2(0, 1));
  EXPECT_EQ(radar->GetCurrentTargetDistance(), std::numeric_limits<float>::max());
  radar->AddTarget(Cat({0, 0, 10}), "early");  // no handler yet: nothing
  Frames(1);
  ASSERT_TRUE(radar->IsInitialized());
  EXPECT_EQ(radar->Element()->name, "radar");
  EXPECT_TRUE(radar->GetAllTargets().empty());
  // The control holds the scene's record itself.
  auto look = radar->radarConfiguration;
  EXPECT_EQ(radar->Element()->GetConfiguration(), look);
  EXPECT_FLOAT_EQ(look->coneAmplitude, 45);

  int applied = 0;
  radar->Element()->OnConfigurationChanged += [&](std::shared_ptr<RadarConfiguration>) { ++applied; };
  std::vector<std::string> acquired, lost;
  radar->OnTargetAcquired += [&](RadarTarget* t) { acquired.push_back(t->id); };
  radar->OnTargetLost += [&](RadarTarget* t) { lost.push_back(t->id); };
  look->showCone = false;
  radar->AddTarget(Cat({0, 0, 50}), "cat0");
  EXPECT_TRUE(look->showCone);
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(log.Contains("[RadarUI] Add target: cat0", LogType::Log));
  EXPECT_EQ(acquired, std::vector<std::string>{"cat0"});
  Frames(2);
  ASSERT_NE(radar->GetPrimaryTarget(), nullptr);
  EXPECT_TRUE(radar->IsTracking());
  // The distance look lands in the scene's record: halfway across the range.
  EXPECT_NEAR(look->coneAmplitude, 67.5f, 1e-3);
  EXPECT_NEAR(look->pulseSpeed, 2.5f, 1e-3);
  EXPECT_NEAR(radar->GetCurrentTargetDistance(), 50, 1e-3);

  // Hidden, it keeps tracking; shown again, the document's root is back.
  radar->HideUI();
  auto* root = radar->uiDocument->rootVisualElement();
  EXPECT_EQ(root->style().display, engine::UIElements::DisplayStyle::None);
  radar->RemoveTarget("cat0");
  EXPECT_FALSE(look->showCone);
  EXPECT_EQ(applied, 2);
  EXPECT_TRUE(log.Contains("[RadarUI] Removed target: cat0", LogType::Log));
  EXPECT_EQ(lost, std::vector<std::string>{"cat0"});
  EXPECT_EQ(radar->GetPrimaryTarget(), nullptr);
  EXPECT_FALSE(radar->IsTracking());
  radar->AddTarget(Cat({30, 0, 0}), "cat1");
  Frames(2);
  EXPECT_EQ(radar->GetPrimaryTarget()->id, "cat1");
  radar->ShowUI();
  EXPECT_EQ(root->style().display, engine::UIElements::DisplayStyle::Flex);

  radar->ClearAllTargets();
  EXPECT_FALSE(look->showCone);
  EXPECT_EQ(applied, 3);  // no re-apply: the control reads the shared record
  EXPECT_TRUE(radar->GetAllTargets().empty());

  // The document shows on the main panel: the control is laid out and painted.
  Frames(1);
  engine::UIElements::UIRuntime::MainPanel().Repaint();
  EXPECT_FLOAT_EQ(radar->Element()->RadarSize(), 300);
  EXPECT_FALSE(radar->Element()->RecordedMeshes().empty());

  engine::Object::Destroy(radar->gameObject());
  Frames(1);
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RadarUITest, ASecondSetUpForwardsEachEventOnce) {
  RadarUI* radar = RadarUI::Create(kMarkup, player);
  radar->logEvents = true;
  Frames(1);
  radar->SetupRadar();
  std::vector<std::string> acquired;
  radar->OnTargetAcquired += [&](RadarTarget* t) { acquired.push_back(t->id); };
  radar->AddTarget(Cat({0, 0, 5}), "cat2");
  EXPECT_EQ(acquired, std::vector<std::string>{"cat2"});
  Frames(1);
  auto messages = log.Messages(LogType::Log);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "[RadarUI] Target acquired: cat2"), 1);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "[RadarUI] Primary target changed: cat2"), 1);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "[RadarUI] Tracking state: True"), 1);
  EXPECT_TRUE(log.Contains("[RadarUI] Radar setup complete on RadarUI", LogType::Log));

  // Scene bindings carry the ids.
  std::vector<std::string> scene;
  radar->TriggerSceneEvents();
  radar->sceneEvents.OnTargetLostEvent += [&](std::string id) { scene.push_back("lost " + id); };
  radar->sceneEvents.OnTrackingStateChangedEvent += [&](bool b) { scene.push_back(b ? "on" : "off"); };
  radar->RemoveTarget("cat2");
  EXPECT_EQ(scene, (std::vector<std::string>{"lost cat2", "off"}));
}

TEST_F(RadarUITest, TheRadarDocumentAndItsStyleReadWithoutWarnings) {
  RadarElement::RegisterFactory();
  auto asset = engine::UIElements::VisualTreeAsset::LoadFromFile(kMarkup);
  auto tree = asset->CloneTree();
  EXPECT_TRUE(asset->Warnings().empty()) << asset->Warnings().front();
  EXPECT_NE(tree->Q<RadarElement>("radar"), nullptr);
  EXPECT_EQ(log.Count(LogType::Warning), 0);
}

TEST_F(RadarUITest, SetUpErrorsLeaveTheRadarSilent) {
  // No document at all.
  auto* bare = engine::GameObject::Create("Bare")->AddConfiguredComponent<RadarUI>([](RadarUI&) {});
  Frames(1);
  EXPECT_TRUE(log.Contains("[RadarUI] No UIDocument found on Bare", LogType::Error));
  EXPECT_FALSE(bare->IsInitialized());
  bare->AddTarget(Cat({0, 0, 1}), "cat0");
  bare->ShowUI();
  EXPECT_TRUE(bare->GetAllTargets().empty());
  EXPECT_FALSE(bare->IsTracking());

  // A document without a control of that name.
  auto* named = RadarUI::Create(kMarkup, player, 25, "Named");
  named->radarElementName = "sonar";
  Frames(1);
  EXPECT_TRUE(log.Contains("[RadarUI] RadarElement 'sonar' not found in UI", LogType::Error));
  EXPECT_FALSE(named->IsInitialized());
  EXPECT_EQ(named->Element(), nullptr);

  EXPECT_THROW(RadarUI::Create("/nonexistent/Radar.uxml", player), std::runtime_error);
}

TEST_F(RadarUITest, InitialTargetsAndTaggedObjectsJoinTheRadar) {
  auto* first = Cat({0, 0, 20}, "First");
  auto* radar = RadarUI::Create(kMarkup, player);
  radar->initialTargets = {first, nullptr};
  radar->radarSettings->maxTargets = 5;
  auto* enemy = Cat({5, 0, 5}, "Wolf");
  enemy->gameObject()->SetTag("Enemy");
  Frames(1);
  auto ids = [&] {
    std::vector<std::string> out;
    for (auto& t : radar->GetAllTargets()) out.push_back(t->id);
    return out;
  };
  std::string firstId = std::to_string(first->GetInstanceID());                // the transform's id
  std::string enemyId = std::to_string(enemy->gameObject()->GetInstanceID());  // the object's id
  EXPECT_EQ(ids(), std::vector<std::string>{firstId});  // tag tracking is off by default
  // Switched on, the refresh follows the tagged objects and drops what it does not see, the
  // targets added from elsewhere included.
  radar->trackTargetsWithTag = true;
  Frames(20);  // past the 1 s refresh
  EXPECT_EQ(ids(), std::vector<std::string>{enemyId});
  enemy->gameObject()->SetTag("Untagged");
  Frames(20);
  EXPECT_TRUE(ids().empty());

  // Authoring validation.
  radar->radarSettings->maxRange = 0;
  radar->radarSettings->minRange = 50;
  radar->radarSettings->maxTargets = 40;
  radar->OnValidate();
  EXPECT_FLOAT_EQ(radar->radarSettings->maxRange, 1);
  EXPECT_FLOAT_EQ(radar->radarSettings->minRange, 1);
  EXPECT_EQ(radar->radarSettings->maxTargets, 10);
  EXPECT_TRUE(radar->radarConfiguration->showCone);
}

TEST_F(RadarUITest, WithoutAnAuthoredLookTheMarkupRecordShowsTheFarEndAndTheOverlayDraws) {
  RadarUI* radar = RadarUI::Create(kMarkup, player);
  radar->radarConfiguration = nullptr;
  radar->showDebugInfo = true;
  Frames(1);
  ASSERT_TRUE(radar->IsInitialized());
  auto look = radar->Element()->GetConfiguration();
  EXPECT_FLOAT_EQ(look->coneAmplitude, 15);
  EXPECT_NEAR(look->PulseFrequency(), 3, 1e-4);
  EXPECT_FLOAT_EQ(look->pulseSpeed, 4);
  EXPECT_FLOAT_EQ(look->coneColor.g, 1);
  radar->AddTarget(Cat({0, 0, 10}), "cat3");  // no record of the scene's to switch
  Frames(2);

  engine::Gizmos::DrawPass();
  const auto& draws = engine::Gizmos::Draws();
  int spheres = 0, lines = 0;
  for (const auto& d : draws) (d.kind == engine::GizmoKind::WireSphere ? spheres : lines) += 1;
  EXPECT_EQ(spheres, 3);  // the two ranges and the one target
  EXPECT_EQ(lines, 3);    // the cone, the view's forward, the line to the target
  ASSERT_FALSE(draws.empty());
  EXPECT_FLOAT_EQ(draws.front().radius, 100);
  radar->showDebugInfo = false;
  engine::Gizmos::DrawPass();
  EXPECT_TRUE(engine::Gizmos::Draws().empty());
}
