#pragma once
// Preferences of a test's own, in a fresh directory, and a wall clock the test moves.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "worldmap/PortalClaims.h"

namespace worldtest {

struct PrefsSandbox {
  std::filesystem::path dir;
  std::int64_t now = 1'700'000'000;

  // After Engine::Reset (which forgets the clock); again after every reset.
  void Open() {
    if (dir.empty()) {
      dir = std::filesystem::temp_directory_path() /
            ("ombrel-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
    }
    engine::Paths::SetPersistentDataPath(dir);
    engine::PlayerPrefs::Reload();
    OmbrelMap::PortalClaimManager::Clock() = [this] { return now; };
  }
  void Close() {
    engine::PlayerPrefs::DeleteAll();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace worldtest
