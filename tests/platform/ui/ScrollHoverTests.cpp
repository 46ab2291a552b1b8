// Scroll views (offset within the scrollers' range, ScrollTo), pointer enter and leave, and a
// background image scaled to cover its box and cropped.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Renderer.h"

using namespace engine::UIElements;

namespace {

std::shared_ptr<VisualElement> Box(float w, float h, const std::string& name = "") {
  auto e = std::make_shared<VisualElement>();
  e->name = name;
  e->style().width = Length(w);
  e->style().height = Length(h);
  return e;
}

}  // namespace

TEST(ScrollView, TheOffsetStaysWithinTheScrollersRange) {
  Panel panel(200, 400);
  auto view = std::make_shared<ScrollView>();
  view->style().width = Length(100);
  view->style().height = Length(100);
  std::vector<std::shared_ptr<VisualElement>> rows;
  for (int i = 0; i < 10; ++i) {
    rows.push_back(Box(100, 50, "row" + std::to_string(i)));
    view->Add(rows.back());
  }
  panel.visualTree().Add(view);
  panel.Update();
  EXPECT_FLOAT_EQ(view->verticalScroller().lowValue, 0);
  EXPECT_FLOAT_EQ(view->verticalScroller().highValue, 400);  // 500 of content in 100 of view
  EXPECT_FLOAT_EQ(view->horizontalScroller().highValue, 0);
  struct Case {
    glm::vec2 asked, kept;
  } cases[] = {{{0, 120}, {0, 120}}, {{0, 1000}, {0, 400}}, {{-5, -5}, {0, 0}}, {{30, NAN}, {0, 0}}};
  for (const auto& c : cases) {
    view->setScrollOffset(c.asked);
    EXPECT_EQ(view->scrollOffset(), c.kept) << c.asked.x << "," << c.asked.y;
  }
  view->setScrollOffset({0, 120});
  panel.Update();
  EXPECT_FLOAT_EQ(rows[3]->worldBound().y, 150 - 120);
  // The row under the pointer is the scrolled one.
  EXPECT_EQ(panel.Pick({50, 40}), rows[3].get());

  // ScrollTo: the least move that shows the row.
  view->setScrollOffset({0, 0});
  view->ScrollTo(rows[7].get());
  EXPECT_FLOAT_EQ(view->scrollOffset().y, 300);  // its bottom (400) at the view's bottom
  view->ScrollTo(rows[6].get());
  EXPECT_FLOAT_EQ(view->scrollOffset().y, 300);  // already shown: no move
  view->ScrollTo(rows[1].get());
  EXPECT_FLOAT_EQ(view->scrollOffset().y, 50);  // its top at the view's top
  auto stranger = Box(10, 10);
  panel.visualTree().Add(stranger);
  view->ScrollTo(stranger.get());
  EXPECT_FLOAT_EQ(view->scrollOffset().y, 50);

  // Less content: the next layout pulls the offset back into the shorter range.
  view->setScrollOffset({0, 400});
  for (int i = 9; i >= 3; --i) view->Remove(rows[static_cast<size_t>(i)].get());
  panel.Update();
  EXPECT_FLOAT_EQ(view->verticalScroller().highValue, 50);
  EXPECT_FLOAT_EQ(view->scrollOffset().y, 50);
}

TEST(PointerHover, EnterAndLeaveReachEachElementTheyConcern) {
  Panel panel(300, 100);
  auto outer = Box(200, 100, "outer");
  auto inner = Box(50, 50, "inner");
  auto side = Box(100, 100, "side");
  outer->style().position = Position::Absolute;
  side->style().position = Position::Absolute;
  side->style().left = Length(200);
  outer->Add(inner);
  panel.visualTree().Add(outer);
  panel.visualTree().Add(side);
  panel.Update();
  std::vector<std::string> log;
  for (auto* e : {outer.get(), inner.get(), side.get(), &panel.visualTree()}) {
    std::string n = e->name.empty() ? "root" : e->name;
    e->RegisterCallback<PointerEnterEvent>([&log, n](PointerEnterEvent& ev) {
      if (ev.currentTarget == ev.target) log.push_back("enter " + n);
      else log.push_back("heard " + n);  // would mean it bubbled or trickled
    });
    e->RegisterCallback<PointerLeaveEvent>([&log, n](PointerLeaveEvent& ev) {
      if (ev.currentTarget == ev.target) log.push_back("leave " + n);
      else log.push_back("heard " + n);
    });
  }
  struct Step {
    glm::vec2 at;
    std::vector<std::string> expected;
  } steps[] = {
      {{20, 20}, {"enter root", "enter outer", "enter inner"}},
      {{30, 30}, {}},
      {{120, 80}, {"leave inner"}},
      {{250, 50}, {"leave outer", "enter side"}},
      {{20, 20}, {"leave side", "enter outer", "enter inner"}},
  };
  for (const auto& s : steps) {
    log.clear();
    panel.SendPointerMove(s.at);
    EXPECT_EQ(log, s.expected) << s.at.x << "," << s.at.y;
  }
  // A press counts as being there too; a removed element hears nothing more.
  log.clear();
  outer->Remove(inner.get());
  panel.Update();
  panel.SendPointerDown({20, 20});
  EXPECT_EQ(log, std::vector<std::string>{});
}

TEST(BackgroundImage, ScaleAndCropCoversTheBoxEvenlyAndCutsTheRest) {
  // Four columns: red, green, green, blue.
  auto tex = std::make_shared<Texture2D>(4, 1);
  const std::array<std::array<std::uint8_t, 4>, 4> cols{{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
  for (int x = 0; x < 4; ++x)
    for (int k = 0; k < 4; ++k) tex->rgba[static_cast<size_t>(x) * 4 + k] = cols[static_cast<size_t>(x)][static_cast<size_t>(k)];
  auto render = [&](const char* mode) {
    Panel panel(100, 100);
    auto box = Box(100, 100);
    box->style().backgroundImage = tex;
    auto sheet = StyleSheet::Parse(std::string(".b { -unity-background-scale-mode: ") + mode + "; }");
    box->AddToClassList("b");
    box->AddStyleSheet(sheet);
    panel.visualTree().Add(box);
    return RenderPanel(panel);
  };
  auto px = [](const Texture2D& img, int x, int y) {
    const auto* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto stretched = render("stretch-to-fill");
  EXPECT_GT(px(stretched, 15, 50)[0], 200);   // the red column shows at the left
  EXPECT_GT(px(stretched, 85, 50)[2], 200);  // the blue one at the right
  auto cropped = render("scale-and-crop");
  // Scaled by 100 to cover the height: 400 wide, centred, so only the two green columns show.
  for (int x : {2, 50, 97}) {
    EXPECT_GT(px(cropped, x, 50)[1], 200) << x;
    EXPECT_LT(px(cropped, x, 50)[0], 60) << x;
    EXPECT_LT(px(cropped, x, 50)[2], 60) << x;
  }
  engine::UIElements::ScaleMode m{};
  EXPECT_FALSE(ParseStyleValue("scale-and-stretch", m));
}
