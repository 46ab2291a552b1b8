// What the player reads off the radar on screen: whether it shows, and which way its cone
// points (up on the radar is straight ahead on the screen).

#include <cmath>
#include <string>

#include "apps/ombrel/player/Player.h"
#include "platform/ui/UIDocument.h"
#include "platform/ui/VisualElement.h"
#include "worldmap/RadarElement.h"

namespace ombrel::player {

namespace {

OmbrelMap::RadarElement* RadarOnScreen(engine::UIElements::VisualElement& e) {
  if (auto* radar = dynamic_cast<OmbrelMap::RadarElement*>(&e); radar && Displayed(&e) && e.worldBound().width >= 1.0f)
    return radar;
  for (const auto& child : e.hierarchyChildren())
    if (auto* found = RadarOnScreen(*child)) return found;
  return nullptr;
}

}  // namespace

bool RadarShows() { return RadarOnScreen(engine::UIElements::UIRuntime::MainPanel().visualTree()) != nullptr; }

std::optional<glm::vec2> RadarPointsOnScreen() {
  auto* radar = RadarOnScreen(engine::UIElements::UIRuntime::MainPanel().visualTree());
  if (!radar) return std::nullopt;
  glm::vec2 d = radar->GetConeDirection();
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || glm::length(d) < 1e-3f) return std::nullopt;
  return glm::normalize(d);
}

}  // namespace ombrel::player
