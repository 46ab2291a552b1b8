#pragma once
#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/Engine.h"

// A fresh engine (and with it an empty service registry) around every test.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  engine::LogCapture log;
};
