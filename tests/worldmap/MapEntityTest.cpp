// Map entities: taps within reach and off the user interface raise the interaction events;
// records bind by type; focus requests reach whoever listens.

#include <gtest/gtest.h>

#include "platform/camera/Projection.h"
#include "tests/worldmap/AvatarWorld.h"
#include "worldmap/MapEntity.h"

using namespace worldtest;
using namespace OmbrelMap;

namespace {

// The payload type RecordEntity binds to; the name lets a test tell which record is held.
struct Record {
  std::string name;
};
// Unrelated to Record on purpose: given to a RecordEntity it must leave Data() null.
struct OtherRecord {};

class PlainEntity : public MapEntity {
 public:
  int setups = 0, cleanups = 0;
  void OnSetup() override { ++setups; }
  void OnCleanUp() override { ++cleanups; }
};

// OnCleanUp is left empty, so when Data() is null after Cleanup() the base class did the clearing,
// not this override.
class RecordEntity : public TypedMapEntity<Record> {
 public:
  int setups = 0;
  void OnSetup() override { ++setups; }
  void OnCleanUp() override {}
};

// The object's name, "Entity", is part of the text the focus test compares. The component belongs
// to the block's game object, so destroying that object ends the returned pointer too.
template <class E>
E* MakeEntity(glm::vec3 at) {
  auto* box = Block("Entity", at, {1, 1, 1});
  return box->gameObject()->AddComponent<E>();
}

class MapEntityTest : public AvatarTest {
 protected:
  // Presses and releases a finger on the entity's centre as seen by the main camera.
  void Tap(glm::vec3 world) {
    glm::vec3 s = engine::WorldToScreenPoint(*engine::Camera::main(), world);
    // Press and release each get their own tick, so they arrive as two separate frames rather than
    // one.
    engine::Input::FeedTouchDown(3, {s.x, s.y});
    engine::Engine::Tick();
    engine::Input::FeedTouchUp(3, {s.x, s.y});
    engine::Engine::Tick();
  }
};

}  // namespace

TEST_F(MapEntityTest, ATapCountsWithinTheInteractionDistanceIncludingHeight) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0, 0});
  Frames(3);
  // Read after the three frames, so the offsets below are measured from where the avatar actually
  // stands, not from where it was created.
  glm::vec3 feet = avatar->transform()->position();
  struct Case {
    glm::vec3 offset;
    bool counts;
  } cases[] = {
      {{5, 0, 0}, true},      // exactly at the distance
      {{5.01f, 0, 0}, false}, // just beyond
      {{3, 4, 0}, true},      // height counts: 3-4-5
      {{3, 4.01f, 0}, false},
  };
  // The last case lies at sqrt(3² + 4.01²), about 5.008, so it misses only because height is
  // included; on the ground it is just 3 away.
  for (const auto& c : cases) {
    auto* e = MakeEntity<PlainEntity>(feet + c.offset);
    int raised = 0;
    MapEntity::OnInteracted() += [&] { ++raised; };
    // The avatar stands still; the entity is measured from its own position.
    avatar->transform()->SetPosition(feet);
    Tap(e->transform()->position());
    EXPECT_EQ(raised, c.counts ? 1 : 0) << c.offset.x << "," << c.offset.y;
    // The event is shared by all entities and the handler refers to this pass's `raised`; left in
    // place, it would run in the next pass on a variable that no longer exists.
    MapEntity::OnInteracted().Clear();
    // Removed at once, because the next entity stands almost on the same spot and this one could
    // take its tap.
    engine::Object::DestroyImmediate(e->gameObject());
  }
}

TEST_F(MapEntityTest, WithoutAPlayerNoTapCountsAndTheLookupIsTriedAgain) {
  Floor(-50, -50, 50, 50);
  auto* e = MakeEntity<PlainEntity>({2, 0.5f, 0});
  int raised = 0;
  MapEntity::OnInteracted() += [&] { ++raised; };
  Tap(e->transform()->position());
  EXPECT_EQ(raised, 0);
  MakeAvatar({0, 0, 0});
  Frames(2);
  // The same entity, about 2.06 from the origin, now counts; a failed player lookup remembered
  // from the first tap would keep this at 0.
  Tap(e->transform()->position());
  EXPECT_EQ(raised, 1);
}

TEST_F(MapEntityTest, ATapThroughAScreenElementDoesNothing) {
  Floor(-50, -50, 50, 50);
  MakeAvatar({0, 0, 0});
  auto* e = MakeEntity<RecordEntity>({2, 0.5f, 0});
  e->Setup(std::make_shared<Record>(Record{"fountain"}));
  std::vector<std::string> seen;
  RecordEntity::OnInteracted() += [&](TypedMapEntity<Record>* who, std::shared_ptr<Record> r) {
    EXPECT_EQ(who, e);
    // A lost binding shows up as "null" in the final comparison instead of dereferencing an empty
    // pointer.
    seen.push_back(r ? r->name : "null");
  };
  glm::vec3 s = engine::WorldToScreenPoint(*engine::Camera::main(), e->transform()->position());
  // A panel over the entity's spot (panel coordinates have their origin top left).
  using namespace engine::UIElements;
  auto panel = std::make_shared<VisualElement>();
  panel->style().position = Position::Absolute;
  panel->style().left = Length(s.x - 50);
  // Flips y for a screen 2000 high and centres the 100-pixel panel on the tap: s.y = 1200 gives
  // top 750, so the panel spans 750 to 850 around 800.
  panel->style().top = Length(2000 - s.y - 50);
  panel->style().width = Length(100);
  panel->style().height = Length(100);
  UIRuntime::MainPanel().visualTree().Add(panel);
  UIRuntime::MainPanel().Update();
  Tap(e->transform()->position());
  EXPECT_TRUE(seen.empty());
  panel->RemoveFromHierarchy();
  UIRuntime::MainPanel().Update();
  // Only the panel has gone since the first tap, so the panel alone was what held it back.
  Tap(e->transform()->position());
  EXPECT_EQ(seen, std::vector<std::string>{"fountain"});
}

TEST_F(MapEntityTest, RecordsBindByTypeAndSetupAlwaysRuns) {
  auto* e = MakeEntity<RecordEntity>({0, 0, 0});
  e->Setup(std::make_shared<Record>(Record{"a"}));
  ASSERT_TRUE(e->Data());
  EXPECT_EQ(e->Data()->name, "a");
  // A record of the wrong type replaces "a" with null rather than leaving the old one bound, and
  // OnSetup still runs.
  e->Setup(std::make_shared<OtherRecord>());
  EXPECT_EQ(e->Data(), nullptr);
  EXPECT_EQ(e->setups, 2);
  // Binds a record again first; Data() is already null here, so otherwise the check after
  // Cleanup() would prove nothing.
  e->Setup(std::make_shared<Record>(Record{"b"}));
  e->Cleanup();
  EXPECT_EQ(e->Data(), nullptr);

  auto* p = MakeEntity<PlainEntity>({5, 0, 0});
  p->Setup(std::make_shared<Record>());
  p->Cleanup();
  EXPECT_EQ(p->setups, 1);
  EXPECT_EQ(p->cleanups, 1);
}

TEST_F(MapEntityTest, ChildrenAreActivatedOnEnableAndReadBack) {
  auto* e = MakeEntity<PlainEntity>({0, 0, 0});
  auto* a = engine::GameObject::Create("A", e->transform());
  auto* b = engine::GameObject::Create("B", e->transform());
  e->SetChildrenActive(false);
  EXPECT_FALSE(e->AreChildrenActive());
  // With A still off, B alone is enough for the children to read as active.
  b->SetActive(true);
  EXPECT_TRUE(e->AreChildrenActive());
  // Both children are off again before the component is switched off and on, so their active state
  // afterwards can only come from enabling it.
  b->SetActive(false);
  e->SetEnabled(false);
  e->SetEnabled(true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(MapEntityTest, FocusRequestsCarryTheEntitysSettingsAndDoNothingUnheard) {
  auto* e = MakeEntity<PlainEntity>({0, 0, 0});
  e->Focus();    // nobody listens: nothing happens
  e->Unfocus();
  e->GetFocusSettings().SetTarget(e->gameObject());
  e->GetFocusSettings().SetUseCustomPitchAngle(true);
  e->GetFocusSettings().SetPitchAngle(45);
  std::vector<std::string> seen;
  // The handler dereferences both the target and the pitch, so both are set before Focus() is
  // called. The cast to int makes the text "45" without decimals, and "-" stands for no focus
  // distance having been set.
  FocusEvents::OnFocusElement() += [&](const FocusSettings& s) {
    seen.push_back("focus " + s.Target()->name() + " " + std::to_string(int(*s.EffectivePitchAngle())) +
                   (s.EffectiveFocusDistance() ? " d" : " -"));
  };
  FocusEvents::OnFocusClear() += [&] { seen.push_back("clear"); };
  e->Focus();
  e->Unfocus();
  EXPECT_EQ(seen, (std::vector<std::string>{"focus Entity 45 -", "clear"}));
}
