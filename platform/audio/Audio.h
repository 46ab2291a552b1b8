#pragma once
// Audio clips, sources and a mixer. Nothing sounds: a source keeps its clip, pitch,
// volume and playing state and records its one-shots; the mixer keeps its exposed
// parameters in dB and records every change.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds
};

class AudioSource {
 public:
  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    float pitch = 1.0f;   // the source's pitch when it was started
    float volume = 1.0f;  // the source's volume when it was started
  };

  explicit AudioSource(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

  float pitch() const { return pitch_; }
  void setPitch(float pitch) { pitch_ = pitch; }
  // Volume is clamped to 0..1, as a source's is.
  float volume() const { return volume_; }
  void setVolume(float volume);

  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  bool isPlaying() const { return playing_; }
  // Starts the clip from its beginning; without a clip nothing plays.
  void Play();
  void Stop();
  // Plays `clip` once over whatever the source is playing; does not change its clip.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  int playCount() const { return playCount_; }
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

 private:
  std::string name_;
  std::shared_ptr<const AudioClip> clip_;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool playing_ = false;
  int playCount_ = 0;
  std::vector<OneShot> oneShots_;
};

class AudioMixer {
 public:
  AudioMixer() = default;
  explicit AudioMixer(const std::vector<std::string>& exposedParameters, float initialDb = 0.0f);

  void Expose(const std::string& name, float initialDb = 0.0f);
  // False, and nothing changes, for a name the mixer does not expose.
  bool SetFloat(const std::string& name, float valueDb);
  bool GetFloat(const std::string& name, float& valueDb) const;
  std::optional<float> Get(const std::string& name) const;

  const std::vector<std::pair<std::string, float>>& changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }

 private:
  std::map<std::string, float> parameters_;
  std::vector<std::pair<std::string, float>> changes_;
};

}  // namespace engine
