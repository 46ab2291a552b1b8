/*
 * Plays music by handing it between two sources: slot 0 of _musicSource holds the current piece
 * and slot 1 is free for the next. PlayMusic loads slot 1 and starts CrossFadeMusic, which swaps
 * the slots when it finishes. A request during a fade first settles which source keeps sounding,
 * so the slot order holds again before the new clip is loaded. Effects go to a separate source and
 * do not touch this state.
 */
#include "framework/services/AudioManager.h"

#include <algorithm>

#include "framework/services/AudioVolume.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

namespace Audios {

void AudioClipInfo::PlaySfx() const { AudioManager::Instance()->PlaySFX(*this); }
void AudioClipInfo::PlayMusic() const { AudioManager::Instance()->PlayMusic(Clip, Pitch, Volume); }

void AudioManager::Awake() {
  // The base call comes first because the comparison below needs Instance() to be settled. A
  // second manager finds another object there, and its Start then leaves the mixer and the music
  // alone.
  MonoSingleton::Awake();
  _duplicate = Instance() != this;
}

void AudioManager::Start() {
  if (_duplicate) return;
  for (const auto& record : _exposesMixerParameters) {
    if (!record) continue;
    // A parameter without a stored value gets gain 1.0, which is 0 dB.
    float volume = engine::PlayerPrefs::HasKey(record->Value()) ? engine::PlayerPrefs::GetFloat(record->Value(), 1.0f) : 1.0f;
    SetAudioMixerVolume(volume, record->Value());
  }
  PlayMusic(_defaultMusic, 1.0f, 1.0f);
}

void AudioManager::SetAudioMixerVolume(float volume, const std::string& parameter) {
  if (!_audioMixer) {
    engine::Debug::LogError("[AudioManager] No audio mixer set; cannot set \"" + parameter + "\"");
    return;
  }
  if (!_audioMixer->SetFloat(parameter, VolumeToDecibels(volume)))
    engine::Debug::LogWarning("[AudioManager] The mixer exposes no parameter \"" + parameter + "\"");
}

void AudioManager::PlayMusic(ClipRef clip, float pitch, float volume) {
  if (!HasMusicSources()) {
    engine::Debug::LogError("[AudioManager] No music sources set; cannot play music");
    return;
  }
  if (!clip) {
    // No clip: the music stops at once, a fade in progress with it.
    StopCoroutine(_crossFade);
    _crossFade = {};
    _musicSource[0]->Stop();
    _musicSource[1]->Stop();
    _musicSource[1]->setClip(nullptr);
    return;
  }
  if (IsCrossFading()) {
    // Take over from what sounds now: keep the louder of the two pieces as the one to
    // fade out, from its current volume, and free the other source for the new piece.
    StopCoroutine(_crossFade);
    _crossFade = {};
    if (_musicSource[1]->volume() > _musicSource[0]->volume()) std::swap(_musicSource[0], _musicSource[1]);
    _musicSource[1]->Stop();
  }
  _musicSource[1]->setClip(std::move(clip));
  _musicSource[1]->setPitch(pitch);
  _musicSource[1]->setVolume(volume);
  // Start the fade last: it takes its sources from the slots and fades the old piece from the
  // volume it has at that moment.
  _crossFade = StartCoroutine(CrossFadeMusic(volume));
}

void AudioManager::ReturnToDefaultMusic() { PlayMusic(_defaultMusic, 1.0f, 1.0f); }

void AudioManager::PlaySFX(ClipRef clip, float /*pitch*/, float volume) {
  if (!_SFXSoruce) {
    engine::Debug::LogError("[AudioManager] No effects source set; cannot play an effect");
    return;
  }
  // A one-shot plays at the source's pitch; the record's volume scales it.
  _SFXSoruce->PlayOneShot(std::move(clip), volume);
}

engine::Task<void> AudioManager::CrossFadeMusic(float targetVolume) {
  float elapsed = 0.0f;
  SourceRef from = _musicSource[0];
  SourceRef to = _musicSource[1];
  const float startVolume = from->volume();
  to->setVolume(0.0f);
  to->Play();
  while (elapsed < CORSSFADE_DURATION) {
    elapsed += engine::Time::deltaTime();
    // With a start volume of 1.0 and a target of 0.8, t is 0.25 after 0.5 s: the old piece is at
    // 0.75 and the new one at 0.2.
    float t = std::clamp(elapsed / CORSSFADE_DURATION, 0.0f, 1.0f);
    from->setVolume(startVolume * (1.0f - t));
    to->setVolume(t * targetVolume);
    co_await engine::NextFrame();
  }
  // The new piece moves to slot 0, so the next PlayMusic loads the source that is stopped here.
  std::swap(_musicSource[0], _musicSource[1]);
  _musicSource[0]->setVolume(targetVolume);
  _musicSource[1]->Stop();
  _musicSource[1]->setClip(nullptr);
}

}  // namespace Audios
