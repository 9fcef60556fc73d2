#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro::scene {

// Marks the copies of the hint marker, so that a front end finds the marker by what it is rather
// than by its name; the front end draws it over the pit it sits on.
class HintMarker : public engine::Component {};

}  // namespace tabuleiro::scene
