#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace OmbrelApi {

// A file part of an upload: its content, and optionally the file name and content type to send.
struct FileParameter {
  explicit FileParameter(std::shared_ptr<std::istream> data) : Data(std::move(data)) {}
  FileParameter(std::shared_ptr<std::istream> data, std::optional<std::string> fileName)
      : Data(std::move(data)), FileName(std::move(fileName)) {}
  FileParameter(std::shared_ptr<std::istream> data, std::optional<std::string> fileName,
                std::optional<std::string> contentType)
      : Data(std::move(data)), FileName(std::move(fileName)), ContentType(std::move(contentType)) {}

  std::shared_ptr<std::istream> Data;
  std::optional<std::string> FileName;
  std::optional<std::string> ContentType;
};

}  // namespace OmbrelApi
