#pragma once
// A CPU texture: RGBA pixels row by row (pixel (x, y) at y * width + x, row 0 first).
// Apply marks the pixels as uploaded; with 8-bit storage channels are clamped to 0..1 and
// quantised on Apply, as the GPU copy would hold them.

#include "platform/render/Color.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA32, RGBAFloat };

class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int mipmapCount() const;

    // Out-of-range coordinates throw std::out_of_range.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void SetPixels(const std::vector<Color>& pixels);
    const std::vector<Color>& GetPixels() const { return pixels_; }

    void Apply();
    int applyCount() const { return applyCount_; }
    bool dirty() const { return dirty_; }

private:
    int width_, height_;
    TextureFormat format_;
    bool mipChain_;
    std::vector<Color> pixels_;
    int applyCount_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
