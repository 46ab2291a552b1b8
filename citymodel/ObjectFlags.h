#pragma once
// Authoring flags of a scene object that the engine stand-in does not carry: the static
// flag and which of its parts are hidden from the authoring tool's property view. They live
// in a small component on the object and go with it.

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace Metrofab {

class ObjectFlags : public engine::Component {
public:
    bool isStatic = false;

    static ObjectFlags& Of(engine::GameObject& go);
    static bool IsStatic(const engine::GameObject& go);
    static void SetHidden(engine::Component& part, bool hidden);
    static bool IsHidden(const engine::Component& part);

private:
    std::vector<engine::Ref<engine::Component>> hidden_;
};

}  // namespace Metrofab
