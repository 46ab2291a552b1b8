/*
 * Gives the asset tests real files to work on. CatalogueDir writes the content of each FileSpec to
 * disk, lists it in catalogue.json with its true size and digest, and deletes everything when it
 * goes out of scope.
 */
#pragma once
// A catalogue written into a fresh temporary directory: local files beside it and
// remote files under "remote/".

#include "platform/assets/Catalogue.h"
#include "platform/http/Sha256.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace assets_test {

struct FileSpec {
  std::string key;
  std::string kind;
  std::string content;
  std::vector<std::string> labels;
  bool remote = true;
  FileSpec(std::string k, std::string kd, std::string c, std::vector<std::string> l = {}, bool r = true)
      : key(std::move(k)), kind(std::move(kd)), content(std::move(c)), labels(std::move(l)), remote(r) {}
};

inline std::filesystem::path FreshDir(const std::string& name) {
  std::random_device rd;
  // The random suffix keeps test processes that run at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("ombrel_" + name + "_" + std::to_string(rd()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps the bytes equal to those that were measured and hashed. An existing file is
  // replaced, and the stream is closed before the function returns.
  std::ofstream(p, std::ios::binary) << text;
}

struct CatalogueDir {
  std::filesystem::path root;
  std::filesystem::path catalogueFile;

  CatalogueDir(const std::string& name, const std::vector<FileSpec>& files, const std::string& remote = "remote") {
    root = FreshDir(name);
    nlohmann::ordered_json doc{{"version", 1}, {"remote", remote}, {"assets", nlohmann::ordered_json::array()}};
    for (const auto& f : files) {
      // For example "record/cfg.dat" for key "cfg" of kind "record".
      std::string file = f.kind + "/" + f.key + ".dat";
      // Remote files go under "remote" whatever the constructor's remote argument says; that only
      // sets the location written in the catalogue.
      WriteFile((f.remote ? root / "remote" : root) / file, f.content);
      doc["assets"].push_back({{"key", f.key},
                               {"kind", f.kind},
                               {"file", file},
                               {"size", f.content.size()},
                               {"sha256", engine::http::Sha256Hex(f.content)},
                               {"labels", f.labels},
                               {"remote", f.remote}});
    }
    catalogueFile = root / "catalogue.json";
    WriteFile(catalogueFile, doc.dump(2));
  }
  ~CatalogueDir() {
    std::error_code ec;
    // The error_code form doesn't throw on a file system error, which a destructor must not do.
    std::filesystem::remove_all(root, ec);
  }
  engine::Catalogue Load() const { return engine::Catalogue::LoadFile(catalogueFile); }
};

}  // namespace assets_test
