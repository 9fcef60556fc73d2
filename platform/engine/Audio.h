#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {

// What the audio players asked for since the front end last looked; the front end plays it.
struct AudioEvent {
  enum class Kind { Play, Stop, PlayOneShot };
  Kind kind;
  std::uint64_t sourceId;
  std::string clip;  // resource name under assets/ ("sounds/drop.wav")
  float volume;
  bool loop;
};

class Audio {
 public:
  void Push(AudioEvent event) { events_.push_back(std::move(event)); }
  std::vector<AudioEvent> TakeEvents() { return std::exchange(events_, {}); }
  const std::vector<AudioEvent>& pending() const { return events_; }

 private:
  std::vector<AudioEvent> events_;
};

// An audio player on a scene object: a clip, volume, mute and loop, played by the front end.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;

  void Play();
  void Stop();
  void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1);
  bool isPlaying() const { return playing_; }
  std::uint64_t id() const;
  void OnDestroy() override { Stop(); }

 private:
  bool playing_ = false;
};

// A new player of `clip` on `owner`.
AudioSource* AddAudioSource(SceneObject& owner, const std::string& clip, float volume, bool loop);

}  // namespace tabuleiro::engine
