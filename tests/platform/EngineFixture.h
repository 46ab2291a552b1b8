#pragma once
#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/Engine.h"

// Every test starts and ends with a fresh engine.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  engine::LogCapture log;
};
