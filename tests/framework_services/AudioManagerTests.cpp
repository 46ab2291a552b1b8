// The audio manager on the virtual clock: stored volumes, cross-fades frame by frame,
// one-shots and the bare manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "framework/services/AudioManager.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "tests/framework_services/DataDir.h"

using namespace Audios;
using engine::PlayerPrefs;

namespace {

// Each call builds a new clip object, and the tests compare clips by pointer, so two clips made
// with the same name still count as different pieces.
ClipRef Clip(const char* name) { return std::make_shared<engine::AudioClip>(engine::AudioClip{name, 90.0f}); }

class AudioManagerTest : public ::testing::Test {
 protected:
  // The mixer must know the same two names, "music" and "effects", that Make() hands to the
  // manager and that the tests use as preference keys. If one of the three differs, the stored
  // volume no longer reaches the parameter that the test reads.
  void SetUp() override {
    engine::Engine::Reset();
    dir_ = OmbrelTest::FreshDataDir("ombrel-audio-");
    mixer_ = std::make_shared<engine::AudioMixer>(std::vector<std::string>{"music", "effects"}, 5.0f);
    a_ = std::make_shared<engine::AudioSource>("A");
    b_ = std::make_shared<engine::AudioSource>("B");
    sfx_ = std::make_shared<engine::AudioSource>("SFX");
    theme_ = Clip("theme");
  }
  // The preferences are emptied before their folder is removed, and the engine is reset so that no
  // manager is carried into the next test.
  void TearDown() override {
    engine::Engine::Reset();
    PlayerPrefs::DeleteAll();
    std::filesystem::remove_all(dir_);
  }

  // The manager works on the fixture's own sources. The tests can therefore follow a_ and b_
  // directly even when the manager swaps their places in _musicSource.
  AudioManager* Make() {
    return engine::GameObject::Create("Audio")->AddConfiguredComponent<AudioManager>([&](AudioManager& m) {
      m._musicSource = {a_, b_};
      m._SFXSoruce = sfx_;
      m._exposesMixerParameters = {std::make_shared<ReadOnlyStringAsset>("music"),
                                   std::make_shared<ReadOnlyStringAsset>("effects")};
      m._audioMixer = mixer_;
      m._defaultMusic = theme_;
    });
  }

  std::filesystem::path dir_;
  std::shared_ptr<engine::AudioMixer> mixer_;
  SourceRef a_, b_, sfx_;
  ClipRef theme_;
};

}  // namespace

// Expected values follow 20 * log10(volume): 0.5 gives -6.0206 dB and 0.1 gives -20 dB. Zero has
// no logarithm and lands on the floor of -80 dB, while a missing preference counts as full volume,
// 0 dB.
TEST_F(AudioManagerTest, StoredVolumesReachTheMixerInDecibels) {
  struct Case {
    std::optional<float> music, effects;
    float musicDb, effectsDb;
  } cases[] = {
      {std::nullopt, std::nullopt, 0.0f, 0.0f},
      {0.5f, 0.0f, -6.0206f, -80.0f},
      {0.1f, 1.0f, -20.0f, 0.0f},
  };
  for (const auto& c : cases) {
    // The reset is needed in each round because the first manager wins: with the previous one
    // still alive, the manager made by Make() would be discarded.
    engine::Engine::Reset();
    PlayerPrefs::DeleteAll();
    if (c.music) PlayerPrefs::SetFloat("music", *c.music);
    if (c.effects) PlayerPrefs::SetFloat("effects", *c.effects);
    Make();
    // The stored volumes are looked for only after one frame, since the manager's start runs in
    // that tick and not in Make().
    engine::Engine::Tick();
    EXPECT_NEAR(*mixer_->Get("music"), c.musicDb, 1e-3);
    EXPECT_NEAR(*mixer_->Get("effects"), c.effectsDb, 1e-3);
    // Defaults are applied, not stored.
    EXPECT_EQ(PlayerPrefs::HasKey("music"), c.music.has_value());
  }
}

// A fade lasts 2 s, so a frame of 0.25 s moves each volume by 0.125. After frame 3 the incoming b_
// is at 0.375 and the outgoing a_ at 0.625. The new piece plays on source one until the fade is
// over.
TEST_F(AudioManagerTest, DefaultMusicFadesInFrameByFrameThenBecomesSourceZero) {
  auto* m = Make();
  // Frames of 0.25 s: the first step runs in the frame that starts the manager.
  for (int frame = 1; frame <= 8; ++frame) {
    engine::Engine::Tick(0.25);
    EXPECT_EQ(b_->clip(), theme_) << frame;
    EXPECT_TRUE(b_->isPlaying());
    EXPECT_NEAR(b_->volume(), frame * 0.125f, 1e-5) << frame;
    EXPECT_NEAR(a_->volume(), 1.0f - frame * 0.125f, 1e-5) << frame;
    EXPECT_TRUE(m->IsCrossFading());
  }
  // Frame 8 already brings b_ to full volume, but the fade still counts as running. It takes this
  // ninth frame to stop a_, clear its clip and swap the sources, so that index 0 again holds the
  // piece that is sounding.
  engine::Engine::Tick(0.25);
  EXPECT_FALSE(m->IsCrossFading());
  EXPECT_EQ(m->_musicSource[0], b_);
  EXPECT_EQ(m->_musicSource[1], a_);
  EXPECT_FLOAT_EQ(b_->volume(), 1.0f);
  EXPECT_FALSE(a_->isPlaying());
  EXPECT_EQ(a_->clip(), nullptr);
}

TEST_F(AudioManagerTest, ReturnToDefaultFadesTheEncounterOutAndStopsIt) {
  auto* m = Make();
  // The second argument is the frame rate: 4 frames a second give steps of 0.25 s. 2.5 s covers
  // the 2 s fade and the extra frame that closes it.
  engine::Engine::RunFor(2.5, 4.0);
  auto encounter = Clip("encounter");
  // The members are clip, pitch and volume, in that order, as the checks on 1.2 and 0.8 below
  // show.
  m->PlayMusic(AudioClipInfo{encounter, 1.2f, 0.8f});
  engine::Engine::RunFor(2.5, 4.0);
  ASSERT_EQ(m->_musicSource[0]->clip(), encounter);
  EXPECT_FLOAT_EQ(m->_musicSource[0]->volume(), 0.8f);
  EXPECT_FLOAT_EQ(m->_musicSource[0]->pitch(), 1.2f);

  // The source is remembered now because the end of the fade moves it from index 0 to index 1.
  SourceRef encounterSource = m->_musicSource[0];
  m->ReturnToDefaultMusic();
  // The first step runs at the call with the last frame's delta (0.25 s); one more
  // second brings the fade to 1.25 s of 2.
  engine::Engine::Tick(1.0);
  // At 1.25 s of 2 the fade is 0.625 done. The encounter started from 0.8, not from 1, so it
  // stands at 0.8 * 0.375 = 0.3.
  EXPECT_NEAR(encounterSource->volume(), 0.8f * 0.375f, 1e-5);
  EXPECT_NEAR(m->_musicSource[1]->volume(), 0.625f, 1e-5);
  engine::Engine::RunFor(1.5, 4.0);
  EXPECT_EQ(m->_musicSource[0]->clip(), theme_);
  EXPECT_FALSE(encounterSource->isPlaying());
  EXPECT_EQ(encounterSource->clip(), nullptr);
}

TEST_F(AudioManagerTest, MissingClipStopsTheMusicAtOnce) {
  auto* m = Make();
  engine::Engine::RunFor(3.0, 4.0);
  ASSERT_TRUE(m->_musicSource[0]->isPlaying());
  // No tick follows this call: a null clip must silence both sources inside the call itself,
  // without a fade.
  m->PlayMusic(nullptr, 1.0f, 1.0f);
  EXPECT_FALSE(a_->isPlaying());
  EXPECT_FALSE(b_->isPlaying());

  // Also while a fade is running.
  m->PlayMusic(theme_, 1.0f, 1.0f);
  engine::Engine::Tick(0.5);
  m->PlayMusic(nullptr, 1.0f, 1.0f);
  EXPECT_FALSE(m->IsCrossFading());
  EXPECT_FALSE(a_->isPlaying());
  EXPECT_FALSE(b_->isPlaying());
}

// There are only two sources, so a third piece can come in only by taking one that is still
// sounding. The quieter one is given up, and the louder one stays at index 0 and fades out from
// its present volume.
TEST_F(AudioManagerTest, CrossFadeStartedDuringAnotherTakesOverFromTheCurrentVolumes) {
  auto* m = Make();
  engine::Engine::RunFor(3.0, 4.0);  // theme at full volume
  auto first = Clip("first");
  auto second = Clip("second");
  m->PlayMusic(first, 1.0f, 1.0f);
  engine::Engine::Tick(0.5);
  float themeNow = m->_musicSource[0]->volume();
  float firstNow = m->_musicSource[1]->volume();
  ASSERT_GT(themeNow, 0.0f);
  ASSERT_GT(firstNow, 0.0f);

  m->PlayMusic(second, 1.0f, 0.6f);
  // The louder piece keeps sounding and fades from where it was; the new one comes in.
  float loudest = std::max(themeNow, firstNow);
  EXPECT_EQ(m->_musicSource[1]->clip(), second);
  ASSERT_TRUE(m->_musicSource[0]->isPlaying());
  float total = 0;
  // Twelve frames of 0.25 s make 3 s, longer than the 2 s fade. The volumes are read before each
  // tick, so the first round checks the moment right after the call, where a gap would be heard.
  for (int frame = 0; frame < 12; ++frame) {
    total = m->_musicSource[0]->volume() + m->_musicSource[1]->volume();
    EXPECT_GT(total, 0.0f) << "silence at frame " << frame;
    EXPECT_LE(m->_musicSource[0]->volume(), loudest + 1e-5);
    engine::Engine::Tick(0.25);
  }
  EXPECT_FALSE(m->IsCrossFading());
  EXPECT_EQ(m->_musicSource[0]->clip(), second);
  EXPECT_TRUE(m->_musicSource[0]->isPlaying());
  EXPECT_FLOAT_EQ(m->_musicSource[0]->volume(), 0.6f);
  EXPECT_FALSE(m->_musicSource[1]->isPlaying());
  // This counts the fixture's sources and not the manager's array, so a wrong swap cannot hide a
  // second source that is still playing.
  int playing = (a_->isPlaying() ? 1 : 0) + (b_->isPlaying() ? 1 : 0);
  EXPECT_EQ(playing, 1);
}

// One-shots are added to a list on the effects source, each with its own volume scale, so a new
// effect does not cut off the one before. No frame has to run first.
TEST_F(AudioManagerTest, EffectsOverlapAsOneShots) {
  auto* m = Make();
  auto pop = Clip("pop");
  auto bomb = Clip("bomb");
  m->PlaySFX(AudioClipInfo{pop, 1.0f, 0.5f});
  m->PlaySFX(bomb, 1.0f, 1.0f);
  ASSERT_EQ(sfx_->oneShots().size(), 2u);
  EXPECT_EQ(sfx_->oneShots()[0].clip, pop);
  EXPECT_FLOAT_EQ(sfx_->oneShots()[0].volumeScale, 0.5f);
  EXPECT_EQ(sfx_->oneShots()[1].clip, bomb);
  AudioClipInfo{pop, 1.0f, 1.0f}.PlaySfx();  // through the singleton
  EXPECT_EQ(sfx_->oneShots().size(), 3u);
}

TEST_F(AudioManagerTest, FirstManagerWinsAndIsKeptAcrossLoads) {
  auto* first = Make();
  auto* second = engine::GameObject::Create("Other")->AddComponent<AudioManager>();
  // The second manager is destroyed by the tick, which would leave the raw pointer dangling. The
  // Ref turns false instead and can be tested.
  engine::Ref<AudioManager> secondRef(second);
  engine::Engine::Tick();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(first->gameObject()->scene().name(), "DontDestroyOnLoad");
}

// No manager is made here on purpose. The first use through the singleton creates an object named
// "AudioManager" with nothing assigned, and playing on it must log an error and not crash.
TEST_F(AudioManagerTest, BareManagerLogsAndDoesNothing) {
  engine::LogCapture log;
  AudioClipInfo info{theme_, 1.0f, 1.0f};
  info.PlayMusic();
  info.PlaySfx();
  auto* bare = AudioManager::Instance();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->gameObject()->name(), "AudioManager");
  EXPECT_TRUE(log.Contains("[AudioManager] No music sources set; cannot play music", engine::LogType::Error));
  EXPECT_TRUE(log.Contains("[AudioManager] No effects source set; cannot play an effect", engine::LogType::Error));
  engine::Engine::Tick();  // its Start: no mixer, no sources
  // With no parameters listed there is no volume to send, so the mixer error is demanded only if
  // the list has entries.
  EXPECT_TRUE(log.Contains("No audio mixer set", engine::LogType::Error) || bare->_exposesMixerParameters.empty());
}
