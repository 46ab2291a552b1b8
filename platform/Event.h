#pragma once
// Callback lists with the semantics of the engine's delegates: adding appends, removing
// takes out the last equal entry (same owner and same member), invoking calls every
// entry in the order added, an empty list counts as not set, and an error thrown by a
// handler ends the invocation and reaches whoever raised the list.
//
// Action<Args...> is one callable with an identity. Two actions are equal when they bind
// the same member function to the same owner, the same free function, or when one is a
// copy of the other (a lambda gets a fresh identity when it is wrapped).

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct ActionKey {
  const void* owner = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> member{};
  std::uint64_t id = 0;  // non-zero for lambdas: unique per wrapping

  bool operator==(const ActionKey&) const = default;

  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
};

template <class... Args>
class Action {
 public:
  using Function = std::function<void(Args...)>;

  Action() = default;
  Action(std::nullptr_t) {}

  // A callable without identity of its own (a lambda): equal only to its copies.
  template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Action> &&
             !std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  Action(F&& f) : fn_(std::forward<F>(f)) {
    if (fn_) key_.id = ActionKey::NextId();
  }

  // A free function: equal to every action of the same function.
  Action(void (*f)(Args...)) {
    if (!f) return;
    fn_ = f;
    static_assert(sizeof(f) <= sizeof(key_.member));
    std::memcpy(key_.member.data(), &f, sizeof(f));
  }

  // A member function bound to its owner: equal for the same owner and member.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  Action(C* owner, M member) {
    static_assert(sizeof(member) <= sizeof(key_.member));
    key_.owner = owner;
    std::memcpy(key_.member.data(), &member, sizeof(member));
    fn_ = [owner, member](Args... args) { (owner->*member)(std::forward<Args>(args)...); };
  }

  // An explicit owner with a tag that distinguishes several handlers of one owner.
  static Action Keyed(const void* owner, std::uint64_t tag, Function f) {
    Action a;
    a.fn_ = std::move(f);
    a.key_.owner = owner;
    std::memcpy(a.key_.member.data(), &tag, sizeof(tag));
    return a;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator==(const Action& other) const { return key_ == other.key_ && static_cast<bool>(fn_) == static_cast<bool>(other.fn_); }
  void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }
  const ActionKey& Key() const { return key_; }
  const Function& Fn() const { return fn_; }

 private:
  Function fn_;
  ActionKey key_;
};

// A value type, cheap to copy: the list is shared and replaced on change, so an
// invocation in progress keeps calling the handlers it started with.
template <class... Args>
class Event {
 public:
  using ActionType = Action<Args...>;

  Event() = default;

  void Add(ActionType a) {
    if (!a) return;
    auto next = std::make_shared<std::vector<ActionType>>(list_ ? *list_ : std::vector<ActionType>{});
    next->push_back(std::move(a));
    list_ = std::move(next);
  }

  // Removes the last equal entry; returns whether one was found.
  bool Remove(const ActionType& a) {
    if (!list_ || !a) return false;
    for (std::size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i] == a) {
        auto next = std::make_shared<std::vector<ActionType>>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        if (next->empty())
          list_.reset();
        else
          list_ = std::move(next);
        return true;
      }
    }
    return false;
  }

  Event& operator+=(ActionType a) {
    Add(std::move(a));
    return *this;
  }
  Event& operator-=(const ActionType& a) {
    Remove(a);
    return *this;
  }

  void Invoke(Args... args) const {
    auto snapshot = list_;
    if (!snapshot) return;
    for (const auto& a : *snapshot) a(args...);
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  bool IsSet() const { return list_ && !list_->empty(); }
  explicit operator bool() const { return IsSet(); }
  std::size_t Count() const { return list_ ? list_->size() : 0; }
  bool Contains(const ActionType& a) const {
    if (!list_) return false;
    for (const auto& e : *list_)
      if (e == a) return true;
    return false;
  }
  void Clear() { list_.reset(); }

 private:
  std::shared_ptr<const std::vector<ActionType>> list_;
};

}  // namespace engine
