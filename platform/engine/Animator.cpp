/*
 * Records the requested triggers and state, and restarts the shared start time from game time on
 * every request.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/Engine.h"

namespace tabuleiro::engine {

void Animator::SetTrigger(const std::string& trigger) {
  lastTrigger_ = trigger;
  triggers_.push_back(trigger);
  stateStart_ = engine().time().time;
}

void Animator::Play(const std::string& state) {
  state_ = state;
  stateStart_ = engine().time().time;
}

}  // namespace tabuleiro::engine
