/*
 * Carries the player's social login through to the screens and the back end. The delayed start on
 * the menu and the login buttons both lead to LoginCompletion, which records the account and
 * starts three independent requests for the name, the picture and the friends. Each one waits in a
 * routine of its own, then keeps its result and hands it to the canvas or the back end. These
 * requests use the social network without testing for it, so LoginCompletion must be reached only
 * when there is one. Logout clears the login state and finishes with the anonymous login.
 */
#include "social/FBManager.h"

#include <initializer_list>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"
#include "platform/social/SocialNetwork.h"
#include "social/CanvasManager.h"
#include "social/FirebaseManager.h"

namespace tabuleiro {

namespace {

using json = nlohmann::json;

bool Text(const json& entry, const char* key) {
  return entry.contains(key) && entry[key].is_string();
}

}  // namespace

// Accepts 1 to 64 letters or digits. Ids are joined with "-" and "_" and put into request paths,
// so a separator or a slash inside one would change what the whole text means.
bool PlainSocialId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes beyond
    // ASCII.
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

namespace {

// A "data" list of at most `limit` entries, each with a plain "id", a "picture" → "data" → "url"
// and the texts `names`.
std::optional<json> CheckedList(const json& answer, std::size_t limit,
                                std::initializer_list<const char*> names, std::string& why) {
  if (!answer.contains("data") || !answer["data"].is_array()) {
    why = "no \"data\" list";
    return std::nullopt;
  }
  const json& data = answer["data"];
  if (data.size() > limit) {
    why = std::to_string(data.size()) + " friends, more than " + std::to_string(limit);
    return std::nullopt;
  }
  for (const json& entry : data) {
    // The order of the tests matters: each makes the next access valid, as a constant json object
    // must not be indexed with a key it lacks. One bad entry refuses the whole list.
    bool sound = entry.is_object() && Text(entry, "id") && PlainSocialId(entry["id"]) &&
                 entry.contains("picture") && entry["picture"].is_object() &&
                 entry["picture"].contains("data") && entry["picture"]["data"].is_object() &&
                 Text(entry["picture"]["data"], "url");
    for (const char* name : names) sound = sound && Text(entry, name);
    if (!sound) {
      why = "an entry without a sound id, name or picture";
      return std::nullopt;
    }
  }
  return data;
}

}  // namespace

std::optional<json> CheckedFriends(const json& answer, std::size_t limit, std::string& why) {
  return CheckedList(answer, limit, {"name"}, why);
}

std::optional<json> CheckedInvitableFriends(const json& answer, std::size_t limit, std::string& why) {
  return CheckedList(answer, limit, {"first_name", "last_name"}, why);
}

bool FBManager::GetLogState(engine::Engine& engine) {
  social::SocialNetwork* network = engine.services().social;
  return network != nullptr && network->IsLoggedIn();
}

std::string FBManager::GetFBId(engine::Engine& engine) {
  social::SocialNetwork* network = engine.services().social;
  return network == nullptr ? std::string() : network->CurrentAccessToken().userId;
}

std::string FBManager::GetFBIdOrNulo(engine::Engine& engine) {
  return GetLogState(engine) ? GetFBId(engine) : "nulo";
}

std::string FBManager::GetPictureQuery(const std::string& facebookID, std::optional<int> width,
                                       std::optional<int> height, const std::string& type, bool onlyURL) {
  std::string items;
  if (width) items += "&width=" + std::to_string(*width);
  if (height) items += "&height=" + std::to_string(*height);
  if (!type.empty()) items += "&type=" + type;
  if (onlyURL) items += "&redirect=false";
  const std::string path = "/" + facebookID + "/picture";
  // Each item starts with "&", so a bare "g" takes the first place after the question mark. Id 42
  // with 192 by 192 gives "/42/picture?g&width=192&height=192"; without items the path stands
  // alone.
  return items.empty() ? path : path + "?g" + items;
}

void FBManager::Start() {
  namePlayer = engine().preferences().GetString(keys::kCompleteName);
  StartRoutine(StartAfterDelay(), "StartAfterDelay");
}

engine::Routine FBManager::StartAfterDelay() {
  co_await engine::WaitForSecondsRealtime{0.3};
  if (OnMenu) VerifyFBState();
}

// Picks up a login that already exists, without asking the player. `LoggedBefore` keeps it from
// completing the same login again until Logout clears the flag.
void FBManager::VerifyFBState() {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) return;
  if (!network->IsInitialized()) network->Init();
  // A player not logged in is logged in anonymously by the menu's back end when it starts.
  if (network->IsLoggedIn() && !LoggedBefore) LoginCompletion();
}

void FBManager::LoginClickStart() {
  StartRoutine(Login(), "Login");
}

void FBManager::LoginToPlay() {
  StartRoutine(Login(), "Login");
}

engine::Routine FBManager::Login() {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) co_return;
  if (!network->IsInitialized()) network->Init();
  auto result = network->LogInWithReadPermissions(readPermissions);
  co_await engine::WaitUntil{[p = result.get()] { return p->done; }};
  if (!result->error.empty()) engine().log().Write("Login failed: " + result->error);
  if (result->Ok() && network->IsLoggedIn()) LoginCompletion();
}

void FBManager::LoginCompletion() {
  const std::string id = GetFBId(engine());
  StartRoutine(LoadFirstName(id), "LoadFirstName");
  StartRoutine(LoadPicture(id), "LoadPicture");
  LoggedBefore = true;
  preferences::Preferences& stored = engine().preferences();
  // Another account than the last one: the back end's player of the last one is not this one's.
  if (stored.GetString(keys::kFbORappleID) != id) stored.DeleteKey(keys::kIdPlayer);
  // This has to follow the comparison above: stored earlier, the two ids would match and the last
  // account's player would stay.
  stored.SetString(keys::kFbORappleID, id);
  if (canvasManager != nullptr) canvasManager->SetLogged(true);
  GetFriends();
}

// The id is taken by value because the routine goes on after LoginCompletion, whose local it comes
// from, has returned.
engine::Routine FBManager::LoadFirstName(std::string id) {
  auto result = engine().services().social->Graph("/" + id + "?fields=first_name");
  co_await engine::WaitUntil{[p = result.get()] { return p->done; }};
  if (!result->error.empty()) {
    engine().log().Write(result->error);
    co_return;
  }
  engine().log().Write("Result: " + result->rawText);
  const json& profile = result->dictionary;
  std::string name = profile.contains("first_name") && profile["first_name"].is_string()
                         ? profile["first_name"].get<std::string>().substr(0, 64)
                         : std::string();
  UserName = namePlayer = name;
  if (QueryManager* query = QueryManager::Of(engine()))
    query->StartRoutine(query->GetUserData(name, GetFBId(engine())), "GetUserData");
  // The name must be stored before UpdateInfoPlayer runs, which reads it from the preferences and
  // not from `namePlayer`.
  engine().preferences().SetString(keys::kCompleteName, name);
  if (canvasManager != nullptr) canvasManager->UpdateInfoPlayer();
}

engine::Routine FBManager::LoadPicture(std::string id) {
  auto result = engine().services().social->Graph(GetPictureQuery(id, 192, 192, "", false));
  co_await engine::WaitUntil{[p = result.get()] { return p->done; }};
  if (!result->error.empty()) {
    engine().log().Write("Picutre Error: " + result->error);
  } else if (result->picture.empty()) {
    engine().log().Write("PlayerPictureCallback: No Texture returned");
  } else {
    // The photo is a new string rather than a change to the old one, which a widget may still
    // share. The error branches above leave an earlier photo in place.
    UserPhoto = std::make_shared<const std::string>(std::move(result->picture));
    if (canvasManager != nullptr) canvasManager->UpdateInfoPlayer();
  }
}

void FBManager::GetFriends() {
  friendsLoaded = false;
  StartRoutine(LoadFriends(), "LoadFriends");
}

engine::Routine FBManager::LoadFriends() {
  auto result = engine().services().social->Graph(
      "/me/friends?fields=id,name,picture.width(192).height(192)&limit=100");
  co_await engine::WaitUntil{[p = result.get()] { return p->done; }};
  // Set before the answer is judged, so the flag says that the request has ended, not that a list
  // was accepted.
  friendsLoaded = true;
  if (!result->error.empty()) {
    engine().log().Write(result->error);
    co_return;
  }
  std::string why;
  const std::optional<json> friends = CheckedFriends(result->dictionary, kMaxFriends, why);
  if (!friends) {
    engine().log().Write("graph answer refused: /me/friends: " + why);
    co_return;
  }
  // An empty list is passed on too, so that the old rows go; the routine then stops before it
  // stores ids or asks the back end.
  if (canvasManager != nullptr) canvasManager->UsePlayersForChallenge(*friends);
  std::string ids;
  // The separator stands only between ids: 12 and 34 give "12_34".
  for (const json& entry : *friends) ids += (ids.empty() ? "" : "_") + entry["id"].get<std::string>();
  if (ids.empty()) co_return;
  engine().preferences().SetString(keys::kIdfbFriends, ids);
  if (QueryManager* query = QueryManager::Of(engine())) query->GetIdPlayerFromIdFacebook(ids);
}

void FBManager::LogoutClick() {
  StartRoutine(Logout(), "Logout");
}

engine::Routine FBManager::Logout() {
  if (social::SocialNetwork* network = engine().services().social) network->LogOut();
  LoggedBefore = false;
  // UpdateInfoPlayer draws whatever photo is held while logged in, so one kept here could appear
  // on the next account's card when its name arrives before its picture.
  UserPhoto.reset();
  if (canvasManager != nullptr) canvasManager->SetLogged(false);
  engine().log().Write("Logged out of the social network");
  // The cloud set-up starts again with a new push token; the anonymous login waits for the old
  // token to be gone.
  if (FirebaseManager* cloud = FirebaseManager::instance) {
    cloud->RestartFirebase();
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{[cloud] { return cloud->Checkdata(); }};
  }
  co_await engine::NextFrame{};
  // This is reached without a social network or a FirebaseManager as well; lacking the latter,
  // only one frame passes first.
  if (QueryManager* query = QueryManager::Of(engine())) query->LoginAnonim();
}

}  // namespace tabuleiro
