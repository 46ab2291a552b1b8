// Every operation of the world clients against the local back end, driven from the
// operations table: each documented status, the null, empty and undecodable bodies in both
// reading modes, the statuses it does not document (a 204 on a GET among them), with and without content.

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
  const auto runner = Runners().find(GetParam());
  ASSERT_NE(runner, Runners().end());
  std::size_t requests = 0;
  EXPECT_EQ(OmbrelTest::CheckDispatchOf(OmbrelTest::FindOperation(GetParam()), runner->second, &requests),
            std::vector<std::string>{});
  EXPECT_GT(requests, 20u);
}

INSTANTIATE_TEST_SUITE_P(World, WorldDispatchOf, testing::ValuesIn(WorldOperationIds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return OmbrelTest::TestNameOf(info.param);
                         });
