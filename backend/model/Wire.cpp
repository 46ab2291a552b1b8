/*
 * Turns JSON text into records and trees and back again. A lexer-driven loop feeds events to one
 * of two handlers: one builds an ordered tree, the other fills records in place by following their
 * descriptor tables and falls back to small trees for values it must keep or refuse. Writing goes
 * either into a tree or straight into text. Inside, errors travel as Failure, which gathers its
 * path while it unwinds; the entry points turn it into JsonSerializationException. Numbers whose
 * spelling a double would not reproduce are carried as text in a tagged binary value.
 */
#include "backend/model/Wire.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>

namespace OmbrelApi {

// The base class is built first, so the message has used path before path_ moves it away. Reason
// "Invalid JSON." with path "$.data[3]" gives "Invalid JSON. Path '$.data[3]'."
JsonSerializationException::JsonSerializationException(const std::string& reason, std::string path)
    : std::runtime_error(reason + " Path '" + path + "'."), reason_(reason), path_(std::move(path)) {}

namespace detail {
// Accepts a whole decimal text or nothing: "+5" gives 5 and "-5" gives -5, while "", "5x" and
// "2147483648" give nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  // One sign at most: "+-5" and "++5" are no numbers.
  const bool plus = !text.empty() && text.front() == '+';
  // from_chars knows a minus sign but no plus sign, so the plus is taken off by hand.
  if (plus) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // ec catches missing digits and overflow; the end test catches characters left over after a
  // valid number.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace detail

namespace Wire {
namespace detail {
namespace {

// Judges the spelling and not the value: "1e3" is a whole number but does not count as integer
// text.
bool IsIntegerText(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

std::string_view KindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "number";
    // A raw number is stored as binary, so it is named after its text. Error messages then speak
    // of a number and not of binary data.
    case Json::value_t::binary:
      if (auto raw = RawNumberText(v)) return IsIntegerText(*raw) ? "integer" : "number";
      return "value";
    default: return "value";
  }
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view ws = " \t\r\n";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  // For "  7 " the first and last other characters are both at 2, which gives a length of 1.
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool IsIdentifierLike(std::string_view name) {
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  // An empty name counts as not identifier-like, so in a path it shows as [''] and not as a lone
  // dot.
  return !name.empty();
}

// Returns desc.count when no row matches. The hint must be below the count unless the table is
// empty.
std::size_t FindField(const RecordDesc& desc, std::string_view key, std::size_t hint) {
  // Members usually arrive in table order: try the next expected one first, then the rest,
  // then the same again ignoring letter case.
  for (std::size_t n = 0; n < desc.count; ++n) {
    // Wraps round the table: with 4 rows and hint 3 the order is 3, 0, 1, 2.
    const std::size_t i = hint + n < desc.count ? hint + n : hint + n - desc.count;
    if (desc.fields[i].name == key) return i;
  }
  // A second full pass, so that an exact match anywhere in the table wins over one that differs in
  // letter case.
  for (std::size_t i = 0; i < desc.count; ++i)
    if (OmbrelApi::detail::EqualsIgnoreCase(desc.fields[i].name, key)) return i;
  return desc.count;
}

void PrefixKey(Failure& f, std::string_view key) {
  std::string segment;
  if (IsIdentifierLike(key)) {
    segment.reserve(key.size() + 1);
    segment += '.';
    segment += key;
  } else {
    segment = "['" + std::string(key) + "']";
  }
  // Inserted at the front because the error unwinds from the inside out: ".location", then
  // "[3].location", then ".data[3].location".
  f.path.insert(0, segment);
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  // The three names match what WriteNonFinite produces, so values that JSON numbers cannot express
  // survive a round trip as strings.
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
  // Only decimal numbers; from_chars would also take "inf" and "nan" spellings.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A text out of the double range is refused here in both directions: the string "1e-999" fails,
  // although the bare number 1e-999 reads as zero.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void WriteNonFinite(double t, Json& out) {
  out = std::isnan(t) ? "NaN" : (t > 0 ? "Infinity" : "-Infinity");
}

// The shortest digits that read back to the same value, laid out as nlohmann's writer lays out
// doubles (plain from 1e-4 up to 1e15, ".0" on whole numbers, otherwise d.ddde+XX). The library's
// own printer (Grisu2) can give seventeen digits where fewer read back the same.
template <class F>
char* FormatShortest(char* out, F value) {
  // Scientific form gives the digits and the exponent in a fixed layout, which the code below
  // takes apart: 1500 becomes "1.5e+03".
  char sci[48];
  auto [end, ec] = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  std::string_view text(sci, static_cast<std::size_t>(end - sci));
  if (!text.empty() && text.front() == '-') {
    *out++ = '-';
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  // Large enough, as the shortest form of a double never needs more than 17 digits. k counts them.
  char digits[24];
  int k = 0;
  for (char c : text.substr(0, e))
    if (c != '.') digits[k++] = c;
  int exponent = 0;
  std::string_view expText = text.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

  constexpr int kMinExp = -4, kMaxExp = 15;
  // For 1500 the digits are "15", k is 2, the exponent 3 and n 4.
  const int n = exponent + 1;  // position of the decimal point after the first digit
  auto put = [&](const char* from, int count) { out = std::copy(from, from + count, out); };
  // Whole numbers: "15" gets n - k = 2 zeros and then ".0", making 1500.0. Zero takes this way too
  // and becomes 0.0.
  if (k <= n && n <= kMaxExp) {
    put(digits, k);
    out = std::fill_n(out, n - k, '0');
    // Keeps a double recognisable: without ".0" the text would be read back as an integer.
    put(".0", 2);
  } else if (0 < n && n <= kMaxExp) {
    // The point falls inside the digits: 12.5 has digits "125" and n = 2.
    put(digits, n);
    *out++ = '.';
    put(digits + n, k - n);
  } else if (kMinExp < n && n <= 0) {
    // Small fractions: 0.00125 has digits "125" and n = -2, so two zeros follow the point. At
    // 0.00001 n is -4 and the exponent form takes over.
    put("0.", 2);
    out = std::fill_n(out, -n, '0');
    put(digits, k);
  } else {
    *out++ = digits[0];
    if (k > 1) {
      *out++ = '.';
      put(digits + 1, k - 1);
    }
    *out++ = 'e';
    const int x = n - 1;
    *out++ = x < 0 ? '-' : '+';
    const int ax = x < 0 ? -x : x;
    // The exponent has at least two digits, as in 1e-05 and 1e+15.
    if (ax < 10) *out++ = '0';
    out = std::to_chars(out, out + 8, ax).ptr;
  }
  return out;
}

// The tree value of a JSON number as written: a double when this engine writes it back the same
// way, its text otherwise.
Json NumberValue(double value, std::string_view text) {
  // "1.5" prints back as "1.5" and becomes a double. "1.50" and "1e3" would print as 1.5 and
  // 1000.0, so they stay text, as does an infinity that came from an overflowing number.
  if (std::isfinite(value)) {
    char buf[64];
    if (std::string_view(buf, static_cast<std::size_t>(FormatShortest(buf, value) - buf)) == text) return Json(value);
  }
  return RawNumber(text);
}

// A number kept as text, read as a double; false when it lies beyond the double range. Numbers
// too small for a double become zero, as the JSON reader makes them.
bool RawToDouble(std::string_view text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) return true;
  // Any other error means the text is not a number, which the range test below must not turn into
  // zero.
  if (ec != std::errc::result_out_of_range) return false;
  const auto e = text.find_first_of("eE");
  // from_chars reports too large and too small alike, so the sign of the exponent tells them
  // apart: 1e400 is refused and 1e-400 becomes zero.
  const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
  if (!tiny) return false;
  // Keeps the sign: -1e-400 becomes -0.0.
  value = text.front() == '-' ? -0.0 : 0.0;
  return true;
}

// Finds the members of an insertion-ordered object by name. The ordered map searches linearly,
// which makes an object of n members cost n^2; past a few members this keeps a hash table of
// their positions (the names stay in the map only).
class MemberIndex {
 public:
  // The value of the member of that name, or of a new member appended at the end.
  Json& Slot(JsonObject& object, std::string&& key) {
    // Works on the underlying sequence, so a returned reference holds only until the next member
    // is appended to the same object.
    auto& members = static_cast<JsonObject::Container&>(object);
    // Small objects are scanned and never build a table, which spares them the allocation.
    if (members.size() < kLinear) {
      for (auto& m : members)
        if (m.first == key) return m.second;
      return members.emplace_back(std::move(key), Json()).second;
    }
    // The table is out of date on its first use, when the eighth member is already there, and
    // after members were added by another route. The test compares counts only, so members must
    // not be renamed or reordered in between.
    if (indexed_ != members.size()) Rebuild(members);
    const std::size_t h = std::hash<std::string_view>()(key);
    // The table size is a power of two, so the mask replaces a division. Collisions move on to the
    // next slot and wrap round.
    std::size_t i = h & (table_.size() - 1);
    for (; table_[i] != 0; i = (i + 1) & (table_.size() - 1))
      if (members[table_[i] - 1].first == key) return members[table_[i] - 1].second;
    // Positions are stored plus one, which leaves 0 free to mean an empty slot.
    table_[i] = members.size() + 1;
    indexed_ = members.size() + 1;
    Json& slot = members.emplace_back(std::move(key), Json()).second;
    // Keeps the table at most half full, so that a search always meets an empty slot and ends.
    // Rebuilding touches the table only and leaves the slot reference valid.
    if (2 * indexed_ > table_.size()) Rebuild(members);
    return slot;
  }

 private:
  static constexpr std::size_t kLinear = 8;

  void Rebuild(const JsonObject::Container& members) {
    // Leaves at least four slots per member: 8 members get 32 slots. The 17th member passes half
    // of that, and the rebuild then goes to 128.
    std::size_t size = 16;
    while (size < 4 * members.size()) size *= 2;
    table_.assign(size, 0);
    for (std::size_t p = 0; p < members.size(); ++p) {
      std::size_t i = std::hash<std::string_view>()(members[p].first) & (size - 1);
      while (table_[i] != 0) i = (i + 1) & (size - 1);
      // The names are known to be different here, so the first empty slot will do without
      // comparing.
      table_[i] = p + 1;
    }
    indexed_ = members.size();
  }

  std::vector<std::size_t> table_;  // member position + 1; 0 is empty
  std::size_t indexed_ = 0;         // how many members the table holds
};

// Inputs for nlohmann's lexer. Its own adapters end the text at a NUL byte, so that "{}" followed
// by NUL and anything at all would be read as "{}": here a NUL is remembered and refused.
struct NulSeen {
  bool seen = false;
  // Byte offset of the first NUL, used in the error message.
  std::size_t at = 0;
};

// Does not look for NUL itself; RunEvents searches the whole text before it makes one.
struct TextInput {
  using char_type = char;
  const char* p;
  const char* end;
  std::char_traits<char>::int_type get_character() {
    if (p == end) return std::char_traits<char>::eof();
    // to_int_type keeps bytes from 0x80 up from being mistaken for the negative end marker.
    return std::char_traits<char>::to_int_type(*p++);
  }
};

struct StreamInput {
  using char_type = char;
  std::istream* is;
  std::streambuf* sb;
  NulSeen* nul;
  std::size_t read = 0;
  std::char_traits<char>::int_type get_character() {
    // Reads from the buffer directly, without the stream's own bookkeeping. That is why the
    // end-of-file bit is set by hand below.
    const auto c = sb->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      is->clear(is->rdstate() | std::ios::eofbit);
    } else {
      // The lexer takes a NUL for the end of its input. Remembering the first one lets ParseEvents
      // tell such an end from a real one.
      if (c == 0 && !nul->seen) *nul = {true, read};
      ++read;
    }
    return c;
  }
};

std::string NulMessage(std::size_t at) { return "Unexpected NUL byte at position " + std::to_string(at) + "."; }

// Drives a parser-event handler from the lexer's tokens. Unlike nlohmann's parser it hands every
// number on with its text, even one beyond the double range, and leaves its fate to the handler.
template <class Input>
bool ParseEvents(Input input, const NulSeen& nul, nlohmann::json_sax<Json>& sax, std::string& error) {
  using Lexer = nlohmann::detail::lexer<Json, Input>;
  using Token = typename Lexer::token_type;
  // The second argument keeps comments from being skipped, so they are reported as invalid JSON.
  Lexer lexer(std::move(input), false);
  // Nesting is kept here and not on the call stack. This loop sets no limit of its own; the
  // handlers refuse what is too deep.
  std::vector<bool> open;  // per open container: true for an object
  Token token = lexer.scan();

  auto refuse = [&](std::string_view expected) {
    std::string message;
    // Comes first because after a NUL the lexer reports an ordinary end of input, which would give
    // a misleading message.
    if (nul.seen)
      message = NulMessage(nul.at);
    else if (token == Token::parse_error)
      message = "Invalid JSON at position " + std::to_string(lexer.get_position().chars_read_total) + ": " +
                lexer.get_error_message() + " Last read: '" + lexer.get_token_string() + "'.";
    else
      message = "Invalid JSON at position " + std::to_string(lexer.get_position().chars_read_total) + ": unexpected " +
                Lexer::token_type_name(token) + ", expected " + std::string(expected) + ".";
    error = std::move(message);
    return false;
  };
  // Expects the name in token and leaves token on the first token of the member's value, where the
  // main loop goes on.
  auto key = [&]() {
    if (token != Token::value_string) return refuse("a member name");
    // The handler gets the lexer's own string and may move from it, so the name must not be used
    // after this call.
    if (!sax.key(lexer.get_string())) return false;
    if ((token = lexer.scan()) != Token::name_separator) return refuse("':'");
    token = lexer.scan();
    return true;
  };

  while (true) {
    // token starts a value
    switch (token) {
      case Token::begin_object:
        // The value -1 tells the handler that the number of members is not known in advance.
        if (!sax.start_object(static_cast<std::size_t>(-1))) return false;
        token = lexer.scan();
        if (token == Token::end_object) {
          if (!sax.end_object()) return false;
          // An empty container is complete at once: break goes on to the closing loop and the
          // container never enters open. The continue further down starts its first value instead.
          break;
        }
        if (!key()) return false;
        open.push_back(true);
        continue;
      case Token::begin_array:
        if (!sax.start_array(static_cast<std::size_t>(-1))) return false;
        token = lexer.scan();
        if (token == Token::end_array) {
          if (!sax.end_array()) return false;
          break;
        }
        // token already holds the first item, so the loop continues without another scan.
        open.push_back(false);
        continue;
      case Token::value_string:
        if (!sax.string(lexer.get_string())) return false;
        break;
      case Token::value_unsigned:
        if (!sax.number_unsigned(lexer.get_number_unsigned())) return false;
        break;
      case Token::value_integer:
        if (!sax.number_integer(lexer.get_number_integer())) return false;
        break;
      case Token::value_float:
        // Integers beyond 64 bits arrive here too, as rounded doubles, and 1e999 arrives as
        // infinity. The text is passed along so that the handler can use the exact digits.
        if (!sax.number_float(lexer.get_number_float(), lexer.get_string())) return false;
        break;
      case Token::literal_true:
        if (!sax.boolean(true)) return false;
        break;
      case Token::literal_false:
        if (!sax.boolean(false)) return false;
        break;
      case Token::literal_null:
        if (!sax.null()) return false;
        break;
      default:
        return refuse("a value");
    }
    // A value is complete: close what ends here, then go on with the next value.
    while (true) {
      token = lexer.scan();
      if (open.empty()) {
        // After the outermost value nothing may follow. The NUL test refuses "{}" followed by a
        // NUL, which looks like the end to the lexer.
        if (token != Token::end_of_input || nul.seen) return refuse("the end of the text");
        return true;
      }
      const bool object = open.back();
      if (token == Token::value_separator) {
        // A trailing comma is refused by what comes next: "]" does not start a value and "}" is no
        // member name.
        token = lexer.scan();
        if (object && !key()) return false;
        break;
      }
      if (token != (object ? Token::end_object : Token::end_array)) return refuse(object ? "',' or '}'" : "',' or ']'");
      // Closing a container completes a value of its parent, so the loop runs again and can close
      // several levels, as at the end of [[1]].
      open.pop_back();
      if (!(object ? sax.end_object() : sax.end_array())) return false;
    }
  }
}

// Runs the handler over text or a stream; false when the handler or the text refused.
bool RunEvents(std::string_view text, nlohmann::json_sax<Json>& sax, std::string& error) {
  if (const void* nul = std::memchr(text.data(), 0, text.size())) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    // Thrown before any event is sent, so a handler that fills a record has not touched it yet.
    throw JsonSerializationException(NulMessage(at), "$");
  }
  NulSeen none;
  return ParseEvents(TextInput{text.data(), text.data() + text.size()}, none, sax, error);
}

bool RunEvents(std::istream& input, nlohmann::json_sax<Json>& sax, std::string& error) {
  // Shared by reference between the input and the parser: the input sets it while the lexer reads.
  NulSeen nul;
  return ParseEvents(StreamInput{&input, input.rdbuf(), &nul}, nul, sax, error);
}

// Builds an ordered tree from the parser's events and refuses deep nesting.
class TreeBuilder final : public nlohmann::json_sax<Json> {
 public:
  Json root;
  std::string error;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t& text) override { return Put(NumberValue(v, text)); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  // The interface demands this method, although JSON text has no binary values.
  bool binary(binary_t&) override {
    error = "Binary values are not JSON.";
    return false;
  }
  bool start_object(std::size_t) override { return Open(Json::value_t::object); }
  bool key(string_t& k) override {
    // A repeated name keeps its place; the last value wins.
    Level& top = stack_.back();
    // The slot is remembered until the member's value arrives, which is the next value event at
    // this level.
    slot_ = &top.index.Slot(top.value->get_ref<JsonObject&>(), std::move(k));
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return Open(Json::value_t::array); }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  struct Level {
    // Points into the parent's storage. It stays valid because the parent gains no new item while
    // this container is open.
    Json* value;
    MemberIndex index;
  };

  template <class V>
  Json* Slot(V&& v) {
    // No open container means that this is the outermost value.
    if (stack_.empty()) {
      root = Json(std::forward<V>(v));
      return &root;
    }
    Json* top = stack_.back().value;
    if (top->is_array()) return &top->get_ref<Json::array_t&>().emplace_back(std::forward<V>(v));
    *slot_ = Json(std::forward<V>(v));
    return slot_;
  }
  template <class V>
  bool Put(V&& v) {
    Slot(std::forward<V>(v));
    return true;
  }
  bool Open(Json::value_t kind) {
    // MaxDepth containers may be open at once; the next one is refused. This also bounds the
    // recursion of the code that later walks the tree.
    if (stack_.size() >= MaxDepth) {
      error = "The JSON is nested deeper than " + std::to_string(MaxDepth) + " levels.";
      return false;
    }
    // Built from a type alone, the value is an empty object or array.
    Json* value = Slot(kind);
    stack_.push_back({value, {}});
    return true;
  }

  std::vector<Level> stack_;
  Json* slot_ = nullptr;
};

template <class Run>
Json ParseWith(Run run) {
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = run(builder);
  } catch (const nlohmann::json::exception& e) {
    builder.error = e.what();
  }
  if (!ok) throw JsonSerializationException(builder.error.empty() ? "Invalid JSON." : builder.error, "$");
  return std::move(builder.root);
}

}  // namespace

// The path starts empty. Each caller on the way out adds its own segment with PrefixKey or
// PrefixIndex.
[[noreturn]] void Fail(std::string reason) { throw Failure{std::move(reason), {}}; }

[[noreturn]] void WrongKind(const Json& value, std::string_view expected) {
  Fail("Expected " + std::string(expected) + ", found " + std::string(KindName(value)) + ".");
}

// Adds the "$" that stands for the root. An error in the outermost value itself therefore has the
// path "$".
[[noreturn]] void Rethrow(Failure& f) { throw JsonSerializationException(f.reason, "$" + f.path); }

void PrefixIndex(Failure& f, std::size_t index) { f.path.insert(0, "[" + std::to_string(index) + "]"); }

// Consumes the tree: values are moved out of it, so value must not be read afterwards. On failure
// the record keeps the members that were filled before the error.
void ReadRecord(const RecordDesc& desc, void* record, Json& value) {
  if (!value.is_object()) WrongKind(value, "object");
  auto& members = value.get_ref<JsonObject&>();
  // One bit for each table row, so a table may have at most 64 rows.
  std::uint64_t seen = 0;
  std::size_t hint = 0;
  MemberIndex extension;
  for (auto& [key, v] : members) {
    const std::size_t index = FindField(desc, key, hint);
    if (index == desc.count) {
      // The name is copied because a map key is const, while the value can be moved.
      extension.Slot(desc.extra(record), std::string(key)) = std::move(v);
      continue;
    }
    // Wraps to 0 after the last row, which keeps the hint inside the table.
    hint = index + 1 == desc.count ? 0 : index + 1;
    const FieldDesc& field = desc.fields[index];
    try {
      // A member named twice (in another letter case) takes its last value, not both.
      if (seen & (std::uint64_t{1} << index)) field.clear(record);
      if (v.is_null()) {
        // Null is allowed by the Nullable rule alone. An Optional member may be missing, yet null
        // in its place is an error.
        if (field.rule != Rule::Nullable) Fail("Unexpected null value for '" + std::string(field.name) + "'.");
        field.clear(record);
      } else {
        field.read(record, v);
      }
    } catch (Failure& f) {
      PrefixKey(f, key);
      // Rethrows the same Failure, which was caught by reference, so the longer path travels with
      // it.
      throw;
    }
    seen |= std::uint64_t{1} << index;
  }
  // A member that was given as null under a Nullable rule never matters here; the check concerns
  // Required rows that did not appear under any letter case.
  for (std::size_t i = 0; i < desc.count; ++i)
    if (desc.fields[i].rule == Rule::Required && !(seen & (std::uint64_t{1} << i)))
      Fail("Required property '" + std::string(desc.fields[i].name) + "' not found in JSON.");
}

void WriteRecord(const RecordDesc& desc, const void* record, Json& out) {
  const JsonObject& extra = desc.extraConst(record);
  out = Json::object();
  // Names are unique by construction, so members are appended without the map's look-up.
  auto& members = static_cast<JsonObject::Container&>(out.get_ref<JsonObject&>());
  members.reserve(desc.count + extra.size());
  for (std::size_t i = 0; i < desc.count; ++i) {
    const FieldDesc& field = desc.fields[i];
    if (!field.has(record)) {
      // Required and NonNull differ on reading, where a NonNull member may be missing, but both
      // need a value on writing. Optional and Nullable members without a value are left out.
      if (field.rule == Rule::Required || field.rule == Rule::NonNull)
        throw Failure{"Required property '" + std::string(field.name) + "' has no value.", "." + std::string(field.name)};
      continue;
    }
    // Makes the name and a null value in place; the field's writer then fills that value.
    auto& slot = members.emplace_back(std::piecewise_construct, std::forward_as_tuple(field.name),
                                      std::forward_as_tuple());
    try {
      field.write(record, slot.second);
    } catch (Failure& f) {
      PrefixKey(f, field.name);
      throw;
    }
  }
  // Extension data comes last, in the order in which it was received.
  for (const auto& [key, v] : extra) members.emplace_back(key, v);
}

// Follows the rules and the member order of WriteRecord but skips the tree. After a failure, out
// still holds the text written so far.
void WriteRecordText(const RecordDesc& desc, const void* record, std::string& out) {
  out.push_back('{');
  bool first = true;
  for (std::size_t i = 0; i < desc.count; ++i) {
    const FieldDesc& field = desc.fields[i];
    if (!field.has(record)) {
      if (field.rule == Rule::Required || field.rule == Rule::NonNull)
        throw Failure{"Required property '" + std::string(field.name) + "' has no value.", "." + std::string(field.name)};
      continue;
    }
    if (!first) out.push_back(',');
    first = false;
    out.push_back('"');
    out.append(field.name);  // table names are plain identifiers
    out.append("\":");
    try {
      field.writeText(record, out);
    } catch (Failure& f) {
      PrefixKey(f, field.name);
      throw;
    }
  }
  // Passing first on lets a record with extension data only start without a comma.
  AppendMembers(out, desc.extraConst(record), first);
  out.push_back('}');
}

void AppendMembers(std::string& out, const JsonObject& members, bool& first) {
  for (const auto& [key, v] : members) {
    // first is read and updated for the caller, so one comma rule covers table members and
    // extension data.
    if (!first) out.push_back(',');
    first = false;
    try {
      AppendString(out, key);
      out.push_back(':');
      AppendJson(out, v);
    } catch (Failure& f) {
      PrefixKey(f, key);
      throw;
    }
  }
}

void AppendString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t run = 0;  // start of the pending run of bytes that are copied as they are
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    // Plain ASCII just lengthens the pending run, so ordinary text is copied in one piece at the
    // end.
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      // Multi-byte UTF-8 is copied through once it is known to be well formed.
      std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      bool ok = len != 0 && i + len <= n;
      // The bytes E2 82 AC start with cp = 2, which becomes 0x82 and then 0x20AC.
      for (std::size_t k = 1; ok && k < len; ++k) {
        ok = (p[i + k] & 0xC0) == 0x80;
        cp = (cp << 6) | (p[i + k] & 0x3F);
      }
      // Indexed by length. It refuses characters spelt longer than needed: C0 80 decodes to 0,
      // below the 0x80 that two bytes must reach. Surrogates are refused as well.
      constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
      if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        Fail("Invalid UTF-8 byte at index " + std::to_string(i) + " of a text.");
      // run stays where it is, so the checked bytes join the pending run.
      i += len;
      continue;
    }
    // Writes out the pending run before the escape, which keeps the order of the text.
    out.append(text.data() + run, i - run);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default: {
        const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(esc, sizeof esc);
      }
    }
    // The next run starts after the escaped byte.
    run = ++i;
  }
  out.append(text.data() + run, n - run);
  out.push_back('"');
}

void AppendInt(std::string& out, std::int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

void AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    // JSON numbers cannot express these values, so they go out as quoted names, which
    // Codec<double>::Read accepts again.
    out.append(std::isnan(value) ? "\"NaN\"" : (value > 0 ? "\"Infinity\"" : "\"-Infinity\""));
    return;
  }
  char buf[64];
  out.append(buf, FormatShortest(buf, value));
}

void AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) return AppendDouble(out, static_cast<double>(value));
  // The shortest digits of the single itself (at most nine), not those of the double it widens to.
  char buf[64];
  out.append(buf, FormatShortest(buf, value));
}

void AppendDate(std::string& out, const DateTimeOffset& value) {
  out.push_back('"');
  value.AppendTo(out);
  out.push_back('"');
}

// The tree's own text, in the same forms as the record writer (nlohmann's serializer would print
// raw numbers as binary data and some doubles with more digits than they need).
void AppendJson(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: out.append("null"); return;
    case Json::value_t::boolean: out.append(value.get<bool>() ? "true" : "false"); return;
    case Json::value_t::number_integer: AppendInt(out, value.get<std::int64_t>()); return;
    // Has its own case because values above 9223372036854775807 do not fit the signed path.
    case Json::value_t::number_unsigned: {
      char buf[24];
      out.append(buf, std::to_chars(buf, buf + sizeof buf, value.get<std::uint64_t>()).ptr);
      return;
    }
    case Json::value_t::number_float: {
      const double d = value.get<double>();
      if (!std::isfinite(d)) {
        out.append("null");  // as nlohmann writes it; the record writers never put one in a tree
        return;
      }
      char buf[64];
      out.append(buf, FormatShortest(buf, d));
      return;
    }
    case Json::value_t::string: AppendString(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
      out.push_back('[');
      const auto& items = value.get_ref<const Json::array_t&>();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) out.push_back(',');
        try {
          AppendJson(out, items[i]);
        } catch (Failure& f) {
          // Adds the item's position, so a bad text in a nested list is reported with its full
          // path.
          PrefixIndex(f, i);
          throw;
        }
      }
      out.push_back(']');
      return;
    }
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      AppendMembers(out, value.get_ref<const JsonObject&>(), first);
      out.push_back('}');
      return;
    }
    case Json::value_t::binary:
      if (auto raw = RawNumberText(value)) {
        // Copied letter for letter: a number that came in as 1.50 goes out as 1.50.
        out.append(*raw);
        return;
      }
      Fail("Binary values have no JSON text.");
    default: Fail("Discarded values have no JSON text.");
  }
}

// Text goes through the enum's own parse function. An integer needs only to fit 32 bits and is not
// compared with the defined enumerators.
std::int32_t ReadEnumNumber(Json& v, std::string_view typeName,
                            std::optional<std::int32_t> (*parse)(std::string_view)) {
  switch (v.type()) {
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      if (auto n = parse(s)) return *n;
      Fail("Error converting value \"" + s + "\" to type '" + std::string(typeName) + "'.");
    }
    case Json::value_t::number_integer: {
      const auto n = v.get<std::int64_t>();
      if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        Fail("Value " + std::to_string(n) + " is out of range for '" + std::string(typeName) + "'.");
      return static_cast<std::int32_t>(n);
    }
    case Json::value_t::number_unsigned: {
      const auto n = v.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        Fail("Value " + std::to_string(n) + " is out of range for '" + std::string(typeName) + "'.");
      return static_cast<std::int32_t>(n);
    }
    case Json::value_t::binary:
      // An integer beyond 64 bits is reported as out of range; a raw number such as 1.50 falls
      // through to the wrong-kind error.
      if (auto raw = RawNumberText(v); raw && IsIntegerText(*raw))
        Fail("Value " + std::string(*raw) + " is out of range for '" + std::string(typeName) + "'.");
      WrongKind(v, "string or integer");
    default:
      WrongKind(v, "string or integer");
  }
}

void Codec<std::string>::Read(std::string& t, Json& v) {
  switch (v.type()) {
    // Moves the text out of the tree, which is left with an unspecified string.
    case Json::value_t::string: t = std::move(v.get_ref<std::string&>()); return;
    case Json::value_t::number_integer: t = std::to_string(v.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: t = std::to_string(v.get<std::uint64_t>()); return;
    case Json::value_t::number_float: {
      // The number as written: a tree keeps a double only where this prints the same text.
      std::string text;
      AppendJson(text, v);
      t = std::move(text);
      return;
    }
    case Json::value_t::boolean: t = v.get<bool>() ? "true" : "false"; return;
    case Json::value_t::binary:
      if (auto raw = RawNumberText(v)) {
        // Takes the spelling as it was sent, so 1.50 becomes the text "1.50".
        t = *raw;
        return;
      }
      WrongKind(v, "string");
    default: WrongKind(v, "string");
  }
}

// Takes integers and strings that hold one, with blanks around them allowed: " 42 " gives 42.
// Fractions and exponents are refused even when the value is whole, as with 1.0.
void Codec<std::int32_t>::Read(std::int32_t& t, Json& v) {
  switch (v.type()) {
    case Json::value_t::number_integer: {
      const auto n = v.get<std::int64_t>();
      if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        Fail("JSON integer " + std::to_string(n) + " is too large or small for an Int32.");
      t = static_cast<std::int32_t>(n);
      return;
    }
    // The lexer delivers integers without a minus sign as unsigned, so this is the usual case and
    // needs only the upper bound.
    case Json::value_t::number_unsigned: {
      const auto n = v.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        Fail("JSON integer " + std::to_string(n) + " is too large or small for an Int32.");
      t = static_cast<std::int32_t>(n);
      return;
    }
    case Json::value_t::number_float: {
      std::string text;
      AppendJson(text, v);
      Fail("Input string '" + text + "' is not a valid integer.");
    }
    case Json::value_t::binary:
      if (auto raw = RawNumberText(v)) {
        if (IsIntegerText(*raw)) Fail("JSON integer " + std::string(*raw) + " is too large or small for an Int32.");
        Fail("Input string '" + std::string(*raw) + "' is not a valid integer.");
      }
      WrongKind(v, "integer");
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      if (auto n = OmbrelApi::detail::ParseInt32(Trim(s))) {
        t = *n;
        return;
      }
      Fail("Could not convert string to integer: " + s + ".");
    }
    default: WrongKind(v, "integer");
  }
}

void Codec<double>::Read(double& t, Json& v) {
  if (v.is_number()) {
    // Integers are accepted too; those beyond 53 bits are rounded to a nearby double.
    t = v.get<double>();
    return;
  }
  if (auto raw = RawNumberText(v)) {
    // The text's digits are converted again here, and an overflowing number is refused and does
    // not become infinity.
    if (RawToDouble(*raw, t)) return;
    Fail("JSON number " + std::string(*raw) + " is outside the range of a double.");
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (auto d = ParseDouble(s)) {
      t = *d;
      return;
    }
    Fail("Could not convert string to double: " + s + ".");
  }
  WrongKind(v, "number");
}

void Codec<double>::Write(double t, Json& out) {
  if (std::isfinite(t))
    out = t;
  else
    WriteNonFinite(t, out);
}

void Codec<float>::Read(float& t, Json& v) {
  // Reads as a double first, so the accepted forms and the error messages are the same for both
  // types.
  double d = 0;
  Codec<double>::Read(d, v);
  // From halfway past the largest single on, a number rounds to infinity (a plain conversion
  // would be undefined there).
  constexpr double kOverflow = 0x1.ffffffp127;
  if (std::isfinite(d) && std::fabs(d) >= kOverflow)
    t = d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  else
    t = static_cast<float>(d);
}

void Codec<float>::Write(float t, Json& out) {
  if (!std::isfinite(t)) return WriteNonFinite(t, out);
  // The shortest digits that read back to the same single, carried as the double of that text so
  // that the writer prints those same digits. (The plain form would give every digit of a large
  // whole number: 1173083776 where 1173083800 reads back the same.)
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::scientific);
  // The widened value is the fallback. For 0.1f the text is "1e-01", so d becomes 0.1 and not
  // 0.10000000149...
  double d = t;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  out = d;
}

// Accepts the words true and false in any letter case with blanks around them. The numbers 0 and 1
// are refused.
void Codec<bool>::Read(bool& t, Json& v) {
  if (v.is_boolean()) {
    t = v.get<bool>();
    return;
  }
  if (v.is_string()) {
    const auto s = Trim(v.get_ref<const std::string&>());
    if (OmbrelApi::detail::EqualsIgnoreCase(s, "true")) {
      t = true;
      return;
    }
    if (OmbrelApi::detail::EqualsIgnoreCase(s, "false")) {
      t = false;
      return;
    }
    Fail("Could not convert string to boolean: " + v.get_ref<const std::string&>() + ".");
  }
  WrongKind(v, "boolean");
}

void Codec<DateTimeOffset>::Read(DateTimeOffset& t, Json& v) {
  if (!v.is_string()) WrongKind(v, "date string");
  try {
    t = DateTimeOffset::Parse(v.get_ref<const std::string&>());
  } catch (const std::invalid_argument& e) {
    Fail(e.what());
  }
}

void Codec<DateTimeOffset>::Write(const DateTimeOffset& t, Json& out) {
  std::string s;
  s.reserve(33);
  t.AppendTo(s);
  out = std::move(s);
}

// Uses up the leading whitespace and leaves the first other character unread for the parser that
// follows.
bool SkipToBody(std::istream& input) {
  // An empty body (whitespace only) is no record, not an error.
  while (true) {
    const int c = input.peek();
    if (c == std::char_traits<char>::eof()) return false;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
    input.get();
  }
}

namespace {

// Reads records straight from the parser's events: records and lists are filled in place, and
// only values that are kept as JSON (or are of the wrong kind) are built as a tree first.
class StreamReader final : public nlohmann::json_sax<Json> {
 public:
  // The target is reached through untyped pointers, so it must be the type that root was made for
  // and must outlive the reader.
  StreamReader(void* target, const SlotOps& root) : rootTarget_(target), rootOps_(&root) {}

  // Set when the whole document is null. The target is then left alone, and StreamRead returns
  // false.
  bool sawNull = false;
  std::string parseError;

  bool null() override { return Scalar(Json(nullptr)); }
  bool boolean(bool v) override { return Scalar(Json(v)); }
  bool number_integer(number_integer_t v) override { return Scalar(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(Json(v)); }
  // A text member takes a number as it is written ("1.50" stays "1.50"), and a kept JSON value
  // holds it so that it is written back the same; a typed member takes its value.
  bool number_float(number_float_t v, const string_t& text) override {
    if (!inTree_) {
      // Handing over the text as a string keeps the spelling that a double would lose.
      if (TargetTakesText()) return Scalar(Json(text));
      // An integer beyond 64 bits arrives as a rounded double: it is refused in its own digits.
      if (!TargetKeepsJson()) return Scalar(std::isfinite(v) && !IsIntegerText(text) ? Json(v) : RawNumber(text));
    }
    return Scalar(NumberValue(v, text));
  }
  bool string(string_t& v) override { return Scalar(Json(std::move(v))); }
  bool binary(binary_t&) override {
    parseError = "Binary values are not JSON.";
    return false;
  }

  // Asks the place where the value belongs, be it the root, a member or a list item, for a record
  // to fill. Only if that place offers one is a frame opened.
  bool start_object(std::size_t) override {
    if (inTree_) return TreeOpen(Json::value_t::object);
    CheckDepth();
    void* record = nullptr;
    const RecordDesc* desc = nullptr;
    if (frames_.empty()) {
      if (rootOps_->beginRecord) desc = rootOps_->beginRecord(rootTarget_, record);
    } else if (Frame& f = frames_.back(); f.isRecord) {
      if (f.field != kExtension && f.desc->fields[f.field].beginRecord) {
        // Must run before beginRecord, which would otherwise go on filling the first occurrence.
        Repeat(f);
        desc = f.desc->fields[f.field].beginRecord(f.target, record);
        f.seen |= std::uint64_t{1} << f.field;
      }
    } else if (f.items->beginRecord) {
      desc = f.items->beginRecord(f.target, record);
    }
    // The place takes no record, so the object is collected as a tree. Deliver later hands it
    // over: a member that keeps JSON stores it, and an integer member refuses it with "found
    // object".
    if (!desc) return TreeBegin(Json::value_t::object);
    Frame child;
    child.isRecord = true;
    child.target = record;
    child.desc = desc;
    frames_.push_back(std::move(child));
    return true;
  }

  bool key(string_t& k) override {
    if (inTree_) {
      Level& top = treeStack_.back();
      treeSlot_ = &top.index.Slot(top.value->get_ref<JsonObject&>(), std::move(k));
      return true;
    }
    Frame& f = frames_.back();
    const std::size_t index = FindField(*f.desc, k, f.hint);
    if (index == f.desc->count) {
      f.field = kExtension;
    } else {
      f.field = index;
      f.hint = index + 1 == f.desc->count ? 0 : index + 1;
    }
    // Moved only after the look-up has used it. The path shows the name as it was sent, not as the
    // table spells it.
    f.key = std::move(k);
    f.hasKey = true;
    return true;
  }

  // The same demand for Required members as in ReadRecord, checked when the record closes because
  // they may come in any order.
  bool end_object() override {
    if (inTree_) return TreeClose();
    Frame& f = frames_.back();
    f.hasKey = false;  // a missing member is reported at the record itself
    for (std::size_t i = 0; i < f.desc->count; ++i)
      if (f.desc->fields[i].rule == Rule::Required && !(f.seen & (std::uint64_t{1} << i)))
        Fail("Required property '" + std::string(f.desc->fields[i].name) + "' not found in JSON.");
    return Pop();
  }

  bool start_array(std::size_t) override {
    if (inTree_) return TreeOpen(Json::value_t::array);
    CheckDepth();
    void* list = nullptr;
    const SlotOps* items = nullptr;
    if (frames_.empty()) {
      if (rootOps_->beginList) items = rootOps_->beginList(rootTarget_, list);
    } else if (Frame& f = frames_.back(); f.isRecord) {
      if (f.field != kExtension && f.desc->fields[f.field].beginList) {
        // As with records, a repeated list starts again from empty and does not append to the
        // first one.
        Repeat(f);
        items = f.desc->fields[f.field].beginList(f.target, list);
        f.seen |= std::uint64_t{1} << f.field;
      }
    } else if (f.items->beginList) {
      items = f.items->beginList(f.target, list);
    }
    if (!items) return TreeBegin(Json::value_t::array);
    Frame child;
    child.isRecord = false;
    child.target = list;
    child.items = items;
    frames_.push_back(std::move(child));
    return true;
  }

  bool end_array() override {
    if (inTree_) return TreeClose();
    return Pop();
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    parseError = ex.what();
    return false;
  }

  // Where the reader stands, for example ".data[3].location".
  std::string Path() const {
    // Goes from the innermost frame outwards, because each prefix is put in front of what is
    // there.
    Failure f;
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
      if (it->isRecord) {
        if (it->hasKey) PrefixKey(f, it->key);
      } else {
        PrefixIndex(f, it->index);
      }
    }
    return f.path;
  }

 private:
  // Cannot be mistaken for a row, since tables have at most 64 of them.
  static constexpr std::size_t kExtension = static_cast<std::size_t>(-1);

  struct Frame {
    bool isRecord = true;
    bool hasKey = false;
    // Points into the parent's record or list. A list gains no further item while one of its items
    // is open, so the pointer holds until the frame is popped.
    void* target = nullptr;             // the record, or the list
    const RecordDesc* desc = nullptr;   // record frames
    const SlotOps* items = nullptr;     // list frames
    std::uint64_t seen = 0;
    std::size_t hint = 0;
    std::size_t field = kExtension;     // the member being read, or extension data
    std::string key;                    // its name as written
    std::size_t index = 0;              // list frames: the item being read
    MemberIndex extension;              // record frames: names of the extension data
  };
  struct Level {
    Json* value;
    MemberIndex index;
  };

  bool TargetTakesText() const {
    if (frames_.empty()) return rootOps_->takesText;
    const Frame& f = frames_.back();
    if (!f.isRecord) return f.items->takesText;
    // Extension data is kept as JSON and so never asks for bare text.
    return f.field != kExtension && f.desc->fields[f.field].takesText;
  }
  bool TargetKeepsJson() const {
    if (frames_.empty()) return rootOps_->keepsJson;
    const Frame& f = frames_.back();
    if (!f.isRecord) return f.items->keepsJson;
    return f.field == kExtension || f.desc->fields[f.field].keepsJson;
  }

  // A member named twice takes its last value: a record or list is not filled a second time.
  static void Repeat(Frame& f) {
    if (f.seen & (std::uint64_t{1} << f.field)) f.desc->fields[f.field].clear(f.target);
  }

  void CheckDepth() const {
    // Counts open records and open tree levels together, so changing from one form to the other
    // does not allow deeper nesting.
    if (frames_.size() + treeStack_.size() >= MaxDepth)
      Fail("The JSON is nested deeper than " + std::to_string(MaxDepth) + " levels.");
  }

  bool Scalar(Json&& v) {
    if (inTree_) {
      TreePut(std::move(v));
      return true;
    }
    Deliver(v);
    return true;
  }

  // Hands a complete value to the place it belongs.
  void Deliver(Json& v) {
    if (frames_.empty()) {
      if (v.is_null())
        sawNull = true;
      else
        rootOps_->read(rootTarget_, v);
      return;
    }
    Frame& f = frames_.back();
    if (!f.isRecord) {
      f.items->read(f.target, v);
      // Counted only after the item was read, so a failing item is reported under its own index.
      ++f.index;
      return;
    }
    if (f.field == kExtension) {
      // The name is copied, as f.key is still needed for the path if something fails.
      f.extension.Slot(f.desc->extra(f.target), std::string(f.key)) = std::move(v);
      return;
    }
    const FieldDesc& field = f.desc->fields[f.field];
    Repeat(f);
    if (v.is_null()) {
      if (field.rule != Rule::Nullable) Fail("Unexpected null value for '" + std::string(field.name) + "'.");
      field.clear(f.target);
    } else {
      field.read(f.target, v);
    }
    // Set after a successful read. Records and lists set their bit when they begin, since they do
    // not come through here.
    f.seen |= std::uint64_t{1} << f.field;
  }

  bool Pop() {
    frames_.pop_back();
    // Records and lists inside a list do not pass through Deliver, so their parent's index moves
    // on here.
    if (!frames_.empty() && !frames_.back().isRecord) ++frames_.back().index;
    return true;
  }

  bool TreeBegin(Json::value_t kind) {
    inTree_ = true;
    tree_ = Json(kind);
    // The tree's root is the first level. When this stack is empty again, the tree is complete.
    treeStack_.clear();
    treeStack_.push_back({&tree_, {}});
    return true;
  }
  bool TreeOpen(Json::value_t kind) {
    CheckDepth();
    Json* value = TreePut(Json(kind));
    treeStack_.push_back({value, {}});
    return true;
  }
  Json* TreePut(Json&& v) {
    Json* top = treeStack_.back().value;
    // Items of an array are appended; a member goes into the slot that key() set just before.
    if (top->is_array()) return &top->get_ref<Json::array_t&>().emplace_back(std::move(v));
    *treeSlot_ = std::move(v);
    return treeSlot_;
  }
  bool TreeClose() {
    treeStack_.pop_back();
    if (treeStack_.empty()) {
      // Leaves tree mode before delivery, so the next event is again handled by the frames.
      inTree_ = false;
      Json value = std::move(tree_);
      Deliver(value);
    }
    return true;
  }

  void* rootTarget_;
  const SlotOps* rootOps_;
  std::vector<Frame> frames_;
  bool inTree_ = false;
  Json tree_;
  std::vector<Level> treeStack_;
  Json* treeSlot_ = nullptr;
};

template <class Run>
bool StreamWith(void* target, const SlotOps& root, Run run) {
  StreamReader reader(target, root);
  bool ok = false;
  try {
    ok = run(reader);
  } catch (Failure& f) {
    // The Failure holds the path inside the value, and the reader knows the path to that value.
    // Joined, they give the full place.
    f.path.insert(0, reader.Path());
    Rethrow(f);
  } catch (const nlohmann::json::exception& e) {
    throw JsonSerializationException(e.what(), "$" + reader.Path());
  }
  if (!ok)
    throw JsonSerializationException(reader.parseError.empty() ? "Invalid JSON." : reader.parseError,
                                     "$" + reader.Path());
  // False means that the document was null. A target that was being filled when an error was
  // thrown may be left partly filled.
  return !reader.sawNull;
}

}  // namespace

bool StreamRead(std::string_view text, void* target, const SlotOps& root) {
  return StreamWith(target, root, [&](StreamReader& r) { return RunEvents(text, r, r.parseError); });
}

// Reads on to the end of the stream, since anything but whitespace after the value is refused.
bool StreamRead(std::istream& input, void* target, const SlotOps& root) {
  return StreamWith(target, root, [&](StreamReader& r) { return RunEvents(input, r, r.parseError); });
}

}  // namespace detail

Json Parse(std::string_view text) {
  return detail::ParseWith([&](detail::TreeBuilder& b) { return detail::RunEvents(text, b, b.error); });
}

Json Parse(std::istream& input) {
  return detail::ParseWith([&](detail::TreeBuilder& b) { return detail::RunEvents(input, b, b.error); });
}

// Prints without added whitespace. Invalid UTF-8 anywhere in the tree throws, with the path of the
// text concerned.
std::string Dump(const Json& value) {
  std::string out;
  try {
    detail::AppendJson(out, value);
  } catch (detail::Failure& f) {
    detail::Rethrow(f);
  }
  return out;
}

Json RawNumber(std::string_view text) {
  // Does not check that the text is a number: it is later written out unquoted as it stands, so
  // callers must pass a valid JSON number.
  return Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()), RawNumberSubtype);
}

// The view points into value and holds only while value lives unchanged.
std::optional<std::string_view> RawNumberText(const Json& value) {
  if (!value.is_binary()) return std::nullopt;
  const auto& bytes = value.get_binary();
  // The subtype tells raw numbers from other binary data, which gives nullopt.
  if (!bytes.has_subtype() || bytes.subtype() != RawNumberSubtype) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The counterpart of SkipToBody for text: an empty text counts as an empty body too.
bool IsEmptyBody(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace Wire
}  // namespace OmbrelApi
