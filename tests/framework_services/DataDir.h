#pragma once
// A fresh persistent data directory per test, with preferences read anew from it and emptied.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Paths.h"
#include "platform/Prefs.h"

namespace OmbrelTest {

// "<temp>/<prefix><test name>-<pid>", removed first so nothing of an earlier run is left.
inline std::filesystem::path FreshDataDir(const std::string& prefix) {
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  engine::Paths::SetPersistentDataPath(dir);
  engine::PlayerPrefs::Reload();
  engine::PlayerPrefs::DeleteAll();
  return dir;
}

}  // namespace OmbrelTest
