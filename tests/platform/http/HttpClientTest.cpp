/*
 * Tests the HTTP client against real servers that run inside the test process on the loopback
 * interface. Perform sends one request and blocks until its Response is ready. HttpClient::Send
 * hands the request to worker threads and delivers the Response through a callback, which a
 * dispatcher can move to another thread. Servers bind a port picked by the system, serve from
 * their own thread, and must be stopped and joined before they are destroyed. The TLS tests create
 * a certificate at run time and either trust it or not.
 */
#include "platform/http/HttpClient.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <queue>

using namespace engine::http;
using namespace std::chrono_literals;

namespace {

// Sets up the plain server's answers. The handlers keep references to both atomics and run on
// server threads, so the two must live for as long as the server is serving.
void Routes(httplib::Server& s, std::atomic<bool>& stop, std::atomic<int>& helloHits) {
  s.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
    ++helloHits;
    res.set_header("X-Test", "yes");
    res.set_content("hello", "text/plain");
  });
  // Packs the method, one header and the body into a single string, so that one comparison checks
  // all three.
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + "|" + req.get_header_value("X-Key") + "|" + req.body, "text/plain");
  };
  s.Post("/echo", echo);
  s.Put("/echo", echo);
  s.Delete("/echo", echo);
  s.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // Takes up to 300 * 10 ms = 3 s, longer than the 2 s limits used by the tests. Polling the
    // flag lets the handler leave early at shutdown.
    for (int i = 0; i < 300 && !stop; ++i) std::this_thread::sleep_for(10ms);
    res.set_content("late", "text/plain");
  });
  s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    // The size is known in advance, so the response carries a Content-Length. The chunked route
    // below sends the same amount without one.
    res.set_content(std::string(100000, 'x'), "application/octet-stream");
  });
  s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      // The offset counts the bytes already sent, so the body ends after ten blocks of 10000.
      if (offset >= 100000) { sink.done(); return true; }
      std::string block(10000, 'y');
      sink.write(block.data(), block.size());
      return true;
    });
  });
  s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("nope", "text/plain");
  });
}

// Runs a fresh plain server for each test, so the hit counter starts at zero.
class LocalServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Routes(_server, _stop, _helloHits);
    // Binding comes before the thread starts, so the port is known and checked first. Setup then
    // waits until the server is running, because a request sent earlier could fail.
    _port = _server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(_port, 0);
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    // The order matters: the flag releases a slow handler that is still sleeping, stop ends the
    // listening loop, and only then can join return. A thread still joinable at destruction would
    // terminate the process.
    _stop = true;
    _server.stop();
    _thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

  httplib::Server _server;
  std::atomic<bool> _stop{false};
  std::atomic<int> _helloHits{0};
  int _port = 0;
  std::thread _thread;
};

Request Get(std::string url) {
  Request r;
  r.url = std::move(url);
  return r;
}

}  // namespace

TEST_F(LocalServer, GetReturnsStatusHeadersAndBody) {
  ClientOptions options;
  Response r = Perform(Get(Url("/hello")), options, nullptr);
  EXPECT_EQ(r.error, Error::None) << r.errorMessage;
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  // Header names match without regard to case: the server sends X-Test.
  EXPECT_EQ(r.Header("x-test").value_or(""), "yes");
  EXPECT_FALSE(r.Header("X-Absent").has_value());
}

TEST_F(LocalServer, MethodsCarryBodyAndHeaders) {
  ClientOptions options;
  // The request sets no such header itself, so the echoed value shows that the client's default
  // was added.
  options.defaultHeaders = {{"X-Key", "default"}};
  for (const char* method : {"POST", "PUT", "DELETE"}) {
    Request req = Get(Url("/echo"));
    req.method = method;
    req.body = std::string(5000, 'b');  // above curl's Expect threshold
    Response r = Perform(req, options, nullptr);
    ASSERT_TRUE(r.Succeeded()) << method << ": " << r.errorMessage;
    EXPECT_EQ(r.body, std::string(method) + "|default|" + req.body);
  }
}

TEST_F(LocalServer, NonSuccessStatusIsAnAnswerNotATransportError) {
  Response r = Perform(Get(Url("/missing")), {}, nullptr);
  // The error field covers the transfer only. A 404 arrived properly, so there is no error, yet
  // the response does not count as a success.
  EXPECT_EQ(r.error, Error::None);
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(r.Succeeded());
  EXPECT_EQ(r.body, "nope");
}

TEST_F(LocalServer, RedirectsAreNotFollowed) {
  Response r = Perform(Get(Url("/redirect")), {}, nullptr);
  EXPECT_EQ(r.error, Error::None);
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.Header("Location").value_or(""), "/hello");
  EXPECT_NE(r.body, "hello");
  // The server's own counter proves that the target was never requested, which the body alone
  // could not show.
  EXPECT_EQ(_helloHits.load(), 0);
}

TEST_F(LocalServer, FailuresAreClassified) {
  // A port that was just free: bind, read it, close.
  int deadPort = 0;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port is left at zero, which asks the system to choose a free one. The socket never
    // listens and is closed after its port is read, so a connection there should be refused.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    deadPort = ntohs(addr.sin_port);
    ::close(fd);
  }
  struct Case {
    const char* name;
    Request request;
    Error expected;
  };
  Request slow = Get(Url("/slow"));
  // Far below the 3 s the handler may take, so the timeout must be what ends the request.
  slow.timeout = 200ms;
  Request big = Get(Url("/big"));
  // The announced length of 100000 is already above this cap.
  big.maxResponseBytes = 10000;
  Request chunked = Get(Url("/chunked"));
  // No length is announced here, so the received bytes have to be counted. With blocks of 10000
  // the cap is crossed within the third.
  chunked.maxResponseBytes = 25000;
  Request badHeader = Get(Url("/hello"));
  // The line break would end this header and start a second one, so the value must be refused.
  badHeader.headers = {{"X-Key", "a\r\nX-Injected: 1"}};
  Request badMethod = Get(Url("/hello"));
  // A space would split the request line in the wrong place, so this is refused as well.
  badMethod.method = "GET /x";
  const Case cases[] = {
      {"timeout", slow, Error::Timeout},
      {"size cap from Content-Length", big, Error::TooLarge},
      {"size cap while streaming", chunked, Error::TooLarge},
      {"refused", Get("http://127.0.0.1:" + std::to_string(deadPort) + "/"), Error::Connect},
      {"file scheme", Get("file:///etc/passwd"), Error::InvalidRequest},
      {"ftp scheme", Get("ftp://127.0.0.1/x"), Error::InvalidRequest},
      {"malformed", Get("http://"), Error::InvalidRequest},
      {"header injection", badHeader, Error::InvalidRequest},
      {"bad method", badMethod, Error::InvalidRequest},
      {"plain server over TLS", Get("https://127.0.0.1:" + std::to_string(_port) + "/hello"), Error::Tls},
  };
  for (const auto& c : cases) {
    auto start = std::chrono::steady_clock::now();
    Response r = Perform(c.request, {}, nullptr);
    EXPECT_EQ(r.error, c.expected) << c.name << ": " << ToString(r.error) << " " << r.errorMessage;
    EXPECT_FALSE(r.Succeeded()) << c.name;
    EXPECT_FALSE(r.errorMessage.empty()) << c.name;
    // Keeps a failure from passing merely because it took long: the limit is below the full run of
    // the slow route.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << c.name;
  }
}

TEST_F(LocalServer, ProgressCountsBytes) {
  // The caller owns this object and can read progress from it. The other direct calls pass null
  // and do without.
  Transfer t;
  Response r = Perform(Get(Url("/big")), {}, &t);
  ASSERT_TRUE(r.Succeeded());
  EXPECT_EQ(r.body.size(), 100000u);
  EXPECT_EQ(t.BytesExpected(), 100000u);
  EXPECT_EQ(t.BytesReceived(), 100000u);
  EXPECT_TRUE(t.IsDone());
}

namespace {
// Completions queued for the test thread, as the engine's frame loop would.
struct MainQueue {
  // Guards the queue, since worker threads push while the test thread takes items out.
  std::mutex mutex;
  std::queue<std::function<void()>> items;
  // The returned function keeps a pointer to this queue, so the queue must outlive the client. The
  // tests therefore declare it first, and it is destroyed last.
  Dispatcher Dispatch() {
    return [this](std::function<void()> f) {
      std::lock_guard lock(mutex);
      items.push(std::move(f));
    };
  }
  int Drain() {
    // The items are swapped out under the lock and run after it is released. A completion can then
    // queue another one without waiting on a mutex its own thread holds.
    std::queue<std::function<void()>> taken;
    {
      std::lock_guard lock(mutex);
      std::swap(taken, items);
    }
    int n = 0;
    for (; !taken.empty(); taken.pop(), ++n) taken.front()();
    return n;
  }
  void DrainUntil(const std::function<bool()>& done) {
    // Gives up after 500 rounds of 5 ms, at least 2.5 s, so a completion that never comes fails
    // the test instead of hanging it.
    for (int i = 0; i < 500 && !done(); ++i) {
      Drain();
      std::this_thread::sleep_for(5ms);
    }
  }
};
}  // namespace

TEST_F(LocalServer, CompletionsRunThroughTheDispatcher) {
  MainQueue main;
  ClientOptions options;
  options.dispatcher = main.Dispatch();
  options.workers = 3;
  HttpClient client(options);
  std::vector<Response> got;
  std::vector<std::thread::id> threads;
  std::vector<std::shared_ptr<Transfer>> transfers;
  // Odd numbers fetch the small body and even ones the large, three of each spread over three
  // workers.
  for (int i = 0; i < 6; ++i)
    transfers.push_back(client.Send(Get(Url(i % 2 ? "/hello" : "/big")), [&](Response r) {
      // No lock is needed on these vectors, because the callback is meant to run only on the test
      // thread during a drain.
      got.push_back(std::move(r));
      threads.push_back(std::this_thread::get_id());
    }));
  // Nothing runs before the main thread drains its queue.
  for (auto& t : transfers)
    while (!t->IsDone()) std::this_thread::sleep_for(1ms);
  // A little more time for a completion that ran on a worker by mistake to show up in the vector.
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(got.empty());
  main.DrainUntil([&] { return got.size() == 6; });
  ASSERT_EQ(got.size(), 6u);
  for (auto& r : got) EXPECT_TRUE(r.Succeeded());
  for (auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(LocalServer, CancelEndsARunningRequest) {
  MainQueue main;
  ClientOptions options;
  options.dispatcher = main.Dispatch();
  HttpClient client(options);
  std::optional<Response> got;
  auto start = std::chrono::steady_clock::now();
  auto t = client.Send(Get(Url("/slow")), [&](Response r) { got = std::move(r); });
  // Leaves a worker time to start the request, so that a running transfer is cancelled and not a
  // queued one.
  std::this_thread::sleep_for(50ms);
  t->Cancel();
  main.DrainUntil([&] { return got.has_value(); });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->error, Error::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(LocalServer, DestroyingTheClientCompletesEveryRequestAsCancelled) {
  // No dispatcher is set in this test, so the callbacks may run on another thread and need a lock.
  std::mutex mutex;
  std::vector<Error> errors;
  auto start = std::chrono::steady_clock::now();
  {
    ClientOptions one;
    // A single worker is held by the first slow request, and the other three wait behind it.
    one.workers = 1;
    HttpClient client(one);
    for (int i = 0; i < 4; ++i)
      client.Send(Get(Url("/slow")), [&](Response r) {
        std::lock_guard lock(mutex);
        errors.push_back(r.error);
      });
    // Lets the first request start before the block ends and destroys the client. The destructor
    // must not return until the callbacks have run, because the vector is then read without the
    // lock.
    std::this_thread::sleep_for(30ms);
  }
  // One was running, three were queued: each heard once that it ended.
  ASSERT_EQ(errors.size(), 4u);
  for (Error e : errors) EXPECT_EQ(e, Error::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// ---- TLS against a server with a self-signed certificate for 127.0.0.1 ----

namespace {

// Owns a key, a certificate signed with it, and a PEM file that a client can load as its trusted
// CA. The destructor frees all three, so an instance must not be copied.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  std::string pemPath;

  // The argument is the subject alternative name, which a client compares with the host it meant
  // to reach.
  explicit SelfSigned(const char* san = "IP:127.0.0.1") {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from one minute ago for about an hour, which leaves room for small differences in
    // clock readings.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate requires.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The CA flag lets the certificate act as its own trust anchor. Adding an extension stores a
    // copy, so the local one is freed each time round.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, san}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // The signature covers the fields and extensions set above, so signing has to come last.
    X509_sign(cert, key, EVP_sha256());
    // The process id keeps parallel test runs apart, and the counter does so for several
    // certificates within one run.
    static int serial = 0;
    pemPath = (std::filesystem::temp_directory_path() /
               ("ombrel_http_ca_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".pem"))
                  .string();
    FILE* f = std::fopen(pemPath.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
  }
  ~SelfSigned() {
    std::filesystem::remove(pemPath);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

}  // namespace

namespace {
// An HTTPS server on 127.0.0.1 with the given certificate.
struct TlsServer {
  httplib::SSLServer server;
  int port = 0;
  std::thread thread;
  // The server takes the certificate and key from memory. The PEM file serves only the client
  // side.
  explicit TlsServer(SelfSigned& pki) : server(pki.cert, pki.key) {
    server.Get("/secure", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    // As with the plain server, the port is bound before the thread starts, and the constructor
    // returns only once the server is running.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TlsServer() {
    // Stopping ends the listening loop so that join can return before the members are destroyed.
    server.stop();
    thread.join();
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/secure"; }
};
}  // namespace

TEST(HttpTls, VerifiesThePeer) {
  SelfSigned pki;
  TlsServer tls(pki);
  Request req;
  req.url = tls.Url();
  // The default options do not name this certificate as trusted, so the handshake must fail and no
  // body may come through.
  Response untrusted = Perform(req, {}, nullptr);
  EXPECT_EQ(untrusted.error, Error::Tls) << untrusted.errorMessage;
  EXPECT_TRUE(untrusted.body.empty());

  ClientOptions trusting;
  // The request and server stay the same. Only the trusted CA file changes, so it alone accounts
  // for the success.
  trusting.caFile = pki.pemPath;
  Response trusted = Perform(req, trusting, nullptr);
  EXPECT_TRUE(trusted.Succeeded()) << trusted.errorMessage;
  EXPECT_EQ(trusted.body, "secret");
}

TEST(HttpTls, VerifiesTheHostName) {
  SelfSigned other("IP:10.11.12.13");  // trusted, but issued for another address
  TlsServer tls(other);
  Request req;
  req.url = tls.Url();
  ClientOptions trusting;
  // Trust is given here, so the mismatched address is the one thing left that can make the request
  // fail.
  trusting.caFile = other.pemPath;
  Response r = Perform(req, trusting, nullptr);
  EXPECT_EQ(r.error, Error::Tls) << r.errorMessage;
  EXPECT_TRUE(r.body.empty());
}
