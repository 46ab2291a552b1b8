#pragma once
// A developer panel of canvas sliders that show movement tuning values, each with a label
// of its value to two decimals. It holds the avatar but changes nothing on it.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Canvas.h"

namespace OmbrelMap {

class MapPlayerMovement;

class MOCK_VariablesModifier : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::UI::Slider> _movSpeed;
  engine::Ref<engine::UI::Text> _movSpeedText;
  engine::Ref<engine::UI::Slider> _run;
  engine::Ref<engine::UI::Text> _runText;
  engine::Ref<engine::UI::Slider> _HorizontalSpeed;
  engine::Ref<engine::UI::Text> _HorizontalSpeedText;
  engine::Ref<engine::UI::Toggle> _boosToggle;

  MapPlayerMovement* Player() const;
  // A value to the nearest hundredth (halves to the even neighbour), two decimals.
  static std::string FormatValue(float value);

 protected:
  void Start() override;

 private:
  engine::Ref<MapPlayerMovement> _player;
};

}  // namespace OmbrelMap
