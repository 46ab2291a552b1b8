#pragma once
// A host object on which routines can run for code that has no component of its own.

#include "platform/GameObject.h"

class CoroutinesRunner : public engine::MonoBehaviour {
 public:
  static CoroutinesRunner* Instance();

 protected:
  void Awake() override;

 private:
  inline static engine::Ref<CoroutinesRunner> _instance;
};
