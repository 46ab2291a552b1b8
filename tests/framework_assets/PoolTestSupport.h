/*
 * Ties a template to a counting component through the builder name "PoolItem", so a test must
 * register the builder before anything is built from the template.
 */
#pragma once
// A pooled test object: counts its revivals and recyclings, hides when recycled.

#include "framework/pooling/ObjectPool.h"

#include "platform/assets/ObjectTemplate.h"

namespace pool_test {

struct Item : ObjectPooling::RecyclableObject {
  // Both counters keep adding up over reuse, as nothing here sets them back.
  int revived = 0;
  int recycled = 0;
  void OnRevived() override {
    ++revived;
    gameObject()->SetActive(true);
  }
  void OnRecycle() override {
    ++recycled;
    gameObject()->SetActive(false);
  }
};

inline void RegisterItemBuilder() {
  engine::TemplateRegistry::Register("PoolItem", [](engine::GameObject& go, const nlohmann::ordered_json&) {
    go.AddComponent<Item>();
  });
}

inline std::shared_ptr<const engine::ObjectTemplate> ItemTemplate() {
  auto t = std::make_shared<engine::ObjectTemplate>();
  t->name = "Item";
  t->builder = "PoolItem";
  return t;
}

}  // namespace pool_test
