/*
 * Turns catalogue JSON into checked entries, answers lookups by key or label, and keeps
 * digest-named copies of remote assets on disk. LoadFile reads the text and hands it to Parse,
 * which gives up on the whole catalogue at the first bad field. Entries stay in file order in one
 * vector, with a map from key to position beside it; the pointers that Find and Resolve return
 * point into that vector and last only as long as it does. RemoteLocation tells where a remote
 * entry's bytes come from, and ContentCache::Store checks those bytes against the entry before
 * writing them.
 */
#include "platform/assets/Catalogue.h"

#include "platform/JsonRead.h"
#include "platform/Paths.h"
#include "platform/http/Sha256.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The accepted path is later appended to a directory or a URL and has to stay below that base.
// "scenes/demo_world.json" passes, "/demo.json" fails on its leading slash and "a/../b" on its
// ".." part.
bool ValidRelativeFile(const std::string& file) {
  if (file.empty() || file.front() == '/' || file.back() == '/') return false;
  // The loop variable is unsigned because std::isalnum is undefined for negative values, which
  // bytes of non-ASCII text can be as plain char. Spaces, backslashes, colons and percent signs
  // are refused too, so RemoteLocation can append the name to a URL without escaping it.
  for (unsigned char c : file)
    if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '/')) return false;
  std::stringstream parts(file);
  std::string part;
  // A doubled slash shows up as an empty part, as in "a//b". getline yields no empty part after a
  // final slash, which is why that case is tested at the top.
  while (std::getline(parts, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Digests are compared as plain text and also name the cache files, so only one spelling, 64
// lower-case hex digits, is accepted.
bool ValidDigest(const std::string& d) {
  return d.size() == 64 &&
         std::all_of(d.begin(), d.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

AssetKind ParseKind(const std::string& s, const std::string& key) {
  if (s == "record") return AssetKind::Record;
  if (s == "markup") return AssetKind::Markup;
  if (s == "template") return AssetKind::Template;
  if (s == "scene") return AssetKind::Scene;
  throw CatalogueError("catalogue: asset '" + key + "' has unknown kind '" + s + "'");
}

}  // namespace

const char* ToString(AssetKind kind) {
  switch (kind) {
    case AssetKind::Record: return "record";
    case AssetKind::Markup: return "markup";
    case AssetKind::Template: return "template";
    case AssetKind::Scene: return "scene";
  }
  // Reached only when kind holds a value outside the four enumerators, for example after a cast.
  return "unknown";
}

bool CatalogueEntry::HasLabel(const std::string& label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

Catalogue Catalogue::Parse(const std::string& jsonText, const std::filesystem::path& localDirectory) {
  Json doc;
  try {
    doc = ReadJson(jsonText);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond double
    throw CatalogueError(std::string("catalogue: not JSON: ") + e.what());
  }
  if (!doc.is_object()) throw CatalogueError("catalogue: top level must be an object");
  // contains has to be tested first, since operator[] on a non-const object would insert a null
  // under a missing name.
  if (!doc.contains("version") || !doc["version"].is_number_integer() || JsonInteger<int>(doc["version"]) != 1)
    throw CatalogueError("catalogue: unsupported version");
  Catalogue cat;
  cat._localDirectory = localDirectory;
  if (doc.contains("remote")) {
    if (!doc["remote"].is_string()) throw CatalogueError("catalogue: 'remote' must be text");
    cat._remote = doc["remote"].get<std::string>();
  }
  if (!doc.contains("assets") || !doc["assets"].is_array()) throw CatalogueError("catalogue: 'assets' must be an array");
  for (const auto& a : doc["assets"]) {
    if (!a.is_object()) throw CatalogueError("catalogue: every asset must be an object");
    // Reads a required text field. Here a is const, and operator[] on a const object is undefined
    // for a missing name, so the contains test must stay ahead of the other two.
    auto text = [&](const char* name) {
      if (!a.contains(name) || !a[name].is_string() || a[name].get<std::string>().empty())
        throw CatalogueError(std::string("catalogue: asset field '") + name + "' must be non-empty text");
      return a[name].get<std::string>();
    };
    CatalogueEntry e;
    // The key is read first so that every later message about this asset can name it.
    e.key = text("key");
    e.kind = ParseKind(text("kind"), e.key);
    e.file = text("file");
    if (!ValidRelativeFile(e.file)) throw CatalogueError("catalogue: asset '" + e.key + "' has an unsafe file path '" + e.file + "'");
    // Only an integer stored as unsigned passes, so 312 and 0 are accepted while -1 and 312.5 are
    // not.
    if (!a.contains("size") || !a["size"].is_number_unsigned())
      throw CatalogueError("catalogue: asset '" + e.key + "' needs a non-negative integer size");
    e.size = a["size"].get<std::uint64_t>();
    e.sha256 = text("sha256");
    if (!ValidDigest(e.sha256)) throw CatalogueError("catalogue: asset '" + e.key + "' has a malformed sha256");
    if (a.contains("labels")) {
      if (!a["labels"].is_array()) throw CatalogueError("catalogue: asset '" + e.key + "' labels must be an array");
      std::unordered_set<std::string> seen;
      for (const auto& l : a["labels"]) {
        if (!l.is_string() || l.get<std::string>().empty())
          throw CatalogueError("catalogue: asset '" + e.key + "' has an empty or non-text label");
        // The set drops repeats while the vector keeps the order of first appearance: "a", "b",
        // "a" becomes "a", "b".
        if (seen.insert(l.get<std::string>()).second) e.labels.push_back(l.get<std::string>());
      }
    }
    if (a.contains("remote")) {
      if (!a["remote"].is_boolean()) throw CatalogueError("catalogue: asset '" + e.key + "' remote must be true or false");
      e.remote = a["remote"].get<bool>();
    }
    // The size before push_back is the index this entry is about to get, so the third asset is
    // stored under position 2. emplace leaves an existing key alone and reports false. The entry
    // may be moved only after this step, which still needs its key.
    if (!cat._byKey.emplace(e.key, cat._entries.size()).second)
      throw CatalogueError("catalogue: duplicate key '" + e.key + "'");
    cat._entries.push_back(std::move(e));
  }
  // A catalogue of purely local assets may omit the remote location; a single remote asset makes
  // it required.
  bool anyRemote = std::any_of(cat._entries.begin(), cat._entries.end(), [](const auto& e) { return e.remote; });
  if (anyRemote && cat._remote.empty()) throw CatalogueError("catalogue: remote assets but no 'remote' location");
  return cat;
}

// Read errors are rethrown as CatalogueError, the same type Parse uses for bad content. The parent
// directory becomes the base for local files, so "data/catalogue.json" gives "data".
Catalogue Catalogue::LoadFile(const std::filesystem::path& path) {
  std::string text;
  try {
    text = ReadWholeFile(path);
  } catch (const std::exception& e) {
    throw CatalogueError(std::string("catalogue: ") + e.what());
  }
  return Parse(text, path.parent_path());
}

const CatalogueEntry* Catalogue::Find(const std::string& key) const {
  auto it = _byKey.find(key);
  return it == _byKey.end() ? nullptr : &_entries[it->second];
}

bool Catalogue::HasLabel(const std::string& label) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const auto& e) { return e.HasLabel(label); });
}

std::vector<const CatalogueEntry*> Catalogue::Resolve(const std::string& keyOrLabel) const {
  // A key wins over a label: if "Coin" is one asset's key and also a label on three others, only
  // the keyed entry is returned.
  if (const auto* e = Find(keyOrLabel)) return {e};
  std::vector<const CatalogueEntry*> out;
  for (const auto& e : _entries)
    if (e.HasLabel(keyOrLabel)) out.push_back(&e);
  return out;
}

// rfind with position 0 can match only at the start, which makes it a prefix test.
bool Catalogue::RemoteIsHttp() const { return _remote.rfind("http://", 0) == 0 || _remote.rfind("https://", 0) == 0; }

std::string Catalogue::RemoteLocation(const CatalogueEntry& entry) const {
  if (RemoteIsHttp()) {
    // Trailing slashes are trimmed so exactly one separates base and file: a remote ending in
    // "/r//" with file "b.json" ends in "/r/b.json".
    std::string base = _remote;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + entry.file;
  }
  std::filesystem::path dir(_remote);
  // A relative remote directory is taken from the catalogue's own directory, not from the working
  // directory of the process.
  if (dir.is_relative()) dir = _localDirectory / dir;
  return (dir / entry.file).string();
}

std::filesystem::path Catalogue::LocalPath(const CatalogueEntry& entry) const { return _localDirectory / entry.file; }

ContentCache::ContentCache(std::filesystem::path directory) : _directory(std::move(directory)) {}

// Naming by digest lets entries with identical content share one file, and changed content gets a
// new name instead of matching an old copy.
std::filesystem::path ContentCache::PathFor(const CatalogueEntry& entry) const { return _directory / entry.sha256; }

// The error_code overloads turn a missing or unreadable file into false instead of an exception.
// Presence and length decide the answer; the digest is checked in Store and is not computed again
// here.
bool ContentCache::Contains(const CatalogueEntry& entry) const {
  std::error_code ec;
  auto p = PathFor(entry);
  return std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) == entry.size && !ec;
}

void VerifyContent(const CatalogueEntry& entry, const std::string& bytes) {
  // The cheap length comparison runs first, so bytes of the wrong size are never hashed.
  if (bytes.size() != entry.size)
    throw CatalogueError("asset '" + entry.key + "': size " + std::to_string(bytes.size()) + " does not match the catalogue's " +
                         std::to_string(entry.size));
  if (http::Sha256Hex(bytes) != entry.sha256)
    throw CatalogueError("asset '" + entry.key + "': SHA-256 digest does not match the catalogue");
}

void ContentCache::Store(const CatalogueEntry& entry, const std::string& bytes) const {
  // Must precede the write, because the file name itself states the digest of the content.
  VerifyContent(entry, bytes);
  Paths::WriteFileAtomically(PathFor(entry), bytes);
}

void ContentCache::Clear() const {
  std::error_code ec;
  // Removes the directory along with its files. Failures are dropped, so the call returns normally
  // even if something could not be deleted.
  std::filesystem::remove_all(_directory, ec);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  // Binary mode prevents newline translation on Windows, which would alter both the size and the
  // digest.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  // Only the input stream is tested. Inserting an empty file sets the fail bit on ss, not on in,
  // so an empty file yields an empty string rather than an error.
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return ss.str();
}

}  // namespace engine
