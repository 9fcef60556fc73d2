/*
 * Fills and clears the menu's lists, cards and panels with data handed in by other components. A
 * new list replaces the old rows with one per entry, named after the entry's id, and then starts
 * several loaders that fetch pictures side by side; for players it also asks the back end for
 * levels and online states. Levels and states reach the rows by position, pictures by the row's
 * name. The entries' ids, names and picture addresses are read without tests, so lists must be
 * checked before they come here.
 */
#include "social/CanvasManager.h"

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "platform/social/SocialNetwork.h"
#include "social/FBManager.h"

namespace tabuleiro {

namespace {

using json = nlohmann::json;

constexpr engine::Color kOnline{0.30f, 0.75f, 0.35f, 1.0f};
constexpr engine::Color kOffline{0.80f, 0.25f, 0.20f, 1.0f};

void SetText(engine::SceneObject* object, const std::string& text) {
  if (object == nullptr) return;
  if (auto* widget = object->GetComponentInChildren<engine::Text>()) widget->text = text;
}

void SetPicture(engine::SceneObject* object, std::shared_ptr<const std::string> picture) {
  if (object == nullptr) return;
  if (auto* image = object->GetComponent<engine::Image>()) {
    // A picture is drawn as it is; without one the place keeps a plain colour.
    image->color = picture ? engine::Color{1, 1, 1, 1} : engine::Color{0.45f, 0.36f, 0.28f, 1.0f};
    image->picture = std::move(picture);
  }
}

FBManager* FindFBManager(engine::Engine& engine) {
  engine::SceneObject* holder = engine.Find("FBManager");
  return holder == nullptr ? nullptr : holder->GetComponent<FBManager>();
}

}  // namespace

void CanvasManager::SetLogged(bool logged) {
  for (engine::SceneObject* button : LoginButtons) button->SetActive(!logged);
  for (engine::SceneObject* button : LogoutButtons) button->SetActive(logged);
  // Logging in only swaps the buttons; the rows and the name follow through UsePlayersForChallenge
  // and UpdateInfoPlayer. Logging out has to clear here what belonged to the account.
  if (logged) return;
  for (engine::SceneObject* row : FriendRows()) row->Destroy();
  playerss = json::array();
  idfbplayers.clear();
  if (PerfilPlayer != nullptr) {
    SetPicture(PerfilPlayer->Child(0), nullptr);
    SetText(PerfilPlayer->Child(1), engine().preferences().GetString(keys::kP1Name));
  }
}

namespace {

// The rows of a list whose child 0 is the template.
std::vector<engine::SceneObject*> RowsOf(const engine::SceneObject* list) {
  // The pointers are copied out, so a caller can destroy rows while walking the result.
  std::vector<engine::SceneObject*> rows;
  if (list == nullptr) return rows;
  for (std::size_t i = 1; i < list->ChildCount(); ++i) rows.push_back(list->Child(i));
  return rows;
}

}  // namespace

std::vector<engine::SceneObject*> CanvasManager::FriendRows() const {
  return RowsOf(panelParentPlayers);
}

std::vector<engine::SceneObject*> CanvasManager::InviteRows() const {
  return RowsOf(panelParentFriends);
}

void CanvasManager::UseFriendsForInvite(const json& friends) {
  if (panelParentFriends == nullptr) return;
  for (engine::SceneObject* row : InviteRows()) row->Destroy();
  friendss = friends;
  float height = index;
  for (const json& entry : friends) {
    const std::string id = entry["id"];
    engine::SceneObject& row = panelParentFriends->AddChild(id);
    if (friendRow.build) friendRow.build(row);
    row.SetActive(true);
    SetText(row.Child(0),
            entry["first_name"].get<std::string>() + " " + entry["last_name"].get<std::string>());
    // The height is set before it grows: with `index` 100 and `addIndex` 50, three friends leave
    // the list at 200, not 250.
    if (auto* list = panelParentFriends->GetComponent<engine::Widget>()) list->rect.height = height;
    height += addIndex;
  }
  // Every friend plays already, or there is nobody to invite: the list says so.
  if (friends.empty() && managerMenuLanguage != nullptr)
    ShowMessage(managerMenuLanguage->Text("NoFriendsToInvite"));
  for (int loader = 0; loader < kInvitePictureLoaders; ++loader) StartRoutine(LoadInvitePictures(loader));
}

engine::Routine CanvasManager::LoadInvitePictures(int loader) {
  // The inner routine holds a reference to this local, which stays valid because this routine
  // waits for it to finish. The invite list makes no use of the count.
  int loaded = 0;
  engine::Routine load =
      LoadRowPictures(friendss, loader, kInvitePictureLoaders, panelParentFriends, 1, loaded);
  co_await std::move(load);
}

void CanvasManager::ShowMessage(const std::string& message) {
  if (Pmessage == nullptr) return;
  if (Pmessage->ChildCount() > 1) SetText(Pmessage->Child(1), message);
  Pmessage->SetActive(true);
}

void CanvasManager::ShowSuccess() {
  if (Psucesso != nullptr) Psucesso->SetActive(true);
}

void CanvasManager::UsePlayersForChallenge(const json& players) {
  for (engine::SceneObject* row : FriendRows()) row->Destroy();
  playerss = players;
  todosnalista = false;
  count = 0;
  idfbplayers.clear();
  for (const json& entry : players) {
    const std::string id = entry["id"];
    engine::SceneObject& row = panelParentPlayers->AddChild(id);
    if (playerRow.build) playerRow.build(row);
    row.SetActive(true);
    SetText(row.Child(3), entry["name"].get<std::string>());
    // A dash follows each id, the last one included: 12 and 34 give "12-34-". The order is that of
    // the rows, which putLevels and putOnlines rely on.
    idfbplayers += id + "-";
  }
  if (QueryManager* query = QueryManager::Of(engine())) {
    query->StartRoutine(query->GetLevels(idfbplayers), "GetLevels");
    query->StartRoutine(query->GetPlayersState(idfbplayers), "GetPlayersState");
  }
  for (int loader = 0; loader < kPictureLoaders; ++loader) StartRoutine(LoadPictures(loader));
}

engine::Routine CanvasManager::LoadPictures(int loader) {
  if (engine().services().social == nullptr) co_return;
  const std::size_t players = playerss.size();
  engine::Routine load = LoadRowPictures(playerss, loader, kPictureLoaders, panelParentPlayers, 0, count);
  co_await std::move(load);
  // The loaders share `count`, and a failed picture adds nothing to it. The flag lets just one of
  // the loaders that find the count complete go on; for an empty list 0 equals 0, so the first one
  // does.
  if (count == static_cast<int>(players) && !todosnalista) {
    todosnalista = true;
    co_await WaitForOwnPicture();
  }
}

// `entries` is taken by value so that the routine walks its own copy, even if a new list is
// assigned during a wait. Each loader fetches one picture at a time: with 12 entries and 5
// loaders, loader 1 takes entries 1, 6 and 11, and loader 4 takes 4 and 9.
engine::Routine CanvasManager::LoadRowPictures(json entries, int loader, int loaders,
                                               engine::SceneObject* parent, int pictureChild, int& loaded) {
  social::SocialNetwork* network = engine().services().social;
  if (network == nullptr) co_return;
  for (std::size_t i = static_cast<std::size_t>(loader); i < entries.size();
       i += static_cast<std::size_t>(loaders)) {
    const std::string id = entries[i]["id"];
    auto picture = network->Picture(entries[i]["picture"]["data"]["url"]);
    // The condition holds a bare pointer; `picture` stays in this routine's frame and keeps the
    // request alive until it is done.
    co_await engine::WaitUntil{[p = picture.get()] { return p->done; }};
    if (!picture->error.empty()) {
      engine().log().Write(picture->error);
      continue;
    }
    ++loaded;
    // The row is looked up only after the wait, since the list may have been rebuilt meanwhile;
    // without a row the picture is dropped.
    if (engine::SceneObject* row = parent != nullptr ? parent->FindDescendant(id) : nullptr)
      SetPicture(row->Child(pictureChild), std::make_shared<const std::string>(std::move(picture->picture)));
  }
}

engine::Routine CanvasManager::WaitForOwnPicture() {
  FBManager* fb = FindFBManager(engine());
  for (int trys = 0; trys < 6 && fb != nullptr && !fb->UserPhoto; ++trys)
    co_await engine::WaitForSeconds{0.3};
}

// Piece i goes to row i, so the answer must keep the order of `idfbplayers`. The last piece is
// never shown, so each level needs a dash after it, as in "3-7-".
void CanvasManager::putLevels(const std::string& levels) {
  const std::vector<std::string> parts = answer::Split(levels, '-');
  const std::vector<engine::SceneObject*> rows = FriendRows();
  for (std::size_t i = 0; i + 1 < parts.size() && i < rows.size(); ++i) SetText(rows[i]->Child(4), parts[i]);
}

void CanvasManager::putOnlines(const std::string& onlines) {
  const std::vector<std::string> states = answer::Split(onlines, '_');
  const std::vector<engine::SceneObject*> rows = FriendRows();
  for (std::size_t i = 0; i + 1 < states.size() && i < rows.size(); ++i) {
    // Only an exact "0" counts as offline; any other state, even an empty one, shows the online
    // colour.
    if (auto* dot = rows[i]->Child(1)->GetComponent<engine::Image>())
      dot->color = states[i] == "0" ? kOffline : kOnline;
  }
}

// FBManager calls this once the name is stored and again once the picture has arrived, in either
// order. A picture not yet there therefore leaves its place as it was instead of clearing it.
void CanvasManager::UpdateInfoPlayer() {
  if (PerfilPlayer == nullptr) return;
  const bool logged = FBManager::GetLogState(engine());
  preferences::Preferences& stored = engine().preferences();
  SetText(PerfilPlayer->Child(1), stored.GetString(logged ? keys::kCompleteName : keys::kP1Name));
  FBManager* fb = FindFBManager(engine());
  if (logged && fb != nullptr && fb->UserPhoto) {
    SetPicture(PerfilPlayer->Child(0), fb->UserPhoto);
    engine().log().Write("Foto carregado");
  }
}

void CanvasManager::UpdateInfoAdversa(const std::optional<std::string>& foto1) {
  if (panelInfoplayerTwo != nullptr) {
    const preferences::Preferences& stored = engine().preferences();
    SetPicture(panelInfoplayerTwo->FindDescendant("Foto"),
               foto1 ? std::make_shared<const std::string>(*foto1) : nullptr);
    SetText(panelInfoplayerTwo->FindDescendant("Level"),
            std::to_string(stored.GetInt(keys::kLevelAdversario)));
    SetText(panelInfoplayerTwo->FindDescendant("Nome"), stored.GetString(keys::kNameAdvers));
  }
  if (picAdversCover != nullptr) picAdversCover->SetActive(false);
}

}  // namespace tabuleiro
