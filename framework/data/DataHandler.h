#pragma once
// One record kept in a JSON file. Records convert with nlohmann's to_json/from_json.

#include "platform/Debug.h"
#include "platform/JsonRead.h"
#include "platform/Paths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace JsonHandler {

template <class DataType>
class DataHandler {
 public:
  DataHandler(std::string fileName, std::string filePath) : _fileName(std::move(fileName)), _filePath(std::move(filePath)) {}

  bool IsDataExist() const {
    bool exists = std::filesystem::is_regular_file(_filePath);
    if (!exists) engine::Debug::LogWarning("FilePath is not Found " + _fileName);
    return exists;
  }

  // The stored record; none when there is no file. A file that cannot be read or parsed
  // into a record is not caught: whatever the parser or the record's from_json throws
  // (a JSON error, std::invalid_argument, ...) reaches the caller.
  std::optional<DataType> GetLoadData() const {
    if (!IsDataExist()) return std::nullopt;
    std::ifstream in(_filePath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + _filePath);
    std::ostringstream ss;
    ss << in.rdbuf();
    return engine::ReadJson(ss.str()).template get<DataType>();
  }

  // Indented JSON, written to a temporary file and renamed over the old one.
  void SaveData(const DataType& data) const {
    nlohmann::ordered_json j = data;
    engine::Paths::WriteFileAtomically(_filePath, j.dump(4));
  }

  const std::string& FileName() const { return _fileName; }
  const std::string& FilePath() const { return _filePath; }

 private:
  std::string _fileName;
  std::string _filePath;
};

}  // namespace JsonHandler
