/*
 * Checks a UI element that shows a blurred, tinted copy of the main camera's picture under its own
 * rectangle. Each test mounts elements on a small panel and moves that panel's clock by hand; the
 * elements' timers then refresh them. A refresh fills a screen-sized background texture, crops it
 * to the element and leaves the result in the display texture, which becomes the element's
 * background image. The tests read refresh counts, texture sizes and single pixels. The shader
 * must be registered and a main camera must exist before a refresh can draw.
 */
#include <gtest/gtest.h>

#include "framework/ui/BlurElement.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Markup.h"

using namespace engine;
using namespace engine::UIElements;
using OmbrelUI::Components::BlurElement;

namespace {

// Sets up what the element looks up by name or tag: the shader, the custom control for markup and
// the camera tagged "MainCamera". The shader is unregistered at the end because a test here
// depends on its absence.
struct BlurFixture : ::testing::Test {
  Panel panel{60, 120, 0.2f};  // 300 x 600 units; the crop takes 120 / 600 = 0.2 pixels per unit
  void SetUp() override {
    Engine::Reset();
    Shader::Register(BlurElement::ShaderName);
    OmbrelUI::RegisterCustomControls();
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
  }
  void TearDown() override {
    Shader::Unregister(BlurElement::ShaderName);
    Engine::Reset();
  }
  // Advances only this panel's clock, in milliseconds, and then lets the panel update; the engine
  // itself isn't ticked. Tick(0) updates without passing time.
  void Tick(std::int64_t ms) {
    panel.AdvanceTime(ms);
    panel.Update();
  }
  // Absolute positioning keeps the rectangle exactly as given, in panel units, whatever else is
  // mounted. The update at the end gives the element its first layout before the test goes on.
  std::shared_ptr<BlurElement> Mount(std::shared_ptr<BlurElement> b, Rect r) {
    b->style().position = Position::Absolute;
    b->style().left = Length(r.x);
    b->style().top = Length(r.y);
    b->style().width = Length(r.width);
    b->style().height = Length(r.height);
    panel.visualTree().Add(b);
    panel.Update();
    return b;
  }
};

}  // namespace

TEST_F(BlurFixture, MarkupDefaultsRefreshEveryHundredMillisecondsAndCodeDefaultsEveryTen) {
  auto tree = VisualTreeAsset::FromString(R"(<UXML xmlns:c="OmbrelUI.Components"><c:BlurElement name="b"/></UXML>)")->CloneTree();
  auto marked = std::static_pointer_cast<BlurElement>(tree->Q<BlurElement>("b")->SharedFromThisOrNull());
  EXPECT_FLOAT_EQ(marked->BlurAmount(), 1);
  auto coded = std::make_shared<BlurElement>();
  EXPECT_FLOAT_EQ(coded->BlurAmount(), 4);
  Mount(marked, {0, 0, 50, 50});
  Mount(coded, {50, 0, 50, 50});
  EXPECT_EQ(marked->scheduledItem()->intervalMs(), 100);
  EXPECT_EQ(coded->scheduledItem()->intervalMs(), 10);
  // Steps of 1 ms so that no due time is jumped over. The 10 ms element refreshes once at once and
  // ten times after that, which makes 11.
  for (int i = 0; i < 100; ++i) Tick(1);  // 100 ms
  EXPECT_EQ(marked->refreshCount(), 2);    // at once, then after 100 ms
  EXPECT_EQ(coded->refreshCount(), 11);
  EXPECT_FLOAT_EQ(marked->blurMaterial->floats["_BlurAmount"], 1);
  EXPECT_EQ(marked->blurMaterial->colors["_TintColor"], (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(marked->blurMaterial->vectors["_Direction"], glm::vec4(0, 1, 0, 0));  // the vertical pass ran last
  // Half a millisecond becomes 0 and is not raised to 1.
  EXPECT_EQ(BlurElement::IntervalMs(0.0005f), 0);
}

TEST_F(BlurFixture, CropStaysInsideTheTargetAndShowsAsTheBackground) {
  // At 0.2 pixels per unit, 50 x 40 units are 10 x 8 pixels. In the last case x starts at pixel 56
  // of 60, which leaves 4 across. The height stays 8 there, although 580 + 40 passes the panel's
  // 600 units.
  struct Case { Rect r; int w, h; } cases[] = {
      {{10, 20, 50, 40}, 10, 8},
      {{-20, 0, 50, 40}, 10, 8},   // past the left edge: cropped from the edge, full width
      {{280, 580, 50, 40}, 4, 8},  // past the right edge: what remains of the width
  };
  for (auto& c : cases) {
    auto b = Mount(std::make_shared<BlurElement>(), c.r);
    Tick(10);  // the first refresh ran before the first layout
    ASSERT_NE(b->displayTexture, nullptr) << c.r.x;
    EXPECT_EQ(b->displayTexture->width, c.w) << c.r.x;
    EXPECT_EQ(b->displayTexture->height, c.h) << c.r.x;
    EXPECT_EQ(*b->style().backgroundImage, b->displayTexture);
    // Byte 3 is the alpha of the first pixel: the crop is opaque.
    EXPECT_EQ(b->displayTexture->rgba[3], 255);
    b->RemoveFromHierarchy();
  }
  // An element without area gets no texture at all, so readers of displayTexture must expect null
  // even after a refresh.
  auto empty = Mount(std::make_shared<BlurElement>(), {10, 10, 0, 0});
  Tick(10);
  EXPECT_EQ(empty->displayTexture, nullptr);
}

TEST_F(BlurFixture, BlurPassesSpreadAlongTheirDirectionAndTint) {
  UIElements::Texture2D src(5, 1), dst;
  // Pixels are four bytes, RGBA, so 2 * 4 is the red byte of pixel 2.
  src.rgba[2 * 4] = 250;  // one red pixel in the middle
  for (int i = 0; i < 5; ++i) src.rgba[static_cast<size_t>(i) * 4 + 3] = 255;
  BlurElement::Blit(src, dst, 1, engine::UIElements::Color{1, 1, 1, 1}, {1, 0, 0, 0});
  // The 250 is spread evenly over three pixels: 250 / 3 is 83 in whole numbers. With a blur amount
  // of 1 the spread reaches one pixel to each side, so pixel 0 stays black.
  EXPECT_EQ(dst.rgba[1 * 4], 83);
  EXPECT_EQ(dst.rgba[2 * 4], 83);
  EXPECT_EQ(dst.rgba[0], 0);
  BlurElement::Blit(src, dst, 1, engine::UIElements::Color{1, 1, 1, 1}, {0, 1, 0, 0});  // vertical: a single row stays
  EXPECT_EQ(dst.rgba[2 * 4], 250);
  // A blur amount of 0 leaves the pixel where it is, so only the tint acts: 250 * 0.5 = 125.
  BlurElement::Blit(src, dst, 0, engine::UIElements::Color{0.5f, 1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(dst.rgba[2 * 4], 125);
}

TEST_F(BlurFixture, MissingShaderOrCameraAreReportedAndNothingIsDrawn) {
  Shader::Unregister(BlurElement::ShaderName);
  {
    LogCapture log;
    // The missing shader is reported on mounting, and the element then never refreshes, even after
    // 50 ms.
    auto b = Mount(std::make_shared<BlurElement>(), {0, 0, 20, 20});
    EXPECT_TRUE(log.Contains("Shader 'Ombrel/UIBlur' not found! Make sure to include it in the build.", LogType::Error));
    Tick(50);
    EXPECT_EQ(b->refreshCount(), 0);
    b->RemoveFromHierarchy();
  }
  Shader::Register(BlurElement::ShaderName);
  Object::DestroyImmediate(GameObject::Find("Main Camera"));
  LogCapture log;
  auto b = Mount(std::make_shared<BlurElement>(), {0, 0, 20, 20});
  Tick(0);
  Tick(10);
  // One warning per refresh: the one made at once and the one after 10 ms.
  EXPECT_EQ(log.Count(LogType::Warning), 2);
  EXPECT_EQ(b->displayTexture, nullptr);
}

TEST_F(BlurFixture, NewScreenSizeRemakesTargetsAndDetachingStopsTheTimer) {
  auto b = Mount(std::make_shared<BlurElement>(), {0, 0, 20, 20});
  Tick(0);
  // The background texture has the width of the whole screen, 60 pixels, not the 4 pixels that
  // this element covers.
  EXPECT_EQ(b->backgroundTexture->width, 60);
  panel.SetScreen(120, 60, 0.2f);
  Tick(10);
  EXPECT_EQ(b->backgroundTexture->width, 120);
  EXPECT_EQ(b->backgroundTexture->height, 60);
  int before = b->refreshCount();
  b->RemoveFromHierarchy();
  EXPECT_EQ(b->scheduledItem(), nullptr);
  Tick(100);
  EXPECT_EQ(b->refreshCount(), before);
  // Set while detached, when there is no timer to change. The new interval takes effect when the
  // element is attached again: 0.05 s gives 50 ms.
  b->SetUpdateInterval(0.05f);
  panel.visualTree().Add(b);
  EXPECT_EQ(b->scheduledItem()->intervalMs(), 50);
  Tick(0);
  Tick(50);
  // Attaching again refreshes at once, and the second refresh follows after 50 ms.
  EXPECT_EQ(b->refreshCount(), before + 2);
}

// The camera's picture is the test pattern: sky above the horizon, green squares below.
// Unblurred, the element shows exactly the part of it under its rectangle, and follows
// the camera when it moves.
TEST_F(BlurFixture, ShowsTheCameraPictureUnderItsRectangle) {
  auto* cam = Camera::main();
  auto b = std::make_shared<BlurElement>();
  // Without blur the bytes must match the camera's picture exactly, so the comparison below needs
  // no tolerance.
  b->SetBlurAmount(0);
  Mount(b, {100, 250, 100, 100});  // pixels 20..39 across, 50..69 down: across the horizon (row 60)
  // The second position changes the picture, so an element that kept its first capture would fail
  // here.
  for (glm::vec3 at : {glm::vec3(0, 10, 0), glm::vec3(3.5f, 10, -2)}) {
    cam->transform()->SetPosition(at);
    Tick(10);
    UIElements::Texture2D picture(60, 120);
    BlurElement::RenderTestPattern(*cam, picture);
    ASSERT_NE(b->displayTexture, nullptr);
    ASSERT_EQ(b->displayTexture->width, 20);
    ASSERT_EQ(b->displayTexture->height, 20);
    int mismatches = 0;
    // Pixel (x, y) of the element is pixel (20 + x, 50 + y) of the 60-pixel-wide picture, since
    // 100 and 250 units are 20 and 50 pixels.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        for (int c = 0; c < 4; ++c)
          mismatches += b->displayTexture->rgba[(static_cast<size_t>(y) * 20 + x) * 4 + c] !=
                        picture.rgba[(static_cast<size_t>(50 + y) * 60 + 20 + x) * 4 + c];
    EXPECT_EQ(mismatches, 0) << at.x;
    const auto* sky = &b->displayTexture->rgba[0];
    // First pixel of the last row, which is row 69 of the picture and so below the horizon.
    const auto* ground = &b->displayTexture->rgba[(19 * 20) * 4];
    EXPECT_GT(sky[2], sky[1]) << "blue sky at the top";
    EXPECT_GT(ground[1], ground[0]) << "green ground at the bottom";
  }
}

// Blurred, edges of the picture soften and flat areas keep their colour; the tint scales
// every channel.
TEST_F(BlurFixture, BlurSoftensThePictureAndTintScalesIt) {
  auto* cam = Camera::main();
  cam->transform()->SetPosition({5, 10, 0});  // the squares' edge at pixel column 32
  UIElements::Texture2D picture(60, 120);
  BlurElement::RenderTestPattern(*cam, picture);
  auto px = [](const UIElements::Texture2D& t, int x, int y) { return &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4]; };
  // Without a colour step between these two columns the softening checks below would have nothing
  // to test.
  ASSERT_NE(px(picture, 31, 100)[0], px(picture, 32, 100)[0]) << "the fixture has an edge";

  auto blurred = std::make_shared<BlurElement>();
  blurred->SetBlurAmount(4);
  // Covering the whole screen gives the display texture the picture's own 60 x 120 pixels, so both
  // can be read with the same coordinates.
  Mount(blurred, {0, 0, 300, 600});  // the whole screen
  Tick(10);
  ASSERT_NE(blurred->displayTexture, nullptr);
  const UIElements::Texture2D& shown = *blurred->displayTexture;
  for (int c = 0; c < 3; ++c) {
    // Far from an edge, the blur averages equal colours and has to return them unchanged.
    EXPECT_EQ(px(shown, 10, 100)[c], px(picture, 10, 100)[c]) << "flat ground";
    const int a = px(picture, 31, 100)[c], z = px(picture, 32, 100)[c];
    // A channel with the same value on both sides of the edge has nothing to soften, and the
    // strict comparisons would fail on it.
    if (a != z) {
      EXPECT_GT(px(shown, 32, 100)[c], std::min(a, z)) << "the edge is softened";
      EXPECT_LT(px(shown, 32, 100)[c], std::max(a, z));
    }
  }
  EXPECT_NE(px(shown, 10, 60)[2], px(picture, 10, 60)[2]) << "sky blurs into the ground at the horizon";
  blurred->RemoveFromHierarchy();

  auto tinted = std::make_shared<BlurElement>();
  tinted->SetBlurAmount(0);
  tinted->SetTintColor({1, 0.5f, 0, 1});
  Mount(tinted, {0, 0, 300, 600});
  Tick(10);
  ASSERT_NE(tinted->displayTexture, nullptr);
  // One point in the sky and one on each side of the edge at column 32. The tint keeps red, halves
  // green and removes blue; green gets a tolerance of 1 because halving a byte may round either
  // way.
  for (auto [x, y] : {std::pair{10, 10}, std::pair{10, 100}, std::pair{40, 100}}) {
    const auto* t = px(*tinted->displayTexture, x, y);
    const auto* p = px(picture, x, y);
    EXPECT_EQ(t[0], p[0]);
    EXPECT_NEAR(t[1], p[1] / 2, 1);
    EXPECT_EQ(t[2], 0);
  }
}
