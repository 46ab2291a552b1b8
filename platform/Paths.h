#pragma once
// Where the game keeps what it writes: the persistent data directory. A setting: the
// command line or a test sets it; otherwise a per-user default is used
// ($XDG_DATA_HOME/ombrel, else ~/.local/share/ombrel, else ./ombrel-data).

#include <filesystem>
#include <string>

namespace engine::Paths {

std::filesystem::path PersistentDataPath();
void SetPersistentDataPath(const std::filesystem::path& dir);
std::filesystem::path DefaultPersistentDataPath();

// Writes `contents` to `file` through a temporary file in the same directory that is
// flushed and renamed over the target, so a crash leaves either the old or the new file.
// Creates missing parent directories. Throws std::runtime_error on failure.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& contents);

}  // namespace engine::Paths
