/*
 * Stores authoring flags in a component that Of adds to an object on first need. The setter goes
 * through Of, while the two queries only look the component up and answer false without it, so
 * asking never changes an object.
 */
#include "citymodel/ObjectFlags.h"

#include "platform/GameObject.h"

#include <algorithm>

namespace Metrofab {

ObjectFlags& ObjectFlags::Of(engine::GameObject& go) {
    if (ObjectFlags* f = go.GetComponent<ObjectFlags>()) return *f;
    return *go.AddComponent<ObjectFlags>();
}

bool ObjectFlags::IsStatic(const engine::GameObject& go) {
    const ObjectFlags* f = go.GetComponent<ObjectFlags>();
    return f && f->isStatic;
}

void ObjectFlags::SetHidden(engine::Component& part, bool hidden) {
    ObjectFlags& f = Of(*part.gameObject());
    auto& list = f.hidden_;
    // Dropping the part's old entry first keeps repeated hiding from storing duplicates, and dead
    // references go too.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const engine::Ref<engine::Component>& r) { return !r || r.Get() == &part; }),
               list.end());
    if (hidden) list.emplace_back(&part);
}

bool ObjectFlags::IsHidden(const engine::Component& part) {
    const ObjectFlags* f = part.gameObject()->GetComponent<ObjectFlags>();
    if (!f) return false;
    return std::any_of(f->hidden_.begin(), f->hidden_.end(),
                       [&](const engine::Ref<engine::Component>& r) { return r.Get() == &part; });
}

}  // namespace Metrofab
