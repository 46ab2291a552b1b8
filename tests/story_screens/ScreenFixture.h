/*
 * Prepares a panel of 1080 x 1920 for each test and gives it the means to load a document, tap and
 * let time pass. A tap goes straight to the element, without hit testing. Each frame ticks the
 * engine before updating the panel, so what a tick changes is in the panel when the frame ends.
 */
#pragma once
// A fresh engine and screen panel for each screen test, with taps sent to elements.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "StoryFixture.h"
#include "framework/ui/CustomControls.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UIDocument.h"

class ScreenTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    OmbrelUI::RegisterCustomControls();
    engine::UIElements::UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  }
  static std::string UiAsset(const std::string& relative) { return std::string(OMBREL_SOURCE_DIR) + "/assets/ui/" + relative; }
  static engine::UIDocument* Document(engine::GameObject* go, const std::string& relative) {
    auto asset = engine::UIElements::VisualTreeAsset::LoadFromFile(UiAsset(relative));
    return go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
  }
  static void Tap(engine::UIElements::VisualElement& e) {
    engine::UIElements::ClickEvent click;
    e.SendEvent(click);
  }
  static void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine::Engine::Tick(1.0 / 60);
      engine::UIElements::UIRuntime::MainPanel().Update();
    }
  }
  // Frames with a little real time between them (replies of a local server), up to ~5 s.
  static bool RunUntil(const std::function<bool()>& done) {
    // 2500 rounds of at least 2 ms make the five seconds; the condition is asked once more at the
    // end.
    for (int i = 0; i < 2500 && !done(); ++i) {
      Frames();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // An ancestor with display None hides the element too. Null gives true, and visibility is not
  // looked at.
  static bool Displayed(engine::UIElements::VisualElement* e) {
    for (; e; e = e->parent())
      if (e->style().display == engine::UIElements::DisplayStyle::None) return false;
    return true;
  }
};
