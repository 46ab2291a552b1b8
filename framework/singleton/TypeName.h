#pragma once
// The simple name of a class, without namespaces ("AudioManager" for Ombrel::AudioManager).

#include <string>
#include <typeinfo>

namespace Singleton {

std::string SimpleTypeName(const std::type_info& type);
// The name with its namespaces ("Ombrel::AudioManager").
std::string FullTypeName(const std::type_info& type);

template <class T>
std::string SimpleTypeName() {
  return SimpleTypeName(typeid(T));
}

}  // namespace Singleton
