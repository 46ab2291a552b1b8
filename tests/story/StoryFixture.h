/*
 * Gives each test its own engine state and its own directory under the system's temporary path,
 * and points the persistent data path there. SetUp clears leftovers of the same name first;
 * TearDown resets the engine before it removes the directory. Fixtures that override SetUp must
 * call this one before using dataDir.
 */
#pragma once
// A fresh engine and a fresh persistent data directory for every test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"

class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs that run at the same time out of each other's files.
    std::string leaf = "ombrel-story-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : leaf)
      if (c == '/') c = '_';
    dataDir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Paths::SetPersistentDataPath(dataDir);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Paths::SetPersistentDataPath({});
    // With an error code the removal does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  static void WriteText(const std::filesystem::path& p, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file when the
    // function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dataDir;
  engine::LogCapture log;
};
