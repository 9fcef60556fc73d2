/*
 * Drives a SoundPlayer through audio sources created in a bare engine. A test changes a source,
 * calls Update, and only then looks at the player, because Update is where the player catches up
 * with the sources. The checks cover start order, volume, mute, stop, a destroyed source and a
 * clip that does not exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/SoundPlayer.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"

namespace tabuleiro::app::desktop {
namespace {

// The mixer runs on SDL's dummy audio driver: every path is exercised with no sound card.
class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before open(), since SDL picks its driver from this variable when audio starts;
    // the 1 replaces a value already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    player_ = std::make_unique<SoundPlayer>(engine_);
    ASSERT_TRUE(player_->open()) << SDL_GetError();
  }
  engine::AudioSource& Source(const std::string& clip, bool loop = false) {
    engine::AudioSource& source = engine_.CreateObject("Sound").AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.loop = loop;
    return source;
  }

  // Declared before the player, which is built on it, so the player is destroyed first.
  engine::Engine engine_;
  std::unique_ptr<SoundPlayer> player_;
};

TEST_F(SoundPlayerTest, PlaysTheClipsTheAudioPlayersAskFor) {
  engine::AudioSource& drop = Source("sounds/drop.wav");
  engine::AudioSource& music = Source("sounds/music.ogg", true);
  drop.volume = 0.5f;
  music.Play();
  drop.Play();
  drop.PlayOneShot("sounds/pickup.wav");
  player_->Update();
  // The order is that of the play calls, not of creation: music was created second but played
  // first. The one-shot sounds beside its source's own clip, which makes three.
  EXPECT_EQ(player_->started(),
            (std::vector<std::string>{"sounds/music.ogg", "sounds/drop.wav", "sounds/pickup.wav"}));
  EXPECT_EQ(player_->Playing(), 3);
  EXPECT_EQ(player_->VolumeOf(drop.id()), MIX_MAX_VOLUME / 2);
  EXPECT_TRUE(engine_.audio().pending().empty());
}

TEST_F(SoundPlayerTest, MuteAndStopFollowThePlayerWhileItSounds) {
  engine::AudioSource& music = Source("sounds/music.ogg", true);
  music.volume = 0.25f;
  music.Play();
  player_->Update();
  // A quarter of MIX_MAX_VOLUME: 0.25 * 128 = 32.
  EXPECT_EQ(player_->VolumeOf(music.id()), 32);
  music.mute = true;
  player_->Update();
  EXPECT_EQ(player_->VolumeOf(music.id()), 0);
  music.mute = false;
  player_->Update();
  EXPECT_EQ(player_->VolumeOf(music.id()), 32);
  music.Stop();
  player_->Update();
  // -1 means nothing sounds for this id, unlike the 0 of a muted source that is still playing.
  EXPECT_EQ(player_->VolumeOf(music.id()), -1);
  EXPECT_EQ(player_->Playing(), 0);
}

TEST_F(SoundPlayerTest, APlayerDestroyedWithItsObjectFallsSilent) {
  engine::AudioSource& music = Source("sounds/music.ogg", true);
  music.Play();
  player_->Update();
  ASSERT_EQ(player_->Playing(), 1);
  music.object().Destroy();
  // Gives the engine a frame to carry out the destruction; `music` must not be used from here on.
  engine_.Step(0.016);
  player_->Update();
  EXPECT_EQ(player_->Playing(), 0);
}

TEST_F(SoundPlayerTest, AMissingClipIsLoggedAndSkipped) {
  Source("sounds/nothing-here.wav").Play();
  player_->Update();
  EXPECT_TRUE(player_->started().empty());
  EXPECT_TRUE(engine_.log().Contains("sounds/nothing-here.wav"));
}

}  // namespace
}  // namespace tabuleiro::app::desktop
