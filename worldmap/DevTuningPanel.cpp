#include "worldmap/DevTuningPanel.h"

#include <cmath>

#include <fmt/format.h>

#include "worldmap/MapPlayerMovement.h"

namespace OmbrelMap {

std::string MOCK_VariablesModifier::FormatValue(float value) {
  const double hundredths = std::nearbyint(static_cast<double>(value) * 100.0);  // ties to even
  return fmt::format("{:.2f}", hundredths / 100.0);
}

MapPlayerMovement* MOCK_VariablesModifier::Player() const { return _player.Get(); }

void MOCK_VariablesModifier::Start() {
  // The avatar that exists, if any; a test scene without one gets no stray avatar.
  _player = MapPlayerMovement::Instance();
  auto bind = [](engine::Ref<engine::UI::Slider>& slider, engine::Ref<engine::UI::Text>& label) {
    if (!slider) return;
    engine::Ref<engine::UI::Text> target = label;
    slider->onValueChanged += [target](float v) {
      if (auto* text = target.Get()) text->text = FormatValue(v);
    };
  };
  bind(_movSpeed, _movSpeedText);
  bind(_run, _runText);
  bind(_HorizontalSpeed, _HorizontalSpeedText);
}

}  // namespace OmbrelMap
