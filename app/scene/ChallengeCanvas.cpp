/*
 * Adds the panels for a received and a refused challenge to the menu and connects them to the back
 * end and the social side. AddChallenges builds the panels first, gives the same two to FBManager
 * and QueryManager, then installs the query hooks and the button listeners. An answer from the
 * back end thus arrives at a hook, which prepares the panel's texts and passes the data on to
 * FBManager. The handlers hold references to the scene's objects, so those must outlive them.
 */
#include "app/scene/ChallengeCanvas.h"

#include "app/scene/CanvasWidgets.h"
#include "app/scene/MenuScene.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "menu/LocalizedText.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/FBManager.h"

namespace tabuleiro::scene {

namespace {

namespace colour = ui::colour;
using engine::SceneObject;

// Both cards are centred on the 1920 by 1080 canvas: 560 + 800 / 2 = 960 and 220 + 640 / 2 = 540.
constexpr engine::Rect kCard{560, 220, 800, 640};
constexpr engine::Rect kRefusedCard{560, 330, 800, 420};

// Makes a button whose label follows the translation key and adds it to the canvas's button list.
// Its click handler is attached later by name in AddChallenges, so a name changed here must change
// there too.
engine::Button* Button(MenuScene& scene, SceneObject& parent, const char* name, engine::Rect rect,
                       engine::Color color, const char* key) {
  ui::ButtonParts parts = ui::AddButton(parent, name, rect, color, key, 44);
  Localized(*parts.object->Child(0), key);
  scene.canvas.buttons.push_back(parts.button);
  return parts.button;
}

// The title and the buttons get translation keys; the name, mode and two detail texts start empty,
// without a key.
SceneObject& AddChallengeCard(MenuScene& scene, SceneObject& canvas) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelChallenge", kCard);
  SceneObject& card = *panel.Child(0);
  Localized(ui::AddText(card, "Title", {40, 30, 720, 80}, "", 48, colour::kGold, true), "ConviteText");
  ui::AddImage(card, "Foto", {300, 130, 200, 200}, colour::kAvatar, 100);
  ui::AddText(card, "Nome", {40, 345, 720, 70}, "", 48, colour::kCream, true);
  ui::AddText(card, "Modo", {40, 415, 720, 60}, "", 44, colour::kGold, true);
  ui::AddText(card, "Texto1", {40, 470, 340, 50}, "", 34, colour::kMuted);
  ui::AddText(card, "Texto2", {420, 470, 340, 50}, "", 34, colour::kMuted);
  Button(scene, card, "ButtonAcceptChallenge", {60, 540, 320, 80}, colour::kGreen, "Accept");
  Button(scene, card, "ButtonRefuseChallenge", {420, 540, 320, 80}, colour::kBrown, "Refuse");
  return panel;
}

SceneObject& AddRefusedPanel(MenuScene& scene, SceneObject& canvas) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelChallengeRefused", kRefusedCard);
  SceneObject& card = *panel.Child(0);
  Localized(ui::AddText(card, "Title", {40, 30, 720, 80}, "", 48, colour::kGold, true), "rejectedinvitation");
  Button(scene, card, "ButtonChallengeRefusedOk", {240, 300, 320, 80}, colour::kGreen, "Ok");
  return panel;
}

// The notice's text, over the refused panel's card (the panel is the whole canvas).
void BuildRefusedNotice(SceneObject& notice) {
  // The card's origin is added because these are canvas coordinates: the text spans y 480 to 580,
  // between the title, which ends at 440, and the button, which starts at 630.
  ui::AddText(notice, "Text", {kRefusedCard.x + 40, kRefusedCard.y + 150, 720, 100}, "", 44, colour::kCream,
              true);
}

}  // namespace

void AddChallenges(MenuScene& scene) {
  SceneObject& canvas = *scene.canvas.canvasObject;
  ManagerMenu& menu = *scene.managerMenu;
  ManagerMenuLanguage& language = *scene.managerMenuLanguage;
  FBManager& fb = *scene.fbManager;
  QueryManager& query = *scene.backend.query;
  SceneObject& friends = *scene.friendsPanel;
  SceneObject* noFB = scene.canvas.panelNoFBToPlay;

  // Despite its name, `card` is the whole panel, dimmer included; the visible card is its child 0.
  SceneObject& card = AddChallengeCard(scene, canvas);
  SceneObject& refused = AddRefusedPanel(scene, canvas);
  fb.managerMenu = &menu;
  fb.GmObjChallenge = &card;
  fb.GmObjChallengeVisto = &refused;
  // Handed over as a name and a builder function, not as a finished object.
  fb.panelDesafRejeitado = {"Notice", BuildRefusedNotice};
  query.GmObjChallenge = &card;
  query.GmObjChallengeVisto = &refused;

  query.hooks.apanharDesafio = [&fb, &language, &card](const std::string& record) {
    // The texts are rewritten first, so whatever ApanharDesafio does to the panel comes after the
    // translation and is not overwritten by it.
    language.RewriteTexts(&card);
    fb.ApanharDesafio(record);
  };
  query.hooks.desafioRejeitado = [&fb, &language, &refused](const std::string& id) {
    language.RewriteTexts(&refused);
    fb.DesafioRejeitado(id);
  };
  query.hooks.splitDados = [&fb](const std::string& records) { fb.SplitDados(records); };
  // The online menu's waiting screen, from wherever the challenge was sent or accepted; the menu
  // stays open while it waits.
  query.hooks.waitFriend = [&menu, &friends] {
    friends.SetActive(false);
    SceneObject* online = menu.Menu(ManagerMenu::kMenuOnline);
    // The menu is opened only when the online page is absent or not visible; activeInHierarchy
    // also catches a page whose parent is hidden.
    if (online == nullptr || !online->activeInHierarchy()) {
      menu.OpenMenu();
      menu.ShowMenu(ManagerMenu::kMenuOnline);
    }
    // The online sub-menus are closed before WaitFriend runs, so that this call cannot close what
    // WaitFriend opens.
    menu.CloseAllMenuOnline();
    menu.WaitFriend();
    menu.engine().preferences().SetInt(keys::kPanelBack, 1);
  };

  auto on = [&scene](const char* name, std::function<void()> handler) {
    // The lookup result is used unchecked, so the button must already exist. "ButtonVsFriend" and
    // "ButtonFriends" are not made here, which is one reason this function has to run late.
    scene.canvas.Named(name)->AddListener(std::move(handler));
  };
  on("ButtonAcceptChallenge", [&fb] { fb.AceitarDesafio(); });
  on("ButtonRefuseChallenge", [&fb] { fb.RecusarDesafio(); });
  on("ButtonChallengeRefusedOk", [&menu, &refused] {
    refused.SetActive(false);
    menu.CancelWaiting();
  });
  // A friend is chosen on the friends' list.
  on("ButtonVsFriend", [&fb, &friends, &language, noFB] {
    // The login state is read at each click, not when the listener is added. Logged in, the
    // friends panel is translated and shown; otherwise the noFB panel appears.
    if (FBManager::GetLogState(fb.engine())) language.RewriteTexts(&friends);
    (FBManager::GetLogState(fb.engine()) ? &friends : noFB)->SetActive(true);
  });
  // This listener just refreshes the texts; it does not show the panel itself.
  on("ButtonFriends", [&friends, &language] { language.RewriteTexts(&friends); });
}

}  // namespace tabuleiro::scene
