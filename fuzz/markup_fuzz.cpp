// Markup documents: parsing, then building the tree with every registered element type,
// then styling and laying it out on a panel. Bad markup may only throw the runtime_error
// the reader promises; bad attribute and style values become warnings.

#include "FuzzInput.h"

#include "framework/ui/CustomControls.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Renderer.h"

#include <stdexcept>

using namespace engine::UIElements;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (OmbrelUI::RegisterCustomControls(), true);
  (void)registered;
  std::shared_ptr<VisualTreeAsset> asset;
  try {
    asset = VisualTreeAsset::FromString(fuzz::Text(data, size), fuzz::ScratchDirectory().string());
  } catch (const std::runtime_error&) {
    return 0;
  }
  Panel panel(320, 240, 1.0f);
  auto tree = asset->CloneTree();
  panel.visualTree().Add(tree);
  panel.Update();
  panel.AdvanceTime(100);
  panel.Update();
  return 0;
}
