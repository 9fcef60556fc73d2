#pragma once

#include <string>
#include <vector>

namespace tabuleiro {
class NewPostManager;
class QueryManager;
class Ranking;
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
}  // namespace tabuleiro

// The menu scene's back end: the client QueryManager on "QueryObject" (the login when the menu
// starts, the records, coins and profile it feeds, the update offer, a refused login), the rank
// screen's lists (Ranking on "FBManager") and the news post. With no back end reachable every
// request fails quietly and the menu stays as it is offline.
namespace tabuleiro::scene {

struct MenuScene;

struct MenuBackend {
  QueryManager* query = nullptr;
  Ranking* ranking = nullptr;
  NewPostManager* newPost = nullptr;
};

// The version of the news post this build knows of; a player sees each post once.
inline constexpr int kNewsPostVersion = 1;

MenuBackend AddMenuBackend(engine::Engine& engine, engine::SceneObject& root, const MenuScene& scene);

// One row of a rank list.
struct RankRow {
  std::string name;
  int points = 0;
};
// Replaces the rows of a rank list (a page's "List0" or "List1") by the first rows that fit, each
// with its position, name and points followed by " pts"; the list's notice (no connection) goes.
void ShowRankRows(engine::SceneObject& list, const std::vector<RankRow>& rows);

}  // namespace tabuleiro::scene
