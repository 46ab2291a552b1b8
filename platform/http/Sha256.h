#pragma once
// SHA-256 digests (OpenSSL), as lower-case hex.

#include <memory>
#include <string>
#include <string_view>

namespace engine::http {

// Incremental digest: Update any number of times, then FinalHex once.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::string_view data);
  void Update(const void* data, std::size_t size);
  // The digest of everything fed so far; the object is spent afterwards.
  std::string FinalHex();

 private:
  struct State;
  std::unique_ptr<State> _state;
  bool _finished = false;
};

std::string Sha256Hex(std::string_view data);

// Digest of a whole file; throws std::runtime_error when it cannot be read.
std::string Sha256FileHex(const std::string& path);

}  // namespace engine::http
