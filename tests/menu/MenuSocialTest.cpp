// The menu's social screens as the scene builds them: the waiting screen's opponent card and the
// rows of the friends lists.
#include <nlohmann/json.hpp>

#include "app/terminal/MatchView.h"
#include "app/terminal/TerminalFrontEnd.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerSoundMenu.h"
#include "platform/engine/Audio.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"
#include "tests/menu/MenuFixture.h"

namespace tabuleiro::tests {
namespace {

// The tests call the social screens directly with made-up data, so neither a login nor a network
// is needed to fill the cards and lists.
class MenuSocialTest : public MenuFixture {
 protected:
  // The screens' component sits on the same object as fbManager. Start() replaces menu, so this
  // may be called after it but not before.
  CanvasManager& Screens() const { return *menu.fbManager->object().GetComponent<CanvasManager>(); }
};

TEST_F(MenuSocialTest, TheOpponentsCardIsUncoveredWhenKnownAndCoveredAgainForTheNextSearch) {
  Start();
  // The waiting panel is looked up and not opened. For that reason the cover is checked with
  // activeSelf, which ignores whether the panels above it are shown.
  engine::SceneObject* waiting = menu.managerMenu->SubPanel(ManagerMenu::kMenuOnline, 4);
  ASSERT_NE(waiting, nullptr);
  engine::SceneObject& card = *waiting->FindDescendant("Player2");
  engine::SceneObject& cover = *waiting->FindDescendant("PicAdversCover");
  EXPECT_TRUE(cover.activeSelf());
  prefs.SetString(keys::kNameAdvers, "Rui");
  prefs.SetInt(keys::kLevelAdversario, 7);
  // The name and the level are taken from the preferences, which must be written first; the
  // picture is the argument.
  Screens().UpdateInfoAdversa("picture of Rui");
  EXPECT_FALSE(cover.activeSelf());
  EXPECT_EQ(card.FindDescendant("Nome")->GetComponent<engine::Text>()->text, "Rui");
  EXPECT_EQ(card.FindDescendant("Level")->GetComponentInChildren<engine::Text>()->text, "7");
  EXPECT_EQ(*card.FindDescendant("Foto")->GetComponent<engine::Image>()->picture, "picture of Rui");
  // Giving up the search has to cover the card again, or the next search would begin with the last
  // opponent in view.
  menu.managerMenu->CancelWaiting();
  EXPECT_TRUE(cover.activeSelf());
}

// These rows do not exist when the scene is built, so their buttons have to be given the touch
// sound as each row is made.
TEST_F(MenuSocialTest, TheButtonsOfRowsMadeAtRunTimeSoundAsTheOthersDo) {
  Start();
  const nlohmann::json entry = {
      {"id", "100004"}, {"name", "Dina"}, {"first_name", "Dina"}, {"last_name", "Fortes"}, {"picture", {}}};
  // The lists as the player sees them.
  Object("PanelFriends").SetActive(true);
  Object("PanelInvite").SetActive(true);
  Screens().UsePlayersForChallenge(nlohmann::json::array({entry}));
  Screens().UseFriendsForInvite(nlohmann::json::array({entry}));
  engine::SceneObject* player = Screens().FriendRows().at(0);
  engine::SceneObject* invite = Screens().InviteRows().at(0);
  engine::AudioSource& touch = *menu.managerSoundMenu->touch;
  for (engine::SceneObject* button :
       {player->FindDescendant("ButtonChallenge"), player->FindDescendant("ButtonInvite"),
        invite->FindDescendant("ButtonInviteToPlay")}) {
    // Without this stop, the sound of the previous button could still be playing and hide a silent
    // one.
    touch.Stop();
    engine->QueueClick(*button->GetComponent<engine::Button>());
    engine->Step(kFrame);
    EXPECT_TRUE(touch.isPlaying()) << button->name();
  }
}

TEST_F(MenuSocialTest, ALongInviteListScrollsToItsLastRowAndNoFurther) {
  Start();
  Object("PanelInvite").SetActive(true);
  nlohmann::json friends = nlohmann::json::array();
  // Twelve friends, with ids from 100010 to 100021, are more than the window can hold at once.
  for (int i = 0; i < 12; ++i) {
    const std::string id = std::to_string(100010 + i);
    friends.push_back({{"id", id}, {"first_name", "Friend"}, {"last_name", id}, {"picture", {}}});
  }
  Screens().UseFriendsForInvite(friends);
  engine->Step(kFrame);
  const std::vector<engine::SceneObject*> rows = Screens().InviteRows();
  // A row's button can be used when a pointer at its middle reaches it: the terminal's rule.
  auto usable = [&](engine::SceneObject* row) {
    const engine::Button* button = row->FindDescendant("ButtonInviteToPlay")->GetComponent<engine::Button>();
    // The view is read anew on each call because scrolling changes which buttons can be reached.
    // Buttons are compared by address, since the rows share one button name.
    for (const auto& item : app::terminal::MatchView::Read(*engine).buttons)
      if (item.button == button) return true;
    return false;
  };
  EXPECT_TRUE(usable(rows.front()));
  EXPECT_FALSE(usable(rows.back()));
  app::terminal::TerminalFrontEnd terminal(*engine);
  using Kind = app::terminal::KeyPress::Kind;
  // Far past the end: the last rows stay in the window.
  for (int press = 0; press < 20; ++press) terminal.HandleKey({Kind::Down});
  EXPECT_TRUE(usable(rows.back()));
  EXPECT_FALSE(usable(rows.front()));
  // The same holds at the top: surplus presses must leave the first row in reach.
  for (int press = 0; press < 20; ++press) terminal.HandleKey({Kind::Up});
  EXPECT_TRUE(usable(rows.front()));
}

}  // namespace
}  // namespace tabuleiro::tests
