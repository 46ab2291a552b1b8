// Every operation of the administration and catalogue clients against the local back end, driven from the
// operations table: each documented status, the null, empty and undecodable bodies in both
// reading modes, the statuses it does not document, with and without content.

#include <gtest/gtest.h>

#include "tests/backend/endpoints_admin/AdminClients.h"

using namespace AdminTest;

TEST(AdminDispatch, EveryOperationOfTheTableHasARunnerAndNoneMore) {
  const auto ids = AdminOperationIds();
  EXPECT_EQ(ids.size(), 27u);
  for (const auto& id : ids) EXPECT_TRUE(Runners().count(id)) << id;
  EXPECT_EQ(Runners().size(), ids.size());
}

class AdminDispatchOf : public testing::TestWithParam<std::string> {};

TEST_P(AdminDispatchOf, EachStatusAndBodyEndsAsItsRowSays) {
  const auto runner = Runners().find(GetParam());
  ASSERT_NE(runner, Runners().end());
  std::size_t requests = 0;
  EXPECT_EQ(OmbrelTest::CheckDispatchOf(OmbrelTest::FindOperation(GetParam()), runner->second, &requests),
            std::vector<std::string>{});
  EXPECT_GT(requests, 20u);
}

INSTANTIATE_TEST_SUITE_P(Admin, AdminDispatchOf, testing::ValuesIn(AdminOperationIds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return OmbrelTest::TestNameOf(info.param);
                         });
