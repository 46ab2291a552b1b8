/*
 * Keeps the playback state of sound sources and the decibel values of mixer parameters, recording
 * requests without producing sound itself.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

namespace engine {

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  // Without a clip the source ends up stopped and the play count stays as it was.
  if (!clip_) {
    playing_ = false;
    return;
  }
  playing_ = true;
  ++playCount_;
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  // Pitch and volume are captured now, so later changes to the source leave a queued shot as it
  // is.
  oneShots_.push_back(OneShot{std::move(clip), volumeScale, pitch_, volume_});
}

AudioMixer::AudioMixer(const std::vector<std::string>& exposedParameters, float initialDb) {
  for (auto& name : exposedParameters) parameters_[name] = initialDb;
}

void AudioMixer::Expose(const std::string& name, float initialDb) { parameters_[name] = initialDb; }

bool AudioMixer::SetFloat(const std::string& name, float valueDb) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second = valueDb;
  // Each accepted value is logged, even one equal to the current value; initial values set through
  // Expose or the constructor are not.
  changes_.emplace_back(name, valueDb);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& valueDb) const {
  auto it = parameters_.find(name);
  // For an unknown name the caller's valueDb is left untouched.
  if (it == parameters_.end()) return false;
  valueDb = it->second;
  return true;
}

std::optional<float> AudioMixer::Get(const std::string& name) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
