#pragma once
// What the platform tells about the machine the game runs on: model, operating system,
// processors, memory, graphics, screen and the application's version and build id.
// Read from the real machine where Linux has them; the rest (screen) are a phone's
// defaults. Tests and tools may change any field through Device::Facts().

#include <cstdint>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, OSXPlayer, WindowsPlayer, WebGLPlayer };

struct DeviceFacts {
  std::string deviceUniqueIdentifier;
  std::string deviceModel;
  std::string operatingSystem;
  std::string processorType;
  int processorCount = 0;
  int processorFrequency = 0;  // MHz, 0 when unknown
  int systemMemorySize = 0;    // MB
  std::string graphicsDeviceName;
  int screenWidth = 0;   // pixels
  int screenHeight = 0;  // pixels
  float screenDpi = 0.0f;
  std::string appVersion;
  std::string buildGUID;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
};

namespace Device {

// The facts of this run; read from the machine on first use.
DeviceFacts& Facts();
// Reads the machine again, dropping any change made through Facts().
void ResetFacts();
// The facts as this machine gives them, without touching the run's copy.
DeviceFacts ReadMachine();

bool IsMobilePlatform();

}  // namespace Device
}  // namespace engine
