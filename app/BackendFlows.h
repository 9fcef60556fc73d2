#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tabuleiro {
class QueryManager;
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
}  // namespace tabuleiro

// The flows of `tabuleiro backend --flow NAME`: what the game does with its back end, run through
// the game's own components (QueryManager, Ranking, NewPostManager, the match controller), each
// printing what it stored or was shown. Every flow but "login" logs in first, as the game does
// when its menu starts.
namespace tabuleiro::app {

struct FlowOptions {
  std::string name = "Jogador";  // the nickname, or the account's first name
  std::string socialId;          // log in with this social-network account instead of anonymously
  std::string account;           // or with this account of the social stand-in, signed in first
  int variant = 1;
  int stake = 10;
  std::vector<int> totals = {25, 23};  // the finished match's totals, this player's first
  int opponentLevel = 1;
  std::string friendId;              // the friend challenged
  std::vector<std::string> friends;  // social-network ids for the friends' states and ranking
  int postVersion = 1;               // the news post this build knows of
  std::string picture;               // a picture file to upload as the screen
};

// Steps the engine's frames in real time until `done` or the deadline; true when `done` held.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
               std::chrono::steady_clock::time_point deadline);
// The line of the client's log that says why `request` failed, or `otherwise`.
std::string WhyFailed(engine::Engine& engine, const std::string& request, std::string otherwise);

// The names of the flows, in the order of the help.
const std::vector<std::string>& FlowNames();

// A UsageError when `flow` is no flow or lacks an option it needs.
void CheckFlow(const std::string& flow, const FlowOptions& options);
// Runs `flow` on the engine's scene, whose "QueryObject" holds `query`; 0 when it did what it
// prints, 1 (the reason on standard error) when the back end did not answer in time or refused.
int RunFlow(const std::string& flow, const FlowOptions& options, engine::Engine& engine, QueryManager& query,
            std::chrono::steady_clock::time_point deadline, std::ostream& out);

}  // namespace tabuleiro::app
