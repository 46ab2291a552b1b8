// Every operation of the account and character clients against the local back end: each
// documented status, the null, empty and undecodable bodies in both reading modes, and the
// statuses it does not document, with and without content, all driven from the operations table.

#include <gtest/gtest.h>

#include "tests/backend/endpoints_account/AccountClients.h"

using namespace AccountTest;

TEST(AccountDispatch, EveryOperationOfTheTableHasARunnerAndNoneMore) {
  const auto ids = AccountOperationIds();
  EXPECT_EQ(ids.size(), 35u);
  for (const auto& id : ids) EXPECT_TRUE(Runners().count(id)) << id;
  EXPECT_EQ(Runners().size(), ids.size());
}

class AccountDispatchOf : public testing::TestWithParam<std::string> {};

TEST_P(AccountDispatchOf, EachStatusAndBodyEndsAsItsRowSays) {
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

INSTANTIATE_TEST_SUITE_P(Account, AccountDispatchOf, testing::ValuesIn(AccountOperationIds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });
