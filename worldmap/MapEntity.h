#pragma once
// Everything on the world map the player can tap. A tap counts only off the user interface
// and with the avatar within the interaction distance; the entity then raises its interaction
// event. MapEntity<T> carries the record that describes the entity and raises a typed event
// per record type with the entity and its record.

#include <memory>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/camera/ColliderTaps.h"
#include "worldmap/FocusEvents.h"

namespace OmbrelMap {

class MapPlayerMovement;

class IMapEntity {
 public:
  virtual ~IMapEntity() = default;
  // The record as a plain object: a shared pointer of the record's type, or empty.
  virtual void Setup(const std::shared_ptr<void>& data, const std::type_info& type) = 0;
  virtual void OnSetup() = 0;
  virtual void Cleanup() = 0;
  virtual void OnCleanUp() = 0;
  virtual void Dispose() = 0;
};

class IMapFocusable {
 public:
  virtual ~IMapFocusable() = default;
  virtual const FocusSettings& GetFocusSettings() const = 0;
  virtual void Focus() = 0;
  virtual void Unfocus() = 0;
};

class MapEntity : public engine::MonoBehaviour, public IMapEntity, public IMapFocusable, public engine::TapMessages {
 public:
  float _interactionDistance = 5.0f;
  float _visibilityDistance = 100.0f;
  FocusSettings _focusSettings;

  float VisibilityDistance() const { return _visibilityDistance; }

  void Dispose() override {}
  const FocusSettings& GetFocusSettings() const override { return _focusSettings; }
  FocusSettings& GetFocusSettings() { return _focusSettings; }
  // Any record; a typed entity keeps it only when it is of its record type.
  template <class R>
  void Setup(std::shared_ptr<R> record) {
    Setup(std::static_pointer_cast<void>(record), typeid(R));
  }
  void Setup(const std::shared_ptr<void>& data, const std::type_info& type) override;
  void Cleanup() override;
  void Focus() override;
  void Unfocus() override;

  void SetChildrenActive(bool active);
  bool AreChildrenActive() const;

  // Raised by untyped entities when tapped within reach.
  static engine::Event<>& OnInteracted();

  void OnMouseUpAsButton() override { OnTapped(); }

 protected:
  void OnEnable() override;
  bool IsPlayerCloseEnough() const;
  void InvokeOnInteracted();
  // The tap reaction, off the user interface (the tap pass leaves those out).
  virtual void OnTapped() { InvokeOnInteracted(); }

 private:
  // Found once and shared by every entity.
  static engine::Ref<MapPlayerMovement>& _cachedPlayer();
};

// The record-carrying entity. C++ cannot have a class and a class template of one name, so
// the generic entity is `TypedMapEntity<T>`; `MapEntityOf<T>` names it as well.
template <class T>
class TypedMapEntity : public MapEntity {
 public:
  using Handler = engine::Event<TypedMapEntity<T>*, std::shared_ptr<T>>;

  const std::shared_ptr<T>& Data() const { return _data; }

  void Setup(const std::shared_ptr<void>& data, const std::type_info& type) override {
    _data = (data && type == typeid(T)) ? std::static_pointer_cast<T>(data) : nullptr;
    OnSetup();
  }
  using MapEntity::Setup;
  void Cleanup() override {
    _data = nullptr;
    MapEntity::Cleanup();
  }

  // One event per record type.
  static Handler& OnInteracted() {
    static Handler handler;
    static const bool hooked = (engine::Engine::AddResetListener([] { handler.Clear(); }), true);
    (void)hooked;
    return handler;
  }

 protected:
  void SetData(std::shared_ptr<T> data) { _data = std::move(data); }
  void InvokeOnInteracted(std::shared_ptr<T> record) {
    if (IsPlayerCloseEnough()) OnInteracted().Invoke(this, std::move(record));
  }
  void OnTapped() override { InvokeOnInteracted(_data); }

 private:
  std::shared_ptr<T> _data;
};

template <class T>
using MapEntityOf = TypedMapEntity<T>;

}  // namespace OmbrelMap
