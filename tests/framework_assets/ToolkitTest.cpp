/*
 * Checks a factory that finds products by identifier and a provider that remembers its last
 * result.
 */
#include "framework/toolkit/Factory.h"
#include "framework/toolkit/ResultProvider.h"

#include <gtest/gtest.h>

enum class EWeather { None, Rain, Snow };
// The names follow the enum order: Snow has value 2 and so takes names[2], the text expected in
// the error message below.
template <>
struct Toolkit::EnumNames<EWeather> {
  static constexpr std::array<std::string_view, 3> names{"None", "Rain", "Snow"};
};

namespace {

struct Product : Factory::IIdentifiable<EWeather> {
  EWeather id;
  int value;
  Product(EWeather i, int v) : id(i), value(v) {}
  EWeather Id() const override { return id; }
};
using P = std::shared_ptr<Product>;

// Has no IIdentifiable base, as a matching Id() is enough for the factory. Being an aggregate, it
// can be built from {"a"}.
struct Named {
  std::string id;
  std::string Id() const { return id; }
};

}  // namespace

TEST(DictionaryFactory, LooksUpByIdentifier) {
  Factory::DictionaryFactory<EWeather, P> f({std::make_shared<Product>(EWeather::Rain, 1), std::make_shared<Product>(EWeather::None, 2)});
  EXPECT_TRUE(f.IsContained(EWeather::Rain));
  EXPECT_EQ(f.GetProduct(EWeather::None)->value, 2);
  EXPECT_FALSE(f.IsContained(EWeather::Snow));
  try {
    // Caught by hand because EXPECT_THROW checks the type but not the message.
    f.GetProduct(EWeather::Snow);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error on DictionaryFactory :  There isn't a product with id Snow");
  }
}

TEST(DictionaryFactory, EmptyDuplicateAndNullProducts) {
  Factory::DictionaryFactory<std::string, Named> empty({});
  EXPECT_FALSE(empty.IsContained("a"));
  EXPECT_THROW(empty.GetProduct("a"), std::runtime_error);
  using F = Factory::DictionaryFactory<std::string, Named>;
  // The alias keeps the comma between the template arguments out of the macro, which would split
  // its arguments there.
  EXPECT_THROW(F({{"a"}, {"b"}, {"a"}}), std::invalid_argument);
  using FP = Factory::DictionaryFactory<EWeather, P>;
  EXPECT_THROW(FP({nullptr}), std::invalid_argument);
}

namespace {
struct Squares : ResultProvider::ResultProvider<int, int> {
  int calls = 0;
  int CalculateResult(int p) override {
    ++calls;
    if (p < 0) throw std::domain_error("negative");
    return p * p;
  }
};
}  // namespace

TEST(ResultProvider, KeepsTheLastSuccessfulResult) {
  Squares s;
  EXPECT_EQ(s.GetLastResult(), 0);
  EXPECT_EQ(s.GetResult(3), 9);
  EXPECT_EQ(s.GetResult(3), 9);
  // Asking twice for 3 calculates twice, so results are not cached by parameter. The failing call
  // below leaves 9 in place.
  EXPECT_EQ(s.calls, 2);
  EXPECT_THROW(s.GetResult(-1), std::domain_error);
  EXPECT_EQ(s.GetLastResult(), 9);
}
