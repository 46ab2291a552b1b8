#include <gtest/gtest.h>

#include "backend/model/Enums.h"

using namespace OmbrelApi;

TEST(WireEnums, EnergyTypeMembersAndWireStrings) {
  EXPECT_EQ(WireString(EEnergyType::Sand), "sand");
  EXPECT_EQ(MemberName(EEnergyType::Sand), "Sand");
  EXPECT_EQ(static_cast<int>(EEnergyType::Sand), 7);
}
