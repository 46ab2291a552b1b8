/*
 * Writes down what a request should look like next to the bytes that were sent, and has a Python
 * script compare the two. SaveShape turns the shape and the raw request into a JSON file,
 * CheckShape runs the script on it, and SaveAndCheckShape does both in the shapes folder. The
 * result is an empty string on success and the script's output otherwise.
 */
#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tests/backend_server/BackEnd.h"

namespace OmbrelTest {

namespace {

std::string Base64(std::string_view bytes) {
  static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
  }
  // One byte is left over: "A" is 65, its bits split into the indexes 16 and 16, and the result is
  // "QQ==".
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
  }
  return out;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  // A single quote cannot stand inside a single-quoted shell word, so the word is closed, an
  // escaped quote added and the word opened again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string SaveShape(const std::string& dir, const std::string& name, const RequestShape& shape,
                      const std::string& requestBytes) {
  nlohmann::ordered_json doc;
  doc["operation"] = shape.operation;
  doc["base"] = shape.base;
  doc["path"] = nlohmann::ordered_json::object();
  // Values are encoded because they may hold bytes that are not UTF-8, which a JSON string cannot
  // carry and dump() would reject.
  for (const auto& [k, v] : shape.path) doc["path"][k] = Base64(v);
  doc["query"] = nlohmann::ordered_json::array();
  for (const auto& [k, values] : shape.query) {
    auto encoded = nlohmann::ordered_json::array();
    for (const auto& v : values) encoded.push_back(Base64(v));
    // Pairs in an array, unlike object members, keep their order and allow a key to appear twice.
    doc["query"].push_back({k, encoded});
  }
  doc["session"] = nlohmann::ordered_json::array();
  for (const auto& [k, v] : shape.session) doc["session"].push_back({k, Base64(v)});
  // null means no JSON body, which stays distinct from an empty one.
  doc["json"] = shape.json ? nlohmann::ordered_json(Base64(*shape.json)) : nlohmann::ordered_json();
  if (shape.file) {
    doc["file"] = {{"name", Base64(shape.file->name)},
                   {"contentType", shape.file->contentType ? nlohmann::ordered_json(*shape.file->contentType) : nlohmann::ordered_json()},
                   {"data", Base64(shape.file->data)}};
  } else {
    doc["file"] = nullptr;
  }
  doc["request"] = Base64(requestBytes);

  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".json";
  const std::string temp = path + ".part";
  {
    // The inner block closes the stream before the rename, and the rename puts only a finished
    // file under the final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write " + temp);
  }
  std::filesystem::rename(temp, path);
  return path;
}

std::string CheckShape(const std::string& shapeFile) {
  const std::string command =
      "python3 " + Quote(CheckerScript()) + " --table " + Quote(OperationsFile()) + " " + Quote(shapeFile) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "cannot run the checker";
  std::string output;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) output.append(buf.data(), n);
  // The output has been read to its end by now, so the script cannot be blocked on a full pipe
  // while pclose waits for it.
  const int status = ::pclose(pipe);
  return status == 0 ? std::string() : (output.empty() ? "the checker failed" : output);
}

std::string ShapesDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("OMBREL_REQUEST_SHAPES_DIR"); dir && *dir) return dir;
  return (std::filesystem::temp_directory_path() / "ombrel-request-shapes").string();
}

std::string SaveAndCheckShape(const std::string& name, const RequestShape& shape, const std::string& requestBytes) {
  return CheckShape(SaveShape(ShapesDir(), name, shape, requestBytes));
}

}  // namespace OmbrelTest
