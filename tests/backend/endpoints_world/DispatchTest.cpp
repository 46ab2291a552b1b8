// Every operation of the world clients against the local back end, driven from the operations
// table: each documented status, the null, empty and undecodable bodies in both reading modes,
// the statuses it does not document (a 204 on a GET among them), with and without content.

#include <gtest/gtest.h>

#include "tests/backend/endpoints_world/WorldClients.h"

using namespace WorldTest;

TEST(WorldDispatch, EveryOperationOfTheTableHasARunnerAndNoneMore) {
  const auto ids = WorldOperationIds();
  EXPECT_EQ(ids.size(), 23u);
  for (const auto& id : ids) EXPECT_TRUE(Runners().count(id)) << id;
  EXPECT_EQ(Runners().size(), ids.size());
}

class WorldDispatchOf : public testing::TestWithParam<std::string> {};

TEST_P(WorldDispatchOf, EachStatusAndBodyEndsAsItsRowSays) {
  const auto& op = OmbrelTest::FindOperation(GetParam());
  const auto runner = Runners().find(op.Id());
  ASSERT_NE(runner, Runners().end());
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  const OmbrelTest::CallRunner run = [&](const std::string& base, bool asString) {
    return runner->second(http, base, asString);
  };
  EXPECT_EQ(OmbrelTest::CheckDispatch(op, server, run), std::vector<std::string>{});
  EXPECT_GT(server.RequestCount(), 20u);
}

INSTANTIATE_TEST_SUITE_P(World, WorldDispatchOf, testing::ValuesIn(WorldOperationIds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return OmbrelTest::TestNameOf(info.param);
                         });
