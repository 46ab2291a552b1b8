#pragma once
// The machinery every back-end client shares: the frame members (BaseUrl, ReadResponseAsString,
// the class-wide JSON settings, ConvertToString, the overridable response reader) and the one
// call that runs an operation descriptor (Operation.h) from its argument checks to its result.
//
// A client is a thin class:
//
//   class SettingsControllerClient : public ControllerClient<SettingsControllerClient> {
//    public:
//     using ControllerClient::ControllerClient;
//     virtual Pending<SettingsDto> GetSettingsAsync(std::stop_token cancellationToken = {}) {
//       return Send(kGetSettings, {}, cancellationToken);
//     }
//   };
//
// A call never throws: every failure (argument errors included) completes its Pending. It takes
// BaseUrl, ReadResponseAsString and the settings when it starts. Its token cancels it until the
// response headers arrive; after them the body is read whole (bounded by the transport's
// time-out and size cap). The call completes on the thread that delivered the answer (a
// transport worker, or the HTTP client's dispatcher); continuations go to the Pending's
// executor; a thread that waits for the result (Get, Wait) runs the request itself when no
// transport worker has taken it yet. A client may be destroyed while its calls run: they complete, with the default
// reader in place of an overriding one.

#include <initializer_list>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "backend/client/Errors.h"
#include "backend/client/Operation.h"
#include "backend/client/Pending.h"
#include "backend/client/Value.h"
#include "backend/model/ApiException.h"
#include "backend/model/Wire.h"
#include "platform/http/HttpClient.h"

namespace OmbrelApi {

// The JSON settings of the wire model's engine. Records declare their names, presence rules
// and enumeration wire names themselves, so every option is the default and there are none.
struct SerializerSettings {};

// The six optional session values, sent as "session.device_id" ... "session.screen_height".
struct SessionHeaders {
  Text session_device_id;
  Text session_device_os;
  Text session_device_os_version;
  Text session_game_version;
  Text session_screen_width;
  Text session_screen_height;
};

// The answer as the reader sees it: status, headers as received, and the whole body.
struct HttpResponseMessage {
  int StatusCode = 0;
  engine::http::Headers Headers;
  std::string Body;
  bool HasContent() const { return !Body.empty(); }
  // The body as text, by the character set the answer declares (UTF-8 when none); a byte-order
  // mark is dropped.
  std::string ReadAsString() const;
};

// The outcome of reading one record: the record (none when the body was empty or the JSON
// null) and the body text (kept only when reading as text).
template <class T>
class ObjectResponseResult {
 public:
  ObjectResponseResult(std::optional<T> responseObject, std::string responseText)
      : object_(std::move(responseObject)), text_(std::move(responseText)) {}
  const std::optional<T>& Object() const { return object_; }
  const std::string& Text() const { return text_; }
  std::optional<T> TakeObject() && { return std::move(object_); }

 private:
  std::optional<T> object_;
  std::string text_;
};

// The full name of a record type as errors name it, for example "OmbrelApi.SettingsDto".
template <class T>
struct FullTypeName;
template <Wire::WireRecord R>
struct FullTypeName<R> {
  static std::string Get() { return "OmbrelApi." + std::string(Wire::TypeName<R>()); }
};
template <class R>
struct FullTypeName<std::vector<R>> {
  static std::string Get() { return "System.Collections.Generic.ICollection<" + FullTypeName<R>::Get() + ">"; }
};

// One record type to read, erased so that one overridable reader serves every type.
struct ObjectResponseTarget {
  std::string typeName;                                   // FullTypeName
  bool readResponseAsString = false;                      // as the call took it at its start
  std::shared_ptr<const SerializerSettings> settings;     // likewise
  void* object = nullptr;                                 // the std::optional<T> to fill
  void (*fromText)(void* object, std::string_view text) = nullptr;  // throws JsonSerializationException
  void (*fromStream)(void* object, std::istream& input) = nullptr;  // likewise

  template <class T>
  static ObjectResponseTarget For(std::optional<T>& object) {
    ObjectResponseTarget t;
    t.typeName = FullTypeName<T>::Get();
    t.object = &object;
    t.fromText = [](void* o, std::string_view text) { *static_cast<std::optional<T>*>(o) = Wire::ReadBody<T>(text); };
    t.fromStream = [](void* o, std::istream& in) { *static_cast<std::optional<T>*>(o) = Wire::ReadBody<T>(in); };
    return t;
  }
};

class ClientCore;

// What a documented status needs while its error record is read.
class ReadCall {
 public:
  struct Life;
  ReadCall(std::shared_ptr<Life> life, const HttpResponseMessage& response, const HeaderMap& headers,
           bool readResponseAsString, std::shared_ptr<const SerializerSettings> settings, std::stop_token token)
      : life_(std::move(life)), response_(response), headers_(headers), readAsString_(readResponseAsString),
        settings_(std::move(settings)), token_(std::move(token)) {}

  template <class T>
  ObjectResponseResult<T> Read() {
    std::optional<T> object;
    ObjectResponseTarget target = ObjectResponseTarget::For(object);
    std::string text = ReadInto(target);
    return ObjectResponseResult<T>(std::move(object), std::move(text));
  }
  int Status() const { return response_.StatusCode; }
  const HeaderMap& Headers() const { return headers_; }
  // ApiException "Response was null which was not expected." with the reader's text.
  std::exception_ptr NullResponse(const std::string& text) const;

 private:
  std::string ReadInto(ObjectResponseTarget& target);

  std::shared_ptr<Life> life_;
  const HttpResponseMessage& response_;
  const HeaderMap& headers_;
  bool readAsString_;
  std::shared_ptr<const SerializerSettings> settings_;
  std::stop_token token_;
};

namespace detail {
template <class R>
std::exception_ptr RaiseDocumented(ReadCall& call, std::string_view message) {
  auto result = call.Read<R>();
  if (!result.Object()) return call.NullResponse(result.Text());
  std::string text = result.Text();
  return std::make_exception_ptr(ApiException<R>(std::string(message), call.Status(), std::move(text), call.Headers(),
                                                 *std::move(result).TakeObject()));
}

// The typed side of one call: how it completes.
class CallBase {
 public:
  virtual ~CallBase() = default;
  virtual void Fail(std::exception_ptr error) = 0;
  virtual void SucceedEmpty() = 0;
  virtual void ReadAndSucceed(ReadCall& call) = 0;
  virtual void SetHelp(std::function<void()> help) = 0;
};

template <class T>
class TypedCall final : public CallBase {
 public:
  explicit TypedCall(Executor executor) : completer_(std::move(executor)) {}
  Pending<T> Result() const { return completer_.Result(); }
  void Fail(std::exception_ptr error) override { completer_.Fail(std::move(error)); }
  void SetHelp(std::function<void()> help) override { completer_.SetHelp(std::move(help)); }
  void SucceedEmpty() override {
    if constexpr (std::is_void_v<T>) completer_.Succeed();
  }
  void ReadAndSucceed(ReadCall& call) override {
    if constexpr (!std::is_void_v<T>) {
      auto result = call.template Read<T>();
      if (!result.Object())
        completer_.Fail(call.NullResponse(result.Text()));
      else
        completer_.Succeed(*std::move(result).TakeObject());
    }
  }

 private:
  Completer<T> completer_;
};
}  // namespace detail

class ClientCore {
 public:
  // The default of MaxUploadBytes.
  static constexpr std::size_t kMaxUploadBytes = 256u * 1024u * 1024u;

  // Takes the base address through the BaseUrl rule, then keeps the HTTP client (not owned;
  // it must outlive the calls' sending, and may be none: calls then fail).
  ClientCore(std::optional<std::string> baseUrl, engine::http::HttpClient* httpClient);
  virtual ~ClientCore();
  ClientCore(const ClientCore&) = delete;
  ClientCore& operator=(const ClientCore&) = delete;

  // Reading gives the stored text; writing appends "/" to a present, non-empty value that
  // lacks one. An absent value stays absent, an empty one empty.
  std::optional<std::string> BaseUrl() const;
  void BaseUrl(std::optional<std::string> value);

  // False (the default): bodies are decoded as a stream and no text is kept. True: the whole
  // body is read as text first, decoded from it, and kept in the result and its errors.
  bool ReadResponseAsString() const { return _readResponseAsString.load(); }
  void ReadResponseAsString(bool value) { _readResponseAsString.store(value); }

  // The largest file an upload takes; a larger one fails the call before anything is sent.
  std::size_t MaxUploadBytes() const { return _maxUploadBytes.load(); }
  void MaxUploadBytes(std::size_t value) { _maxUploadBytes.store(value); }

 protected:
  template <class T>
  using ObjectResponseResult = OmbrelApi::ObjectResponseResult<T>;

  // The per-instance settings when set, else the client class's own.
  std::shared_ptr<const SerializerSettings> JsonSerializerSettings() const {
    std::lock_guard lock(_mutex);
    return _instanceSettings ? _instanceSettings : ClassSettings();
  }

  // Runs one operation. `args` holds the values of the descriptor's parameters in its order;
  // the session values go only to an operation that declares them.
  template <class TResult>
  Pending<TResult> Send(const Operation<TResult>& operation, std::initializer_list<Value> args,
                        std::stop_token cancellationToken = {}) {
    return Send(operation, args, SessionHeaders{}, std::move(cancellationToken));
  }
  template <class TResult>
  Pending<TResult> Send(const Operation<TResult>& operation, std::initializer_list<Value> args,
                        const SessionHeaders& session, std::stop_token cancellationToken = {}) {
    auto call = std::make_shared<detail::TypedCall<TResult>>(CompletionExecutor());
    auto result = call->Result();
    Start(operation, std::span<const Value>(args.begin(), args.size()), session, std::move(cancellationToken),
          std::move(call));
    return result;
  }

  // The reader of one record type T, through the overridable reader below.
  template <class T>
  ObjectResponseResult<T> ReadObjectResponseAsync(const HttpResponseMessage& response, const HeaderMap& headers,
                                                  std::stop_token cancellationToken) {
    std::optional<T> object;
    ObjectResponseTarget target = ObjectResponseTarget::For(object);
    target.readResponseAsString = ReadResponseAsString();
    target.settings = JsonSerializerSettings();
    std::string text = ReadObjectResponseAsync(response, headers, target, std::move(cancellationToken));
    return ObjectResponseResult<T>(std::move(object), std::move(text));
  }
  // Decodes the body into the target's record and gives the text to keep (empty in stream
  // mode). A subclass overrides this to change how every operation reads every record type.
  // The token is not observed. JSON failures become ApiException; others pass unchanged.
  virtual std::string ReadObjectResponseAsync(const HttpResponseMessage& response, const HeaderMap& headers,
                                              ObjectResponseTarget& target, std::stop_token cancellationToken);
  static std::string ReadWithDefaults(const HttpResponseMessage& response, const HeaderMap& headers,
                                      ObjectResponseTarget& target);

  // A subclass that overrides the reader and holds state of its own calls this first in its
  // destructor, so that running calls stop using it before that state goes.
  void DetachCalls();

  virtual std::shared_ptr<const SerializerSettings> ClassSettings() const = 0;

  // Per-instance settings; absent unless a subclass sets them.
  std::shared_ptr<const SerializerSettings> _instanceSettings;

 private:
  friend class ReadCall;
  std::string ConvertToString(const Value& value, const CultureInfo& culture) const {
    return OmbrelApi::ConvertToString(value, culture);
  }
  Executor CompletionExecutor() const;
  void Start(const OperationDesc& operation, std::span<const Value> args, const SessionHeaders& session,
             std::stop_token token, std::shared_ptr<detail::CallBase> call);

  mutable std::mutex _mutex;
  std::optional<std::string> _baseUrl;
  engine::http::HttpClient* _httpClient;
  std::atomic<bool> _readResponseAsString{false};
  std::atomic<std::size_t> _maxUploadBytes{kMaxUploadBytes};
  std::shared_ptr<ReadCall::Life> _life;
};

// The base of every client class: gives each class its own class-wide JSON settings, created
// once on first use (also under concurrent first reads) by CreateSerializerSettings.
template <class Derived>
class ControllerClient : public ClientCore {
 public:
  using ClientCore::ClientCore;

 protected:
  std::shared_ptr<const SerializerSettings> ClassSettings() const override { return _settings(); }

 private:
  static std::shared_ptr<const SerializerSettings> CreateSerializerSettings() {
    return std::make_shared<const SerializerSettings>();
  }
  static const std::shared_ptr<const SerializerSettings>& _settings() {
    static const std::shared_ptr<const SerializerSettings> settings = CreateSerializerSettings();
    return settings;
  }
};

}  // namespace OmbrelApi
