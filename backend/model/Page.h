#pragma once

#include "backend/model/Wire.h"

namespace OmbrelApi {

// Specialised once per page with the page record's type name.
template <class Item>
struct PageName;

// The one form of every page of a list: the items, their total count, then extension data.
template <class Item>
struct Page {
  List<Item> Data = std::vector<Item>{};
  double Count = 0;
  JsonObject AdditionalProperties;
};

template <class Item>
const Wire::RecordDesc& DescriptorOf(const Page<Item>*) {
  using R = Page<Item>;
  using enum Wire::Rule;
  static constexpr Wire::FieldDesc fields[] = {
      Wire::Field<&R::Data>("data", Required),
      Wire::Field<&R::Count>("count", Required),
  };
  static constexpr Wire::RecordDesc desc = Wire::Describe<R>(PageName<Item>::value, fields);
  return desc;
}

}  // namespace OmbrelApi
