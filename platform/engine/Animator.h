#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {

// Plays named states of an object's animations. The engine records what was asked (triggers, the
// state played, the speed); the front end and the components that own the motion read it.
class Animator : public Component {
 public:
  float speed = 1;

  void SetTrigger(const std::string& trigger);
  void Play(const std::string& state);
  const std::string& currentState() const { return state_; }
  const std::string& lastTrigger() const { return lastTrigger_; }
  const std::vector<std::string>& triggers() const { return triggers_; }  // every trigger, in order
  double stateStartTime() const { return stateStart_; }  // game time the state or trigger began

 private:
  std::string state_;
  std::string lastTrigger_;
  std::vector<std::string> triggers_;
  double stateStart_ = 0;
};

}  // namespace tabuleiro::engine
