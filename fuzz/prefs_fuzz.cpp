// The preferences file: loaded, read through every getter, changed and saved. A bad file is
// set aside; nothing here may throw.

#include "FuzzInput.h"

#include "platform/Paths.h"
#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (engine::Paths::SetPersistentDataPath(fuzz::ScratchDirectory()), true);
  (void)ready;
  fuzz::WriteFile(engine::PlayerPrefs::FilePath(), fuzz::Text(data, size));
  engine::PlayerPrefs::Reload();
  for (const char* key : {"a", "b", "volume", "VibrationEnable", ""}) {
    (void)engine::PlayerPrefs::HasKey(key);
    (void)engine::PlayerPrefs::GetInt(key, 7);
    (void)engine::PlayerPrefs::GetFloat(key, 0.5f);
    (void)engine::PlayerPrefs::GetString(key, "none");
  }
  engine::PlayerPrefs::SetInt("a", 1);
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Reload();
  if (engine::PlayerPrefs::GetInt("a", 0) != 1) __builtin_trap();
  return 0;
}
