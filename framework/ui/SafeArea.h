#pragma once
// A full-size container whose content keeps out of the screen areas the device reserves.

#include <string>

#include "platform/ui/VisualElement.h"

namespace OmbrelUI {

class SafeArea : public engine::UIElements::VisualElement {
 public:
  struct Offset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    std::string ToString() const;
  };

  SafeArea();
  std::string typeName() const override { return "SafeArea"; }
  engine::UIElements::VisualElement* contentContainer() override { return _contentContainer.get(); }

  bool CollapseMargins = false;
  bool ExcludeLeft = false;
  bool ExcludeRight = false;
  bool ExcludeTop = false;
  bool ExcludeBottom = false;

  static void RegisterFactory();

 private:
  void OnGeometryChanged();
  std::shared_ptr<engine::UIElements::VisualElement> _contentContainer;
};

}  // namespace OmbrelUI
