#include "platform/engine/Audio.h"

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {

// Mute and volume are applied by the front end when it plays, so every request is passed on.
void AudioSource::Play() {
  playing_ = true;
  engine().audio().Push({AudioEvent::Kind::Play, id(), clip, volume, loop});
}

void AudioSource::Stop() {
  playing_ = false;
  engine().audio().Push({AudioEvent::Kind::Stop, id(), clip, volume, loop});
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
  engine().audio().Push({AudioEvent::Kind::PlayOneShot, id(), oneShotClip, volume * volumeScale, false});
}

std::uint64_t AudioSource::id() const {
  return reinterpret_cast<std::uintptr_t>(this);
}

AudioSource* AddAudioSource(SceneObject& owner, const std::string& clip, float volume, bool loop) {
  auto& player = owner.AddComponent<AudioSource>();
  player.clip = clip;
  player.volume = volume;
  player.loop = loop;
  return &player;
}

}  // namespace tabuleiro::engine
