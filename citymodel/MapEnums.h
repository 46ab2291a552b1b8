#pragma once

#include <cstdint>

namespace Metrofab {

// Edge length of one terrain tile in metres.
enum class TERRAIN_SIZE : int32_t { VerySmall = 128, Small = 256, Medium = 512, Large = 1024 };

enum class DATA_RECURSION : int32_t { CompletedWays = 0, CompletedWaysAndRelations = 1 };

enum class DATA_SOURCE : int32_t { Download = 0, Database = 1, XML = 2, Custom = 3 };

// Bit flags of the optional generation steps.
enum class PROCESSING_FILTER : int32_t {
    None = 0,
    Coastline = 1,
    Buildings = 2,
    Entities = 4,
    Features = 8,
    Trees = 16,
    All = -1,
};

constexpr PROCESSING_FILTER operator|(PROCESSING_FILTER a, PROCESSING_FILTER b) {
    return static_cast<PROCESSING_FILTER>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr PROCESSING_FILTER operator&(PROCESSING_FILTER a, PROCESSING_FILTER b) {
    return static_cast<PROCESSING_FILTER>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

} // namespace Metrofab
