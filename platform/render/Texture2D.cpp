/*
 * Stores pixels in one row-major array that SetPixel and SetPixels change and mark dirty. Apply
 * clears the mark, counts the upload and, for RGBA32, rounds the stored pixels in place, so later
 * reads return the rounded values.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("Texture2D - width and height must be positive");
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color(0.8f, 0.8f, 0.8f, 1.0f));
}

int Texture2D::mipmapCount() const {
    // Otherwise the larger side is halved, rounding down, until it reaches 1: 256 x 64 gives 9
    // levels, 5 x 3 gives 3 (5, 2, 1).
    if (!mipChain_) return 1;
    int n = 1, s = std::max(width_, height_);
    while (s > 1) {
        s /= 2;
        ++n;
    }
    return n;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("Texture2D - pixel out of range");
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    dirty_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("Texture2D - pixel out of range");
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
    // The array never changes size after construction, which keeps the index arithmetic in
    // GetPixel and SetPixel within range.
    if (pixels.size() != pixels_.size()) throw std::invalid_argument("Texture2D - pixel count does not match");
    pixels_ = pixels;
    dirty_ = true;
}

void Texture2D::Apply() {
    if (format_ == TextureFormat::RGBA32) {
        // Snaps to the nearest of 256 levels: 0.5 becomes 128/255, about 0.502, and 1.7 becomes 1.
        auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
        for (auto& p : pixels_) p = Color(q(p.r), q(p.g), q(p.b), q(p.a));
    }
    ++applyCount_;
    dirty_ = false;
}

}  // namespace engine
