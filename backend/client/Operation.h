#pragma once
// The descriptor of one endpoint operation: everything the shared call needs to know about it.
// Built at compile time with chained setters, for example
//
//   inline constexpr auto kFindOne = Operation<GetPortalDto>::Get("portals/{id}")
//       .Path("id")
//       .Success(200)
//       .Error<NotFoundResponseDto>(404, "Portal not found")
//       .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
//
// The path is its literal pieces with each path parameter in braces where its value stands.
// Parameters are declared in the order of the operation's signature (the argument checks run
// in that order and the call passes the values in it); query parameters are written in the
// order they are declared. TResult is the typed result record (a list for a list result), or
// void for an operation without result; only a typed operation sends Accept "application/json".

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "backend/model/ApiException.h"

namespace OmbrelApi {

class ClientCore;
struct ReadCall;

enum class BodyKind : std::uint8_t {
  None,       // no content
  Json,       // the body record as JSON, Content-Type "application/json"
  EmptyJson,  // empty content, Content-Type "application/json; charset=utf-8"
  Multipart,  // multipart/form-data with one file part from the upload descriptor
};

enum class ParamRole : std::uint8_t {
  Path,             // one path segment; required, never empty, never "." or ".."
  RequiredQuery,    // always written; absent fails the argument check
  OptionalQuery,    // written only when present (an empty text is present)
  CollectionQuery,  // one pair per element; absent or empty writes nothing
  Body,             // the JSON body record; required
  File,             // the upload descriptor of a multipart body; required
};

struct ParamDesc {
  std::string_view name;      // as the signature spells it, named in argument errors
  std::string_view wireName;  // query name on the wire ("$filter" for `filter`)
  ParamRole role = ParamRole::Path;
};

// Decodes the error record of a documented status and gives the exception to raise.
using ErrorRaiser = std::exception_ptr (*)(ReadCall& call, std::string_view message);

// A literal route segment standing where a path parameter stands in a sibling route
// ("character-quests/sync-quests" beside "character-quests/{id}"): the parameter may not take it.
struct SiblingDesc {
  std::string_view param;
  std::string_view literal;
};

struct StatusDesc {
  int status = 0;
  std::string_view message;
  ErrorRaiser raise = nullptr;  // none: documented without a record
};

namespace detail {
template <class R>
std::exception_ptr RaiseDocumented(ReadCall& call, std::string_view message);
}

// What the call reads of a descriptor; the same for every result type.
class OperationDesc {
 public:
  static constexpr std::size_t kMaxParams = 16, kMaxSuccess = 4, kMaxErrors = 10, kMaxSiblings = 4;

  constexpr std::string_view Method() const { return method_; }
  constexpr std::string_view PathTemplate() const { return path_; }
  constexpr std::size_t ParamCount() const { return paramCount_; }
  constexpr const ParamDesc& Param(std::size_t i) const { return params_[i]; }
  constexpr BodyKind Content() const { return body_; }
  constexpr bool HasSession() const { return session_; }
  constexpr bool IsStateChanging() const { return changesState_; }
  constexpr bool IsTyped() const { return typed_; }
  constexpr bool HasQuery() const {
    for (std::size_t i = 0; i < paramCount_; ++i)
      if (IsQuery(params_[i].role)) return true;
    return false;
  }
  constexpr bool IsSuccess(int status) const {
    for (std::size_t i = 0; i < successCount_; ++i)
      if (success_[i] == status) return true;
    return false;
  }
  constexpr const StatusDesc* Documented(int status) const {
    for (std::size_t i = 0; i < errorCount_; ++i)
      if (errors_[i].status == status) return &errors_[i];
    return nullptr;
  }
  constexpr std::size_t SiblingCount() const { return siblingCount_; }
  constexpr const SiblingDesc& SiblingAt(std::size_t i) const { return siblings_[i]; }
  static constexpr bool IsQuery(ParamRole r) {
    return r == ParamRole::RequiredQuery || r == ParamRole::OptionalQuery || r == ParamRole::CollectionQuery;
  }

 protected:
  constexpr OperationDesc(std::string_view method, std::string_view path, bool typed)
      : method_(method), path_(path), typed_(typed) {}

  std::string_view method_;
  std::string_view path_;
  std::array<ParamDesc, kMaxParams> params_{};
  std::size_t paramCount_ = 0;
  std::array<int, kMaxSuccess> success_{};
  std::size_t successCount_ = 0;
  std::array<StatusDesc, kMaxErrors> errors_{};
  std::size_t errorCount_ = 0;
  std::array<SiblingDesc, kMaxSiblings> siblings_{};
  std::size_t siblingCount_ = 0;
  BodyKind body_ = BodyKind::None;
  bool session_ = false;
  bool changesState_ = false;
  bool typed_ = false;
};

template <class TResult>
class Operation : public OperationDesc {
 public:
  using Result = TResult;

  static constexpr Operation Get(std::string_view path) { return Operation("GET", path); }
  static constexpr Operation Post(std::string_view path) { return Operation("POST", path); }
  static constexpr Operation Patch(std::string_view path) { return Operation("PATCH", path); }
  static constexpr Operation Delete(std::string_view path) { return Operation("DELETE", path); }

  // Parameters, in signature order.
  constexpr Operation Path(std::string_view name) const { return With({name, name, ParamRole::Path}); }
  constexpr Operation Query(std::string_view name, std::string_view wireName = {}) const {
    return With({name, wireName.empty() ? name : wireName, ParamRole::RequiredQuery});
  }
  constexpr Operation OptionalQuery(std::string_view name, std::string_view wireName = {}) const {
    return With({name, wireName.empty() ? name : wireName, ParamRole::OptionalQuery});
  }
  constexpr Operation CollectionQuery(std::string_view name, std::string_view wireName = {}) const {
    return With({name, wireName.empty() ? name : wireName, ParamRole::CollectionQuery});
  }
  constexpr Operation Body(std::string_view name = "body") const {
    Operation o = With({name, name, ParamRole::Body});
    o.body_ = BodyKind::Json;
    return o;
  }
  constexpr Operation File(std::string_view name = "file") const {
    Operation o = With({name, name, ParamRole::File});
    o.body_ = BodyKind::Multipart;
    return o;
  }
  // An empty request body declared as JSON (a PATCH that carries no record).
  constexpr Operation EmptyJsonBody() const {
    Operation o = *this;
    o.body_ = BodyKind::EmptyJson;
    return o;
  }
  // A value of the path parameter that a sibling route takes as its literal segment; a call
  // with it is refused rather than sent to that route.
  constexpr Operation Sibling(std::string_view param, std::string_view literal) const {
    Operation o = *this;
    if (o.siblingCount_ == kMaxSiblings) throw "too many sibling literals";
    o.siblings_[o.siblingCount_++] = {param, literal};
    return o;
  }
  // The six optional "session.*" request headers.
  constexpr Operation Session() const {
    Operation o = *this;
    o.session_ = true;
    return o;
  }
  // A GET that changes state on the server (a claim): sent on a fresh connection, never reused.
  constexpr Operation ChangesState() const {
    Operation o = *this;
    o.changesState_ = true;
    return o;
  }

  // Success statuses; each gives the same completion.
  template <class... S>
  constexpr Operation Success(S... statuses) const {
    Operation o = *this;
    for (int s : {statuses...}) {
      if (o.successCount_ == kMaxSuccess) throw "too many success statuses";
      o.success_[o.successCount_++] = s;
    }
    return o;
  }
  // A documented error status whose body decodes as R and raises ApiException<R>.
  template <class R>
  constexpr Operation Error(int status, std::string_view message) const {
    return WithStatus({status, message, &detail::RaiseDocumented<R>});
  }
  // A documented status without a record: "A server side error occurred." with the body text.
  constexpr Operation ServerError(int status) const { return WithStatus({status, "A server side error occurred.", nullptr}); }

 private:
  constexpr Operation(std::string_view method, std::string_view path)
      : OperationDesc(method, path, !std::is_void_v<TResult>) {}
  constexpr Operation With(ParamDesc p) const {
    Operation o = *this;
    if (o.paramCount_ == kMaxParams) throw "too many parameters";
    o.params_[o.paramCount_++] = p;
    return o;
  }
  constexpr Operation WithStatus(StatusDesc s) const {
    Operation o = *this;
    if (o.errorCount_ == kMaxErrors) throw "too many documented statuses";
    o.errors_[o.errorCount_++] = s;
    return o;
  }
};

}  // namespace OmbrelApi
