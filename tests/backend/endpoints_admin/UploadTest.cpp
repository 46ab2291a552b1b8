// The CSV upload's own rules: what is refused before anything is sent (no file, no stream, a
// blank name, a content type that is no media type or holds a line break, a file over the cap),
// the caller's stream left open, a boundary of its own for each upload, and a server that closes
// the connection while the file is still going out.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "backend/client/Errors.h"
#include "tests/backend/endpoints_admin/AdminClients.h"

using namespace AdminTest;
using namespace OmbrelApi;

namespace {

using OmbrelTest::Describe;

// Tells whether a stored exception is an E or derived from it; rethrowing is the way to get at its
// type. The pointer must not be null, because rethrowing a null one is undefined, so callers
// assert that there is an error first.
template <class E>
bool Is(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
}

// A stream that cannot tell its length: `size` bytes of a repeating pattern, made as read.
class UnmeasuredBuffer : public std::streambuf {
 public:
  // The size is kept only as a countdown. No seek function is overridden, and the base class
  // answers a seek with -1, so tellg() on the stream fails and the length cannot be measured in
  // advance.
  explicit UnmeasuredBuffer(std::size_t size) : left_(size) {}

 protected:
  // Called by the stream when its current chunk is used up. It offers the next chunk and returns
  // the first character without consuming it.
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    // The last chunk may be short: 100000 bytes come as 24 chunks of 4096 and one of 1696.
    const std::size_t n = std::min(left_, chunk_.size());
    // Counting from made_ carries the alphabet across chunk borders. As 4096 % 26 is 14, the
    // second chunk starts with 'o', and the whole stream equals the string the test builds from i
    // % 26.
    for (std::size_t i = 0; i < n; ++i) chunk_[i] = static_cast<char>('a' + (made_ + i) % 26);
    made_ += n, left_ -= n;
    // The end is set to n, not to the array's size, so a short last chunk does not expose bytes
    // left over from the one before.
    setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::array<char, 4096> chunk_{};
  std::size_t left_, made_ = 0;
};

struct UnmeasuredStream : std::istream {
  // The base class is constructed before the member, so it starts without a buffer and gets it
  // once buffer exists. Setting it through rdbuf also clears the error state that a null buffer
  // causes.
  explicit UnmeasuredStream(std::size_t size) : std::istream(nullptr), buffer(size) { rdbuf(&buffer); }
  UnmeasuredBuffer buffer;
};

}  // namespace

TEST(AdminUpload, AStreamThatCannotTellItsLengthGoesOutChunkedUpToTheCap) {
  OmbrelTest::RecordingBackEnd recorder("/api/");
  engine::http::HttpClient http;
  ImportPortalsControllerClient client(recorder.BaseUrl(), &http);
  // The cap equals the stream's length, so the first upload sits exactly on the limit and the
  // second is one byte over it.
  client.MaxUploadBytes(100000);
  auto stream = std::make_shared<UnmeasuredStream>(100000);
  // Makes sure the stream really hides its length; otherwise the client could announce a
  // Content-Length and the chunked path would go untested.
  ASSERT_EQ(stream->tellg(), std::streampos(-1));
  EXPECT_FALSE(OmbrelTest::OutcomeOf(client.UploadCSVAsync(FileParameter(stream, "big.csv", "text/csv"))).error);
  std::string expected;
  for (std::size_t i = 0; i < 100000; ++i) expected.push_back(static_cast<char>('a' + i % 26));
  const std::string request = recorder.LastRequest();
  EXPECT_NE(request.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  OmbrelTest::RequestShape shape{.operation = "ImportPortalsControllerClient.UploadCSVAsync",
                                 .base = "/api/",
                                 .file = OmbrelTest::RequestShape::File{"big.csv", "text/csv", expected}};
  EXPECT_EQ(OmbrelTest::SaveAndCheckShapes({{"AdminRequestShape_UploadChunked", shape, request}}), "");

  // One byte more than the cap ends the transfer while it goes out.
  const auto over = OmbrelTest::OutcomeOf(
      client.UploadCSVAsync(FileParameter(std::make_shared<UnmeasuredStream>(100001), "big.csv", "text/csv")));
  ASSERT_TRUE(over.error);
  EXPECT_TRUE(Is<HttpRequestException>(over.error)) << Describe(over.error);
  // The length is unknown until the stream has been read, so this failure is a transport error
  // naming the cap, unlike the over-the-cap case below, where the size can be measured and the
  // file is refused before sending.
  EXPECT_NE(Describe(over.error).find("larger than 100000 bytes"), std::string::npos) << Describe(over.error);
}

TEST(AdminUpload, RefusedFilesFailTheResultAndSendNothing) {
  // Takes an optional so that "no file" can be expressed. The cap is set inside the call, on the
  // client that ShapeCallFor hands in.
  auto upload = [](std::optional<FileParameter> file) {
    return OmbrelTest::ShapeCallFor<ImportPortalsControllerClient>([file](auto& c) {
      c.MaxUploadBytes(1024);
      return c.UploadCSVAsync(file);
    });
  };
  // The third value is the argument the refusal must name. The trailing false stands where a value
  // was given but is unfit; cases where it is missing leave that flag at its default. A line break
  // is refused because it would end the header line in the part's head. The last case is one byte
  // over the cap of 1024.
  const std::vector<OmbrelTest::Refusal> cases = {
      {"no file", upload(std::nullopt), "file"},
      {"no stream", upload(FileParameter(nullptr, "p.csv")), "Data"},
      {"empty name", upload(Csv("a", "")), "fileName", false},
      {"blank name", upload(Csv("a", " \t ")), "fileName", false},
      {"not a media type", upload(Csv("a", "p.csv", "csv")), "mediaType", false},
      {"a line break in the type", upload(Csv("a", "p.csv", "text/csv\r\nX-Evil: 1")), "mediaType", false},
      {"a line feed in a parameter", upload(Csv("a", "p.csv", "text/csv; charset=\"utf-8\n\"")), "mediaType", false},
      {"over the cap", upload(Csv(std::string(1025, 'x'))), "file", false},
  };
  EXPECT_EQ(OmbrelTest::CheckRefusals(cases), std::vector<std::string>{});

  // A file of exactly the cap goes out whole.
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  ImportPortalsControllerClient client(server.BaseUrl(), &http);
  client.MaxUploadBytes(1024);
  EXPECT_FALSE(OmbrelTest::OutcomeOf(client.UploadCSVAsync(Csv(std::string(1024, 'x')))).error);
  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  // Stays 0 when there is no Content-Length header, so a chunked upload would fail the check below
  // as well.
  std::size_t sent = 0;
  for (const auto& [name, value] : received[0].headers)
    if (name == "Content-Length") sent = std::stoul(value);
  // The announced length also counts the part's head and the boundaries, so it exceeds 1024
  // although the file does not: the cap applies to the file, not to the whole body.
  EXPECT_GT(sent, 1024u);
}

TEST(AdminCallRules, RequiredValuesAreCheckedInOrderBeforeSending) {
  using OmbrelTest::ShapeCallFor;
  const std::optional<UpdatePortalDto> noPortal;
  const std::optional<UpdateQuestDto> noQuest;
  const std::optional<UpdateSkillDto> noSkill;
  // "portal update neither" lacks both values and must name the id, which proves that the id is
  // checked before the body. With "p1" given, the same call gets as far as the body.
  const std::vector<OmbrelTest::Refusal> cases = {
      {"portal create", ShapeCallFor<AdminPortalsControllerClient>([](auto& c) { return c.CreateAsync({}); }), "body"},
      {"portal update neither",
       ShapeCallFor<AdminPortalsControllerClient>([noPortal](auto& c) { return c.UpdateAsync({}, noPortal); }), "id"},
      {"portal update no body",
       ShapeCallFor<AdminPortalsControllerClient>([noPortal](auto& c) { return c.UpdateAsync("p1", noPortal); }),
       "body"},
      {"portal delete", ShapeCallFor<AdminPortalsControllerClient>([](auto& c) { return c.DeleteAsync({}); }), "id"},
      {"user delete", ShapeCallFor<AdminUsersControllerClient>([](auto& c) { return c.DeleteAsync({}); }), "id"},
      {"character read", ShapeCallFor<AdminCharactersControllerClient>([](auto& c) { return c.FindOneAsync({}); }),
       "id"},
      {"quest update no body",
       ShapeCallFor<AdminQuestControllerClient>([noQuest](auto& c) { return c.UpdateAsync("q1", noQuest); }), "body"},
      {"skill update neither",
       ShapeCallFor<SkillControllerClient>([noSkill](auto& c) { return c.UpdateAsync({}, noSkill); }), "id"},
      {"monster read", ShapeCallFor<MonstersControllerClient>([](auto& c) { return c.FindOneAsync({}); }), "id"},
      {"wild encounter read empty id",
       ShapeCallFor<WildEncountersControllerClient>([](auto& c) { return c.FindOneAsync(""); }), "id", false},
  };
  EXPECT_EQ(OmbrelTest::CheckRefusals(cases), std::vector<std::string>{});
}

TEST(AdminUpload, TheCallersStreamStaysOpenAndEachUploadHasItsOwnBoundary) {
  // The process id in the name keeps test processes running side by side from sharing one file.
  const auto path = std::filesystem::temp_directory_path() / ("ombrel-upload-" + std::to_string(::getpid()) + ".csv");
  { std::ofstream(path) << "name,lat,lng\nFountain,48.85,2.35\n"; }
  // The writing stream above is a temporary, closed at the end of its statement, so the content is
  // on file before it is opened here.
  auto stream = std::make_shared<std::ifstream>(path, std::ios::binary);
  OmbrelTest::RecordingBackEnd recorder("/api/");
  engine::http::HttpClient http;
  ImportPortalsControllerClient client(recorder.BaseUrl(), &http);
  EXPECT_FALSE(OmbrelTest::OutcomeOf(client.UploadCSVAsync(FileParameter(stream, "portals.csv", "text/csv"))).error);
  EXPECT_TRUE(stream->is_open());
  // The first upload read to the end and may have left the stream in a failed state, in which
  // seekg does nothing. Clearing has to come before rewinding, or the second upload would have no
  // content.
  stream->clear();
  stream->seekg(0);
  EXPECT_FALSE(OmbrelTest::OutcomeOf(client.UploadCSVAsync(FileParameter(stream, "portals.csv", "text/csv"))).error);
  EXPECT_TRUE(stream->is_open());
  // Removed before the assertions below, since a failing ASSERT returns from the test and would
  // leave the file behind.
  std::filesystem::remove(path);

  const auto requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Expects 36 characters of lowercase hex digits and hyphens, the length of a UUID in text form.
  const std::regex boundary("boundary=([0-9a-f-]{36})\r\n");
  // The matches point into the strings they were found in, so requests has to stay alive while
  // they are used.
  std::smatch first, second;
  ASSERT_TRUE(std::regex_search(requests[0], first, boundary));
  ASSERT_TRUE(std::regex_search(requests[1], second, boundary));
  EXPECT_NE(first[1].str(), second[1].str());
  for (const auto& r : requests)
    EXPECT_NE(r.find("Fountain,48.85,2.35"), std::string::npos) << "the file went out whole";
}

// Reads the start of one request, then closes the connection under the rest of the upload.
TEST(AdminUpload, AServerClosingMidUploadFailsTheCall) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port stays zero, which lets the system choose a free one; getsockname reads the choice
  // back for the client's URL.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening starts before the thread does, so the client can connect even if the thread has not
  // reached accept yet.
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // Written by the server thread and looked at only after join, so it needs no lock.
  std::size_t read = 0;
  std::thread server([&] {
    const int connection = ::accept(listener, nullptr, nullptr);
    char buffer[4096];
    while (read < 64 * 1024) {
      const auto n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      read += static_cast<std::size_t>(n);
    }
    const linger reset{1, 0};  // close with a reset, not a polite end
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(connection);
  });
  engine::http::HttpClient http;
  ImportPortalsControllerClient client("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api/", &http);
  // At 16 MiB the upload is far larger than the 64 KiB the server reads, so most of it is still
  // unsent when the connection goes away.
  const auto outcome = OmbrelTest::OutcomeOf(client.UploadCSVAsync(Csv(std::string(16u << 20, 'x'))));
  // Joined before any assertion, because returning from the test with a running thread object
  // would terminate the program.
  server.join();
  ::close(listener);
  ASSERT_TRUE(outcome.error);
  EXPECT_TRUE(Is<HttpRequestException>(outcome.error)) << Describe(outcome.error);
  // Shows that the failure came during the transfer: a file refused beforehand would have sent
  // nothing.
  EXPECT_GE(read, 64u * 1024u);
}
