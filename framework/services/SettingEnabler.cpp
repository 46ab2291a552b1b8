#include "framework/services/SettingEnabler.h"

#include "platform/Prefs.h"

namespace Utilities {

SettingEnabler::SettingEnabler(std::string enableKey) : _enableKey(std::move(enableKey)) {
  if (!engine::PlayerPrefs::HasKey(_enableKey)) engine::PlayerPrefs::SetInt(_enableKey, 1);
  _enabled = engine::PlayerPrefs::GetInt(_enableKey, 0) == 1;
}

void SettingEnabler::Enable() {
  _enabled = true;
  engine::PlayerPrefs::SetInt(_enableKey, 1);
}

void SettingEnabler::Disable() {
  _enabled = false;
  engine::PlayerPrefs::SetInt(_enableKey, 0);
}

}  // namespace Utilities
