/*
 * Drives the menu scene by showing and hiding named panels and by keeping the player's choices in
 * the preference store, which the shortcut bar, the versus cards and the profile read back. A
 * choice must therefore be stored before the screen that shows it is filled. saveMenu and
 * saveSubMenu hold the place GoBack steps back from, while rolesactive and id hold the variant and
 * list last shown on the rank screen. Delayed steps run as named routines, so that opening can
 * cancel a pending close and the reverse. Missing scene objects are mostly skipped, not treated as
 * errors.
 */
#include "menu/ManagerMenu.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "backend/NewPostManager.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/PanelParts.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// AfterOpenMenu and AfterCloseMenu wait this long before they switch what the animation was still
// showing.
constexpr double kMenuAnimation = 0.2;  // real seconds
constexpr double kTutorialDelay = 1.3;  // real seconds
// The points threshold with none before it, so ManagerProfile starts its bar at 0 there.
constexpr int kFirstThreshold = 12;
// ShowHideMenus covers just these, so kMenuInfoTutorial (8) has to be shown and hidden by calls of
// its own.
constexpr int kMenuCount = 6;      // menus 0 to 5 are shown one at a time
constexpr int kSubPanelMax = 8;    // sub-panel numbers run below this
constexpr float kOtherTab = 0.3f;  // opacity of the tabs not selected
constexpr const char* kMrNuvi = "Mr Nuvi";
constexpr const char* kPlayerTwo = "Player 2";
constexpr const char* kPlayerOne = "Player 1";  // shown when no name was ever entered

// Parts of the versus panel (sub-panel 3 of menu 1): the two player cards, each with "Foto"
// (its child "Level" the level badge) and "Nome", the progress bar and its percentage.
constexpr const char* kCard1 = "Player1";
constexpr const char* kCard2 = "Player2";
constexpr const char* kProgress = "Progress";
constexpr const char* kPercent = "Percent";

// The whole text must be a number: "2" gives 2, while "", "2-3" and "2 " give nullopt.
std::optional<int> ToInt(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A null parent gives null, so lookups can be chained and checked once at the end.
engine::SceneObject* Part(const engine::SceneObject* parent, std::string_view name) {
  return parent ? parent->FindDescendant(name) : nullptr;
}

void SetOpacity(engine::SceneObject* object, float alpha) {
  if (!object) return;
  if (auto* group = object->GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

void SetPicture(engine::SceneObject* object, const std::string& picture) {
  if (auto* image = object ? object->GetComponent<engine::Image>() : nullptr) image->sprite = picture;
}

// Visits the object itself first, then everything below it at any depth.
void ForEachButton(engine::SceneObject* object, const std::function<void(engine::Button&)>& visit) {
  if (!object) return;
  if (auto* button = object->GetComponent<engine::Button>()) visit(*button);
  for (const auto& child : object->children()) ForEachButton(child.get(), visit);
}

// The tabs are the children of `tabs`: the selected one opaque, the others faded.
void SelectTab(const engine::SceneObject* tabs, int selected, int count) {
  if (!tabs) return;
  for (int i = 0; i < count; ++i)
    SetOpacity(tabs->Child(static_cast<std::size_t>(i)), i == selected ? 1 : kOtherTab);
}

}  // namespace

void ManagerMenu::Start() {
  UpdateInfoMainMenu();
  // A language component set by the scene wins over the lookup. The pointer can still be null
  // afterwards, so each use checks it.
  if (!managerMenuLanguage) managerMenuLanguage = object().GetComponent<ManagerMenuLanguage>();
  preferences::Preferences& prefs = engine().preferences();
  prefs.SetInt(keys::kPanelBack, 0);
  // Time returns to normal speed in case it was left changed before this scene started.
  engine().SetTimeScale(1);
  if (checkPeltoNew && NewPostManager::instance) NewPostManager::instance->CheckNewPost();
  // The choices saved before a tutorial come back.
  if (prefs.HasKey(keys::kGameOrtutorial) && prefs.GetInt(keys::kGameOrtutorial) == 1) {
    // Clearing the flag makes the restore happen once; otherwise the next start of the menu would
    // overwrite newer choices with the old copies that LoadTutorial made.
    prefs.SetInt(keys::kGameOrtutorial, 0);
    prefs.SetInt(keys::kTipoJogo, prefs.GetInt(keys::kTipoJogoTemp));
    prefs.SetInt(keys::kNumPlayer, prefs.GetInt(keys::kNumPlayerTemp));
    prefs.SetInt(keys::kGLevel, prefs.GetInt(keys::kGLevelTemp));
  }
}

void ManagerMenu::OnApplicationQuit() {
  engine().log().Write("saindo do jogo");
}

std::string ManagerMenu::MenuText(std::string_view key) const {
  return managerMenuLanguage ? managerMenuLanguage->Text(key) : std::string();
}

// A text "A-B" becomes "A B"; with an empty second part the first stands alone, without a trailing
// space.
std::string ManagerMenu::JoinedTitle(std::string_view key) const {
  const std::string text = MenuText(key);
  const std::string first = ManagerMenuLanguage::Splitdados(text, 0);
  const std::string second = ManagerMenuLanguage::Splitdados(text, 1);
  return second.empty() ? first : first + " " + second;
}

engine::SceneObject* ManagerMenu::Menu(int index) const {
  return Part(panelMenus, "Menu" + std::to_string(index));
}

// The search starts below the given menu, because sub-panel names such as "Sub0" repeat from menu
// to menu.
engine::SceneObject* ManagerMenu::SubPanel(int menu, int subPanel) const {
  return Part(Menu(menu), "Sub" + std::to_string(subPanel));
}

void ManagerMenu::UpdateInfoMainMenu() {
  const preferences::Preferences& prefs = engine().preferences();
  const std::string moeda = std::to_string(prefs.GetInt(keys::kMoeda));
  SetText(MoedaCabecalhoText, moeda);
  SetPartText(panelMainMenu, "Moeda", moeda);
  SetPartText(panelMainMenu, "Sementes", std::to_string(prefs.GetInt(keys::kSementes)));
}

// Affects both button groups, hidden buttons included, since the tree is walked whatever is shown.
void ManagerMenu::SetMainButtonsUsable(bool usable) {
  for (const char* group : {"Group0", "Group1"})
    ForEachButton(Part(panelMainMenu, group),
                  [usable](engine::Button& button) { button.interactable = usable; });
}

void ManagerMenu::OpenMenu() {
  if (auto* animator = panelMainMenu ? panelMainMenu->GetComponent<engine::Animator>() : nullptr) {
    animator->SetEnabled(true);
    animator->Play("OpenMenu");
  }
  // The buttons stay unusable while a menu is open; AfterCloseMenu makes them usable again.
  SetMainButtonsUsable(false);
  // A close still waiting would show "Group0" again and enable the buttons under the newly opened
  // menu.
  StopRoutine("CloseMenu");
  StartRoutine(AfterOpenMenu(), "OpenMenu");
}

// "Group0" is hidden only after the wait, so that it can still be seen moving during the
// animation. The wait is in real seconds and does not depend on the time scale.
engine::Routine ManagerMenu::AfterOpenMenu() {
  co_await engine::WaitForSecondsRealtime{kMenuAnimation};
  SetShown(Part(panelMainMenu, "Group0"), false);
  SetShown(panelCabecalho, true);
}

void ManagerMenu::CloseMenu() {
  // A non-zero kPanelBack blocks closing altogether; callers that must close set it to 0 first, as
  // LoadGame does.
  if (engine().preferences().GetInt(keys::kPanelBack) != 0) return;
  DisableButtonTopMenu();
  if (auto* animator = panelMainMenu ? panelMainMenu->GetComponent<engine::Animator>() : nullptr) {
    animator->Play("CloseMenu");
  }
  // This menu lies outside the range of ShowHideMenus, so the call below would leave it open.
  SetShown(Menu(kMenuInfoTutorial), false);
  // The open menu slides away with the animation.
  ShowHideMenus(-1);
  // An open still waiting would otherwise hide "Group0" and bring the header back after the close.
  StopRoutine("OpenMenu");
  StartRoutine(AfterCloseMenu(), "CloseMenu");
}

engine::Routine ManagerMenu::AfterCloseMenu() {
  co_await engine::WaitForSecondsRealtime{kMenuAnimation};
  SetShown(Part(panelMainMenu, "Group0"), true);
  SetMainButtonsUsable(true);
}

// Undoes at once what AfterOpenMenu did: the header goes and "Group0" returns, though its buttons
// stay unusable until AfterCloseMenu.
void ManagerMenu::DisableButtonTopMenu() {
  SetShown(panelCabecalho, false);
  SetShown(Part(panelMainMenu, "Group0"), true);
}

void ManagerMenu::ShowMenu(int idMenu) {
  std::string title;
  switch (idMenu) {
    case kMenuOnline:
      title = JoinedTitle("PlayOnline");
      if (managerMenuLanguage) managerMenuLanguage->PanelOnlineLanguage();
      SetShown(SubPanel(kMenuOnline, 0), true);
      FillOnlineShortcut();
      break;
    case kMenuOffline:
      title = JoinedTitle("PlayOffline");
      if (managerMenuLanguage) managerMenuLanguage->PanelOfflineLanguage();
      // The choice starts over at the variant.
      for (int s = 0; s < kSubPanelMax; ++s) SetShown(SubPanel(kMenuOffline, s), s == 0);
      FillOfflineShortcut();
      break;
    case kMenuRank:
      title = MenuText("Rank");
      // Passing rolesactive reopens the screen at the variant last looked at; ShowRank likewise
      // keeps the list tab through id.
      ShowRank(rolesactive);
      break;
    case kMenuProfile:
      ManagerProfile(ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant));
      title = MenuText("Profile");
      break;
    case kMenuTutorial:
      title = "Tutorial";
      if (managerMenuLanguage) managerMenuLanguage->TutorialLanguage();
      break;
    case kMenuSettings:
      title = MenuText("Settings");
      break;
    // An unknown number leaves the title empty, and ShowHideMenus then hides all six menus.
    default:
      break;
  }
  SetText(txtInfoPanelAtual, title);
  ShowHideMenus(idMenu);
}

// An index that matches none of the menus, such as -1, hides them all.
void ManagerMenu::ShowHideMenus(int indexMenu) {
  for (int m = 0; m < kMenuCount; ++m) SetShown(Menu(m), m == indexMenu);
}

// Takes the place as text: "1-2" sets saveMenu to 1 and saveSubMenu to 2. The cut is at the first
// dash, so "1-2-3" is refused because "2-3" is not a number.
void ManagerMenu::SaveBack(std::string_view menuAndSubMenu) {
  const std::size_t dash = menuAndSubMenu.find('-');
  const auto menu = ToInt(menuAndSubMenu.substr(0, dash));
  const auto subMenu = dash == std::string_view::npos ? std::nullopt : ToInt(menuAndSubMenu.substr(dash + 1));
  // Refused text is logged and the place recorded earlier stays as it was.
  if (!menu || !subMenu) {
    engine().log().Write("SaveBack: '" + std::string(menuAndSubMenu) + "' is not two numbers joined by '-'");
    return;
  }
  saveMenu = *menu;
  saveSubMenu = *subMenu;
  if (saveSubMenu > 0) SetShown(objButtonBackCabecalho, true);
}

// Goes back one sub-panel per call. From 2, "Sub2" is hidden, "Sub1" is shown and the button
// stays; the next call shows "Sub0", reaches 0 and hides the button. At 0 or -1 no sub-panel
// changes.
void ManagerMenu::GoBack() {
  if (saveSubMenu > 0) {
    SetShown(SubPanel(saveMenu, saveSubMenu), false);
    SetShown(SubPanel(saveMenu, saveSubMenu - 1), true);
    // Sub-panel 4 is hidden along with 3, or it would remain if it was showing.
    if (saveSubMenu == 3) SetShown(SubPanel(saveMenu, 4), false);
    --saveSubMenu;
  }
  SetShown(objButtonBackCabecalho, saveSubMenu >= 1);
}

void ManagerMenu::ResetSaveBack() {
  SetShown(objButtonBackCabecalho, false);
  if (saveMenu >= 0) {
    // Back at the first sub-panel, so that the menu opens there next time.
    for (int s = 0; s < kSubPanelMax; ++s) SetShown(SubPanel(saveMenu, s), s == 0);
  }
  // Forgotten only after the loop above, which still needs saveMenu to find the sub-panels.
  saveMenu = -1;
  saveSubMenu = -1;
}

void ManagerMenu::ChooseRolesOffline(int idMode) {
  engine().preferences().SetInt(keys::kTipoJogo, idMode);
  SetShown(SubPanel(kMenuOffline, 0), false);
  SetShown(SubPanel(kMenuOffline, 1), true);
}

void ManagerMenu::ChooseNumPlayer(int numberPlayer) {
  engine().preferences().SetInt(keys::kNumPlayer, numberPlayer);
  // 0 is a game against Mr Nuvi, which needs a level, so the level choice follows. Other values
  // are just stored, and the caller moves on from there.
  if (numberPlayer == 0) {
    SetShown(SubPanel(kMenuOffline, 1), false);
    SetShown(SubPanel(kMenuOffline, 2), true);
  }
}

void ManagerMenu::ChooseLevel(int numLevel) {
  engine().preferences().SetInt(keys::kGLevel, numLevel);
}

// Variant, number of players and level must already be stored, because the versus cards are filled
// from the store here.
void ManagerMenu::PlayOffline() {
  SetShown(SubPanel(kMenuOffline, 1), false);
  SetShown(SubPanel(kMenuOffline, 2), false);
  SetShown(SubPanel(kMenuOffline, 3), true);
  // LoadTutorial stores tipo + 1 under this key, so 0 has to be written back for an ordinary game.
  engine().preferences().SetInt(keys::kTutorial, 0);
  FillPlayerCards();
  // One load at a time: a second press while the game loads changes nothing.
  if (!IsRunning("LoadGame")) StartRoutine(LoadGameInBackground(), "LoadGame");
}

void ManagerMenu::FillPlayerCards() {
  const preferences::Preferences& prefs = engine().preferences();
  engine::SceneObject* versus = SubPanel(kMenuOffline, 3);
  // The device's reachability is not among this build's services, so the menu takes the device
  // as offline: the local name and no level badge.
  engine::SceneObject* card1 = Part(versus, kCard1);
  std::string name = prefs.GetString(keys::kP1Name);
  SetText(Part(card1, "Nome"), name.empty() ? kPlayerOne : name);
  SetPicture(Part(card1, "Foto"), PhotoNoUser);
  SetShown(Part(card1, "Level"), false);

  engine::SceneObject* card2 = Part(versus, kCard2);
  const int numPlayer = prefs.GetInt(keys::kNumPlayer);
  // 0 puts Mr Nuvi on the second card and 1 a local second player; other values leave the card as
  // it is.
  if (numPlayer == 0 || numPlayer == 1) {
    SetText(Part(card2, "Nome"), numPlayer == 0 ? kMrNuvi : kPlayerTwo);
    SetPicture(Part(card2, "Foto"), numPlayer == 0 ? mrNuviPhoto : PhotoNoUser);
  }
}

// The label and bar are looked up once and then used frame after frame, so the versus panel must
// outlive the load. A missing label or bar does not stop the loading.
engine::Routine ManagerMenu::LoadGameInBackground() {
  engine::SceneObject* versus = SubPanel(kMenuOffline, 3);
  engine::SceneObject* percent = Part(versus, kPercent);
  engine::SceneObject* progressObject = Part(versus, kProgress);
  auto* bar = progressObject ? progressObject->GetComponent<engine::Image>() : nullptr;
  // Waiting a frame lets the versus panel appear before the load begins.
  co_await engine::NextFrame{};
  engine().log().Write("Load Game");
  const std::shared_ptr<engine::SceneLoad> load = engine().LoadSceneAsync(kGameScene);
  SetText(percent, "0 %");
  if (bar) bar->fillAmount = 0;
  co_await engine::NextFrame{};
  while (!load->isDone) {
    const float p = std::clamp(load->progress, 0.0f, 1.0f);
    // A progress of 0.456 becomes lround(45.6), shown as "46%".
    SetText(percent, std::to_string(std::lround(p * 100)) + "%");
    if (bar) bar->fillAmount = p;
    co_await engine::NextFrame{};
  }
}

void ManagerMenu::FillOfflineShortcut() {
  preferences::Preferences& prefs = engine().preferences();
  auto showAll = [](const std::vector<engine::SceneObject*>& objects, bool shown) {
    for (engine::SceneObject* object : objects) SetShown(object, shown);
  };
  // Unless the flag is exactly 1 there is no earlier choice to repeat: the flag is written as 0
  // and every element of the shortcut is hidden.
  if (prefs.GetInt(keys::kOfflinePlay) != 1) {
    prefs.SetInt(keys::kOfflinePlay, 0);
    for (const auto* elements :
         {&panelBottomOffline, &textRoles, &textNumPlayer, &textDificulty, &buttonPlayOne, &buttonPlayTwo})
      showAll(*elements, false);
    return;
  }
  // The single space stands for an unknown variant. It leaves the texts unchanged and keeps the
  // shortcut from counting as complete.
  const int tipoJogo = prefs.GetInt(keys::kTipoJogo);
  const std::string variant = tipoJogo == 2   ? "Nuvi"
                              : tipoJogo == 1 ? MenuText("Seca")
                              : tipoJogo == 0 ? "Pia"
                                              : " ";
  if (variant != " ")
    for (engine::SceneObject* text : textRoles) SetText(text, variant);

  const int numPlayer = prefs.GetInt(keys::kNumPlayer);
  // Values such as the 3 that LoadTutorial stores are no offline choice, so they leave texts and
  // buttons alone and make the shortcut incomplete.
  const bool counted = numPlayer == 0 || numPlayer == 1;
  if (counted) {
    const std::string players = numPlayer == 0 ? "1 " + MenuText("OnePlayer") : "2 " + MenuText("TwoPlayer");
    for (engine::SceneObject* text : textNumPlayer) SetText(text, players);
    showAll(textDificulty, numPlayer == 0);
    showAll(buttonPlayOne, numPlayer == 1);
    showAll(buttonPlayTwo, numPlayer == 0);
  }
  // Every level other than 0 and 1 shows as "LevelSemiPro".
  const int gLevel = prefs.GetInt(keys::kGLevel);
  const std::string level = MenuText(gLevel == 0   ? "LevelBeginner"
                                     : gLevel == 1 ? "LevelAmateur"
                                                   : "LevelSemiPro");
  for (engine::SceneObject* text : textDificulty) SetText(text, level);

  const bool complete = variant != " " && counted && !textDificulty.empty();
  showAll(panelBottomOffline, complete);
  if (complete) {
    // Shown explicitly, since an earlier call without a saved choice may have hidden them. The
    // level appears only against Mr Nuvi.
    showAll(textRoles, true);
    showAll(textNumPlayer, true);
    showAll(textDificulty, numPlayer == 0);
  }
}

void ManagerMenu::PlayForAtalhoOne() {
  ChooseNumPlayer(1);
  SaveBack("1-2");
  PlayOffline();
  // PlayOffline hides sub-panels 1 and 2 but not 0, where the offline menu opens, so 0 must be
  // hidden here to leave the versus panel alone.
  for (int s = 0; s < 3; ++s) SetShown(SubPanel(kMenuOffline, s), false);
}

void ManagerMenu::PlayForAtalhoTwo() {
  // Stores the level again as ReadStoredInt gives it; variant and number of players stay as they
  // are in the store.
  ChooseLevel(ReadStoredInt(engine(), keys::kGLevel, stored::kLevel));
  PlayOffline();
  for (int s = 0; s < 3; ++s) SetShown(SubPanel(kMenuOffline, s), false);
}

void ManagerMenu::ShowRank(int idRoles) {
  if (managerMenuLanguage) managerMenuLanguage->RewriteTexts(Menu(kMenuRank));
  // Set before ShowAllOrFriends, which picks the page to work on from this field.
  rolesactive = idRoles;
  // Variants 0 and 1 have their own pages; any other number falls to page 2.
  const int page = idRoles == 0 || idRoles == 1 ? idRoles : 2;
  for (int p = 0; p < 3; ++p) SetShown(Part(panelMainRank, "Page" + std::to_string(p)), p == page);
  SelectTab(panelTopRank, page, 3);
  ShowAllOrFriends(id);
}

// 0 shows "List0" and any other value "List1". The choice is kept in id, so it survives a change
// of variant.
void ManagerMenu::ShowAllOrFriends(int panelShow) {
  id = panelShow;
  const int page = rolesactive == 0 || rolesactive == 1 ? rolesactive : 2;
  engine::SceneObject* pageObject = Part(panelMainRank, "Page" + std::to_string(page));
  SetShown(Part(pageObject, "List0"), panelShow == 0);
  SetShown(Part(pageObject, "List1"), panelShow != 0);
  SelectTab(panelBottomRank, panelShow == 0 ? 0 : 1, 2);
}

void ManagerMenu::ManagerProfile(int roles) {
  preferences::Preferences& prefs = engine().preferences();
  Master::SetPontoProxLev(roles, prefs, engine().log());
  if (managerMenuLanguage) managerMenuLanguage->RewriteTexts(panelProfile);
  // No social-network account is reachable from this build: the local picture and name.
  SetPicture(Part(panelProfile, "Foto"), PhotoNoUser);
  const std::string name = prefs.GetString(keys::kP1Name);
  SetText(Part(panelProfile, "Nome"), name.empty() ? kPlayerOne : name);

  // Only the block of the chosen variant is shown; a number outside 0 to 2 hides all three.
  for (int m = 0; m < 3; ++m) SetShown(Part(panelProfile, "Stats" + std::to_string(m)), m == roles);
  engine::SceneObject* stats = Part(panelProfile, "Stats" + std::to_string(roles));
  const std::pair<const char*, std::string_view> counts[] = {
      {"Vitoria", keys::kVitoria}, {"Derrota", keys::kDerrota}, {"Empate", keys::kEmpate}};
  // Each count fills two parts: "Vitoria" gets the PerVariant value and "VitoriaOff" the
  // LocalResult value, and likewise for the other two.
  for (const auto& [part, word] : counts) {
    SetPartText(stats, part, std::to_string(prefs.GetInt(keys::PerVariant(word, roles))));
    SetPartText(stats, std::string(part) + "Off",
                std::to_string(prefs.GetInt(keys::LocalResult(word, roles))));
  }
  SetPartText(panelProfile, "Modalidade", roles == 0 ? "Pia" : roles == 1 ? MenuText("Seca") : "Nuvi");
  SelectTab(Part(panelProfile, "Tabs"), roles, 3);

  const int c = ReadStoredInt(engine(), keys::PerVariant(keys::kPontoLevel, roles), stored::kCount);
  const int d = ReadStoredInt(engine(), keys::PerVariant(keys::kPontos, roles), stored::kCount);
  // The bar runs from the threshold before this one, taken as c / 1.5, up to c. With c = 18 and d
  // = 15, e is 12 and the fill is (15 - 12) / (18 - 12) = 0.5. With c = 12, e is 0.
  const int e = c == kFirstThreshold ? 0 : static_cast<int>(c / 1.5);
  // When c is 0, e is 0 too, and the test avoids a division by zero.
  const float fill = c > e ? static_cast<float>(d - e) / static_cast<float>(c - e) : 0.0f;
  if (engine::SceneObject* bar = Part(panelProfile, "BarraPontos")) {
    if (auto* image = bar->GetComponent<engine::Image>()) image->fillAmount = std::clamp(fill, 0.0f, 1.0f);
  }
  SetPartText(panelProfile, "Level", std::to_string(prefs.GetInt(keys::PerVariant(keys::kLevel, roles))));
  SetPartText(panelProfile, "Pontos", std::to_string(d) + "/" + std::to_string(c));
}

void ManagerMenu::LoadTutorial(int tipo) {
  preferences::Preferences& prefs = engine().preferences();
  prefs.SetInt(keys::kGameOrtutorial, 1);
  // The current choices are copied before the lines below overwrite them; Start puts them back
  // when the menu scene returns and finds the flag at 1.
  prefs.SetInt(keys::kTipoJogoTemp, prefs.GetInt(keys::kTipoJogo));
  prefs.SetInt(keys::kNumPlayerTemp, prefs.GetInt(keys::kNumPlayer));
  prefs.SetInt(keys::kGLevelTemp, prefs.GetInt(keys::kGLevel));
  prefs.SetInt(keys::kTipoJogo, tipo);
  prefs.SetInt(keys::kNumPlayer, 3);
  // Adding 1 keeps variant 0 apart from the 0 that means no tutorial: tipo 0 stores 1 and tipo 2
  // stores 3.
  prefs.SetInt(keys::kTutorial, tipo + 1);
  prefs.SetInt(keys::kFirstPlayer, tipo == 1 ? 0 : 1);
  if (managerMenuLanguage) managerMenuLanguage->RewriteTexts(panelLoading);
  SetShown(panelLoading, true);
  // A tutorial load still waiting is dropped, so a single scene change remains pending.
  StopRoutine("LoadTutorial");
  StartRoutine(LoadTutorialAfter(kTutorialDelay), "LoadTutorial");
}

engine::Routine ManagerMenu::LoadTutorialAfter(double seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  engine().LoadScene(kTutorialScene);
}

// Bypasses ShowHideMenus, so the menu already open stays shown.
void ManagerMenu::ShowInfoTutorial(int /*unused*/) {
  SetShown(Menu(kMenuInfoTutorial), true);
}

void ManagerMenu::CloseInfoTutorial() {
  SetShown(Menu(kMenuInfoTutorial), false);
}

void ManagerMenu::ShowCredits() {
  SetShown(SubPanel(kMenuSettings, 3), true);
}

void ManagerMenu::ShowInfo() {
  SetShown(SubPanel(kMenuSettings, 6), true);
}

void ManagerMenu::infoFacebook() {
  SetShown(SubPanel(kMenuSettings, 6), true);
}

// Starts at index 1, so the first child keeps its state while its siblings are hidden.
void ManagerMenu::DesableChild(engine::SceneObject* parent) {
  if (!parent) return;
  for (std::size_t i = 1; i < parent->children().size(); ++i) parent->Child(i)->SetActive(false);
}

void ManagerMenu::AtivePanelNickName() {
  SetShown(panelNickName, true);
  SetShown(panelLoading, false);
}

void ManagerMenu::LoadMainMenu() {
  engine().LoadScene(kMenuScene);
}

void ManagerMenu::LoadGame() {
  // Has to come first, because CloseMenu returns without closing while this value is not 0.
  engine().preferences().SetInt(keys::kPanelBack, 0);
  CloseMenu();
  ResetSaveBack();
  engine().preferences().SetInt(keys::kTutorial, 0);
  engine().log().Write("Load Game");
  // Loads the scene directly, without the versus panel and progress bar that PlayOffline shows.
  engine().LoadScene(kGameScene);
}

}  // namespace tabuleiro
