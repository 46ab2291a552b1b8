#pragma once
// Scene-component base through which the city package reaches its single map root, layer
// table and tile streamers. It never creates an instance, never keeps one across scene
// loads and never destroys duplicates: it finds the first active one and remembers it.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

#include <mutex>

namespace Metrofab {

template <class T>
class MapSingleton : public engine::MonoBehaviour {
public:
    // The remembered instance, searched for when none is remembered or it was destroyed.
    static T* Instance() {
        std::lock_guard<std::mutex> lock(s_lock());
        if (!s_instance().Get()) s_instance() = Find();
        return s_instance().Get();
    }
    // Replaces the remembered instance; a later read searches again when it is none.
    static void SetInstance(T* value) { s_instance() = engine::Ref<T>(value); }

protected:
    MapSingleton() = default;

private:
    static T* Find() {
        for (T* t : engine::Object::FindObjectsOfType<T>(false))
            if (t->isActiveAndEnabled()) return t;
        return nullptr;
    }
    static std::mutex& s_lock() {
        static std::mutex m;
        return m;
    }
    static engine::Ref<T>& s_instance() {
        static engine::Ref<T> instance;
        return instance;
    }
};

}  // namespace Metrofab
