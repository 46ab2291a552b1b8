#pragma once
// 2D Perlin noise with values in about 0..1, repeating every 256 units.

namespace engine {

float PerlinNoise(float x, float y);

}  // namespace engine
