#pragma once
// Keyed look-up tables of identifiable products.

#include "framework/toolkit/EnumNames.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Factory {

template <class IdType>
class IIdentifiable {
 public:
  virtual ~IIdentifiable() = default;
  virtual IdType Id() const = 0;
};

template <class IdType, class ProductType>
class IFactory {
 public:
  virtual ~IFactory() = default;
  virtual ProductType GetProduct(const IdType& id) const = 0;
  virtual bool IsContained(const IdType& id) const = 0;
};

namespace detail {
// A product's identifier: products are values with Id() or pointers to such.
template <class P>
auto IdOf(const P& p) -> decltype(p.Id()) {
  return p.Id();
}
template <class P>
auto IdOf(const P& p) -> decltype(p->Id()) {
  if (!p) throw std::invalid_argument("DictionaryFactory: empty product");
  return p->Id();
}
}  // namespace detail

template <class IdType, class ProductType>
class DictionaryFactory : public IFactory<IdType, ProductType> {
 public:
  // Duplicate identifiers fail the construction, as a map insertion would.
  explicit DictionaryFactory(const std::vector<ProductType>& products) {
    for (const auto& p : products) {
      IdType id = detail::IdOf(p);
      if (!_products.emplace(id, p).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + Toolkit::ToText(id));
    }
  }

  ProductType GetProduct(const IdType& id) const override {
    auto it = _products.find(id);
    if (it == _products.end())
      throw std::runtime_error("Error on DictionaryFactory :  There isn't a product with id " + Toolkit::ToText(id));
    return it->second;
  }

  bool IsContained(const IdType& id) const override { return _products.count(id) != 0; }

 private:
  std::map<IdType, ProductType> _products;
};

}  // namespace Factory
