#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::engine {
class Engine;
}
namespace tabuleiro::social {
struct GraphResult;
struct SocialResult;
}  // namespace tabuleiro::social

namespace tabuleiro {

class CanvasManager;
class ManagerMenu;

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
  // The id an opponent is told: the login's id, or "nulo" when not logged in.
  static std::string GetFBIdOrNulo(engine::Engine& engine);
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

  // Asks the player to pick friends to invite to install the game; `idfb` is the friend whose
  // row asked.
  void InviteToInstall(const std::string& idfb);
  static inline std::string para;

  // --- Invitations and shares (FBManagerSharing.cpp).
  static inline const std::vector<std::string> publishPermissions = {"publish_actions"};
  // Where the pages of "SharePlayed" live; empty: the back-end host.
  std::string sharePagesHost;
  // The friends who do not play yet, for the invite list.
  void GetInvitableFriends();
  // Invites every friend on the invite list who does not play yet.
  void InviteFriends();
  // Asks the friend `to` for a match.
  void InvitetoPlay(const std::string& to);
  void ShareClickStart();
  void ShareWin();
  void SharePlayed();
  void ShareRank();
  // Shares the level reached, with the picture the upload stored as `image`.
  void ShareLevelUp(const std::string& image);
  // The share page of "SharePlayed" for a language ("English", "Portugues", ...).
  static std::string PlayedPage(const std::string& idLanguage);

  // --- Challenges between friends (FBManagerChallenges.cpp).
  static constexpr double kChallengeShown = 60;  // seconds of game time before the card refuses
  static constexpr int kGraphTries = 5;          // a card's name or picture request, at most
  static constexpr double kGraphRetryWait = 1;
  ManagerMenu* managerMenu = nullptr;
  // The challenge card: child "Nome" the challenger's first name, "Foto" the picture, "Modo" the
  // variant, "Texto1" and "Texto2" the record's two texts. Named after the challenger's id.
  engine::SceneObject* GmObjChallenge = nullptr;
  engine::Template panelDesafRejeitado;                // the notice that the friend cannot play now
  engine::SceneObject* GmObjChallengeVisto = nullptr;  // shows the notice
  std::string idV;
  std::string sala;
  int gameMode = 0;
  std::string idfc;
  std::string nomeJogador;
  std::map<std::string, std::string> challengername;
  bool fotopronto = false;
  // The challenger's stake: an accepted challenge is played for it on both devices.
  int apostaDesafio = 0;
  const std::string& IDfacebook() const { return idfc; }

  void ApanharDesafio(const std::string& concatenado);
  void AceitarDesafio();
  // The card's refuse button, and the card left unanswered.
  void RecusarDesafio();
  void DesafioRejeitado(const std::string& idadv);
  void SplitDados(const std::string& resposta);
  void PlayGameToCreateRoom();

 private:
  // Waits for a request dialog; a sent one shows the success panel when `success` is set.
  engine::Routine SendInvite(std::shared_ptr<social::SocialResult> sent, bool success);
  engine::Routine LoadInvitableFriends();
  struct Share {
    std::string link, linkName, caption, description, picture;
  };
  // Shares on the feed, first asking for the permission to post when it is not granted; the
  // success panel on success, nothing on a cancel or an error.
  engine::Routine FeedShare(Share share);
  void StartShare(Share share, const char* name);
  std::string BackendHost();
  engine::Routine PrepareChallengeCard(std::string id);
  engine::Routine RefuseWhenUnanswered();
  engine::Routine ShowRefusal(std::string id);
  // A graph request repeated on errors, up to kGraphTries; nullptr when none succeeded.
  engine::Routine GraphWithRetries(std::string pathAndQuery, std::shared_ptr<social::GraphResult>& result);
  engine::Routine StartAfterDelay();
  engine::Routine Login();
  engine::Routine LoadFirstName(std::string id);
  engine::Routine LoadPicture(std::string id);
  engine::Routine LoadFriends();
  engine::Routine Logout();
};

// The friends list of a graph answer when every entry is sound (an "id" of digits and letters, a
// "name", a "picture" → "data" → "url" of text); nullopt otherwise, with the reason in `why`.
// An id as the social network issues them: letters and digits, 64 at most.
bool PlainSocialId(const std::string& id);

std::optional<nlohmann::json> CheckedFriends(const nlohmann::json& answer, std::size_t limit,
                                             std::string& why);
// The same for friends who can be invited, whose entries have "first_name" and "last_name".
std::optional<nlohmann::json> CheckedInvitableFriends(const nlohmann::json& answer, std::size_t limit,
                                                      std::string& why);

}  // namespace tabuleiro
