#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro::app {

class GameSession;

// The scripted run's social and ads steps, on the menu scene: signs in as an account of the
// social-network stand-in without a browser and reports the friends who play, then takes the
// menu's video offer and lets the video end as asked. Each step's outcome is one JSON line.
class AccountScript {
 public:
  enum class Video { kFinished, kSkipped, kFailed };
  static Video ParseVideo(const std::string& text);  // throws UsageError

  // Each line is out once it is written, for whoever follows a run that stays.
  AccountScript(GameSession& session, std::ostream& out) : session_(session), out_(out) {
    out_ << std::unitbuf;
  }

  // {"account":"ana","id":"100001","name":..,"IdPlayer":..,"Moeda":..,"friends":[{"id":..,"name":..,
  // "level":..,"online":..}]}
  bool SignIn(const std::string& account);
  // {"video":"finished","Moeda":N}
  bool WatchVideo(Video video);
  // Stays on the menu, signed in, for `seconds`, or until the account signs in on another device
  // and this one is signed out: {"loggedOff":NOTICE}, the log-off panel's title.
  void Stay(double seconds);

  // Challenges the friend named `friendName` (the account's id, or the first word of its name in
  // any case) to `variant` at the lowest stake from the friends' list, and waits for the answer:
  // {"challenge":NAME,"id":ID}, then {"scene":"Multiplayer"} when it was accepted (true) or
  // {"refused":NOTICE} when it was refused (false, and `refused` set).
  bool Challenge(const std::string& friendName, int variant, bool& refused);
  // Waits for a challenge, reports it ({"challenged":{"by":NAME,"variant":V,"texts":[..]}}) and
  // answers its card; true once an accepted one's scene "Multiplayer" runs, or once a refusal is
  // sent.
  bool AnswerChallenge(bool accept);

 private:
  // Steps frames, letting the network answer, until `done` or the patience runs out.
  bool StepUntil(const std::function<bool()>& done, double seconds);
  // Waits for the scene "Multiplayer" and reports it.
  bool EnterMatch(double seconds);
  // Waits for the button to show, presses it and reports {"menu":NAME}.
  bool Press(engine::SceneObject* button, const std::string& name);

  bool paced_ = false;  // frames take their length in real time, for a peer somewhere else
  GameSession& session_;
  std::ostream& out_;
};

}  // namespace tabuleiro::app
