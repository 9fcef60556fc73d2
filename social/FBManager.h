#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro {

class CanvasManager;

// Connects the player to the social network: the login and what it starts (the first name, the
// picture, the back-end login with the account, the friends who play), the logout and the graph
// query of a picture. A player not logged in is logged in to the back end anonymously under the
// nickname.
class FBManager : public engine::Component {
 public:
  static inline const std::vector<std::string> readPermissions = {"public_profile", "user_friends"};
  // Graph answers of friends are refused past this many entries.
  static constexpr std::size_t kMaxFriends = 1000;

  std::string UserName;
  bool LoggedBefore = false;
  static inline std::string namePlayer;
  std::shared_ptr<const std::string> UserPhoto;  // the player's 192 x 192 picture; null until loaded
  CanvasManager* canvasManager = nullptr;
  bool OnMenu = true;
  bool friendsLoaded = false;  // the last friends query has been answered (or failed)

  static bool GetLogState(engine::Engine& engine);
  static std::string GetFBId(engine::Engine& engine);
  static std::string GetName() { return namePlayer; }

  void Start() override;
  void VerifyFBState();
  void LoginClickStart();
  void LoginToPlay();
  void LogoutClick();
  void GetFriends();
  static std::string GetPictureQuery(const std::string& facebookID, std::optional<int> width,
                                     std::optional<int> height, const std::string& type, bool onlyURL);

  // The login completion, also for a login made elsewhere (a scripted run).
  void LoginCompletion();

 private:
  engine::Routine StartAfterDelay();
  engine::Routine Login();
  engine::Routine LoadFirstName(std::string id);
  engine::Routine LoadPicture(std::string id);
  engine::Routine LoadFriends();
  engine::Routine Logout();
};

// The friends list of a graph answer when every entry is sound (an "id" of digits and letters, a
// "name", a "picture" → "data" → "url" of text); nullopt otherwise, with the reason in `why`.
std::optional<nlohmann::json> CheckedFriends(const nlohmann::json& answer, std::size_t limit,
                                             std::string& why);

}  // namespace tabuleiro
