// The CSV upload of a 100 MiB file against `curl -F` of the same file, both to the same local
// server, which reads each body and throws it away. Counters: the growth of this process's peak
// resident memory over the client's uploads (the file goes out as the transport asks for it, so
// it stays flat), and the peak of the curl processes. curl is told not to wait for a
// "100 Continue" (our client does not ask for one either).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "backend/endpoints/ImportPortalsControllerClient.h"

namespace {

constexpr std::size_t kFileBytes = 100u << 20;

// Answers every request with 201 once its Content-Length or chunked body has been read.
class SinkServer {
 public:
  SinkServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 16);
    socklen_t n = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SinkServer() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/"; }

 private:
  void Serve() {
    while (!stop_) {
      const int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) return;
      Handle(c);
      ::close(c);
    }
  }
  static void Handle(int c) {
    std::string head;
    std::vector<char> buffer(1 << 20);
    std::size_t end = std::string::npos;
    while (end == std::string::npos) {
      const auto n = ::recv(c, buffer.data(), buffer.size(), 0);
      if (n <= 0) return;
      head.append(buffer.data(), static_cast<std::size_t>(n));
      end = head.find("\r\n\r\n");
    }
    std::size_t length = 0;
    for (const char* name : {"Content-Length: ", "content-length: "})
      if (auto at = head.find(name); at != std::string::npos) length = std::stoull(head.substr(at + 16));
    const bool chunked = head.find("chunked") != std::string::npos;
    std::string rest = head.substr(end + 4);
    std::size_t got = rest.size();
    // A chunked body ends with its last chunk; a sized one after its length.
    while (chunked ? rest.find("\r\n0\r\n\r\n") == std::string::npos : got < length) {
      const auto n = ::recv(c, buffer.data(), buffer.size(), 0);
      if (n <= 0) return;
      got += static_cast<std::size_t>(n);
      if (chunked) rest = rest.substr(rest.size() > 16 ? rest.size() - 16 : 0) + std::string(buffer.data(), n);
    }
    const std::string answer = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

const std::filesystem::path& File() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / ("ombrel-upload-bench-" + std::to_string(::getpid()) + ".csv");
    std::ofstream out(p, std::ios::binary);
    std::string line = "name,lat,lng\n";
    for (int i = 0; line.size() < 64 * 1024; ++i) line += "Portal " + std::to_string(i) + ",48.85,2.35\n";
    for (std::size_t written = 0; written < kFileBytes; written += line.size())
      out.write(line.data(), static_cast<std::streamsize>(std::min(line.size(), kFileBytes - written)));
    std::atexit([] { std::filesystem::remove(File()); });
    return p;
  }();
  return path;
}

long PeakKiB(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return usage.ru_maxrss;
}

SinkServer& Server() {
  static SinkServer server;
  return server;
}

void BM_UploadClient(benchmark::State& state) {
  File();
  engine::http::HttpClient http;
  OmbrelApi::ImportPortalsControllerClient client(Server().Url(), &http);
  const long before = PeakKiB(RUSAGE_SELF);
  for (auto _ : state) {
    auto stream = std::make_shared<std::ifstream>(File(), std::ios::binary);
    client.UploadCSVAsync(OmbrelApi::FileParameter(stream, "portals.csv", "text/csv")).Get();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakKiB(RUSAGE_SELF) - before) / 1024.0;
}
BENCHMARK(BM_UploadClient)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_UploadCurlF(benchmark::State& state) {
  File();
  const std::string command =
      "curl -s -f -o /dev/null -H 'Expect:' -F 'file=@" + File().string() + ";type=text/csv' '" + Server().Url() + "portals/import'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
  state.counters["curl_peak_MiB"] = static_cast<double>(PeakKiB(RUSAGE_CHILDREN)) / 1024.0;
}
BENCHMARK(BM_UploadCurlF)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
