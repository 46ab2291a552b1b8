/*
 * Turns JSON text into an nlohmann tree by way of the library's SAX events. ReadJson first scans
 * the raw text, then lets sax_parse drive a TreeBuilder, whose callbacks store each value in the
 * innermost open container, and finally moves the finished tree out. Errors from either step leave
 * as exceptions, which ReadJsonOrDiscarded turns into a discarded value. The templates are defined
 * here, so callers can link only against the two json types instantiated at the end.
 */
#include "platform/JsonRead.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

using ParseError = nlohmann::json::parse_error;

// One pass over the text before parsing: a NUL byte (nlohmann's lexer takes it for the end
// of the input and would accept what follows) and the nesting depth.
void CheckText(std::string_view text, std::size_t maxDepth) {
  // Unsigned: a closing bracket at depth 0 is ignored below rather than wrapping the count, and
  // the parser then rejects the text.
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') throw ParseError::create(101, i + 1, "syntax error: a NUL byte is not JSON text", nullptr);
    // Brackets inside strings must not count. In "a\"[" the escaped quote does not end the string,
    // so the [ is skipped.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      // With maxDepth 2, [[1]] passes and the third bracket of [[[1]]] throws, before any tree
      // exists.
      if (++depth > maxDepth)
        throw ParseError::create(101, i + 1, "nesting deeper than " + std::to_string(maxDepth) + " levels", nullptr);
    } else if ((c == '}' || c == ']') && depth > 0) --depth;
  }
}

template <class J>
constexpr bool kOrdered = requires { typename J::object_t::Container; };

// Builds the tree from nlohmann's parse events. Members of an ordered object are appended
// directly; a repeated name is found through an index once the object is no longer small.
template <class J>
class TreeBuilder {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  J result;

  bool null() { Put(J(nullptr)); return true; }
  bool boolean(bool b) { Put(J(b)); return true; }
  bool number_integer(number_integer_t v) { Put(J(v)); return true; }
  bool number_unsigned(number_unsigned_t v) { Put(J(v)); return true; }
  bool number_float(number_float_t v, const string_t&) { Put(J(v)); return true; }
  bool string(string_t& s) { Put(J(std::move(s))); return true; }
  bool binary(binary_t& b) { Put(J::binary(std::move(b))); return true; }

  bool start_object(std::size_t) {
    // Put runs before the push, while the parent is still on top. The pointer it returns stays
    // valid because the parent gains no further element until this container is closed.
    _open.push_back({Put(J::object()), {}});
    return true;
  }
  bool key(string_t& k) {
    _slot = &Member(_open.back(), std::move(k));
    return true;
  }
  bool end_object() { _open.pop_back(); return true; }
  bool start_array(std::size_t) {
    _open.push_back({Put(J::array()), {}});
    return true;
  }
  bool end_array() { _open.pop_back(); return true; }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // The error arrives as its base class. The id range gives the concrete type, and the cast
    // makes throw copy that type so that specific catch clauses match.
    if (e.id >= 400 && e.id < 500) throw static_cast<const nlohmann::json::out_of_range&>(e);
    if (e.id >= 100 && e.id < 200) throw static_cast<const nlohmann::json::parse_error&>(e);
    throw ParseError::create(101, 0, e.what(), nullptr);
  }

 private:
  struct Open {
    J* value;
    std::unordered_map<string_t, std::size_t> index;  // ordered objects past kSmall members
  };
  static constexpr std::size_t kSmall = 16;

  J* Put(J&& v) {
    if (_open.empty()) {
      result = std::move(v);
      return &result;
    }
    J& top = *_open.back().value;
    if (top.is_array()) {
      auto& a = top.template get_ref<typename J::array_t&>();
      a.push_back(std::move(v));
      return &a.back();
    }
    *_slot = std::move(v);
    return _slot;
  }

  J& Member(Open& o, string_t&& k) {
    auto& object = o.value->template get_ref<typename J::object_t&>();
    if constexpr (kOrdered<J>) {
      auto& list = static_cast<typename J::object_t::Container&>(object);
      // The 17th distinct name finds 16 members, indexes them as 0 to 15 and enters itself as 16.
      // The index holds positions, not pointers, because appending can move the members.
      if (list.size() < kSmall) {
        for (auto& member : list)
          if (member.first == k) return member.second;
      } else {
        if (o.index.empty())
          for (std::size_t i = 0; i < list.size(); ++i) o.index.emplace(list[i].first, i);
        auto [it, added] = o.index.emplace(k, list.size());
        if (!added) return list[it->second].second;
      }
      list.emplace_back(std::move(k), J());
      return list.back().second;
    } else {
      return object[std::move(k)];
    }
  }

  std::vector<Open> _open;
  J* _slot = nullptr;
};

}  // namespace

template <class J>
J ReadJson(std::string_view text, std::size_t maxDepth) {
  CheckText(text, maxDepth);
  TreeBuilder<J> builder;
  // The bool result can be ignored: the callbacks return true or throw.
  J::sax_parse(text.begin(), text.end(), &builder);
  return std::move(builder.result);
}

template <class J>
J ReadJsonOrDiscarded(std::string_view text, std::size_t maxDepth) {
  try {
    // Only nlohmann's exceptions become a discarded value; others, such as a failed allocation,
    // still reach the caller.
    return ReadJson<J>(text, maxDepth);
  } catch (const nlohmann::json::exception&) {
    return J(J::value_t::discarded);
  }
}

template nlohmann::ordered_json ReadJson<nlohmann::ordered_json>(std::string_view, std::size_t);
template nlohmann::json ReadJson<nlohmann::json>(std::string_view, std::size_t);
template nlohmann::ordered_json ReadJsonOrDiscarded<nlohmann::ordered_json>(std::string_view, std::size_t);
template nlohmann::json ReadJsonOrDiscarded<nlohmann::json>(std::string_view, std::size_t);

}  // namespace engine
