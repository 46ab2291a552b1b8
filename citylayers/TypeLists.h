#pragma once
// Look-ups every layer answers over its list of type records: by id, the names in order,
// and the records whose index bit (index modulo 32) is set in a mask.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Metrofab::Layers {

template <class T>
const T* TypeById(const std::vector<std::shared_ptr<T>>& list, int id) {
    for (const auto& t : list)
        if (t && t->unique_id == id) return t.get();
    return nullptr;
}

template <class T>
std::vector<std::string> TypeNames(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& t : list) out.push_back(t ? t->name : std::string());
    return out;
}

template <class T>
std::vector<const T*> TypesByMask(const std::vector<std::shared_ptr<T>>& list, int bitmask) {
    std::vector<const T*> out;
    for (size_t i = 0; i < list.size(); ++i)
        if ((static_cast<uint32_t>(bitmask) >> (i % 32)) & 1u) out.push_back(list[i].get());
    return out;
}

}  // namespace Metrofab::Layers
