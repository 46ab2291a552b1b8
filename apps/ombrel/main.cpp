// Ombrel, run headless: starts the engine, opens the start scene, runs a stretch of
// simulated time at 60 frames per second and prints the log.

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "apps/ombrel/App.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Screenshot.h"

namespace {

constexpr const char* kUsage =
    "Usage: ombrel [options]\n"
    "Runs the game headless at 60 frames per second, played by a scripted player, and prints\n"
    "its log. The exit status is 0 once the play is over, 1 when a beat of it did not come.\n"
    "\n"
    "  --seconds N      simulated seconds to run at most (default 1800)\n"
    "  --data-dir DIR   persistent data directory (default: $XDG_DATA_HOME/ombrel or ~/.local/share/ombrel)\n"
    "  --assets DIR     the demo content folder (default: ./assets)\n"
    "  --screenshot F   write the loading screen, while it is up, to the PNG file F, and F-card.png,\n"
    "                   F-radar.png, F-dialogue.png, F-reward.png, F-quests.png, F-cats.png and\n"
    "                   F-end.png beside it the first time the player sees each\n"
    "  --help           show this text\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "ombrel: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

// Why files cannot be made in `dir` (empty when they can): a probe file is created there
// and removed again.
std::string CannotWriteIn(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "'" + dir.string() + "' is not a folder";
  std::string probe = (dir / ".ombrel-probe-XXXXXX").string();
  int fd = mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return {};
}

// The run cannot work without its content, a data directory it can write and, when a
// screenshot is asked for, a folder to put it in: the reason, or empty when all is well.
std::string WhyTheRunCannotWork(const ombrel::app::Options& options, const std::filesystem::path& screenshot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(options.assets, ec))
    return "the assets folder '" + options.assets.string() + "' does not exist (give the demo content folder with --assets DIR)";
  if (!fs::is_regular_file(options.assets / "catalogue.json", ec))
    return "the assets folder '" + options.assets.string() + "' has no catalogue.json (give the demo content folder with --assets DIR)";
  fs::path data = engine::Paths::PersistentDataPath();
  fs::create_directories(data, ec);
  if (ec) return "cannot create the data directory '" + data.string() + "': " + ec.message();
  if (std::string why = CannotWriteIn(data); !why.empty())
    return "cannot write in the data directory '" + data.string() + "': " + why;
  if (!screenshot.empty()) {
    fs::path folder = fs::absolute(screenshot, ec).parent_path();
    if (!fs::is_directory(folder, ec))
      return "cannot write the screenshot '" + screenshot.string() + "': the folder '" + folder.string() + "' does not exist";
    if (std::string why = CannotWriteIn(folder); !why.empty())
      return "cannot write the screenshot '" + screenshot.string() + "': " + why;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  ombrel::app::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--seconds") {
      const char* v = value(arg);
      if (!v) return Fail("--seconds needs a number");
      std::string_view text(v);
      double seconds = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds <= 0 ||
          seconds > 24 * 3600)
        return Fail("--seconds needs a positive number of seconds (at most a day), not '" + std::string(text) + "'");
      options.seconds = seconds;
    } else if (arg == "--data-dir") {
      const char* v = value(arg);
      if (!v || !*v) return Fail("--data-dir needs a directory");
      options.dataDir = v;
    } else if (arg == "--assets") {
      const char* v = value(arg);
      if (!v || !*v) return Fail("--assets needs a directory");
      options.assets = v;
    } else if (arg == "--screenshot") {
      const char* v = value(arg);
      if (!v || !*v) return Fail("--screenshot needs a PNG file name");
      engine::UIElements::SetScreenshotPath(v);
    } else {
      return Fail("unknown option '" + std::string(arg) + "'");
    }
  }

  // Line by line, so that whoever reads the log sees each beat as it comes.
  std::setvbuf(stdout, nullptr, _IOLBF, 1 << 16);
  // Every log line carries the simulated time of its frame.
  engine::Debug::SetSink([](const engine::LogEntry& e) {
    std::string line = fmt::format("[{:7.3f}] {}\n", engine::Time::realtimeSinceStartupAsDouble(), engine::Debug::Format(e));
    std::fwrite(line.data(), 1, line.size(), stdout);
  });

  engine::Paths::SetPersistentDataPath(options.dataDir);
  if (std::string why = WhyTheRunCannotWork(options, engine::UIElements::ScreenshotPath()); !why.empty()) {
    std::fprintf(stderr, "ombrel: %s\n", why.c_str());
    return 1;
  }
  int status = ombrel::app::Run(options);
  engine::Debug::SetSink(nullptr);
  std::fflush(stdout);
  return status;
}
