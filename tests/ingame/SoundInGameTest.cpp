/*
 * Loads a scene holding just the sound component and checks its eight audio players: their clips,
 * volumes, looping, which call starts which player, and how the two mute preferences act on them.
 * Preferences must be stored before Load(), because the component is expected to have applied them
 * by the time it returns.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/PreferenceKeys.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/files/Resources.h"
#include "platform/preferences/MemoryPreferences.h"

namespace tabuleiro::tests {
namespace {

struct MuteCase {
  int muteMusic, muteFx;
};

// Shared by plain and parameterised tests. GetParam() may be used only in the TEST_P, since the
// TEST_F tests have no value to return.
class SoundInGameTest : public testing::TestWithParam<MuteCase> {
 protected:
  SoundInGame& Load() {
    engine = std::make_unique<engine::Engine>(engine::Services{&prefs});
    engine->scenes().Register("Sound", [this](engine::Engine&, engine::SceneObject& root) {
      sound = &root.AddChild("SoundInGame").AddComponent<SoundInGame>();
    });
    engine->LoadScene("Sound");
    engine->Step(1.0 / 60);
    return *sound;
  }

  preferences::MemoryPreferences prefs;
  std::unique_ptr<engine::Engine> engine;
  // Owned by the scene, so it is valid only while the engine lives; it stays null until Load() has
  // built the scene.
  SoundInGame* sound = nullptr;
};

TEST_F(SoundInGameTest, CreatesEightPlayersWithTheirClipsAndPlaysTheMusic) {
  SoundInGame& s = Load();
  EXPECT_EQ(s.object().components().size(), 9u);  // itself and its eight players
  EXPECT_TRUE(s.sourceMusicGame->loop);
  EXPECT_EQ(s.sourceMusicGame->volume, 0.25f);
  EXPECT_TRUE(s.sourceMusicGame->isPlaying());
  for (engine::AudioSource* fx : {s.sourceTouch, s.sourceWin, s.sourceLose, s.sourceDraw, s.sourceApanhar,
                                  s.sourceDeixar, s.sourceRefused}) {
    EXPECT_FALSE(fx->loop);
    EXPECT_EQ(fx->volume, 0.15f);
    EXPECT_FALSE(fx->isPlaying());
  }
  for (engine::AudioSource* player : {s.sourceMusicGame, s.sourceTouch, s.sourceWin, s.sourceLose,
                                      s.sourceDraw, s.sourceApanhar, s.sourceDeixar, s.sourceRefused}) {
    const auto clip = files::Resource(player->clip);
    // Stops here when the clip is missing, because the size checks below dereference it. The clip
    // name is printed, as the loop covers all eight players.
    ASSERT_TRUE(clip.has_value()) << player->clip;
    EXPECT_GT(clip->size(), 1000u) << player->clip;
    EXPECT_LT(clip->size(), 300000u) << player->clip;
  }
}

TEST_F(SoundInGameTest, EffectsPlayOnTheirOwnPlayers) {
  SoundInGame& s = Load();
  s.PlayApanharPedras();
  s.PlayDeixarPedra();
  s.PlayMusicTouch();
  s.PlayRefused();
  for (engine::AudioSource* fx : {s.sourceApanhar, s.sourceDeixar, s.sourceTouch, s.sourceRefused})
    EXPECT_TRUE(fx->isPlaying());
  // The three result sounds were not asked for, so they must stay silent; a clip started on the
  // wrong player would show here.
  for (engine::AudioSource* fx : {s.sourceWin, s.sourceLose, s.sourceDraw}) EXPECT_FALSE(fx->isPlaying());
}

TEST_P(SoundInGameTest, PreferencesMuteMusicAndEffectsApart) {
  const MuteCase& c = GetParam();
  prefs.SetInt(keys::kMuteMusic, c.muteMusic);
  prefs.SetInt(keys::kMuteFx, c.muteFx);
  SoundInGame& s = Load();
  s.PlayApanharPedras();
  s.PlayDeixarPedra();
  // Any value other than 0 counts as muted.
  EXPECT_EQ(s.sourceMusicGame->mute, c.muteMusic != 0);
  // Muting silences the music without stopping it, so switching it back on needs no new start.
  EXPECT_TRUE(s.sourceMusicGame->isPlaying());
  for (engine::AudioSource* fx : {s.sourceTouch, s.sourceWin, s.sourceLose, s.sourceDraw, s.sourceApanhar,
                                  s.sourceDeixar, s.sourceRefused})
    EXPECT_EQ(fx->mute, c.muteFx != 0);
  // Switching back on during the match.
  s.MuteFx(0);
  s.MuteMusic(0);
  EXPECT_FALSE(s.sourceApanhar->mute);
  EXPECT_FALSE(s.sourceMusicGame->mute);
}

// All four combinations are needed: the rows 0, 1 and 1, 0 are the ones that would expose swapped
// preferences, which equal values cannot.
INSTANTIATE_TEST_SUITE_P(Mutes, SoundInGameTest,
                         testing::Values(MuteCase{0, 0}, MuteCase{0, 1}, MuteCase{1, 0}, MuteCase{1, 1}),
                         [](const testing::TestParamInfo<MuteCase>& param) {
                           return "Music" + std::to_string(param.param.muteMusic) + "Fx" +
                                  std::to_string(param.param.muteFx);
                         });

}  // namespace
}  // namespace tabuleiro::tests
