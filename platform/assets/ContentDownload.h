#pragma once
// Copies the remote files of some catalogue entries into the content cache, one file at
// a time, and reports the fraction of bytes downloaded. Polled from the main thread;
// HTTP fetches run on the transport's workers.

#include "platform/assets/Catalogue.h"
#include "platform/http/HttpClient.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ContentDownload {
 public:
  // Entries that are local or already cached are not fetched. `client` is needed only
  // for an http(s) remote.
  ContentDownload(const Catalogue& catalogue, const ContentCache& cache, http::HttpClient* client,
                  const std::vector<const CatalogueEntry*>& entries,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Entries of several catalogues, each with the catalogue it belongs to.
  using Source = std::pair<const Catalogue*, const CatalogueEntry*>;
  ContentDownload(const std::vector<Source>& entries, const ContentCache& cache, http::HttpClient* client,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));
  ~ContentDownload();
  ContentDownload(const ContentDownload&) = delete;
  ContentDownload& operator=(const ContentDownload&) = delete;

  // Advances the work: takes a finished fetch, starts the next one.
  void Poll();
  void Cancel();

  bool IsDone() const { return _done; }
  bool Succeeded() const { return _done && _error.empty(); }
  const std::string& Error() const { return _error; }
  std::uint64_t DownloadedBytes() const;
  std::uint64_t TotalBytes() const { return _totalBytes; }
  // Downloaded over total bytes; 1 when there was nothing to fetch or once it succeeded.
  float Fraction() const;

 private:
  struct Item {
    CatalogueEntry entry;
    std::string location;
    bool http = false;
  };
  static std::vector<Source> Sources(const Catalogue& catalogue, const std::vector<const CatalogueEntry*>& entries);
  struct Pending;
  void Fail(std::string message);
  void Accept(const Item& item, const std::string& bytes);

  ContentCache _cache;
  http::HttpClient* _client;
  std::chrono::milliseconds _timeout;
  std::vector<Item> _items;
  std::size_t _next = 0;
  std::uint64_t _doneBytes = 0;
  std::uint64_t _totalBytes = 0;
  std::shared_ptr<Pending> _pending;
  bool _done = false;
  std::string _error;
};

}  // namespace engine
