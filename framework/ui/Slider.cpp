/*
 * Maps a pointer position to a value between LowValue and HighValue and draws that value as a fill
 * with a knob at its end. Pointer handlers go through setValue, which limits the value, redraws
 * and raises OnValueChanged; SetValueWithoutNotify leaves out the event. Geometry changes redraw
 * from the stored value. Assigning the limits neither redraws nor limits the stored value again,
 * so set them before the value.
 */
#include "framework/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI::Components {

bool Approximately(float a, float b) {
  // The tiny lower bound matters at zero: the test is strict, so without it 0 would not count as
  // equal to 0. Around 100 the tolerance is about 0.0001.
  return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

Slider::Slider() : _fill(std::make_shared<VisualElement>()), _draggerShadow(std::make_shared<::Shadow>()), _dragger(std::make_shared<VisualElement>()) {
  AddToClassList("custom-slider");
  _fill->name = "custom-slider-fill";
  _fill->AddToClassList("custom-slider__fill");
  _draggerShadow->name = "custom-slider-dragger-shadow";
  _draggerShadow->AddToClassList("custom-slider__dragger-shadow");
  _draggerShadow->shadowCornerRadius = 10;
  // The shadow's scale starts at 0 in code, so it has to be set here for the outline to show.
  _draggerShadow->shadowScale = 1;
  _draggerShadow->shadowOffsetX = 0;
  _draggerShadow->shadowOffsetY = 0;
  _dragger->name = "custom-slider-dragger";
  _dragger->AddToClassList("custom-slider__dragger");
  hierarchyAdd(_fill);
  hierarchyAdd(_draggerShadow);
  // The knob is a child of its shadow, so moving the shadow moves both.
  _draggerShadow->hierarchyAdd(_dragger);
  RegisterCallback<MouseDownEvent>([this](MouseDownEvent& e) {
    if (_disabled || e.button != 0) return;
    dragging = true;
    // Capturing keeps the moves and the release coming here after the pointer leaves the slider.
    CaptureMouse();
    SetValueFromLocalX(e.localPosition.x);
    e.StopPropagation();
  });
  RegisterCallback<MouseMoveEvent>([this](MouseMoveEvent& e) {
    if (!dragging || _disabled) return;
    SetValueFromLocalX(e.localPosition.x);
    e.StopPropagation();
  });
  RegisterCallback<MouseUpEvent>([this](MouseUpEvent& e) {
    if (!dragging || _disabled) return;
    // Cleared before the last value is set, so a listener called from this release already sees
    // dragging as false.
    dragging = false;
    ReleaseMouse();
    SetValueFromLocalX(e.localPosition.x);
    e.StopPropagation();
  });
  RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { UpdateVisuals(); });
}

// With reversed limits LowValue wins, whereas std::clamp would be undefined.
float Slider::Limit(float v) const { return std::max(LowValue, std::min(v, HighValue)); }

void Slider::setValue(float v) {
  float limited = Limit(v);
  if (Approximately(limited, _value)) return;
  _value = limited;
  UpdateVisuals();
  OnValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) {
  float limited = Limit(v);
  if (Approximately(limited, _value)) return;
  _value = limited;
  UpdateVisuals();
}

// Blocks the pointer handlers only; code can still change the value.
void Slider::SetDisabled(bool disabled) {
  _disabled = disabled;
  EnableInClassList("disabled", disabled);
}

void Slider::SetEnabled(bool enabled) {
  VisualElement::SetEnabled(enabled);
  SetDisabled(!enabled);
}

void Slider::SetValueFromLocalX(float x) {
  float W = layout().width;
  // At width 200 with limits 0 and 10, x = 50 gives 2.5. Positions outside the track count as its
  // ends.
  float fraction = W > 0 ? std::clamp(x, 0.0f, W) / W : 0.0f;
  setValue(LowValue + (HighValue - LowValue) * fraction);
}

void Slider::UpdateVisuals() {
  float W = layout().width, H = layout().height;
  // There is no usable size before the first layout; the geometry callback draws later. The
  // negated tests also reject NaN.
  if (!(W > 0) || !(H > 0)) return;
  float range = HighValue - LowValue;
  // An empty or reversed range shows an empty fill rather than dividing by zero.
  float fraction = range > 0 ? (_value - LowValue) / range : 0.0f;
  // The fill is never narrower than the slider is high. At 200 by 20 with a 16-wide knob, half the
  // range gives a fill of 100 and a knob at 84; the lowest value gives 20 and 4.
  float fillWidth = std::max(W * fraction, H);
  _fill->style().width = Length(fillWidth);
  float D = _dragger->layout().width;
  // Used until the knob has been laid out.
  if (!(D > 0)) D = 16;
  _draggerShadow->style().left = Length(std::max(fillWidth - D, 0.0f));
}

namespace {
class SliderTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& s = static_cast<Slider&>(ve);
    s.LowValue = UxmlFloatAttributeDescription{"low-value", 0}.GetValueFromBag(bag, cc);
    s.HighValue = UxmlFloatAttributeDescription{"high-value", 1}.GetValueFromBag(bag, cc);
    // Needs both limits in place: a value of 5 would be cut to 1 while HighValue still had its
    // default.
    s.setValue(UxmlFloatAttributeDescription{"value", 0}.GetValueFromBag(bag, cc));
    s.SetDisabled(UxmlBoolAttributeDescription{"disabled", false}.GetValueFromBag(bag, cc));
  }
};
}  // namespace

void Slider::RegisterFactory() { UxmlFactoryRegistry::Instance().Register<Slider, SliderTraits>("OmbrelUI.Components.Slider"); }

}  // namespace OmbrelUI::Components
