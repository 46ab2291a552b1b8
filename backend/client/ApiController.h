#pragma once
// The base of a process-wide owner of one back-end client: the owner derives from it naming
// itself and the client type, is reached through Instance(), and keeps its client in
// `_client`, which stays empty until the owner sets it. This class never sets, replaces or
// releases the client.

#include <memory>

#include "framework/singleton/Singleton.h"

template <class TController, class TClient>
class ApiController : public Singleton::Singleton<TController> {
 protected:
  ApiController() = default;

  std::shared_ptr<TClient> _client;
};
