// Requests per second of one typed call (descriptor, request building, transport, decoding,
// pending result) next to a bare libcurl loop on one kept connection, both against the same
// local server answering the same record; and the transport alone (a worker performs, the
// caller waits), which shows what a thread hand-over costs on this machine.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <thread>

#include "backend/client/Client.h"

using namespace OmbrelApi;

namespace {

// Sent for every id, so all three benchmarks receive the same body.
const std::string kRecord = R"({"userId":"65f0c0a1b2c3d4e5f6100001","balance":1234.5})";

class Server {
 public:
  Server() {
    // Turns off Nagle's algorithm, so a small reply isn't held back for an acknowledgement; such a
    // delay could outweigh the costs being measured.
    server_.set_tcp_nodelay(true);
    server_.Get(R"(/balances/([^/]+))", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kRecord, "application/json");
    });
    // Binding comes before the thread starts, so port_ is already set when Url() is used. The
    // listen call blocks and therefore needs its own thread, and the constructor returns only once
    // the server reports that it is running.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    // Must precede the join: stopping ends the blocking listen call, without which the join would
    // wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Started by the first caller and then shared. Each benchmark calls it before its timed loop, so
// startup is not measured.
Server& LocalServer() {
  static Server server;
  return server;
}

inline constexpr auto kFindBalance = Operation<GetBalanceDTO>::Get("balances/{id}")
                                         .Path("id")
                                         .Success(200)
                                         .Error<NotFoundResponseDto>(404, "Balance not found");

class BalanceControllerClient : public ControllerClient<BalanceControllerClient> {
 public:
  using ControllerClient::ControllerClient;
  virtual Pending<GetBalanceDTO> FindOneAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kFindBalance, {id}, cancellationToken);
  }
};

void TypedCall(benchmark::State& state) {
  engine::http::ClientOptions options;
  // Each iteration waits for its result before the next begins, so one worker is enough.
  options.workers = 1;
  engine::http::HttpClient http(options);
  BalanceControllerClient client(LocalServer().Url(), &http);
  for (auto _ : state) {
    GetBalanceDTO balance = client.FindOneAsync("u1").Get();
    benchmark::DoNotOptimize(balance.Balance);
  }
  state.SetItemsProcessed(state.iterations());
}

// libcurl may deliver one body in several pieces, hence the append. Returning any count other than
// the bytes received would abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BareCurl(benchmark::State& state) {
  // Reusing one handle lets libcurl keep the connection open between iterations.
  CURL* curl = curl_easy_init();
  std::string url = LocalServer().Url() + "balances/u1";
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    body.clear();
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("transfer failed");
    benchmark::DoNotOptimize(body.data());
  }
  // libcurl does not copy the header list, so it is freed only after the last transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Wall time is used because part of the work runs on other threads, which the calling thread's CPU
// time would miss.
BENCHMARK(BareCurl)->UseRealTime()->MinTime(2.0);
BENCHMARK(TypedCall)->UseRealTime()->MinTime(2.0);

namespace {
void TransportOnly(benchmark::State& state) {
  engine::http::ClientOptions options;
  options.workers = 1;
  engine::http::HttpClient http(options);
  // Built once outside the loop, so request building is not timed here, unlike in TypedCall.
  engine::http::Request request;
  request.url = LocalServer().Url() + "balances/u1";
  request.headers = {{"Accept", "application/json"}};
  for (auto _ : state) {
    Completer<std::string> done({});
    auto p = done.Result();
    // The callback captures its own copy of done and passes the body on undecoded, leaving JSON
    // reading out of the measurement.
    http.Send(request, [done](engine::http::Response r) { done.Succeed(std::move(r.body)); });
    benchmark::DoNotOptimize(p.Get());
  }
  state.SetItemsProcessed(state.iterations());
}
}  // namespace
BENCHMARK(TransportOnly)->UseRealTime()->MinTime(2.0);
