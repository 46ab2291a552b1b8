/*
 * Builds Road records, replacing the lane defaults with a diameter for nodes.
 */
#include "citymodel/LayerTypes.h"

namespace Metrofab {

Road::Road(int32_t id, bool isNode) : unique_id(id), node(isNode) {
    if (isNode) {
        diameter = 10.0f;
        lanes = 0;
        laneWidth = 0.0f;
    }
}

}  // namespace Metrofab
