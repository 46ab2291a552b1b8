/*
 * Gives each test a freshly reset engine whose content system reads a small catalogue. The
 * catalogue directory is a member, so it exists before SetUp uses its paths. SetUp resets the
 * engine first and starts the content system last, once the data path and template builders are in
 * place.
 */
#pragma once
// Engine reset, a persistent data directory and a catalogue of test content.

#include "tests/platform/assets/AssetFixture.h"

#include "PoolTestSupport.h"

#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/assets/Addressables.h"

#include <gtest/gtest.h>

namespace fa_test {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Paths::SetPersistentDataPath(_dir.root / "persistent");
    pool_test::RegisterItemBuilder();
    engine::TemplateRegistry::Register("Plain", [](engine::GameObject&, const nlohmann::ordered_json&) {});
    engine::AddressablesSettings s;
    s.catalogueFile = _dir.catalogueFile;
    engine::Addressables::Initialize(s);
  }
  void TearDown() override { engine::Engine::Reset(); }

  // Tests done before each tick, so a condition that already holds returns 0. A result equal to
  // maxFrames can mean that done never became true, so callers should check the condition itself.
  template <class Pred>
  static int RunUntil(Pred done, int maxFrames = 300) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
      engine::Engine::Tick();
      ++frames;
    }
    return frames;
  }

  // The quotes are part of the JSON, so "big" holds 3002 bytes: 3000 letters and two quotes.
  assets_test::CatalogueDir _dir{"fw_assets",
                                 {{"Item", "template", R"({"builder":"PoolItem"})", {"content"}},
                                  {"Plain", "template", R"({"builder":"Plain"})", {"content"}},
                                  {"cfg", "record", R"({"speed": 4})", {"content"}},
                                  {"big", "record", "\"" + std::string(3000, 'b') + "\"", {"extra"}},
                                  {"local", "record", R"({"here": true})", {"extra"}, false}}};
};

}  // namespace fa_test
