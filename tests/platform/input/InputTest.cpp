/*
 * Feeds touches and keys, ticks the engine, then reads the result as touches, key edges, action
 * values or button clicks. Fed events show only after a Tick, so the steps run feed, Tick, check.
 * Touch positions count y up from the bottom of the 2000 pixel screen while Place counts down from
 * the top, so panel y 50 is touched at 1950.
 */
#include "InputFixture.h"

#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/input/PlayerInput.h"
#include "platform/ui/Controls.h"

using engine::Engine;
using engine::Input;
using engine::TouchPhase;

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
  Input::FeedTouchDown(3, {100, 200});
  EXPECT_EQ(Input::touchCount(), 0);  // fed events wait for the next input phase
  Engine::Tick();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Engine::Tick();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::FeedTouchMove(3, {110, 190});
  // Both moves fall into one frame: the last position wins and the delta spans the two, (130 -
  // 100, 180 - 200) = (30, -20).
  Input::FeedTouchMove(3, {130, 180});
  Engine::Tick();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -20));
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(130, 180));
  Engine::Tick();
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
  Input::FeedTouchUp(3, {130, 180});
  Engine::Tick();
  // A lifted finger is still listed for this one frame; after the next Tick it is gone and asking
  // for it throws.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Engine::Tick();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, BadFeedsAreIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Input::FeedTouchMove(1, {10, 10});         // never pressed
  Input::FeedTouchDown(2, {nan, 10});        // not a position
  Input::FeedTouchDown(4, {10, 10});
  Input::FeedTouchDown(4, {50, 50});         // already down
  Input::FeedTouchMove(4, {std::numeric_limits<float>::infinity(), 0});
  Engine::Tick();
  // Only finger 4's first press survives. Its second press does not move it to (50, 50), and the
  // infinite move leaves it at (10, 10).
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 10));
}

TEST_F(InputTest, KeysHaveOneFrameDownAndUpEdges) {
  Input::FeedKeyDown(engine::KeyCode::Space);
  Engine::Tick();
  EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::Space));
  // The down edge lasts a single frame while GetKey stays true until the release; in the release
  // frame GetKeyUp is true and GetKey already false.
  Engine::Tick();
  EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::Space));
  Input::FeedKeyUp(engine::KeyCode::Space);
  Engine::Tick();
  EXPECT_TRUE(Input::GetKeyUp(engine::KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(engine::KeyCode::Space));
}

TEST_F(InputTest, TheStickGivesMoveFromItsDragAndZeroOnRelease) {
  auto* go = engine::GameObject::Create("Player");
  auto* player = go->AddComponent<engine::PlayerInput>();
  auto stick = Place(std::make_shared<engine::OnScreenStick>(), 100, 1500, 300, 300);
  // A drag of 80 pixels is full deflection. The press below lands on the stick's centre, (100 +
  // 150, 2000 - 1650) = (250, 350), so the first reading is zero.
  stick->movementRange = 80;
  auto& move = player->Actions()["Move"];
  // Screen y runs up from the bottom: panel y 1650 is screen y 350.
  Input::FeedTouchDown(0, {250, 350});
  Engine::Tick();
  EXPECT_TRUE(stick->dragging());
  EXPECT_EQ(move.ReadValue<glm::vec2>(), glm::vec2(0, 0));
  struct Case { glm::vec2 to; glm::vec2 expected; };
  // Offsets from the press are divided by the range: 80 right gives 1 and 40 up gives 0.5. The
  // drags of 160 left and 300 down go beyond it and are held at -1.
  for (Case c : {Case{{330, 350}, {1, 0}}, Case{{250, 390}, {0, 0.5f}}, Case{{90, 350}, {-1, 0}},
                 Case{{250, 50}, {0, -1}}}) {
    Input::FeedTouchMove(0, c.to);
    Engine::Tick();
    glm::vec2 v = move.ReadValue<glm::vec2>();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.to.x << "," << c.to.y;
  }
  Input::FeedTouchUp(0, {250, 50});
  Engine::Tick();
  EXPECT_EQ(move.ReadValue<glm::vec2>(), glm::vec2(0, 0));
  EXPECT_FALSE(stick->dragging());
  move.Disable();
  // Fed while the action is disabled, so it reads zero; the key stays held, and enabling the
  // action shows (1, 0) without another Tick.
  Input::FeedKeyDown(engine::KeyCode::RightArrow);
  Engine::Tick();
  EXPECT_EQ(move.ReadValue<glm::vec2>(), glm::vec2(0, 0));
  move.Enable();
  EXPECT_EQ(move.ReadValue<glm::vec2>(), glm::vec2(1, 0));  // the keyboard binding
}

TEST_F(InputTest, PointerOverTheUiFollowsThePanelsPicking) {
  auto button = Place(std::make_shared<engine::UIElements::Button>("Go"), 0, 0, 200, 100);
  auto ignored = Place(std::make_shared<engine::UIElements::VisualElement>(), 500, 0, 200, 100);
  ignored->pickingMode = engine::UIElements::PickingMode::Ignore;
  // Screen y 1950 is panel y 50, inside the button's 0 to 100; 1850 is panel y 150, past its lower
  // edge.
  EXPECT_TRUE(Input::IsPointerOverUI(glm::vec2(100, 1950)));   // on the button
  EXPECT_FALSE(Input::IsPointerOverUI(glm::vec2(100, 1850)));  // just below it
  EXPECT_FALSE(Input::IsPointerOverUI(glm::vec2(600, 1950)));  // on an element that ignores picking
  Input::FeedTouchDown(1, {100, 1950});
  Engine::Tick();
  // The integer overload takes a finger id: finger 1 rests on the button, and finger 2 was never
  // pressed.
  EXPECT_TRUE(Input::IsPointerOverUI(1));
  EXPECT_FALSE(Input::IsPointerOverUI(2));
}

TEST_F(InputTest, ATouchIsAlsoATapOnTheUi) {
  auto button = Place(std::make_shared<engine::UIElements::Button>("Go"), 0, 0, 200, 100);
  int clicks = 0;
  button->clicked += [&] { ++clicks; };
  Input::FeedTouchDown(0, {100, 1950});
  Input::FeedTouchUp(0, {100, 1950});
  Engine::Tick();  // a press and a release fed together: the press shows first
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The release fed earlier is held over to this second frame, and the click comes with it.
  Engine::Tick();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(clicks, 1);
}
