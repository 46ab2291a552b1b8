#pragma once
// A sound source as a component, so that it can be found on an object.

#include "platform/Component.h"
#include "platform/audio/Audio.h"

namespace engine {

class AudioSourceComponent : public Behaviour, public AudioSource {
 public:
  AudioSourceComponent() = default;
  explicit AudioSourceComponent(std::string sourceName) : AudioSource(std::move(sourceName)) {}
  // Component and source both have a name; the object's is the component's.
  using Behaviour::name;
  bool playOnAwake = false;

 protected:
  void OnEnable() override {
    if (playOnAwake && !isPlaying()) Play();
  }
  void OnDisable() override { Stop(); }
};

}  // namespace engine
