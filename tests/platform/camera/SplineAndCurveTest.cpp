/*
 * Checks splines, the animator that moves an object along one, animation curves and colour
 * gradients against values worked out by hand. The spline tests build game objects in the global
 * engine and let time pass by ticking it. The curve and gradient tests only evaluate plain values
 * and need no engine.
 */
#include "platform/camera/Splines.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/AnimationCurve.h"

using namespace engine;

namespace {

// Empties the engine before and after each test, so a lookup by name cannot find an object left by
// another one.
class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

// An arc over 20 m: up 5 m and down again.
SplineContainer* Arc(glm::vec3 at) {
    // Knots are relative to the container's object: placed at x = 100, the path starts at world x
    // = 100.
    auto* go = GameObject::Create("Jump path");
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<SplineContainer>();
    c->spline() = Spline({BezierKnot({0, 0, 0}), BezierKnot({0, 5, 10}), BezierKnot({0, 0, 20})});
    return c;
}

}  // namespace

TEST_F(SplineTest, AStraightSplineIsEvenlyParameterisedByLength) {
    // The knots are deliberately uneven. The parameter is a share of the length, so 0.5 gives z =
    // 5 and not the middle knot at z = 3.
    Spline s({BezierKnot({0, 0, 0}), BezierKnot({0, 0, 3}), BezierKnot({0, 0, 10})});
    EXPECT_NEAR(s.GetLength(), 10.0f, 1e-3);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(s.EvaluatePosition(t).z, 10.0f * t, 2e-3) << t;
    EXPECT_NEAR(s.EvaluateTangent(0.5f).z, 1.0f, 1e-4);
    EXPECT_EQ(s.EvaluatePosition(-1.0f), glm::vec3(0));  // clamped
    EXPECT_EQ(Spline().EvaluatePosition(0.5f), glm::vec3(0));
}

TEST_F(SplineTest, TheAnimatorFollowsTheCurveAndCompletesOnce) {
    auto* path = Arc({100, 0, 0});
    auto* rider = GameObject::Create("Rider");
    auto* anim = rider->AddComponent<SplineAnimate>();
    anim->duration = 2.0f;
    anim->SetContainer(path);
    int completed = 0, updates = 0;
    glm::vec3 lastUpdate(0);
    anim->Completed += [&] { ++completed; };
    anim->Updated += [&](glm::vec3 p, glm::quat) {
        ++updates;
        lastUpdate = p;
    };
    anim->Play();
    // Rewinding still moves the rider to the start and raises one update, which the count further
    // down includes.
    anim->Restart(false);  // rewound, not playing: at the start
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(rider->transform()->position(), glm::vec3(100, 0, 0));
    Engine::RunFrames(10, 0.1);
    EXPECT_EQ(rider->transform()->position(), glm::vec3(100, 0, 0));
    anim->Play();
    for (int frame = 1; frame <= 25; ++frame) {
        Engine::Tick(0.1);
        // Frame 10 gives 10 * 0.1 / 2 = 0.5 and frame 20 reaches 1. The last five frames stay
        // clamped there and must raise no further update or completion.
        float t = std::min(frame * 0.1f / 2.0f, 1.0f);
        glm::vec3 expect = path->EvaluatePosition(t);
        ASSERT_NEAR(glm::distance(rider->transform()->position(), expect), 0.0f, 1e-4) << frame;
        ASSERT_EQ(lastUpdate, rider->transform()->position());
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 1 + 20);  // the rewind, then twenty frames until the end
    EXPECT_FLOAT_EQ(anim->ElapsedTime(), 2.0f);
    EXPECT_FLOAT_EQ(anim->Duration(), 2.0f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(rider->transform()->position().z, 20.0f, 1e-3);
    EXPECT_NEAR(path->EvaluatePosition(0.5f).y, 5.0f, 1e-2);  // the apex at half the length
}

TEST_F(SplineTest, TheAnimatorStopsWithItsObjectAndWithoutAPath) {
    auto* path = Arc({0, 0, 0});
    auto* rider = GameObject::Create("Rider");
    auto* anim = rider->AddComponent<SplineAnimate>();
    anim->SetContainer(path);
    // The handler destroys the object that owns the animator while the animator is still raising
    // the event. The pointer is captured by value so that it outlives this statement.
    anim->Completed += [rider] { Object::DestroyImmediate(rider); };
    anim->Play();
    Engine::RunFrames(70);  // completion destroys the rider: nothing touches it afterwards
    EXPECT_EQ(GameObject::Find("Rider"), nullptr);
    auto* other = GameObject::Create("Other")->AddComponent<SplineAnimate>();
    other->Play();  // no path: nothing to play
    EXPECT_FALSE(other->IsPlaying());
    other->SetContainer(path);
    other->Play();
    // The path disappears in the middle of playing. Later frames must cope with that and leave the
    // object where it is.
    Object::DestroyImmediate(path->gameObject());
    Engine::RunFrames(3);
    EXPECT_EQ(other->transform()->position(), glm::vec3(0));
}

TEST(AnimationCurveTest, EaseInOutLinearAndClamping) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    struct Case { float t, ease, line; };
    // Ease at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625, and the line has slope 2, giving 0.5.
    // Outside the keys the nearest end value holds, so the line stays at 4 for t = 3.
    for (Case c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{0.25f, 0.15625f, 0.5f}, Case{0.5f, 0.5f, 1}, Case{1, 1, 2},
                   Case{2, 1, 4}, Case{3, 1, 4}}) {
        EXPECT_NEAR(ease.Evaluate(c.t), c.ease, 1e-6) << c.t;
        EXPECT_NEAR(line.Evaluate(c.t), c.line, 1e-6) << c.t;
    }
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    AnimationCurve added;
    added.AddKey(1, 10);
    added.AddKey(0, 0);
    // Keys are kept sorted by time, whatever the order in which they were added.
    EXPECT_EQ(added.keys.front().time, 0.0f);
    // Two keys have indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(added.MoveKey(2, Keyframe()), std::out_of_range);
}

TEST(GradientTest, BlendsColourAndAlphaKeys) {
    Gradient g;
    // Each key is a value followed by its time, here listed out of time order. Blue at 0 turns to
    // red at 1, while alpha falls from 1 to 0.
    g.SetKeys({{Color(1, 0, 0), 1.0f}, {Color(0, 0, 1), 0.0f}}, {{1, 0}, {0, 1}});
    Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6);
    EXPECT_NEAR(mid.a, 0.5f, 1e-6);
    EXPECT_EQ(g.Evaluate(2.0f), Color(1, 0, 0, 0));
    // Fixed mode does not mix: between two keys it takes the colour of the later one, here red at
    // time 1.
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(0.5f).r, 1.0f);
}
