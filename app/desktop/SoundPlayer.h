#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/SdlPointers.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app::desktop {

// Plays what the engine's audio players ask for: a looping player as the music stream (decoded
// while it plays, so starting it costs the frame nothing), any other player's clip on its own
// mixer channel, one-shots on any free channel; volume and mute follow the players while they
// sound. Clips are built-in resources. Without an audio device everything stays silent.
class SoundPlayer {
 public:
  explicit SoundPlayer(engine::Engine& engine);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Once per frame: takes the engine's audio events and plays them.
  void Update();

  bool open() const { return open_; }
  // Clips started so far, in order (diagnostics and tests).
  const std::vector<std::string>& started() const { return started_; }
  // Channels sounding now.
  int Playing() const;
  // The mixer volume (0 to 128) of an audio player's sound, -1 when it is not sounding.
  int VolumeOf(std::uint64_t sourceId) const;

 private:
  static constexpr int kMusic = -2;  // the channel number that stands for the music stream

  Mix_Chunk* Clip(const std::string& name);
  Mix_Music* Music(const std::string& name);
  bool Sounding(int channel) const;
  void SetVolume(int channel, int volume);
  void Halt(std::uint64_t sourceId);
  void ForgetEnded();
  void FollowPlayers();

  engine::Engine& engine_;
  bool open_ = false;
  std::map<std::string, ChunkPtr> clips_;  // nullptr for a clip that cannot be loaded
  std::map<std::string, MusicPtr> music_;
  std::map<std::uint64_t, int> voices_;  // mixer channel by audio player
  std::vector<std::string> started_;
};

}  // namespace tabuleiro::app::desktop
