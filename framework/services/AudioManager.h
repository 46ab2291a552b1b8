#pragma once
// The game's one audio service: applies the stored volumes to the mixer at start, plays
// music on two alternating sources with a two-second cross-fade, and effects as
// one-shots on a third source. First instance wins; kept across scene loads.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/ReadOnlyStringAsset.h"
#include "framework/singleton/MonoSingleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/Audio.h"

namespace Audios {

using ClipRef = std::shared_ptr<const engine::AudioClip>;
using SourceRef = std::shared_ptr<engine::AudioSource>;

struct AudioClipInfo {
  ClipRef Clip;
  float Pitch = 1.0f;
  float Volume = 1.0f;

  AudioClipInfo() = default;
  AudioClipInfo(ClipRef clip, float pitch, float volume) : Clip(std::move(clip)), Pitch(pitch), Volume(volume) {}

  // Through AudioManager::Instance().
  void PlaySfx() const;
  void PlayMusic() const;
};

class AudioManager : public Singleton::MonoSingleton<AudioManager> {
 public:
  static constexpr float CORSSFADE_DURATION = 2.0f;

  // Configured before the component joins its object.
  std::array<SourceRef, 2> _musicSource;
  SourceRef _SFXSoruce;
  std::vector<ReadOnlyStringRef> _exposesMixerParameters;
  std::shared_ptr<engine::AudioMixer> _audioMixer;
  ClipRef _defaultMusic;

  void SetAudioMixerVolume(float volume, const std::string& parameter);
  void PlayMusic(ClipRef clip, float pitch, float volume);
  void PlayMusic(const AudioClipInfo& info) { PlayMusic(info.Clip, info.Pitch, info.Volume); }
  void ReturnToDefaultMusic();
  void PlaySFX(const AudioClipInfo& info) { PlaySFX(info.Clip, info.Pitch, info.Volume); }
  void PlaySFX(ClipRef clip, float pitch, float volume);

  bool IsCrossFading() const { return !_crossFade.IsDone(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Task<void> CrossFadeMusic(float targetVolume);
  bool HasMusicSources() const { return _musicSource[0] && _musicSource[1]; }

  engine::Coroutine _crossFade;
  bool _duplicate = false;
};

}  // namespace Audios
