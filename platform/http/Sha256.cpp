/*
 * Runs bytes through an OpenSSL digest context and returns the result as hex, with two helpers
 * that take one object through its whole life: updates, then a single FinalHex.
 */
#include "platform/http/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <stdexcept>

namespace engine::http {

struct Sha256::State {
  EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : _state(std::make_unique<State>()) {
  _state->ctx = EVP_MD_CTX_new();
  if (_state->ctx == nullptr || EVP_DigestInit_ex(_state->ctx, EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // null is harmless.
    EVP_MD_CTX_free(_state->ctx);
    throw std::runtime_error("SHA-256: cannot initialise digest");
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(_state->ctx); }

void Sha256::Update(const void* data, std::size_t size) {
  if (_finished) throw std::logic_error("SHA-256: digest already finished");
  // Empty input skips OpenSSL, so a null pointer with size 0 is accepted.
  if (size > 0 && EVP_DigestUpdate(_state->ctx, data, size) != 1)
    throw std::runtime_error("SHA-256: update failed");
}

void Sha256::Update(std::string_view data) { Update(data.data(), data.size()); }

std::string Sha256::FinalHex() {
  if (_finished) throw std::logic_error("SHA-256: digest already finished");
  // Set before finalising, so a failed attempt also spends the object.
  _finished = true;
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(_state->ctx, md.data(), &len) != 1)
    throw std::runtime_error("SHA-256: final failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: byte 0xa7 gives "a", then "7".
    out.push_back(kHex[md[i] >> 4]);
    out.push_back(kHex[md[i] & 0x0f]);
  }
  return out;
}

std::string Sha256Hex(std::string_view data) {
  Sha256 h;
  h.Update(data);
  return h.FinalHex();
}

std::string Sha256FileHex(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("SHA-256: cannot open " + path);
  Sha256 h;
  std::array<char, 64 * 1024> buf{};
  while (in) {
    in.read(buf.data(), buf.size());
    // The last read usually comes up short and fails the stream, but gcount still counts its
    // bytes.
    h.Update(buf.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error("SHA-256: read error on " + path);
  return h.FinalHex();
}

}  // namespace engine::http
