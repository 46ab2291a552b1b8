/*
 * Registers the factories of the custom controls once per process, so that markup can create them
 * by name.
 */
#include "framework/ui/CustomControls.h"

#include <mutex>

#include "framework/ui/BlurElement.h"
#include "framework/ui/GradientElement.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/SegmentedControl.h"
#include "framework/ui/Shadow.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Switch.h"
#include "framework/ui/Tabs.h"
#include "framework/ui/TextField.h"

namespace OmbrelUI {

// Call this before loading markup that uses these controls, as LoadingScreen::RegisterTemplate
// does. Concurrent callers wait for the first to finish, and if a registration throws, the next
// call tries again.
void RegisterCustomControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    SafeArea::RegisterFactory();
    Tabs::RegisterFactory();
    GradientElement::RegisterFactory();
    ::Shadow::RegisterFactory();
    Components::SegmentedControl::RegisterFactory();
    Components::Slider::RegisterFactory();
    Components::Switch::RegisterFactory();
    Components::TextField::RegisterFactory();
    Components::BlurElement::RegisterFactory();
  });
}

}  // namespace OmbrelUI
