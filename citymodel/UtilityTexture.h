#pragma once
// Small textures made in memory (RGBA, 8 bits per channel, mipmaps, applied) and UI colours.

#include "platform/render/Color.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class Texture2D;
}

namespace Metrofab::Utility {

std::shared_ptr<engine::Texture2D> GetTexture(int width, int height, engine::Color colour);
std::shared_ptr<engine::Texture2D> GetRadialGradientTexture(int width, int height, float threshold);
std::shared_ptr<engine::Texture2D> GetPerlinTexture(int width, int height, float scale, glm::vec2 offset);
engine::Color GetUIColour(int index);

}  // namespace Metrofab::Utility
