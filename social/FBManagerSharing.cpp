// Invitations through the social network's request dialog, and shares of the game's pages on the
// player's feed.

#include <algorithm>

#include "backend/BackendSettings.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/http/UrlEscape.h"
#include "platform/preferences/Preferences.h"
#include "platform/social/SocialNetwork.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"

namespace tabuleiro {

namespace {

using json = nlohmann::json;

// The level-up share's texts by language code: description (followed by the level where it
// ends in a blank), caption, link name.
struct LevelUpTexts {
  const char* code;
  const char* description;
  const char* caption;
  const char* linkName;
};
// The codes must match those LevelUpLanguage returns. The blank at the end of a description is
// significant, since it decides whether ShareLevelUp appends the level: trimming it would drop the
// number from the text.
constexpr LevelUpTexts kLevelUpTexts[] = {
    {"en", "Now I am in level ", "I elevated my level, can You catch me?", "Download this game."},
    {"pt", "Agora estou no nivel ", "Subi o meu nivel, consegues alcancar-me?", "Baixe este jogo."},
    {"fr", "Je joue ce Jeu maintenant", "Jeu traditionnel africain a joué partout dans le monde!",
     "Télécharger ce jeu"},
};

// The level-up share's language: the code stored for it, else the code of the player's language.
std::string LevelUpLanguage(preferences::Preferences& stored) {
  // A stored code wins over the language name even when the table has no row for it; the share
  // then goes out without texts.
  if (std::string code = stored.GetString(keys::kIdLangague); !code.empty()) return code;
  const std::string language = stored.GetString(keys::kIdLanguage);
  if (language == "English") return "en";
  if (language == "Portugues") return "pt";
  if (language == "Francais") return "fr";
  // The empty code matches no row, so a player with another language shares the link and picture
  // without texts.
  return {};
}

}  // namespace

// The path is appended to a host without a separator, so the host has to end in a slash. Any
// language not listed, including an unset one, gets the last page.
std::string FBManager::PlayedPage(const std::string& idLanguage) {
  if (idLanguage == "English") return "Share/indexplayeden.php";
  if (idLanguage == "Portugues") return "Share/indexplayedpt.php";
  if (idLanguage == "Francais") return "Share/indexplayedgt.php";
  return "Share/indexplayedkr.php";
}

// Prefers the host the running QueryManager uses, so that shared links point to the same server as
// the game's requests; without one the host is worked out from the environment settings on each
// call.
std::string FBManager::BackendHost() {
  if (QueryManager* query = QueryManager::Of(engine())) return query->host();
  return BackendSettings::AsHost(BackendSettings::FromEnvironment().host);
}

void FBManager::GetInvitableFriends() {
  StartRoutine(LoadInvitableFriends(), "LoadInvitableFriends");
}

engine::Routine FBManager::LoadInvitableFriends() {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) co_return;
  auto result = network->Graph(
      "/me/invitable_friends?fields=id,first_name,last_name,picture.width(192).height(192)&limit=300");
  // `result` stays in this routine's frame, which keeps the object behind the raw pointer alive
  // until the answer is there.
  co_await engine::WaitUntil{[p = result.get()] { return p->done; }};
  if (!result->error.empty()) {
    engine().log().Write(result->error);
    co_return;
  }
  std::string why;
  // The query asks for 300 friends at most, while the check accepts up to kMaxFriends. One unsound
  // entry refuses the whole answer, and the canvas keeps the list it had.
  const std::optional<json> friends = CheckedInvitableFriends(result->dictionary, kMaxFriends, why);
  if (!friends) {
    engine().log().Write("graph answer refused: /me/invitable_friends: " + why);
    co_return;
  }
  if (canvasManager != nullptr) canvasManager->UseFriendsForInvite(*friends);
}

// Names no recipient and leaves the choice to the "app_non_users" filter. The false passed to
// SendInvite means that a sent request is only logged, without the success panel.
void FBManager::InviteFriends() {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) return;
  // The invite list is this platform's dialog: everyone on it, the friends who do not play.
  StartRoutine(SendInvite(network->AppRequest("Test Message", {}, "app_non_users", 0, "", ""), false),
               "InviteFriends");
}

// Addresses one friend and, unlike InviteFriends, shows the success panel once the request is
// sent.
void FBManager::InvitetoPlay(const std::string& to) {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) return;
  auto result = network->AppRequest("Desafio-te para uma partida de Nuvi Game", {to}, "", 30, "",
                                    "Desafie o seu Amigo para uma partida");
  StartRoutine(SendInvite(std::move(result), true), "InvitetoPlay");
}

void FBManager::InviteToInstall(const std::string& idfb) {
  // Set before the network check, so `para` names the friend last asked for even when no request
  // could be made.
  para = idfb;
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) return;
  // This platform has no dialog to pick friends in: the friend of the row is the one invited.
  auto result = network->AppRequest("Instale este jogo e jogue comigo", {idfb}, "", 50, "",
                                    "Traga amigos para Jogarem contigo");
  StartRoutine(SendInvite(std::move(result), true), "InviteToInstall");
}

// Owns a share of the result because the methods that start it return at once and drop theirs. An
// error is logged, while a request that is not Ok and carries no error ends silently.
engine::Routine FBManager::SendInvite(std::shared_ptr<social::SocialResult> sent, bool success) {
  co_await engine::WaitUntil{[p = sent.get()] { return p->done; }};
  if (!sent->error.empty()) engine().log().Write("Invite failed: " + sent->error);
  if (!sent->Ok()) co_return;
  engine().log().Write("Invite sent");
  if (success && canvasManager != nullptr) canvasManager->ShowSuccess();
}

void FBManager::ShareClickStart() {
  engine().log().Write("Share Start");
  // Only the link is given; the other fields of Share stay empty strings and are passed to the
  // network as such.
  StartShare({BackendHost() + "Zuvani/nuvi/index.html"}, "ShareClickStart");
}

void FBManager::ShareWin() {
  StartShare({BackendHost() + "Zuvani/nuvi/Share/indexwin.php"}, "ShareWin");
}

void FBManager::ShareRank() {
  StartShare({BackendHost() + "Zuvani/nuvi/Share/indexrank.php"}, "ShareRank");
}

void FBManager::SharePlayed() {
  // A host set in sharePagesHost goes through the same AsHost conversion that BackendHost applies
  // to the environment's host.
  const std::string site = sharePagesHost.empty() ? BackendHost() : BackendSettings::AsHost(sharePagesHost);
  StartShare({site + PlayedPage(engine().preferences().GetString(keys::kIdLanguage))}, "SharePlayed");
}

void FBManager::ShareLevelUp(const std::string& image) {
  preferences::Preferences& stored = engine().preferences();
  // The level the share quotes: its own key when something wrote it, else the current variant's.
  const int variant = stored.GetInt(keys::kTipoJogo);
  // Levels are kept per variant under a key ending in its number: for variant 2 the key is kLevel
  // followed by "2".
  const int level = stored.HasKey(keys::kLevelPartilha)
                        ? stored.GetInt(keys::kLevelPartilha)
                        : stored.GetInt(std::string(keys::kLevel) + std::to_string(variant));
  // The name goes into both a query value and a path, so it is escaped once here and the same form
  // is used in both.
  const std::string escaped = http::UrlEscape(image);
  Share share{BackendHost() + "Zuvani/nuvi/index.html?image=" + escaped, "", "", "",
              BackendHost() + "Zuvani/nuvi/images/" + escaped};
  const std::string code = LevelUpLanguage(stored);
  for (const LevelUpTexts& texts : kLevelUpTexts) {
    if (code != texts.code) continue;
    share.description = texts.description;
    if (share.description.ends_with(' ')) share.description += std::to_string(level);
    share.caption = texts.caption;
    share.linkName = texts.linkName;
  }
  StartShare(std::move(share), "ShareLevelUp");
}

// Moves the share into the routine, which still needs its texts long after the caller has
// returned. `name` is the routine's name, so each kind of share runs under its own.
void FBManager::StartShare(Share share, const char* name) {
  StartRoutine(FeedShare(std::move(share)), name);
}

// Goes through login, permission and post in that order, and each step that fails ends the
// routine. A player who is not logged in is not asked to log in here; the share is dropped with a
// log line.
engine::Routine FBManager::FeedShare(Share share) {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr || !network->IsLoggedIn()) {
    engine().log().Write("Share: not logged in to the social network");
    co_return;
  }
  // This copy is taken before the permission dialog, so that its userId still tells who asked for
  // the share when the dialog returns.
  const social::AccessToken token = network->CurrentAccessToken();
  if (std::find(token.permissions.begin(), token.permissions.end(), publishPermissions[0]) ==
      token.permissions.end()) {
    auto login = network->LogInWithPublishPermissions(publishPermissions);
    co_await engine::WaitUntil{[p = login.get()] { return p->done; }};
    if (!login->error.empty()) engine().log().Write("Share: the permission to post failed: " + login->error);
    // A dialog that was cancelled gives no error text, so the share ends here without a log line.
    if (!login->Ok()) co_return;
    // Another account was chosen in the browser: that is a change of user, not this player's share.
    if (network->IsLoggedIn() && GetFBId(engine()) != token.userId) {
      engine().log().Write("Share: signed in as another account, nothing shared");
      LoginCompletion();
      co_return;
    }
  }
  auto shared =
      network->FeedShare(share.link, share.linkName, share.caption, share.description, share.picture);
  co_await engine::WaitUntil{[p = shared.get()] { return p->done; }};
  if (!shared->error.empty()) engine().log().Write("Share failed: " + shared->error);
  if (!shared->Ok()) co_return;
  engine().log().Write("Shared " + share.link);
  if (canvasManager != nullptr) canvasManager->ShowSuccess();
}

}  // namespace tabuleiro
