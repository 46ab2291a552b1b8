/*
 * Compares hex digests with fixed vectors, then checks that the same bytes hash alike in one call,
 * in pieces and from a file.
 */
#include "platform/http/Sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::http::Sha256;
using engine::http::Sha256FileHex;
using engine::http::Sha256Hex;

TEST(Sha256, KnownVectors) {
  struct Case { std::string input; const char* hex; };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.input), c.hex) << c.input;
}

TEST(Sha256, IncrementalEqualsOneShotAndFile) {
  std::string data;
  // The cast keeps the low byte; as 7 is odd, all 256 byte values occur, NUL included.
  for (int i = 0; i < 200000; ++i) data.push_back(static_cast<char>(i * 7));
  Sha256 h;
  // 9973 is no multiple of the 64-byte block, so pieces straddle blocks; substr cuts the last one
  // to 540 bytes.
  for (std::size_t i = 0; i < data.size(); i += 9973) h.Update(std::string_view(data).substr(i, 9973));
  std::string incremental = h.FinalHex();
  EXPECT_EQ(incremental, Sha256Hex(data));
  // Finishing is final: a second call must throw.
  EXPECT_THROW(h.FinalHex(), std::logic_error);

  auto path = std::filesystem::temp_directory_path() / "ombrel_sha256_test.bin";
  { std::ofstream(path, std::ios::binary) << data; }
  EXPECT_EQ(Sha256FileHex(path.string()), incremental);
  std::filesystem::remove(path);
  // A missing file must not pass for an empty one.
  EXPECT_THROW(Sha256FileHex(path.string()), std::runtime_error);
}
