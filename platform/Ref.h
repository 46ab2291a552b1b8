#pragma once
// Weak handles to engine objects. A Ref<T> tests as empty once the object it points to
// has been destroyed, so code that keeps one across frames never reaches freed memory.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Thrown when a destroyed object is reached through a Ref.
struct MissingReferenceException : std::runtime_error {
  explicit MissingReferenceException(const std::string& what) : std::runtime_error(what) {}
};

namespace detail {

// Shared between an object and every handle to it; `alive` drops to false when the
// object is destroyed (the block itself lives on while handles exist).
struct LifeBlock {
  bool alive = true;
};

// Base of everything a Ref can point to.
class Lived {
 public:
  Lived() : life_(std::make_shared<LifeBlock>()) {}
  Lived(const Lived&) = delete;
  Lived& operator=(const Lived&) = delete;
  virtual ~Lived() { life_->alive = false; }

  const std::shared_ptr<LifeBlock>& Life() const { return life_; }
  bool IsAlive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeBlock> life_;
};

}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.Block()) {}

  // The object, or nullptr once it has been destroyed.
  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  // Same object (identity, alive or not). Compared by life block, never by address: a
  // new object can take the memory of a destroyed one at once.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return life_ == other.Block();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  template <class U>
  Ref<U> As() const {
    T* p = Get();
    return Ref<U>(p ? dynamic_cast<U*>(p) : nullptr);
  }

  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // For conversions; the pointer may dangle, never dereference it without Get().
  T* Raw() const { return ptr_; }
  const std::shared_ptr<detail::LifeBlock>& Block() const { return life_; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) throw MissingReferenceException("The object has been destroyed but you are still trying to access it.");
    return *p;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<detail::LifeBlock> life_;
};

}  // namespace engine
