#include "framework/singleton/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Singleton {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

std::string SimpleTypeName(const std::type_info& type) {
  std::string full = FullTypeName(type);
  // Cut template arguments, then everything up to the last "::".
  if (auto lt = full.find('<'); lt != std::string::npos) full.erase(lt);
  if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}

}  // namespace Singleton
