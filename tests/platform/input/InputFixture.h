/*
 * Gives each input test a reset engine and main panel, and a way to put elements on that panel
 * which are taken off again when the test ends.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UIDocument.h"
#include "platform/ui/VisualElement.h"

// A fresh engine on a 1000 x 2000 pixel screen.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::UIElements::UIRuntime::ResetMainPanel(1000, 2000, 1.0f);
  }
  void TearDown() override {
    // The panel is reached through a static accessor, so elements are detached here rather than
    // left for whatever runs next.
    for (auto& e : added_) e->RemoveFromHierarchy();
    engine::Engine::Reset();
  }
  // An element placed at (left, top) panel units with the given size.
  template <class T>
  std::shared_ptr<T> Place(std::shared_ptr<T> e, float left, float top, float w, float h) {
    using namespace engine::UIElements;
    e->style().position = Position::Absolute;
    e->style().left = Length(left);
    e->style().top = Length(top);
    e->style().width = Length(w);
    e->style().height = Length(h);
    UIRuntime::MainPanel().visualTree().Add(e);
    added_.push_back(e);
    // Updated at once, so a test can ask what lies under a point without a Tick first.
    UIRuntime::MainPanel().Update();
    return e;
  }
  engine::LogCapture log;

 private:
  std::vector<std::shared_ptr<engine::UIElements::VisualElement>> added_;
};
