#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class AudioSource;
}

namespace tabuleiro::scene {

// Plays a sound each time its object is shown, such as the result panels' win, lose and draw.
class PlayOnShow : public engine::Component {
 public:
  // The field that holds the player, read when the object is shown: the players of SoundInGame
  // only exist once the scene has woken.
  engine::AudioSource* const* source = nullptr;

  void OnEnable() override;
};

}  // namespace tabuleiro::scene
