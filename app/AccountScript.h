#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tabuleiro::app {

class GameSession;

// The scripted run's social and ads steps, on the menu scene: signs in as an account of the
// social-network stand-in without a browser and reports the friends who play, then takes the
// menu's video offer and lets the video end as asked. Each step's outcome is one JSON line.
class AccountScript {
 public:
  enum class Video { kFinished, kSkipped, kFailed };
  static Video ParseVideo(const std::string& text);  // throws UsageError

  AccountScript(GameSession& session, std::ostream& out) : session_(session), out_(out) {}

  // {"account":"ana","id":"100001","friends":[{"id":..,"name":..,"level":..,"online":..}]}
  bool SignIn(const std::string& account);
  // {"video":"finished","Moeda":N}
  bool WatchVideo(Video video);

 private:
  // Steps frames, letting the network answer, until `done` or the patience runs out.
  bool StepUntil(const std::function<bool()>& done, double seconds);

  GameSession& session_;
  std::ostream& out_;
};

}  // namespace tabuleiro::app
