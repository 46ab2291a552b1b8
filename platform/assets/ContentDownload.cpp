/*
 * Fetches the remote files of the given entries one after another and stores each in the content
 * cache. The constructor reduces the entries to a work list; after that, each Poll either collects
 * a finished response or starts on the item at _next. Files from a directory remote are read
 * within a single Poll, while an HTTP request stays in _pending across calls. Both routes end in
 * Accept, which stores the bytes and advances, or in Fail, which ends the whole download. Once
 * _done is set, Poll does nothing.
 */
#include "platform/assets/ContentDownload.h"

#include <mutex>

namespace engine {

// Slot shared between Poll and the HTTP completion. The mutex guards response, the one member the
// completion writes.
struct ContentDownload::Pending {
  std::mutex mutex;
  std::optional<http::Response> response;
  std::shared_ptr<http::Transfer> transfer;
};

std::vector<ContentDownload::Source> ContentDownload::Sources(const Catalogue& catalogue,
                                                            const std::vector<const CatalogueEntry*>& entries) {
  std::vector<Source> out;
  for (const auto* e : entries) out.emplace_back(&catalogue, e);
  return out;
}

ContentDownload::ContentDownload(const Catalogue& catalogue, const ContentCache& cache, http::HttpClient* client,
                                 const std::vector<const CatalogueEntry*>& entries, std::chrono::milliseconds timeout)
    : ContentDownload(Sources(catalogue, entries), cache, client, timeout) {}

ContentDownload::ContentDownload(const std::vector<Source>& entries, const ContentCache& cache, http::HttpClient* client,
                                 std::chrono::milliseconds timeout)
    : _cache(cache), _client(client), _timeout(timeout) {
  for (const auto& [catalogue, e] : entries) {
    if (catalogue == nullptr || e == nullptr || !e->remote || _cache.Contains(*e)) continue;
    bool seen = false;
    // Entries with the same digest share a cache file, so only the first is fetched and counted:
    // two such entries of 312 bytes add 312 to the total, not 624.
    for (const auto& it : _items) seen = seen || it.entry.sha256 == e->sha256;
    if (seen) continue;
    _items.push_back(Item{*e, catalogue->RemoteLocation(*e), catalogue->RemoteIsHttp()});
    _totalBytes += e->size;
    if (_items.back().http && _client == nullptr && _error.empty()) _error = "no HTTP transport for remote " + catalogue->Remote();
  }
  // With nothing to fetch the download has succeeded at once; with an HTTP item but no client it
  // is finished with an error and Poll never starts.
  if (_items.empty() || !_error.empty()) _done = true;
}

ContentDownload::~ContentDownload() { Cancel(); }

void ContentDownload::Cancel() {
  if (_pending && _pending->transfer) _pending->transfer->Cancel();
  // A result already reached is kept, so cancelling or destroying a successful download records no
  // error.
  if (!_done) Fail("download cancelled");
}

void ContentDownload::Fail(std::string message) {
  _done = true;
  _error = std::move(message);
}

void ContentDownload::Accept(const Item& item, const std::string& bytes) {
  try {
    _cache.Store(item.entry, bytes);
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  _doneBytes += item.entry.size;
  ++_next;
  if (_next == _items.size()) _done = true;
}

void ContentDownload::Poll() {
  if (_done) return;
  if (_pending) {
    std::optional<http::Response> response;
    {
      std::lock_guard lock(_pending->mutex);
      // Swapping empties the slot under the lock, and the slower checking and storing then run
      // with the lock released.
      response.swap(_pending->response);
    }
    if (!response) return;
    // Cleared before the response is examined, so that the next Poll moves on to a new item
    // instead of waiting on this slot.
    _pending.reset();
    const Item& item = _items[_next];
    if (response->error != http::Error::None) {
      Fail("download of '" + item.entry.key + "' failed: " + http::ToString(response->error) + " (" + response->errorMessage + ")");
      return;
    }
    if (!response->Succeeded()) {
      Fail("download of '" + item.entry.key + "' failed: HTTP status " + std::to_string(response->status));
      return;
    }
    Accept(item, response->body);
    return;
  }
  const Item& item = _items[_next];
  if (_cache.Contains(item.entry)) {  // fetched meanwhile by another download
    _doneBytes += item.entry.size;
    if (++_next == _items.size()) _done = true;
    return;
  }
  if (!item.http) {
    std::string bytes;
    try {
      bytes = ReadWholeFile(item.location);
    } catch (const std::exception& e) {
      Fail("download of '" + item.entry.key + "' failed: " + e.what());
      return;
    }
    Accept(item, bytes);
    return;
  }
  http::Request request;
  request.url = item.location;
  request.timeout = _timeout;
  // A body longer than the declared size could not pass VerifyContent, so there is no point in
  // receiving more.
  request.maxResponseBytes = static_cast<std::size_t>(item.entry.size);
  auto pending = std::make_shared<Pending>();
  // The completion may run on any thread; it only fills the slot that Poll reads.
  pending->transfer = _client->Send(std::move(request), [weak = std::weak_ptr<Pending>(pending)](http::Response r) {
    // The completion holds only a weak pointer; if the download has been destroyed, lock returns
    // null and the response is dropped.
    if (auto p = weak.lock()) {
      std::lock_guard lock(p->mutex);
      p->response = std::move(r);
    }
  });
  _pending = std::move(pending);
}

std::uint64_t ContentDownload::DownloadedBytes() const {
  std::uint64_t inFlight = 0;
  // The running count is capped at the item's declared size, so one transfer cannot add more than
  // its share of the total.
  if (_pending && _pending->transfer && _next < _items.size())
    inFlight = std::min<std::uint64_t>(_pending->transfer->BytesReceived(), _items[_next].entry.size);
  return _doneBytes + inFlight;
}

float ContentDownload::Fraction() const {
  // The zero test also avoids a division by zero. Otherwise 300 of 1200 bytes gives 0.25, and a
  // failed download keeps the fraction it had reached.
  if (Succeeded() || _totalBytes == 0) return 1.0f;
  return static_cast<float>(static_cast<double>(DownloadedBytes()) / static_cast<double>(_totalBytes));
}

}  // namespace engine
