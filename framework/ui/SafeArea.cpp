/*
 * Turns the panel's safe rectangle into margins on an inner container, which is where children
 * added to the element land. Each geometry change recomputes all four margins from the panel, the
 * exclude flags and the element's own margins, so nothing is cached. Flags set by the markup
 * traits or by code take effect at the next geometry change.
 */
#include "framework/ui/SafeArea.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI {

std::string SafeArea::Offset::ToString() const { return fmt::format("l: {}, r: {}, t:{}, b: {}", Left, Right, Top, Bottom); }

SafeArea::SafeArea() : _contentContainer(std::make_shared<VisualElement>()) {
  style().position = Position::Absolute;
  style().top = Length(0);
  style().bottom = Length(0);
  style().left = Length(0);
  style().right = Length(0);
  // Ignoring picking here and on the container lets pointer events reach whatever lies behind this
  // full-size element.
  pickingMode = PickingMode::Ignore;
  _contentContainer->name = "safe-area-content-container";
  _contentContainer->pickingMode = PickingMode::Ignore;
  _contentContainer->style().flexGrow = 1;
  _contentContainer->style().flexShrink = 0;
  hierarchyAdd(_contentContainer);
  RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { OnGeometryChanged(); });
}

void SafeArea::OnGeometryChanged() {
  Panel* p = panel();
  // Without a panel, or when the mapping below throws, the margins set earlier stay as they are.
  if (!p) return;
  Offset inset;
  try {
    Rect safe = p->safeArea();
    float W = static_cast<float>(p->screenWidth()), H = static_cast<float>(p->screenHeight());
    // The safe rectangle counts y upwards while the panel counts it downwards, so the top inset is
    // H - yMax. With H = 2000, yMin = 50 and yMax = 1900, the top inset is 100 and the bottom one
    // 50, in screen units before the mapping.
    glm::vec2 leftTop = p->ScreenToPanel({safe.xMin(), H - safe.yMax()});
    glm::vec2 rightBottom = p->ScreenToPanel({W - safe.xMax(), safe.yMin()});
    inset = {leftTop.x, rightBottom.x, leftTop.y, rightBottom.y};
  } catch (const std::exception&) {
    return;  // a panel that cannot map the screen (the authoring tool's)
  }
  if (ExcludeLeft) inset.Left = 0;
  if (ExcludeRight) inset.Right = 0;
  if (ExcludeTop) inset.Top = 0;
  if (ExcludeBottom) inset.Bottom = 0;
  // The parent's width is the base for all four margins, top and bottom included.
  float containing = parent() ? parent()->layout().width : 0;
  const auto& rs = resolvedStyle();
  Offset own{rs.marginLeft.Resolve(containing), rs.marginRight.Resolve(containing), rs.marginTop.Resolve(containing),
             rs.marginBottom.Resolve(containing)};
  // Collapsing lets the element's own margin count towards the inset. An inset of 40 with a margin
  // of 16 adds 24, and an inset of 10 adds 0; without collapsing the 40 is added in full, 56 in
  // total.
  auto side = [&](float in, float mine) { return CollapseMargins ? std::max(in, mine) - mine : in; };
  auto& cs = _contentContainer->style();
  cs.marginLeft = Length(side(inset.Left, own.Left));
  cs.marginRight = Length(side(inset.Right, own.Right));
  cs.marginTop = Length(side(inset.Top, own.Top));
  cs.marginBottom = Length(side(inset.Bottom, own.Bottom));
}

namespace {
class SafeAreaTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& s = static_cast<SafeArea&>(ve);
    // Markup collapses margins by default, while an element created in code starts with this off.
    s.CollapseMargins = UxmlBoolAttributeDescription{"collapse-margins", true}.GetValueFromBag(bag, cc);
    s.ExcludeLeft = UxmlBoolAttributeDescription{"exclude-left", false}.GetValueFromBag(bag, cc);
    s.ExcludeRight = UxmlBoolAttributeDescription{"exclude-right", false}.GetValueFromBag(bag, cc);
    s.ExcludeTop = UxmlBoolAttributeDescription{"exclude-top", false}.GetValueFromBag(bag, cc);
    s.ExcludeBottom = UxmlBoolAttributeDescription{"exclude-bottom", false}.GetValueFromBag(bag, cc);
  }
};
}  // namespace

void SafeArea::RegisterFactory() { UxmlFactoryRegistry::Instance().Register<SafeArea, SafeAreaTraits>("OmbrelUI.SafeArea"); }

}  // namespace OmbrelUI
