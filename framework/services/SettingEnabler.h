#pragma once
// An on/off player setting stored as preference integer 1 or 0 under its key. A missing
// key counts as on and is created with 1.

#include <string>

namespace Utilities {

class SettingEnabler {
 public:
  explicit SettingEnabler(std::string enableKey);

  void Enable();
  void Disable();
  bool IsEnabled() const { return _enabled; }
  explicit operator bool() const { return _enabled; }
  const std::string& Key() const { return _enableKey; }

 private:
  std::string _enableKey;
  bool _enabled = true;
};

}  // namespace Utilities
