/*
 * Checks the state that a source, its one-shots and a mixer report after a call, with objects
 * local to each test and no sound played.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"

using namespace engine;

TEST(AudioSource, PlaysOnlyWithAClipAndClampsVolume) {
  AudioSource source("music");
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  source.setClip(std::make_shared<AudioClip>(AudioClip{"theme", 60.0f}));
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.playCount(), 1);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  // Volume is clamped to 0..1: 1.5 reads back as 1, -0.2 as 0, and 0.25 passes unchanged.
  for (auto [in, out] : {std::pair{1.5f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.25f, 0.25f}}) {
    source.setVolume(in);
    EXPECT_FLOAT_EQ(source.volume(), out);
  }
}

TEST(AudioSource, OneShotsOverlapAndKeepTheSourcesClip) {
  AudioSource sfx;
  auto pop = std::make_shared<AudioClip>(AudioClip{"pop", 0.2f});
  sfx.setVolume(0.7f);
  sfx.PlayOneShot(pop);
  sfx.PlayOneShot(pop, 0.5f);
  // A null clip adds no entry, so the list stays at two.
  sfx.PlayOneShot(nullptr);
  ASSERT_EQ(sfx.oneShots().size(), 2u);
  EXPECT_FLOAT_EQ(sfx.oneShots()[1].volumeScale, 0.5f);
  // Source volume and per-shot scale are recorded as separate fields, not as one product.
  EXPECT_FLOAT_EQ(sfx.oneShots()[0].volume, 0.7f);
  EXPECT_EQ(sfx.clip(), nullptr);
}

TEST(AudioMixer, OnlyExposedParametersChange) {
  AudioMixer mixer({"music", "effects"});
  EXPECT_TRUE(mixer.SetFloat("music", -6.0f));
  EXPECT_FALSE(mixer.SetFloat("voice", -6.0f));
  float db = 1.0f;
  EXPECT_TRUE(mixer.GetFloat("music", db));
  EXPECT_FLOAT_EQ(db, -6.0f);
  EXPECT_FALSE(mixer.GetFloat("voice", db));
  EXPECT_FALSE(mixer.Get("voice").has_value());
  ASSERT_EQ(mixer.changes().size(), 1u);
  EXPECT_EQ(mixer.changes()[0].first, "music");
}
