/*
 * Turns the engine's audio events into SDL_mixer calls. Each Update drops voices that have ended,
 * carries out the new events in order and then brings the remaining voices in line with their
 * players. The voices_ map ties a player's id to its mixer channel or to the music stream;
 * one-shots are not entered there, so nothing adjusts or stops them once they play. Clips and
 * music are loaded on first use and kept until the destructor.
 */
#include "app/desktop/SoundPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/files/Resources.h"

namespace tabuleiro::app::desktop {

namespace {

constexpr int kChannels = 24;

// Scales 0..1 to the mixer's 0..128: 0.3 gives 38, and values outside the range are clamped.
int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SoundPlayer::SoundPlayer(engine::Engine& engine) : engine_(engine) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.log().Write(std::string("Sound off: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    engine_.log().Write(std::string("Sound off: ") + Mix_GetError());
    // Undone here, because the destructor does nothing unless open_ is set.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

SoundPlayer::~SoundPlayer() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Chunks and music must be freed while the mixer is still open, and after playback has stopped
  // using them.
  clips_.clear();
  music_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundPlayer::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  // The entry is made before loading, so a failure stays behind as null: it is logged once and not
  // tried again.
  ChunkPtr& clip = clips_[name];
  if (auto bytes = files::Resource(name)) {
    clip.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
  }
  if (!clip) engine_.log().Write("Sound clip not found or unreadable: " + name);
  return clip.get();
}

Mix_Music* SoundPlayer::Music(const std::string& name) {
  if (auto it = music_.find(name); it != music_.end()) return it->second.get();
  MusicPtr& music = music_[name];
  if (auto bytes = files::Resource(name)) {
    // The built-in bytes live as long as the program, so the stream may read them while it plays.
    music.reset(Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
  }
  if (!music) engine_.log().Write("Sound clip not found or unreadable: " + name);
  return music.get();
}

// The music has its own calls in the mixer. kMusic is -2 because the mixer already reads -1 as all
// channels.
bool SoundPlayer::Sounding(int channel) const {
  return channel == kMusic ? Mix_PlayingMusic() != 0 : Mix_Playing(channel) != 0;
}

void SoundPlayer::SetVolume(int channel, int volume) {
  if (channel == kMusic) {
    Mix_VolumeMusic(volume);
  } else {
    Mix_Volume(channel, volume);
  }
}

// Does nothing for a player without a voice, so callers need not check first.
void SoundPlayer::Halt(std::uint64_t sourceId) {
  if (auto it = voices_.find(sourceId); it != voices_.end()) {
    if (it->second == kMusic) {
      Mix_HaltMusic();
    } else {
      Mix_HaltChannel(it->second);
    }
    voices_.erase(it);
  }
}

void SoundPlayer::Update() {
  // Taken before the check, so events are consumed even when there is no device.
  std::vector<engine::AudioEvent> events = engine_.audio().TakeEvents();
  if (!open_) return;
  // The mixer gives a finished channel to the next clip. An old entry left in voices_ would then
  // halt that other sound or change its volume.
  ForgetEnded();
  for (const engine::AudioEvent& event : events) {
    if (event.kind == engine::AudioEvent::Kind::Stop) {
      Halt(event.sourceId);
      continue;
    }
    bool oneShot = event.kind == engine::AudioEvent::Kind::PlayOneShot;
    if (!oneShot) Halt(event.sourceId);  // playing again starts over
    int channel = -1;
    // A one-shot plays once on a channel even if its event asks for a loop.
    if (event.loop && !oneShot) {
      Mix_Music* music = Music(event.clip);
      if (music == nullptr) continue;
      // One music at a time: another looping player takes the stream over.
      std::erase_if(voices_, [](const auto& item) { return item.second == kMusic; });
      // -1 repeats the music until it is halted or replaced.
      if (Mix_PlayMusic(music, -1) != 0) continue;
      channel = kMusic;
    } else {
      Mix_Chunk* clip = Clip(event.clip);
      if (clip == nullptr) continue;
      channel = Mix_PlayChannel(-1, clip, 0);
      if (channel < 0) continue;  // every channel busy: this sound is skipped
    }
    // Set on every start, because a channel keeps the volume of the sound it played before.
    SetVolume(channel, MixerVolume(event.volume));
    started_.push_back(event.clip);
    if (!oneShot) voices_[event.sourceId] = channel;
  }
  FollowPlayers();
}

void SoundPlayer::ForgetEnded() {
  std::erase_if(voices_, [this](const auto& item) { return !Sounding(item.second); });
}

void SoundPlayer::FollowPlayers() {
  // Sounding voices follow their player's mute and volume.
  ForgetEnded();
  // Spares the walk through all scene objects when nothing is sounding.
  if (voices_.empty()) return;
  std::set<std::uint64_t> seen;
  engine_.ForEachObject([&](engine::SceneObject& object) {
    for (const auto& component : object.components()) {
      auto* source = dynamic_cast<engine::AudioSource*>(component.get());
      if (source == nullptr) continue;
      auto it = voices_.find(source->id());
      if (it == voices_.end()) continue;
      seen.insert(source->id());
      // Muting sets the volume to 0 and lets the sound run on, so unmuting resumes at the place it
      // has reached by then.
      SetVolume(it->second, source->mute ? 0 : MixerVolume(source->volume));
    }
  });
  // A player destroyed with its scene falls silent.
  std::vector<std::uint64_t> gone;
  // The ids are collected first, because Halt erases from voices_ and would break a loop over it.
  for (const auto& [id, channel] : voices_)
    if (seen.count(id) == 0) gone.push_back(id);
  for (std::uint64_t id : gone) Halt(id);
}

int SoundPlayer::Playing() const {
  return open_ ? Mix_Playing(-1) + (Mix_PlayingMusic() != 0 ? 1 : 0) : 0;
}

int SoundPlayer::VolumeOf(std::uint64_t sourceId) const {
  auto it = voices_.find(sourceId);
  if (!open_ || it == voices_.end() || !Sounding(it->second)) return -1;
  // Passing -1 reads the volume without changing it. A muted voice gives 0, which differs from the
  // -1 for one that is not sounding.
  return it->second == kMusic ? Mix_VolumeMusic(-1) : Mix_Volume(it->second, -1);
}

}  // namespace tabuleiro::app::desktop
