/*
 * Attaches the social network, the ads, the cloud record and the Apple sign-in to the menu scene,
 * and builds the panels and buttons they use. Presses travel from the named buttons to these
 * components, while the back end's answers come back through QueryManager's hooks and mostly end
 * in CanvasManager. The panels and managers are created before the handlers that capture them. At
 * the end the managers and the friends panel are stored in MenuScene, where AddSharesAndInvites
 * picks them up.
 */
#include "app/scene/SocialCanvas.h"

#include "ads/ManagerAds.h"
#include "app/scene/CanvasWidgets.h"
#include "app/scene/MenuScene.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "menu/ClickButton.h"
#include "menu/LocalizedText.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"
#include "social/FirebaseManager.h"
#include "social/LoginApple.h"

namespace tabuleiro::scene {

namespace {

namespace colour = ui::colour;
using engine::SceneObject;

// The pitch from one row to the next; the drawn row is 12 shorter, which leaves the gap.
constexpr float kRowHeight = 120;

// The label is plain text with no language key attached. Adding the button to the canvas's list
// goes with the lookups by name in AddSocialAndAds, so names have to be distinct.
engine::Button* AddNamedButton(MenuScene& scene, SceneObject& parent, const char* name, engine::Rect rect,
                               engine::Color color, const char* label, float fontSize = 36) {
  ui::ButtonParts parts = ui::AddButton(parent, name, rect, color, label, fontSize);
  scene.canvas.buttons.push_back(parts.button);
  return parts.button;
}

// A row of a friend who plays: 0 picture, 1 online dot, 2 a spacer, 3 name, 4 level, 5 and 6 the
// challenge and invite buttons.
void BuildPlayerRow(SceneObject& row, ManagerSoundMenu& sound) {
  // The count includes the hidden "Template" and this row itself: the first row sees 2 and starts
  // at y 150, the third sees 4 and starts at 390.
  const float y = 150 + kRowHeight * static_cast<float>(row.parent()->ChildCount() - 2);
  auto& back = row.AddComponent<engine::Image>();
  back.rect = {60, y, 1080, kRowHeight - 12};
  back.color = colour::kCardLight;
  back.cornerRadius = 20;
  ui::AddImage(row, "Foto", {16, 10, 88, 88}, colour::kAvatar, 44);
  // Starts out red and overlaps the lower right corner of the picture.
  ui::AddImage(row, "Online", {84, 74, 26, 26}, {0.80f, 0.25f, 0.20f, 1.0f}, 13);
  // Holds index 2 so that the name stays child 3 and the level child 4.
  ui::AddGroup(row, "Spacer");
  ui::AddText(row, "Nome", {140, 10, 420, 88}, "", 42, colour::kCream, true, engine::Text::Align::Left);
  SceneObject& level = ui::AddImage(row, "Level", {940, 14, 80, 80}, colour::kGold, 40);
  ui::AddText(level, "Text", {0, 0, 80, 80}, "1", 40, colour::kCard, true);
  // Lives on the row itself and is added before the buttons, whose handlers capture it by
  // reference. Row, component and buttons share one lifetime.
  auto& click = row.AddComponent<ClickButton>();
  // The order here fixes the child indexes, 5 for the challenge and 6 for the invite. Each key
  // serves as caption, language key and the end of the button's name; its first letter chooses
  // colour and action, so a further key starting with C would be taken for a challenge.
  const std::pair<const char*, engine::Rect> buttons[] = {{"Challenge", {580, 20, 170, 68}},
                                                          {"Invite", {760, 20, 160, 68}}};
  for (const auto& [key, rect] : buttons) {
    ui::ButtonParts parts = ui::AddButton(row, std::string("Button") + key, rect,
                                          key[0] == 'C' ? colour::kGreen : colour::kBrown, key, 32);
    parts.object->Child(0)->AddComponent<LocalizedText>().key = key;
    AddClickSound(sound, *parts.button);
    if (key[0] == 'C')
      parts.button->AddListener([&click] { click.ChallengeToPlay(); });
    else
      parts.button->AddListener([&click] { click.InviteToInstall(); });
  }
}

// Rows are added under "PanelParentPlayers", which AddSocialAndAds finds by that name. The
// inactive "Template" must stay, since BuildPlayerRow counts it when placing a row.
SceneObject& AddFriendsPanel(MenuScene& scene, SceneObject& canvas) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelFriends", {360, 120, 1200, 840});
  SceneObject& card = *panel.Child(0);
  ui::AddText(card, "Title", {40, 30, 1120, 80}, "Friends who play", 54, colour::kGold, true);
  SceneObject& list = ui::AddGroup(card, "PanelParentPlayers");
  ui::AddGroup(list, "Template").SetActive(false);
  AddNamedButton(scene, card, "ButtonLogoutFriends", {60, 720, 360, 90}, colour::kBrown, "Log out");
  AddNamedButton(scene, card, "ButtonFriendsClose", {780, 720, 360, 90}, colour::kGreen, "Close");
  return panel;
}

// The advertiser, title and seconds start empty. ManagerAds receives the whole panel through
// `videoPanel`, so the children's names and places are what it has to go by.
SceneObject& AddVideoPanel(MenuScene& scene, SceneObject& canvas) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelVideo", {360, 160, 1200, 760});
  SceneObject& card = *panel.Child(0);
  SceneObject& screen = ui::AddImage(card, "Screen", {60, 60, 1080, 460}, {0.09f, 0.16f, 0.10f, 1.0f}, 24);
  ui::AddText(screen, "Advertiser", {0, 120, 1080, 80}, "", 60, colour::kGold, true);
  ui::AddText(screen, "Title", {0, 230, 1080, 70}, "", 44, colour::kCream);
  SceneObject& barBack = ui::AddImage(card, "Bar", {60, 560, 1080, 30}, colour::kPill, 15);
  auto* bar =
      ui::AddImage(barBack, "Progress", {0, 0, 1080, 30}, colour::kGold, 15).GetComponent<engine::Image>();
  // The bar has its full width of 1080 from the start; its progress is the filled fraction, so 0
  // shows it empty and 0.5 would show 540.
  bar->filled = true;
  bar->fillAmount = 0;
  ui::AddText(card, "Seconds", {60, 620, 300, 90}, "", 48, colour::kMuted, true, engine::Text::Align::Left);
  AddNamedButton(scene, card, "ButtonSkipVideo", {840, 630, 300, 90}, colour::kBrown, "Skip");
  return panel;
}

}  // namespace

// Needs the canvas, the managers and the no-login, logged-off and no-network panels to be in the
// scene already, as well as the buttons looked up below that are not created here.
void AddSocialAndAds(SceneObject& root, MenuScene& scene) {
  SceneObject& canvas = *scene.canvas.canvasObject;
  ManagerMenu& menu = *scene.managerMenu;

  QueryManager* query = nullptr;
  // An existing client is reused so that the hooks below go to the one the scene already has. A
  // "QueryObject" without the component counts as none, and a new child is added.
  if (SceneObject* holder = root.FindDescendant("QueryObject")) query = holder->GetComponent<QueryManager>();
  if (query == nullptr) query = &root.AddChild("QueryObject").AddComponent<QueryManager>();

  SceneObject* fbHolder = root.FindDescendant("FBManager");  // the rank lists' holder, when there is one
  SceneObject& fbObject = fbHolder != nullptr ? *fbHolder : root.AddChild("FBManager");
  auto& fb = fbObject.AddComponent<FBManager>();
  // Shares the object with FBManager; AddSharesAndInvites relies on this when it asks that object
  // for its CanvasManager.
  auto& screens = fbObject.AddComponent<CanvasManager>();
  fb.canvasManager = &screens;

  SceneObject& friends = AddFriendsPanel(scene, canvas);
  SceneObject& video = AddVideoPanel(scene, canvas);
  SceneObject& profile = *menu.panelProfile;
  engine::Button* login =
      AddNamedButton(scene, profile, "ButtonLoginProfile", {60, 620, 280, 80}, colour::kGreen, "Log in");
  // Has the same rect as the login button, so the two must not be shown together; the lists given
  // to CanvasManager below keep them apart.
  engine::Button* logout =
      AddNamedButton(scene, profile, "ButtonLogoutProfile", {60, 620, 280, 80}, colour::kBrown, "Log out");
  SceneObject& noFBCard = *scene.canvas.panelNoFBToPlay->Child(0);
  engine::Button* loginToPlay =
      AddNamedButton(scene, noFBCard, "ButtonLoginFriends", {250, 250, 300, 80}, colour::kBrown, "Log in");
  screens.LoginButtons = {&login->object(), &loginToPlay->object()};
  screens.LogoutButtons = {&logout->object()};
  // Searched from the card, child 0 of the modal panel.
  screens.panelParentPlayers = friends.Child(0)->FindDescendant("PanelParentPlayers");
  screens.playerRow = {"PlayerRow",
                       [&sound = *scene.managerSoundMenu](SceneObject& row) { BuildPlayerRow(row, sound); }};
  screens.PerfilPlayer = &profile;
  // Comes after both button lists are filled, so that the logged-out state reaches the buttons in
  // them.
  screens.SetLogged(false);

  auto& ads = root.AddChild("ManagerAds").AddComponent<ManagerAds>();
  ads.mainMenu = true;
  ads.managerMenu = &menu;
  ads.videoPanel = &video;
  ads.offerButton = &scene.canvas.Named("ButtonVideo")->object();

  auto& firebase = root.AddChild("FirebaseManager").AddComponent<FirebaseManager>();
  // QueryManager reaches the cloud through these hooks and needs no knowledge of FirebaseManager.
  query->hooks.cloudSetUp = [&firebase] { firebase.StartFirebase(); };
  query->hooks.notifyChallenge = [&firebase](const std::string& id) { firebase.ConvidarAmigoWithNotif(id); };

  SceneObject& appleObject = root.AddChild("LoginApple");
  auto& apple = appleObject.AddComponent<LoginApple>();
  apple.btnOn =
      &AddNamedButton(scene, profile, "ButtonAppleSignIn", {60, 720, 280, 80}, colour::kCream, "Apple")
           ->object();

  // The back end's answers as the screens take them: each element followed by its separator.
  auto joined = [](const std::vector<std::string>& items, char separator) {
    // The separator also follows the last element: "3" and "5" joined with '-' give "3-5-", and an
    // empty list gives an empty text.
    std::string text;
    for (const std::string& item : items) text += item + separator;
    return text;
  };
  query->hooks.putLevels = [&screens, joined](const std::vector<std::string>& levels) {
    screens.putLevels(joined(levels, '-'));
  };
  query->hooks.putOnlines = [&screens, joined](const std::vector<std::string>& states) {
    screens.putOnlines(joined(states, '_'));
  };
  // Asks for the login state at each call instead of keeping a copy that a later login or logout
  // would make stale.
  query->hooks.socialLoggedIn = [&fb] { return FBManager::GetLogState(fb.engine()); };
  // A handler that is already set stays in place, which matters when the client was in the scene
  // before.
  if (!query->hooks.updateInfoMainMenu)
    query->hooks.updateInfoMainMenu = [&menu] { menu.UpdateInfoMainMenu(); };
  // After the profile the back end fills, the social account's name and picture over it.
  query->hooks.updateInfoPlayer = [&screens, before = query->hooks.updateInfoPlayer](bool social) {
    // `before` is a copy of the earlier handler, taken before this assignment replaces it. It may
    // be empty, hence the test, and it runs first because its nickname and picture would otherwise
    // cover the social account's.
    if (before) before(social);
    screens.UpdateInfoPlayer();
  };

  auto on = [&scene](const char* name, std::function<void()> handler) {
    scene.canvas.Named(name)->AddListener(std::move(handler));
  };
  on("ButtonLoginProfile", [&fb] { fb.LoginClickStart(); });
  // Leaves the panel before logging in, and takes LoginToPlay where the profile's button takes
  // LoginClickStart.
  on("ButtonLoginFriends", [&fb, noFB = scene.canvas.panelNoFBToPlay] {
    noFB->SetActive(false);
    fb.LoginToPlay();
  });
  for (const char* name : {"ButtonLogoutProfile", "ButtonLogoutFriends"}) {
    // Both logout buttons close the friends panel too, since it is meant for a logged-in player;
    // hiding it from the profile, where it is not open, changes nothing.
    on(name, [&fb, &friends] {
      friends.SetActive(false);
      fb.LogoutClick();
    });
  }
  on("ButtonFriendsClose", [&friends] { friends.SetActive(false); });
  // The account signed in on another device: this one signs out of it and says why.
  query->hooks.anotherLogged = [&fb, &friends, panel = scene.canvas.panelLoggedOff,
                                language = scene.managerMenuLanguage] {
    // The texts are rewritten before the panel appears, so it opens in the current language;
    // without a language manager it keeps the texts it has.
    friends.SetActive(false);
    fb.LogoutClick();
    if (language != nullptr) language->RewriteTexts(panel);
    panel->SetActive(true);
  };
  on("ButtonLoggedOffOk", [panel = scene.canvas.panelLoggedOff] { panel->SetActive(false); });
  // The player's record in the cloud follows the language.
  for (std::string_view language : ManagerMenuLanguage::kLanguages) {
    // Added beside whatever handlers the language button already has. The player's id is read from
    // the preferences at the press, so an id stored after the scene was built is the one used.
    on(("Button" + std::string(language)).c_str(), [&firebase] {
      firebase.SetLanguageDB(std::to_string(firebase.engine().preferences().GetInt(keys::kIdPlayer)));
    });
  }
  on("ButtonSkipVideo", [&ads] { ads.SkipVideo(); });
  on("ButtonAppleSignIn", [&apple] { apple.SignInWithApple(); });
  // The profile shows the social account's name and picture over the nickname's.
  for (const char* name : {"ButtonProfile", "ButtonProfilePia", "ButtonProfileSeca", "ButtonProfileNuvi"})
    on(name, [&screens] { screens.UpdateInfoPlayer(); });
  // The login state at the press decides which panel opens: the friends, or the one that offers to
  // log in.
  on("ButtonFriends", [&fb, &friends, noFB = scene.canvas.panelNoFBToPlay] {
    (FBManager::GetLogState(fb.engine()) ? &friends : noFB)->SetActive(true);
  });
  // The check comes before the video; when it fails, the player gets the no-network panel instead
  // of a press without effect.
  on("ButtonVideo", [&ads, noNetwork = scene.canvas.panelNoNetwork] {
    if (ads.Verify100MoedasMenu())
      ads.PlayAdsMenu();
    else
      noNetwork->SetActive(true);
  });
  // Published for the code that builds on this one; AddSharesAndInvites dereferences `fbManager`
  // and `friendsPanel`.
  scene.fbManager = &fb;
  scene.managerAds = &ads;
  scene.friendsPanel = &friends;
}

}  // namespace tabuleiro::scene
