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
  void Tick(std::int64_t ms) {
    panel.AdvanceTime(ms);
    panel.Update();
  }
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
  for (int i = 0; i < 100; ++i) Tick(1);  // 100 ms
  EXPECT_EQ(marked->refreshCount(), 2);    // at once, then after 100 ms
  EXPECT_EQ(coded->refreshCount(), 11);
  EXPECT_FLOAT_EQ(marked->blurMaterial->floats["_BlurAmount"], 1);
  EXPECT_EQ(BlurElement::IntervalMs(0.0005f), 0);
}

TEST_F(BlurFixture, CropStaysInsideTheTargetAndShowsAsTheBackground) {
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
    EXPECT_EQ(b->displayTexture->rgba[3], 255);
    b->RemoveFromHierarchy();
  }
  auto empty = Mount(std::make_shared<BlurElement>(), {10, 10, 0, 0});
  Tick(10);
  EXPECT_EQ(empty->displayTexture, nullptr);
}

TEST_F(BlurFixture, BlurPassesSpreadAlongTheirDirectionAndTint) {
  Texture2D src(5, 1), dst;
  src.rgba[2 * 4] = 250;  // one red pixel in the middle
  for (int i = 0; i < 5; ++i) src.rgba[static_cast<size_t>(i) * 4 + 3] = 255;
  BlurElement::Blit(src, dst, 1, engine::UIElements::Color{1, 1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(dst.rgba[1 * 4], 83);
  EXPECT_EQ(dst.rgba[2 * 4], 83);
  EXPECT_EQ(dst.rgba[0], 0);
  BlurElement::Blit(src, dst, 1, engine::UIElements::Color{1, 1, 1, 1}, {0, 1, 0, 0});  // vertical: a single row stays
  EXPECT_EQ(dst.rgba[2 * 4], 250);
  BlurElement::Blit(src, dst, 0, engine::UIElements::Color{0.5f, 1, 1, 1}, {1, 0, 0, 0});
  EXPECT_EQ(dst.rgba[2 * 4], 125);
}

TEST_F(BlurFixture, MissingShaderOrCameraAreReportedAndNothingIsDrawn) {
  Shader::Unregister(BlurElement::ShaderName);
  {
    LogCapture log;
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
  EXPECT_EQ(log.Count(LogType::Warning), 2);
  EXPECT_EQ(b->displayTexture, nullptr);
}

TEST_F(BlurFixture, NewScreenSizeRemakesTargetsAndDetachingStopsTheTimer) {
  auto b = Mount(std::make_shared<BlurElement>(), {0, 0, 20, 20});
  Tick(0);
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
  b->SetUpdateInterval(0.05f);
  panel.visualTree().Add(b);
  EXPECT_EQ(b->scheduledItem()->intervalMs(), 50);
  Tick(0);
  Tick(50);
  EXPECT_EQ(b->refreshCount(), before + 2);
}
