/*
 * Starts the sound whenever its object is enabled, provided a player exists by then.
 */
#include "app/scene/PlayOnShow.h"

#include "platform/engine/Audio.h"

namespace tabuleiro::scene {

void PlayOnShow::OnEnable() {
  if (source != nullptr && *source != nullptr) (*source)->Play();
}

}  // namespace tabuleiro::scene
