// What the player reads off the radar on screen.

#include <string>

#include "apps/ombrel/player/Player.h"
#include "platform/ui/UIDocument.h"
#include "platform/ui/VisualElement.h"

namespace ombrel::player {

namespace {

engine::UIElements::VisualElement* RadarOnScreen(engine::UIElements::VisualElement& e) {
  if (e.typeName().find("Radar") != std::string::npos && Displayed(&e) && e.worldBound().width >= 1.0f) return &e;
  for (const auto& child : e.hierarchyChildren())
    if (auto* found = RadarOnScreen(*child)) return found;
  return nullptr;
}

}  // namespace

bool RadarShows() { return RadarOnScreen(engine::UIElements::UIRuntime::MainPanel().visualTree()) != nullptr; }

std::optional<glm::vec3> RadarHeading() { return std::nullopt; }

}  // namespace ombrel::player
