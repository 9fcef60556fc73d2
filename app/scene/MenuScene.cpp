/*
 * Builds the menu's object tree and ties its named buttons to the controllers that act on them.
 * BuildMenuScene makes the controllers first, builds the canvas around them, then runs the Wire
 * functions, whose handlers keep references to the controllers and the engine. The back end,
 * social parts, challenges and shares follow. The click sound is wired last, because it covers the
 * buttons listed by then and has to land in front of their handlers. Lasting choices, such as the
 * nickname and the animation speed, go through the engine's preferences and not through variables
 * of the handlers.
 */
#include "app/scene/MenuScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/scene/AnimationSpeed.h"
#include "app/scene/ChallengeCanvas.h"
#include "app/scene/MenuOnline.h"
#include "app/scene/ShareInviteCanvas.h"
#include "app/scene/SocialCanvas.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/ManagerLanguageTutorial.h"
#include "menu/LocalizedText.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "menu/ManagerSoundMenu.h"
#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"

namespace tabuleiro::scene {

namespace {

// Lives only while the scene is being built. Handlers must not capture it or the MenuScene by
// reference: BuildMenuScene returns that struct by value, while the components the handlers do
// capture stay in the object tree.
class Wiring {
 public:
  Wiring(const MenuScene& scene) : scene_(scene) {}

  // Adds `handler` to the button named `name`; a missing button is a mistake of this file.
  void On(const std::string& name, std::function<void()> handler) const {
    // A null result adds nothing, and the wiring goes on with the next name.
    if (engine::Button* button = scene_.canvas.Named(name)) button->AddListener(std::move(handler));
  }

 private:
  const MenuScene& scene_;
};

// A nickname as typed (the field keeps it to its character limit): spaces around it dropped;
// empty when nothing is left.
std::string CleanNickName(const std::string& typed) {
  // Only blanks and tabs at the two ends go; those inside stay. For "  Ana Lu " first is 2 and
  // last is 7, so substr takes 7 - 2 + 1 = 6 characters, "Ana Lu".
  const std::size_t first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Cannot be npos here, since the search above already found a character to keep.
  const std::size_t last = typed.find_last_not_of(" \t");
  return typed.substr(first, last - first + 1);
}

// UTF-8 characters, not bytes.
std::size_t CharacterCount(const std::string& text) {
  // In UTF-8 each byte after the first of a character has 10 as its top bits, so masking with 0xC0
  // gives 0x80. Counting the other bytes counts characters: "Zé" is the three bytes 5A C3 A9, and
  // A9 is skipped, which gives 2.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void WireMain(const Wiring& on, const MenuScene& scene) {
  ManagerMenu& menu = *scene.managerMenu;
  ManagerSoundMenu& sound = *scene.managerSoundMenu;
  engine::SceneObject* noNetwork = scene.canvas.panelNoNetwork;
  // Makes the handler for a main button. The id is copied into the inner lambda and the
  // controllers are held by reference, so the result stays usable after this function has
  // returned.
  auto open = [&menu, &sound](int id) {
    return [&menu, &sound, id] {
      sound.PlaySoundOpenTab();
      menu.OpenMenu();
      menu.ShowMenu(id);
    };
  };
  // The store needs a service this build lacks.
  for (const char* name : {"ButtonStore"}) on.On(name, [noNetwork] { noNetwork->SetActive(true); });
  on.On("ButtonPlayOnline", open(ManagerMenu::kMenuOnline));
  on.On("ButtonPlayOffline", open(ManagerMenu::kMenuOffline));
  on.On("ButtonRank", open(ManagerMenu::kMenuRank));
  on.On("ButtonProfile", open(ManagerMenu::kMenuProfile));
  on.On("ButtonSettings", open(ManagerMenu::kMenuSettings));
  on.On("ButtonBack", [&menu] { menu.GoBack(); });
  on.On("ButtonCloseMenu", [&menu, &sound] {
    sound.PlaySoundCloseTab();
    menu.ResetSaveBack();
    menu.CloseMenu();
  });
  const std::pair<const char*, engine::SceneObject*> messages[] = {
      {"ButtonNoNetworkOk", noNetwork},
      {"ButtonNoFBPlayOk", scene.canvas.panelNoFBToPlay},
      {"ButtonNoFBRankingOk", scene.canvas.panelNoFBRanking},
      {"ButtonLanguageOk", scene.canvas.panelLanguage}};
  // The panel pointer is copied into the handler, because the table is gone once this function
  // ends.
  for (const auto& [name, panel] : messages) on.On(name, [panel] { panel->SetActive(false); });
}

void WireOffline(const Wiring& on, const MenuScene& scene) {
  ManagerMenu& menu = *scene.managerMenu;
  ManagerLanguageTutorial& intro = *scene.managerLanguageTutorial;
  // The numbers are the variant ids used throughout the menu: 0 for Pia, 1 for Seca and 2 for
  // Nuvi. The tutorial table below and the tab arrays of WireRankAndProfile must keep to the same
  // numbering.
  const std::pair<const char*, int> variants[] = {{"ButtonPia", 0}, {"ButtonSeca", 1}, {"ButtonNuvi", 2}};
  for (const auto& [name, variant] : variants) {
    // The handler is added even when the variant cannot be played; interactable alone decides
    // whether the button takes a press.
    if (engine::Button* button = scene.canvas.Named(name)) button->interactable = VariantPlayable(variant);
    on.On(name, [&menu, variant] {
      menu.ChooseRolesOffline(variant);
      menu.SaveBack("1-1");
    });
  }
  on.On("ButtonTutorials", [&menu] { menu.ShowMenu(ManagerMenu::kMenuTutorial); });
  // With one player the match does not start yet: a level button sets the level and then calls
  // PlayOffline. Two players need no level, so the next button starts the match at once.
  on.On("ButtonOnePlayer", [&menu] {
    menu.ChooseNumPlayer(0);
    menu.SaveBack("1-2");
  });
  on.On("ButtonTwoPlayer", [&menu] {
    menu.ChooseNumPlayer(1);
    menu.PlayOffline();
  });
  const std::pair<const char*, int> levels[] = {
      {"ButtonBeginner", 0}, {"ButtonAmateur", 1}, {"ButtonSemiPro", 2}};
  for (const auto& [name, level] : levels) {
    on.On(name, [&menu, level] {
      // The level is chosen before PlayOffline, which is given no arguments and so depends on
      // choices already made.
      menu.ChooseLevel(level);
      menu.PlayOffline();
    });
  }
  on.On("ButtonQuickTwoPlayers", [&menu] { menu.PlayForAtalhoOne(); });
  on.On("ButtonQuickComputer", [&menu] { menu.PlayForAtalhoTwo(); });

  const std::pair<const char*, int> tutorials[] = {
      {"ButtonLearnPia", 0}, {"ButtonLearnSeca", 1}, {"ButtonLearnNuvi", 2}};
  for (const auto& [name, variant] : tutorials) {
    if (engine::Button* button = scene.canvas.Named(name)) button->interactable = TutorialAvailable(variant);
    // The page and play buttons below pass no variant, so the introduction is told it here, before
    // its panel is shown.
    on.On(name, [&menu, &intro, variant] {
      intro.InfoTutorial(variant);
      menu.ShowInfoTutorial(variant);
    });
  }
  on.On("ButtonTutorialNext", [&intro] { intro.Next(); });
  on.On("ButtonTutorialPrevious", [&intro] { intro.Previous(); });
  on.On("ButtonTutorialInfoClose", [&menu] { menu.CloseInfoTutorial(); });
  for (const char* play : {"ButtonTutorialPlay", "ButtonTutorialPlayLower"})
    on.On(play, [&intro] { intro.LoadingTutorial(); });
}

void WireRankAndProfile(const Wiring& on, const MenuScene& scene, engine::Engine& engine) {
  ManagerMenu& menu = *scene.managerMenu;
  const char* rankTabs[] = {"ButtonRankPia", "ButtonRankSeca", "ButtonRankNuvi"};
  const char* profileTabs[] = {"ButtonProfilePia", "ButtonProfileSeca", "ButtonProfileNuvi"};
  // The loop index is both the place in the two arrays and the variant passed on, so the order of
  // the names matters.
  for (int variant = 0; variant < 3; ++variant) {
    on.On(rankTabs[variant], [&menu, variant] { menu.ShowRank(variant); });
    on.On(profileTabs[variant], [&menu, variant] { menu.ManagerProfile(variant); });
  }
  on.On("ButtonRankTop", [&menu] { menu.ShowAllOrFriends(0); });
  engine::SceneObject* noFBRanking = scene.canvas.panelNoFBRanking;
  // The list is switched before the notice goes up, so the friends' tab is already chosen when
  // ButtonNoFBRankingOk takes the notice down.
  on.On("ButtonRankFriends", [&menu, noFBRanking] {
    menu.ShowAllOrFriends(1);
    noFBRanking->SetActive(true);
  });

  engine::InputField* field = scene.canvas.nickNameField;
  // The field is refilled from the stored name on each opening, so an edit that was typed but not
  // confirmed does not come back.
  on.On("ButtonChangeName", [&menu, &engine, field] {
    field->SetText(engine.preferences().GetString(keys::kP1Name));
    menu.AtivePanelNickName();
  });
  engine::SceneObject* nickName = scene.canvas.panelNickName;
  on.On("ButtonValidateName", [&menu, &engine, field, nickName] {
    // A blank entry leaves the stored name as it was. " A " is saved as "A" under kP1Name only,
    // being one character long; "Ana" is saved under both keys and also starts the back-end login.
    if (const std::string name = CleanNickName(field->text); !name.empty()) {
      engine.preferences().SetString(keys::kP1Name, name);
      // A nickname of two characters or more is this device's name on the back end.
      if (CharacterCount(name) >= 2) {
        // LoginAnonim is given no name, so the preference is written before the call. Without a
        // QueryManager the name is still kept locally.
        engine.preferences().SetString(keys::kCompleteName, name);
        if (QueryManager* query = QueryManager::Of(engine)) query->LoginAnonim();
      }
    }
    nickName->SetActive(false);
    // Runs after a blank entry too, so the panel closes and the profile is shown again for the
    // stored variant in every case.
    menu.ManagerProfile(ReadStoredInt(engine, keys::kTipoJogo, stored::kVariant));
  });
}

void WireSettings(const Wiring& on, const MenuScene& scene, engine::Engine& engine) {
  ManagerMenu& menu = *scene.managerMenu;
  ManagerMenuLanguage& language = *scene.managerMenuLanguage;
  ManagerSoundMenu& sound = *scene.managerSoundMenu;
  on.On("ButtonLanguage", [&language] { language.ShowPanelLanguage(); });
  for (std::size_t i = 0; i < ManagerMenuLanguage::kLanguages.size(); ++i) {
    const std::string_view name = ManagerMenuLanguage::kLanguages[i];
    // The button's name is built from the language's own, so the canvas must name its buttons the
    // same way. The captured view refers to kLanguages, a static member, and stays valid after the
    // loop.
    on.On("Button" + std::string(name), [&menu, &language, name] {
      language.ChangeLanguage(name);
      // The header names the open menu in the new language.
      menu.ShowMenu(ManagerMenu::kMenuSettings);
    });
  }
  on.On("ButtonMusic", [&sound] { sound.MuteMusic(!sound.musicMuted()); });
  // The speed entry names the setting, in the player's language; a press takes the next one.
  engine::SceneObject& speed = scene.canvas.Named("ButtonSpeed")->object();
  // ButtonSpeed must exist and have a descendant "Value" with a LocalizedText, as these pointers
  // are used without a test.
  auto* speedName = speed.FindDescendant("Value")->GetComponent<LocalizedText>();
  // The stored speed is used as an index into kAnimationSpeedNames, so the order of the names must
  // match the stored numbers.
  speedName->key = std::string(kAnimationSpeedNames[static_cast<std::size_t>(StoredAnimationSpeed(engine))]);
  on.On("ButtonSpeed", [&engine, &language, &speed, speedName] {
    // The current speed is read again on each press, so the preference is the only copy of it. The
    // remainder wraps the last name to the first: with three names, 2 leads to (2 + 1) % 3 = 0.
    const int next = (StoredAnimationSpeed(engine) + 1) % static_cast<int>(kAnimationSpeedNames.size());
    engine.preferences().SetInt(keys::kAnimationSpeed, next);
    speedName->key = std::string(kAnimationSpeedNames[static_cast<std::size_t>(next)]);
    // The key only selects the text; rewriting this entry puts the new name on screen without
    // touching the rest of the menu.
    language.RewriteTexts(&speed);
  });
  on.On("ButtonFx", [&sound] { sound.MuteFx(!sound.fxMuted()); });
  on.On("ButtonCredits", [&menu] { menu.ShowCredits(); });
  on.On("ButtonInfo", [&menu] { menu.infoFacebook(); });
  on.On("ButtonCreditsOk", [&menu] { menu.SubPanel(ManagerMenu::kMenuSettings, 3)->SetActive(false); });
  on.On("ButtonInfoOk", [&menu] { menu.SubPanel(ManagerMenu::kMenuSettings, 6)->SetActive(false); });
}

// The click sound on every button, ahead of what the button does (which may leave the scene).
void WireClickSound(const MenuScene& scene) {
  for (engine::Button* button : scene.canvas.buttons) AddClickSound(*scene.managerSoundMenu, *button);
}

}  // namespace

void AddClickSound(ManagerSoundMenu& sound, engine::Button& button) {
  // Inserting at the front, not appending, lets this be called after the button's handlers were
  // added. Each call inserts one more sound, so call it once per button; the sound controller must
  // outlive the button.
  button.onClick.insert(button.onClick.begin(), [&sound] { sound.PlaySoundClick(); });
}

bool VariantPlayable(int variant) {
  // Accepts 0, 1 and 2; a number outside the table, such as -1 or 3, gives false.
  return variant >= 0 && variant <= 2;
}

bool TutorialAvailable(int variant) {
  // Kept apart from VariantPlayable so that a variant can have rules without a tutorial, or the
  // reverse.
  return variant >= 0 && variant <= 2;
}

// The returned struct only points at objects and components made under root, so a caller may drop
// it, as RegisterMenuScene does. The controllers come before BuildMenuCanvas because it takes
// references to them.
MenuScene BuildMenuScene(engine::Engine& engine, engine::SceneObject& root) {
  MenuScene scene;
  scene.managerObject = &root.AddChild("ManagerMenu");
  scene.managerMenu = &scene.managerObject->AddComponent<ManagerMenu>();
  scene.managerMenuLanguage = &scene.managerObject->AddComponent<ManagerMenuLanguage>();
  engine::SceneObject& soundObject = root.AddChild("SoundMenu");
  scene.managerSoundMenu = &soundObject.AddComponent<ManagerSoundMenu>();
  scene.managerLanguageTutorial = &scene.managerObject->AddComponent<ManagerLanguageTutorial>();
  scene.canvas = BuildMenuCanvas(root, {*scene.managerMenu, *scene.managerMenuLanguage,
                                        *scene.managerSoundMenu, *scene.managerLanguageTutorial});

  online::ConnectionUI& connection = AddOnlineMenu(engine, root, scene);
  const Wiring on(scene);
  WireMain(on, scene);
  WireOffline(on, scene);
  WireRankAndProfile(on, scene, engine);
  WireSettings(on, scene, engine);
  scene.backend = AddMenuBackend(engine, root, scene);
  AddSocialAndAds(root, scene);
  // The pointer fbManager starts null and is filled in by the calls above, so this line cannot
  // move ahead of them.
  LinkOpponentCard(connection, *scene.fbManager->object().GetComponent<CanvasManager>());
  AddChallenges(scene);
  AddSharesAndInvites(scene);
  WireClickSound(scene);
  return scene;
}

void RegisterMenuScene(engine::SceneRegistry& registry) {
  registry.Register(kMenuSceneName,
                    [](engine::Engine& engine, engine::SceneObject& root) { BuildMenuScene(engine, root); });
}

}  // namespace tabuleiro::scene
