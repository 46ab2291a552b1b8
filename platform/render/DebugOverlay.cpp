/*
 * Records overlay labels in one process-wide list that BeginFrame empties, while the screen size
 * and the sink stay until replaced.
 */
#include "platform/render/DebugOverlay.h"

#include <stdexcept>

#include "platform/render/FrameRecord.h"

namespace engine {

namespace {
struct State {
    std::vector<OverlayLabel> labels;
    int width = 1080, height = 2340;
    std::function<void(const OverlayLabel&)> sink;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void DebugOverlay::Label(const OverlayRect& rect, const std::string& text, const GUIStyle& style) {
    // Without the frame-start hook this installs, labels would pile up from frame to frame.
    EnsureRenderFrameHooks();
    S().labels.push_back({rect, text, style});
    // The sink gets a reference into the list, good only until the list next grows or is cleared.
    if (S().sink) S().sink(S().labels.back());
}
const std::vector<OverlayLabel>& DebugOverlay::Labels() { return S().labels; }
void DebugOverlay::BeginFrame() { S().labels.clear(); }
int DebugOverlay::ScreenWidth() { return S().width; }
int DebugOverlay::ScreenHeight() { return S().height; }
void DebugOverlay::SetScreenSize(int width, int height) {
    // Checked before either assignment, so a rejected size leaves the old one in force.
    if (width <= 0 || height <= 0) throw std::invalid_argument("DebugOverlay - screen size must be positive");
    S().width = width;
    S().height = height;
}
void DebugOverlay::SetSink(std::function<void(const OverlayLabel&)> sink) { S().sink = std::move(sink); }

}  // namespace engine
