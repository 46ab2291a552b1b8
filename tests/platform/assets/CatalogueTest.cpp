/*
 * Checks the layers below Addressables without the engine's frame loop. Catalogue parses and
 * validates the asset list and resolves keys and labels, ContentCache accepts only content that
 * matches an entry, and ContentDownload moves remote entries into the cache step by step as Poll
 * is called. Downloads are tried from a plain directory, which needs no HTTP client, and from a
 * local HTTP server. The failure cases also check that nothing wrong ends up in the cache.
 */
#include "platform/assets/Catalogue.h"
#include "platform/assets/ContentDownload.h"

#include "AssetFixture.h"

#include "platform/JsonRead.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;
using namespace assets_test;
using namespace std::chrono_literals;

namespace {
// Has the length and characters of a SHA-256 digest, so entries that use it get past the digest's
// format check and fail for the reason under test.
const std::string kDigest(64, 'a');

std::string OneAsset(const std::string& fields) {
  return R"({"version":1,"remote":"r","assets":[{)" + fields + "}]}";
}
}  // namespace

TEST(Catalogue, RejectsBadFilesWithAReason) {
  // Complete except for "file", which each path case adds with its own bad value.
  std::string ok = R"("key":"k","kind":"record","size":3,"sha256":")" + kDigest + R"(")";
  struct Case { const char* name; std::string text; const char* reason; };
  // Several cases would pass a careless reader. 4294967297 is 2^32 + 1 and becomes 1 when cut to
  // 32 bits, 1.5 becomes 1 when truncated, and a reader that stops at the NUL byte would never see
  // the text after it. The reason is matched as well, so a file refused for some other fault
  // doesn't count.
  const Case cases[] = {
      {"not json", "{", "not JSON"},
      {"wrong version", R"({"version":2,"assets":[]})", "version"},
      {"version beyond 32 bits", R"({"version":4294967297,"assets":[]})", "version"},
      {"fractional version", R"({"version":1.5,"assets":[]})", "version"},
      {"number beyond double", R"({"version":1,"assets":[],"x":1e400})", "not JSON"},
      {"nesting too deep", R"({"version":1,"assets":[],"x":)" + std::string(2000, '[') + std::string(2000, ']') + "}", "not JSON"},
      {"text after a NUL byte", std::string(R"({"version":1,"assets":[]})") + std::string(1, '\0') + "garbage", "not JSON"},
      {"parent path", OneAsset(ok + R"(,"file":"../secret")"), "unsafe file path"},
      {"absolute path", OneAsset(ok + R"(,"file":"/etc/passwd")"), "unsafe file path"},
      {"backslash", OneAsset(ok + R"(,"file":"a\\b")"), "unsafe file path"},
      {"short digest", OneAsset(R"("key":"k","kind":"record","file":"a","size":3,"sha256":"abc")"), "sha256"},
      {"negative size", OneAsset(R"("key":"k","kind":"record","file":"a","size":-1,"sha256":")" + kDigest + "\""), "size"},
      {"unknown kind", OneAsset(R"("key":"k","kind":"movie","file":"a","size":1,"sha256":")" + kDigest + "\""), "unknown kind"},
      {"duplicate key",
       R"({"version":1,"assets":[{"key":"k","kind":"record","file":"a","size":1,"sha256":")" + kDigest +
           R"("},{"key":"k","kind":"record","file":"b","size":1,"sha256":")" + kDigest + R"("}]})",
       "duplicate key"},
      {"remote without location",
       R"({"version":1,"assets":[{"key":"k","kind":"record","file":"a","size":1,"remote":true,"sha256":")" + kDigest + R"("}]})",
       "no 'remote'"},
  };
  for (const auto& c : cases) {
    try {
      Catalogue::Parse(c.text, "/tmp");
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const CatalogueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(Catalogue, ResolvesKeysAndLabels) {
  CatalogueDir dir("cat_resolve", {{"A", "record", "{}", {"demo", "x"}},
                                   {"B", "markup", "<ui/>", {"demo"}},
                                   {"C", "scene", "{}", {}, false}});
  Catalogue cat = dir.Load();
  ASSERT_EQ(cat.Entries().size(), 3u);
  // A key resolves to its single entry, a label to all entries that carry it in file order, and an
  // unknown name to an empty list instead of an error.
  EXPECT_EQ(cat.Resolve("B").size(), 1u);
  auto demo = cat.Resolve("demo");
  ASSERT_EQ(demo.size(), 2u);
  EXPECT_EQ(demo[0]->key, "A");
  EXPECT_EQ(demo[1]->key, "B");
  EXPECT_TRUE(cat.Resolve("nothing").empty());
  EXPECT_TRUE(cat.HasLabel("x"));
  EXPECT_EQ(cat.LocalPath(*cat.Find("C")), dir.root / "scene/C.dat");
  EXPECT_EQ(cat.RemoteLocation(*cat.Find("A")), (dir.root / "remote" / "record/A.dat").string());
  // The trailing slash must not be doubled when the file path is appended.
  cat.SetRemote("https://cdn.example/content/");
  EXPECT_EQ(cat.RemoteLocation(*cat.Find("A")), "https://cdn.example/content/record/A.dat");
}

// A look-up per label while reading would take minutes at this size.
TEST(Catalogue, ManyLabelsReadInLinearTimeAndEveryKeyIsFound) {
  const int assets = 2000, labels = 200000;
  std::string text = R"({"version":1,"assets":[)";
  for (int i = 0; i < assets; ++i)
    text += (i ? "," : "") + std::string(R"({"key":"k)") + std::to_string(i) + R"(","kind":"record","file":"f","size":1,"sha256":")" +
            kDigest + R"(","labels":["all"]})";
  text += R"(,{"key":"labelled","kind":"record","file":"f","size":1,"sha256":")" + kDigest + R"(","labels":[)";
  for (int i = 0; i < labels; ++i) text += (i ? ",\"l" : "\"l") + std::to_string(i) + "\"";
  // Two labels are repeated, and in reverse order, to show that repeats are dropped without
  // disturbing the first order.
  text += R"(,"l1","l0"]}]})";
  // Against reading the text alone, so that a slow or busy machine cannot decide it.
  auto start = std::chrono::steady_clock::now();
  (void)ReadJson(text);
  // The time to read the JSON alone is the yardstick. Parsing may take 20 times that, and the
  // extra second absorbs pauses when the yardstick is very short.
  const auto reading = std::chrono::steady_clock::now() - start;
  start = std::chrono::steady_clock::now();
  Catalogue cat = Catalogue::Parse(text, "/tmp");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20 * reading + std::chrono::seconds(1));
  const auto& labelled = *cat.Find("labelled");
  ASSERT_EQ(labelled.labels.size(), std::size_t(labels));  // repeats kept once, in first order
  EXPECT_EQ(labelled.labels[1], "l1");
  // Compares addresses: Find has to return the entry stored in the catalogue itself, not a copy or
  // another entry with equal fields.
  for (const auto& e : cat.Entries()) ASSERT_EQ(cat.Find(e.key), &e);
  EXPECT_EQ(cat.Find("missing"), nullptr);
  // The "labelled" entry doesn't carry "all", so only the 2000 numbered ones count.
  EXPECT_EQ(cat.Resolve("all").size(), std::size_t(assets));
}

TEST(ContentCache, StoresOnlyMatchingContent) {
  CatalogueDir dir("cache_store", {{"A", "record", "payload"}});
  Catalogue cat = dir.Load();
  ContentCache cache(dir.root / "cache");
  const auto& e = *cat.Find("A");
  EXPECT_FALSE(cache.Contains(e));
  EXPECT_THROW(cache.Store(e, "pAyload"), CatalogueError);  // same size, other digest
  // One byte too long, whereas the attempt before had the right size. Neither may leave an entry
  // behind.
  EXPECT_THROW(cache.Store(e, "payload!"), CatalogueError);
  EXPECT_FALSE(cache.Contains(e));
  cache.Store(e, "payload");
  EXPECT_TRUE(cache.Contains(e));
  EXPECT_EQ(ReadWholeFile(cache.PathFor(e)), "payload");
  // A finished store leaves no temporary file next to the content.
  EXPECT_FALSE(std::filesystem::exists(cache.PathFor(e).string() + ".tmp"));
}

TEST(ContentDownload, CopiesFromADirectoryWithRisingFraction) {
  CatalogueDir dir("dl_dir", {{"A", "record", std::string(300, 'a'), {"demo"}},
                              {"B", "record", std::string(100, 'b'), {"demo"}},
                              {"L", "record", "local", {"demo"}, false}});
  Catalogue cat = dir.Load();
  ContentCache cache(dir.root / "cache");
  // The null client is enough because the remote is a directory.
  ContentDownload dl(cat, cache, nullptr, cat.Resolve("demo"));
  EXPECT_EQ(dl.TotalBytes(), 400u);  // the local file is not fetched
  std::vector<float> seen;
  for (int i = 0; i < 10 && !dl.IsDone(); ++i) {
    seen.push_back(dl.Fraction());
    dl.Poll();
  }
  ASSERT_TRUE(dl.Succeeded()) << dl.Error();
  // The first poll copies A, giving 300 / 400 = 0.75. The second copies B and finishes, so the
  // loop ends before 1.0 is recorded.
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.75f}));
  EXPECT_EQ(dl.Fraction(), 1.0f);
  EXPECT_TRUE(cache.Contains(*cat.Find("A")));
  EXPECT_TRUE(cache.Contains(*cat.Find("B")));

  // Everything cached: done at once.
  ContentDownload again(cat, cache, nullptr, cat.Resolve("demo"));
  // No Poll has been called: the constructor alone finds that nothing is missing.
  EXPECT_TRUE(again.Succeeded());
  EXPECT_EQ(again.Fraction(), 1.0f);
}

TEST(ContentDownload, DirectoryFailures) {
  CatalogueDir dir("dl_dir_fail", {{"A", "record", "good"}, {"B", "record", "good"}});
  // Changed after the catalogue was written, so its entries still describe the original files. A
  // is now absent, and B has the right length of 4 bytes but a different digest.
  std::filesystem::remove(dir.root / "remote/record/A.dat");
  WriteFile(dir.root / "remote/record/B.dat", "evil");
  Catalogue cat = dir.Load();
  ContentCache cache(dir.root / "cache");
  for (const char* key : {"A", "B"}) {
    ContentDownload dl(cat, cache, nullptr, cat.Resolve(key));
    while (!dl.IsDone()) dl.Poll();
    EXPECT_FALSE(dl.Succeeded()) << key;
    EXPECT_FALSE(dl.Error().empty());
    EXPECT_FALSE(cache.Contains(*cat.Find(key)));
  }
}

namespace {

// Serves the catalogue's remote files from a real server on a free local port. The mount passed to
// Base selects the behaviour: "/content" has the files, "/slowfile" holds its answer back, and a
// path that isn't served gives a 404.
class HttpRemote : public ::testing::Test {
 protected:
  void SetUp() override {
    _server.set_mount_point("/content", (_dir.root / "remote").string());
    // Blocks until _release is set, which lets a test keep a request in flight for as long as it
    // needs.
    _server.Get("/slowfile/.*", [this](const httplib::Request&, httplib::Response& res) {
      while (!_release) std::this_thread::sleep_for(1ms);
      res.set_content("late", "text/plain");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    // Must come before the stop: a handler still waiting on the flag would keep the server thread
    // from ending, and the join would hang.
    _release = true;
    _server.stop();
    _thread.join();
  }
  std::string Base(const char* mount = "/content") const { return "http://127.0.0.1:" + std::to_string(_port) + mount; }
  static void Run(ContentDownload& dl) {
    // Polls with a pause so the server has time to answer. After 2000 rounds it gives up and
    // leaves the caller's check to fail.
    for (int i = 0; i < 2000 && !dl.IsDone(); ++i) {
      dl.Poll();
      std::this_thread::sleep_for(1ms);
    }
  }

  CatalogueDir _dir{"dl_http", {{"A", "record", std::string(200000, 'a'), {"demo"}},
                                {"B", "markup", "<ui/>", {"demo"}},
                                {"Bad", "record", "genuine", {"bad"}}}};
  httplib::Server _server;
  // Atomic because the test thread sets it while a server thread reads it.
  std::atomic<bool> _release{false};
  int _port = 0;
  std::thread _thread;
};

}  // namespace

TEST_F(HttpRemote, DownloadsALabelIntoTheCache) {
  Catalogue cat = _dir.Load();
  cat.SetRemote(Base());
  ContentCache cache(_dir.root / "cache");
  http::HttpClient client;
  // The cache and the client are declared before the download, so they outlive it.
  ContentDownload dl(cat, cache, &client, cat.Resolve("demo"));
  Run(dl);
  ASSERT_TRUE(dl.Succeeded()) << dl.Error();
  EXPECT_EQ(dl.DownloadedBytes(), dl.TotalBytes());
  EXPECT_EQ(ReadWholeFile(cache.PathFor(*cat.Find("B"))), "<ui/>");
  EXPECT_TRUE(cache.Contains(*cat.Find("A")));
}

TEST_F(HttpRemote, FailuresLeaveNothingInTheCache) {
  WriteFile(_dir.root / "remote/record/Bad.dat", "tampered");  // 8 bytes, catalogue says 7
  struct Case { const char* name; std::string remote; const char* key; const char* reason; };
  const Case cases[] = {
      {"digest", Base(), "Bad", "too large"},  // the cap is the catalogue's size
      {"missing", Base("/nothing"), "B", "HTTP status 404"},
  };
  for (const auto& c : cases) {
    // Loaded afresh for each case because SetRemote changes the catalogue.
    Catalogue cat = _dir.Load();
    cat.SetRemote(c.remote);
    ContentCache cache(_dir.root / "cache");
    http::HttpClient client;
    ContentDownload dl(cat, cache, &client, cat.Resolve(c.key));
    Run(dl);
    EXPECT_FALSE(dl.Succeeded()) << c.name;
    EXPECT_NE(dl.Error().find(c.reason), std::string::npos) << c.name << ": " << dl.Error();
    // A transfer that was cut short or refused must not leave a partial entry that a later load
    // would take for the asset.
    EXPECT_FALSE(cache.Contains(*cat.Find(c.key))) << c.name;
  }
  // Same size, other bytes: the digest check refuses it.
  WriteFile(_dir.root / "remote/record/Bad.dat", "GENUINE");
  Catalogue cat = _dir.Load();
  cat.SetRemote(Base());
  ContentCache cache(_dir.root / "cache");
  http::HttpClient client;
  ContentDownload dl(cat, cache, &client, cat.Resolve("bad"));
  Run(dl);
  EXPECT_FALSE(dl.Succeeded());
  EXPECT_NE(dl.Error().find("digest"), std::string::npos) << dl.Error();
  EXPECT_FALSE(cache.Contains(*cat.Find("Bad")));
}

TEST_F(HttpRemote, CancelStopsAFetchInFlight) {
  Catalogue cat = _dir.Load();
  cat.SetRemote(Base("/slowfile"));
  ContentCache cache(_dir.root / "cache");
  http::HttpClient client;
  ContentDownload dl(cat, cache, &client, cat.Resolve("B"));
  // The first poll sends the request. The server holds its reply, so the download can't be done
  // yet.
  dl.Poll();
  EXPECT_FALSE(dl.IsDone());
  dl.Cancel();
  // Cancelling ends the download at once, with no further poll and no answer from the server, and
  // it counts as not succeeded.
  EXPECT_TRUE(dl.IsDone());
  EXPECT_FALSE(dl.Succeeded());
  // Frees the waiting handler before the local client and download are destroyed, so neither side
  // is left with a request that can't finish.
  _release = true;
}
