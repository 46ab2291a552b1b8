// Style sheets and inline style text. The input is tried as a sheet on a small tree (rules
// are resolved against it) and as the inline style of an element; a bad sheet may only
// throw the runtime_error the reader promises, bad values become warnings.

#include "FuzzInput.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Style.h"
#include "platform/ui/VisualElement.h"

#include <stdexcept>

using namespace engine::UIElements;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  const std::string base = fuzz::ScratchDirectory().string();
  Panel panel(320, 240, 1.0f);
  auto root = std::make_shared<VisualElement>();
  root->AddToClassList("a");
  auto child = std::make_shared<Label>("text");
  child->name = "b";
  child->AddToClassList("c");
  root->Add(child);
  panel.visualTree().Add(root);
  try {
    root->AddStyleSheet(StyleSheet::Parse(text, base));
  } catch (const std::runtime_error&) {
  }
  ApplyInlineStyleText(child->style(), text, base);
  panel.Update();
  return 0;
}
