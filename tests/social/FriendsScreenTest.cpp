// The friends who play: which graph answers are taken, and their rows' levels and online dots.
#include <gtest/gtest.h>

#include "platform/engine/Widgets.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::tests {
namespace {

using json = nlohmann::json;

// Builds one entry in the shape CheckedFriends expects, with the picture's address nested under
// picture.data.url. The id also ends that address, so each friend gets a picture of its own.
json Friend(const std::string& id, const std::string& name) {
  return {{"id", id},
          {"name", name},
          {"picture", {{"data", {{"url", "http://127.0.0.1/social/picture/" + id}}}}}};
}

TEST(CheckedFriendsTest, OnlyAListOfSoundEntriesIsTaken) {
  const json sound = {{"data", {Friend("100002", "Bea Lopes"), Friend("100003", "Cid")}}};
  std::string why;
  ASSERT_TRUE(CheckedFriends(sound, 10, why));
  EXPECT_EQ(CheckedFriends(sound, 10, why)->size(), 2u);
  // Only the address goes; the picture and its data object stay, so the refusal is for the missing
  // url and not for a missing parent.
  json noUrl = Friend("1", "x");
  noUrl["picture"]["data"].erase("url");
  const std::vector<std::pair<const char*, json>> refused = {
      {"no data", json::object()},
      {"data not a list", {{"data", "x"}}},
      {"an id that is not plain", {{"data", {Friend("1_2", "x")}}}},
      {"an id that is a number", {{"data", {{{"id", 1}, {"name", "x"}}}}}},
      {"no name", {{"data", {{{"id", "1"}, {"picture", Friend("1", "x")["picture"]}}}}}},
      {"no picture address", {{"data", {noUrl}}}},
      {"more friends than the limit", sound},
  };
  for (const auto& [what, answer] : refused) {
    // The last row reuses the sound list, so it must fail on its size alone: two friends against a
    // limit of 1. The other rows keep the limit at 10, which leaves their single fault as the
    // cause.
    EXPECT_FALSE(CheckedFriends(answer, what == std::string("more friends than the limit") ? 1 : 10, why))
        << what;
    EXPECT_FALSE(why.empty()) << what;
  }
}

TEST(PictureQueryTest, ItemsFollowTheIdAndAMarkOnlyWhenThereAreAny) {
  EXPECT_EQ(FBManager::GetPictureQuery("100001", 192, 192, "", false),
            "/100001/picture?g&width=192&height=192");
  // Items left out as nullopt or an empty type add nothing, and a true last argument adds
  // redirect=false. The next call has no item at all, so the "?g" mark is gone too.
  EXPECT_EQ(FBManager::GetPictureQuery("7", 128, std::nullopt, "square", true),
            "/7/picture?g&width=128&type=square&redirect=false");
  EXPECT_EQ(FBManager::GetPictureQuery("7", std::nullopt, std::nullopt, "", false), "/7/picture");
}

class FriendsScreenTest : public EngineHarness {
 protected:
  void SetUp() override {
    LoadScene("Menu", [this](engine::Engine&, engine::SceneObject& root) {
      engine::SceneObject& holder = root.AddChild("FBManager");
      screens = &holder.AddComponent<CanvasManager>();
      screens->panelParentPlayers = &root.AddChild("List");
      screens->panelParentPlayers->AddChild("Template").SetActive(false);
      // The order of these children matters: Text and Dot read them by index, with Online at 1,
      // Nome at 3 and Level at 4. The Spacer keeps the later ones in place.
      screens->playerRow = {"Row", [](engine::SceneObject& row) {
                              row.AddChild("Foto").AddComponent<engine::Image>();
                              row.AddChild("Online").AddComponent<engine::Image>();
                              row.AddChild("Spacer");
                              row.AddChild("Nome").AddComponent<engine::Text>();
                              row.AddChild("Level").AddComponent<engine::Text>();
                            }};
    });
    screens->UsePlayersForChallenge(json::array({Friend("100002", "Bea Lopes"), Friend("100004", "Dani")}));
    Frames(1);
  }
  std::string Text(std::size_t row, std::size_t child) {
    return screens->FriendRows().at(row)->Child(child)->GetComponent<engine::Text>()->text;
  }
  engine::Color Dot(std::size_t row) {
    return screens->FriendRows().at(row)->Child(1)->GetComponent<engine::Image>()->color;
  }
  CanvasManager* screens = nullptr;
};

TEST_F(FriendsScreenTest, RowsTakeTheNamesLevelsAndOnlineDotsInListOrder) {
  ASSERT_EQ(screens->FriendRows().size(), 2u);
  EXPECT_EQ(screens->FriendRows()[0]->name(), "100002");
  EXPECT_EQ(Text(0, 3), "Bea Lopes");
  // Each id is followed by a dash, the last one included, in the order of the rows.
  EXPECT_EQ(screens->idfbplayers, "100002-100004-");
  // Values are matched to rows by position: 3 goes to 100002 and 7 to 100004. The online string
  // works the same way but is split at underscores, where 0 turns a dot red and 5 turns it green.
  screens->putLevels("3-7-");
  EXPECT_EQ(Text(0, 4), "3");
  EXPECT_EQ(Text(1, 4), "7");
  screens->putOnlines("0_5_");
  EXPECT_GT(Dot(0).r, Dot(0).g);  // red: offline
  EXPECT_GT(Dot(1).g, Dot(1).r);  // green: online
  // A logout clears the list, the template excepted.
  screens->SetLogged(false);
  Frames(1);
  EXPECT_TRUE(screens->FriendRows().empty());
  EXPECT_EQ(screens->panelParentPlayers->ChildCount(), 1u);
}

}  // namespace
}  // namespace tabuleiro::tests
