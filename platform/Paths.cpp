// The persistent data directory and atomic file writes.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>

#include "platform/Paths.h"

namespace engine::Paths {

namespace {
// Holds one process-wide data directory behind a mutex and replaces files in a single step. The
// directory is settled on first use or set explicitly; setting it also drops the cached
// preferences, since their file lives there. File writing does not touch that state.
std::mutex& M() {
  static std::mutex m;
  return m;
}
std::optional<std::filesystem::path>& Current() {
  static std::optional<std::filesystem::path> p;
  return p;
}
void ResetPrefsCache();
}  // namespace

std::filesystem::path DefaultPersistentDataPath() {
  // A variable that is set but empty counts as unset, so an empty HOME falls through to the
  // working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ombrel";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "ombrel";
  return std::filesystem::current_path() / "ombrel-data";
}

std::filesystem::path PersistentDataPath() {
  std::lock_guard<std::mutex> lock(M());
  if (!Current()) Current() = DefaultPersistentDataPath();
  return *Current();
}

void SetPersistentDataPath(const std::filesystem::path& dir) {
  {
    std::lock_guard<std::mutex> lock(M());
    // Made absolute now, so a later change of working directory does not move the data.
    Current() = dir.empty() ? DefaultPersistentDataPath() : std::filesystem::absolute(dir);
  }
  // Runs after the lock is released: loading preferences holds their mutex while taking this one,
  // so calling it under the lock could deadlock.
  ResetPrefsCache();
}

void WriteFileAtomically(const std::filesystem::path& file, const std::string& contents) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot create directory " + file.parent_path().string() + ": " + ec.message());
  }
  static std::mt19937_64 rng{std::random_device{}()};
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(rng() % 1000000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + tmp.string() + ": " + std::strerror(errno));
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    // May take fewer bytes than asked: of 10000, a result of 4096 advances p and leaves 5904 for
    // the next round.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first because close and remove can change errno.
      int err = errno;
      ::close(fd);
      fs::remove(tmp, ec);
      throw std::runtime_error("cannot write " + tmp.string() + ": " + std::strerror(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target name on
  // incomplete contents.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    fs::remove(tmp, ec);
    throw std::runtime_error("cannot flush " + tmp.string() + ": " + std::strerror(err));
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    // A separate code keeps the rename error for the message.
    std::error_code ignore;
    fs::remove(tmp, ignore);
    throw std::runtime_error("cannot replace " + file.string() + ": " + ec.message());
  }
}

namespace {
void ResetPrefsCache();
}

}  // namespace engine::Paths

#include "platform/Prefs.h"

namespace engine::Paths {
namespace {
void ResetPrefsCache() { PlayerPrefs::Reload(); }
}  // namespace
}  // namespace engine::Paths
