/*
 * Plain records whose identity is the number given at construction; the other fields start from
 * defaults and are filled in afterwards. Comparison ignores those other fields, so two records
 * with the same unique_id are equal even if their names or colours differ.
 */
#pragma once
// Type records of the road, surface and tree layers. Records are equal by unique_id.

#include "platform/render/Color.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
// A forward declaration is enough here because a shared_ptr may be declared for an incomplete
// type.
class Texture2D;
}

namespace Metrofab {

enum class ROAD_TYPE : int32_t { Curbed = 0, Offset = 1, Flat = 2 };

class Road {
public:
    int32_t unique_id = 0;
    std::string name = "New Road";
    engine::Color colour{0, 0, 0, 1};
    bool node = false;
    int32_t surface = 0;
    ROAD_TYPE roadType = ROAD_TYPE::Curbed;
    int32_t priority = 0;
    float markingLength = 1.0f;
    bool roadCollider = false;
    float diameter = 0.0f;
    float hole = 0.0f;
    // Defaults for a road that is not a node; the constructor sets lanes and laneWidth to zero for
    // a node and gives it a diameter.
    int32_t lanes = 2;
    float laneWidth = 3.5f;
    int32_t speedLimit = 0;

    Road(int32_t id, bool isNode);
};

class Surface {
public:
    int32_t unique_id = 0;
    std::string name = "New Surface";
    engine::Color colour{0, 0, 0, 1};
    bool isRoad = false;
    bool isWater = false;

    explicit Surface(int32_t id) : unique_id(id) {}
};

class Tree {
public:
    int32_t unique_id = 0;
    std::string name = "New Tree";
    std::shared_ptr<engine::Texture2D> icon;

    explicit Tree(int32_t id) : unique_id(id) {}
};

inline bool operator==(const Road& a, const Road& b) { return a.unique_id == b.unique_id; }
inline bool operator==(const Surface& a, const Surface& b) { return a.unique_id == b.unique_id; }
inline bool operator==(const Tree& a, const Tree& b) { return a.unique_id == b.unique_id; }

// Equality of possibly absent records: both absent, the same record, or the same unique_id.
template <class T>
bool SameType(const T* a, const T* b) {
    // Also catches two null pointers, so the next test only sees the case where at most one is
    // null.
    if (a == b) return true;
    if (!a || !b) return false;
    return a->unique_id == b->unique_id;
}

}  // namespace Metrofab
