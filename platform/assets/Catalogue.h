#pragma once
// The asset catalogue file: keys, labels and asset files with their sizes and SHA-256
// digests. Remote assets live under the catalogue's remote location (a directory or an
// http(s) address) and are copied into the content cache before they are loaded; local
// assets sit beside the catalogue file.
//
// {
//   "version": 1,
//   "remote": "remote",                      // directory (relative to the catalogue) or URL
//   "assets": [
//     { "key": "DemoWorld", "kind": "scene", "file": "scenes/demo_world.json",
//       "size": 312, "sha256": "<64 hex>", "labels": ["demo-content"], "remote": true }
//   ]
// }

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AssetKind { Record, Markup, Template, Scene };

const char* ToString(AssetKind kind);

struct CatalogueEntry {
  std::string key;
  AssetKind kind = AssetKind::Record;
  std::string file;  // relative, '/'-separated, no ".." parts
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
  std::vector<std::string> labels;
  bool remote = false;

  bool HasLabel(const std::string& label) const;
};

class Catalogue {
 public:
  // Throws CatalogueError with the reason when the text is not a valid catalogue.
  static Catalogue Parse(const std::string& jsonText, const std::filesystem::path& localDirectory);
  static Catalogue LoadFile(const std::filesystem::path& path);

  const std::vector<CatalogueEntry>& Entries() const { return _entries; }
  const CatalogueEntry* Find(const std::string& key) const;
  bool HasLabel(const std::string& label) const;
  // The entries a key or a label stands for: the key's entry, or every entry carrying the
  // label, in catalogue order. Empty when it is neither.
  std::vector<const CatalogueEntry*> Resolve(const std::string& keyOrLabel) const;

  const std::string& Remote() const { return _remote; }
  void SetRemote(std::string remote) { _remote = std::move(remote); }
  bool RemoteIsHttp() const;
  // Where a remote entry is fetched from: a URL, or a path under the remote directory.
  std::string RemoteLocation(const CatalogueEntry& entry) const;
  // Where a local entry is read from.
  std::filesystem::path LocalPath(const CatalogueEntry& entry) const;

 private:
  std::vector<CatalogueEntry> _entries;
  std::unordered_map<std::string, std::size_t> _byKey;  // positions in _entries
  std::string _remote;
  std::filesystem::path _localDirectory;
};

// Copies of remote assets, stored under their digest; every file is written to a
// temporary name and renamed, so a half-written file is never taken for content.
class ContentCache {
 public:
  explicit ContentCache(std::filesystem::path directory);

  const std::filesystem::path& Directory() const { return _directory; }
  std::filesystem::path PathFor(const CatalogueEntry& entry) const;
  bool Contains(const CatalogueEntry& entry) const;
  // Checks size and digest, then stores. Throws CatalogueError on a mismatch (nothing is
  // stored) and std::runtime_error when the file cannot be written.
  void Store(const CatalogueEntry& entry, const std::string& bytes) const;
  // Removes every cached file.
  void Clear() const;

 private:
  std::filesystem::path _directory;
};

// Throws CatalogueError when the bytes do not match the entry's size and digest.
void VerifyContent(const CatalogueEntry& entry, const std::string& bytes);

// Reads a whole file; throws std::runtime_error when it cannot.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace engine
