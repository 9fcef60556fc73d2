/*
 * Builds the invite list, two notice panels and three share buttons on the menu canvas, then
 * connects them to FBManager and QueryManager. The panels are built first because the handlers
 * look buttons up by name and capture the finished panels. CanvasManager receives the list object
 * and a row builder, through which the friend rows are made later. AddSharesAndInvites reads the
 * FBManager, the CanvasManager and the friends panel that AddSocialAndAds sets up, so it has to
 * run after that function.
 */
#include "app/scene/ShareInviteCanvas.h"

#include "app/scene/CanvasWidgets.h"
#include "app/scene/MenuScene.h"
#include "backend/BackendSettings.h"
#include "backend/QueryManager.h"
#include "menu/LocalizedText.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"

namespace tabuleiro::scene {

namespace {

namespace colour = ui::colour;
using engine::SceneObject;

// Centred on a 1920 by 1080 canvas: 360 + 1200 + 360 = 1920 and 120 + 840 + 120 = 1080. Rects are
// x, y, width, height.
constexpr engine::Rect kInviteCard{360, 120, 1200, 840};
constexpr engine::Rect kSmallCard{610, 330, 700, 420};
// The invite list: two columns of rows below the title.
constexpr float kInviteRowWidth = 530, kInviteRowHeight = 110, kInviteRowGap = 20;
// Relative to the card. Its width holds exactly two columns, 530 + 20 + 530 = 1080, and it ends at
// y 700, 20 above the buttons at 720.
constexpr engine::Rect kInviteWindow{60, 140, 1080, 560};

// The key doubles as the first caption until the texts are rewritten. The button also joins the
// canvas's button list, which the friend rows do not use: they are destroyed when the list is
// reopened, and their pointers would be left behind there.
engine::Button* Button(MenuScene& scene, SceneObject& parent, const char* name, engine::Rect rect,
                       engine::Color color, const char* key, float fontSize = 40) {
  ui::ButtonParts parts = ui::AddButton(parent, name, rect, color, key, fontSize);
  Localized(*parts.object->Child(0), key);
  scene.canvas.buttons.push_back(parts.button);
  return parts.button;
}

// A row of a friend to invite: 0 the full name, 1 the picture, 2 the button asking them to play.
// Rows fill the list's two columns in order.
void BuildInviteRow(SceneObject& row, FBManager& fb, ManagerSoundMenu& sound) {
  // The row is already a child of the list and the hidden "Template" is another, so both are
  // subtracted: the first row sees 2 children and gets place 0.
  const int at = static_cast<int>(row.parent()->ChildCount()) - 2;
  auto& back = row.AddComponent<engine::Image>();
  // Integer division picks the line and the remainder the column: place 5 lands at x 550 (second
  // column) and y 2 * 122 = 244.
  back.rect = {(at % 2) * (kInviteRowWidth + kInviteRowGap), (at / 2) * (kInviteRowHeight + 12),
               kInviteRowWidth, kInviteRowHeight};
  back.color = colour::kCardLight;
  back.cornerRadius = 20;
  ui::AddText(row, "Nome", {120, 10, 230, 90}, "", 36, colour::kCream, true, engine::Text::Align::Left);
  ui::AddImage(row, "Foto", {14, 10, 90, 90}, colour::kAvatar, 45);
  ui::ButtonParts ask = ui::AddButton(row, "ButtonInviteToPlay", {360, 22, 156, 66}, colour::kGreen, "", 26);
  Localized(*ask.object->Child(0), "InviteToPlay");
  AddClickSound(sound, *ask.button);
  // The row's name is read at the press, not here, so whoever creates the row can name it after
  // this builder has run. The name is what identifies the friend to FBManager.
  ask.button->AddListener([&fb, &row] { fb.InvitetoPlay(row.name()); });
}

// Gives CanvasManager what it needs to fill the list: the parent object, the row builder and the
// spacing. The caller wires the panel's buttons.
SceneObject& AddInvitePanel(MenuScene& scene, SceneObject& canvas, CanvasManager& screens, FBManager& fb,
                            ManagerMenuLanguage& language) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelInvite", kInviteCard);
  SceneObject& card = *panel.Child(0);
  Localized(ui::AddText(card, "Title", {40, 30, 1120, 80}, "", 54, colour::kGold, true), "InviteTitle");
  // The rows scroll between the title and the buttons: the list grows inside a window that cuts
  // it off.
  SceneObject& window = ui::AddImage(card, "InviteScroll", kInviteWindow, {0, 0, 0, 0});
  // The scrolling component sits on the window, the list's parent; the handler that reopens the
  // list finds it there through `panelParentFriends->parent()`.
  window.AddComponent<engine::VerticalList>().rect = kInviteWindow;
  SceneObject& list =
      ui::AddImage(window, "PanelParentFriends", {0, 0, kInviteWindow.width, 0}, {0, 0, 0, 0});
  // Occupies a child slot of the list, which BuildInviteRow allows for when it works out a row's
  // place.
  ui::AddGroup(list, "Template").SetActive(false);
  Button(scene, card, "ButtonInviteAll", {60, 720, 420, 90}, colour::kGreen, "InviteAll");
  Button(scene, card, "ButtonInviteClose", {780, 720, 360, 90}, colour::kBrown, "Ok");
  screens.panelParentFriends = &list;
  // Rows are made after the panel's own texts were written, so each one has its texts rewritten as
  // it is built; its button caption starts out empty.
  screens.friendRow = {"FriendRow", [&fb, &language, &sound = *scene.managerSoundMenu](SceneObject& row) {
                         BuildInviteRow(row, fb, sound);
                         language.RewriteTexts(&row);
                       }};
  screens.index = kInviteRowHeight;
  // Half of the 122 line pitch, 61, so that a pair of rows accounts for one line.
  screens.addIndex = (kInviteRowHeight + 12) / 2;  // two rows side by side
  return panel;
}

// A small panel: a title and a text (of `titleKey` and `textKey`, when given; the text is child 1
// of the panel, over the card) and an OK button that hides it.
SceneObject& AddNotice(MenuScene& scene, SceneObject& canvas, const char* name, const char* titleKey,
                       const char* textKey, const char* okName) {
  SceneObject& panel = ui::AddModalPanel(canvas, name, kSmallCard);
  SceneObject& card = *panel.Child(0);
  SceneObject& title = ui::AddText(card, "Title", {30, 40, 640, 90}, "", 60, colour::kGold, true);
  if (titleKey != nullptr) Localized(title, titleKey);
  // The text belongs to the panel and not to the card, so the card's origin is added to its place:
  // 610 + 30 = 640 and 330 + 150 = 480.
  SceneObject& text =
      ui::AddText(panel, "Text", {kSmallCard.x + 30, kSmallCard.y + 150, 640, 100}, "", 40, colour::kCream);
  if (textKey != nullptr) Localized(text, textKey);
  engine::Button* ok = Button(scene, card, okName, {190, 290, 320, 90}, colour::kGreen, "Ok");
  ok->AddListener([&panel] { panel.SetActive(false); });
  return panel;
}

}  // namespace

// Needs the canvas, both menu managers, the back-end client, `fbManager` and `friendsPanel` set in
// the scene; they are dereferenced without a test.
void AddSharesAndInvites(MenuScene& scene) {
  SceneObject& canvas = *scene.canvas.canvasObject;
  ManagerMenu& menu = *scene.managerMenu;
  ManagerMenuLanguage& language = *scene.managerMenuLanguage;
  FBManager& fb = *scene.fbManager;
  CanvasManager& screens = *fb.object().GetComponent<CanvasManager>();
  QueryManager& query = *scene.backend.query;
  fb.sharePagesHost = BackendSettings::FromEnvironment().sharePagesHost;

  SceneObject& invite = AddInvitePanel(scene, canvas, screens, fb, language);
  screens.Psucesso = &AddNotice(scene, canvas, "PanelSuccess", "Success", "SuccessText", "ButtonSuccessOk");
  // Null keys leave title and text empty and without a language key, so a language change has no
  // key to overwrite a message with.
  screens.Pmessage = &AddNotice(scene, canvas, "PanelMessage", nullptr, nullptr, "ButtonMessageOk");
  screens.managerMenuLanguage = &language;
  language.panelSuccess = screens.Psucesso;

  SceneObject& friendsCard = *scene.friendsPanel->Child(0);
  // Fits the gap on the friends card between the log-out button, which ends at x 420, and the
  // close button, which starts at 780.
  Button(scene, friendsCard, "ButtonInviteFriends", {440, 720, 320, 90}, colour::kGreen, "InviteFriends", 36);
  // The share controls, shown while logged in as the logout buttons are.
  const std::pair<SceneObject*, std::pair<const char*, engine::Rect>> shares[] = {
      {menu.panelMainMenu, {"ButtonShareStart", {880, 40, 220, 72}}},
      {menu.panelMainRank->parent(), {"ButtonShareRank", {1220, 150, 320, 74}}},
      {menu.panelProfile, {"ButtonShareLevelUp", {1400, 250, 180, 70}}},
  };
  for (const auto& [parent, button] : shares) {
    engine::Button* made = Button(scene, *parent, button.first, button.second, colour::kGreen, "Share", 34);
    // Appended to the list AddSocialAndAds assigned; run the other way round, that assignment
    // would drop these buttons. They are hidden by hand because the first SetLogged(false) came
    // before they existed.
    screens.LogoutButtons.push_back(&made->object());
    made->object().SetActive(false);
  }
  query.buttonShareLevelUp = &scene.canvas.Named("ButtonShareLevelUp")->object();
  // The second half of the level share: the button below asks for a screenshot, and this hook
  // receives the image as a string and passes it to FBManager.
  query.hooks.shareLevelUp = [&fb](const std::string& image) { fb.ShareLevelUp(image); };

  auto on = [&scene](const char* name, std::function<void()> handler) {
    // The result of the lookup is used directly, so a name passed here must belong to a button
    // already on the canvas.
    scene.canvas.Named(name)->AddListener(std::move(handler));
  };
  // The invite list takes the friends list's place, and gives it back when closed.
  SceneObject& friends = *scene.friendsPanel;
  on("ButtonInviteFriends", [&fb, &invite, &friends, &language, &screens] {
    // Rows of an earlier opening go first, or the friends would be listed twice. The scroll offset
    // returns to the top, and Layout applies it before the panel shows. The request for friends
    // comes last, when the list has been cleared.
    for (SceneObject* row : screens.InviteRows()) row->Destroy();
    if (auto* window = screens.panelParentFriends->parent()->GetComponent<engine::VerticalList>()) {
      window->scrollOffset = 0;
      window->Layout();
    }
    language.RewriteTexts(&invite);
    friends.SetActive(false);
    invite.SetActive(true);
    fb.GetInvitableFriends();
  });
  on("ButtonInviteAll", [&fb] { fb.InviteFriends(); });
  on("ButtonInviteClose", [&invite, &friends] {
    invite.SetActive(false);
    friends.SetActive(true);
  });
  on("ButtonShareStart", [&fb] { fb.ShareClickStart(); });
  on("ButtonShareRank", [&fb] { fb.ShareRank(); });
  on("ButtonShareLevelUp", [&query] { query.ScreenShot(); });
}

}  // namespace tabuleiro::scene
