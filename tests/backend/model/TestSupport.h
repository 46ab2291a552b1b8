#pragma once

#include <memory>

#include "backend/model/Model.h"

// The game's image type, complete here so that tests can give an objective an icon.
namespace engine::UIElements {
struct Texture2D {
  int width = 0;
};
}  // namespace engine::UIElements

namespace OmbrelApiTest {

inline std::shared_ptr<engine::UIElements::Texture2D> AnIcon() {
  return std::make_shared<engine::UIElements::Texture2D>();
}

// Reads, then writes through both writers, which must agree; reading from a tree must agree too.
template <class T>
std::string RoundTrip(std::string_view text) {
  const T record = OmbrelApi::Wire::Read<T>(text);
  const std::string written = OmbrelApi::Wire::Write(record);
  EXPECT_EQ(OmbrelApi::Wire::Dump(OmbrelApi::Wire::ToJson(record)), written);
  // The tree reader gives the same record as the streaming one.
  EXPECT_EQ(OmbrelApi::Wire::Write(OmbrelApi::Wire::FromJson<T>(OmbrelApi::Wire::Parse(text))), written);
  return written;
}

template <class T>
std::string WriteBoth(const T& record) {
  const std::string written = OmbrelApi::Wire::Write(record);
  EXPECT_EQ(OmbrelApi::Wire::Dump(OmbrelApi::Wire::ToJson(record)), written);
  return written;
}

}  // namespace OmbrelApiTest
