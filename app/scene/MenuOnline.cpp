/*
 * Builds the menu's online-play card and connects it to the objects that act on its buttons. The
 * card holds numbered sub-panels that all start hidden. Button listeners pass the player's choices
 * to the menu manager, which in turn reaches the relay connection through two callbacks set here,
 * one to start a random search and one to stop it. A second step, run once the social screens
 * exist, finds the opponent's card again through the connection and hands it to them.
 */
#include "app/scene/MenuOnline.h"

#include <string>

#include "app/scene/CanvasWidgets.h"
#include "core/PreferenceKeys.h"
#include "menu/LocalizedText.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "online/BotCountdown.h"
#include "online/ConnectionUI.h"
#include "online/RelayAddress.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/CanvasManager.h"

namespace tabuleiro::scene {
namespace {

using engine::Rect;
using engine::SceneObject;
namespace colour = ui::colour;

constexpr Rect kMenuCard{160, 170, 1600, 720};
// In the waiting panel's coordinates, the mirror image of the player's own card: 890 + 460 = 1350
// leaves 250 of the 1600 width on the right, the same as the player card's left margin.
constexpr Rect kOpponentRect{890, 170, 460, 300};
// This name and the cover's are used both to create the objects and to find them again in
// LinkOpponentCard.
constexpr const char* kOpponentCard = "Player2";
constexpr const char* kOpponentCover = "PicAdversCover";

SceneObject& Title(SceneObject& parent, const char* key) {
  return Localized(ui::AddText(parent, "Title", {0, 40, 1600, 90}, "", 60, colour::kGold, true), key);
}

// The number becomes part of the object's name, as in "Sub4". Numbers need not be consecutive:
// this card goes from 4 to 7.
SceneObject& SubPanel(SceneObject& menu, int number, bool shown) {
  SceneObject& sub = ui::AddGroup(menu, "Sub" + std::to_string(number));
  sub.SetActive(shown);
  return sub;
}

}  // namespace

// The scene's managers and canvas must already be set, and the canvas must contain "PanelMenus",
// because these pointers are dereferenced unchecked. Listeners and callbacks keep references to
// the engine, menu, language manager and connection, so those must outlive every call made through
// them.
online::ConnectionUI& AddOnlineMenu(engine::Engine& engine, SceneObject& root, MenuScene& scene) {
  ManagerMenu& menu = *scene.managerMenu;
  std::vector<engine::Button*>& buttons = scene.canvas.buttons;
  auto button = [&buttons](SceneObject& parent, std::string name, Rect rect, engine::Color color,
                           std::string_view label, const char* key = nullptr) {
    ui::ButtonParts parts = ui::AddButton(parent, std::move(name), rect, color, label, 52);
    // A key localises the button's first child, its label, so callers that pass a key leave the
    // label text empty.
    if (key) Localized(*parts.object->Child(0), key);
    buttons.push_back(parts.button);
    return parts.button;
  };
  SceneObject* menus = scene.canvas.canvasObject->FindDescendant("PanelMenus");
  SceneObject& card =
      ui::AddImage(*menus, "Menu" + std::to_string(ManagerMenu::kMenuOnline), kMenuCard, colour::kCard, 40);
  card.SetActive(false);

  SceneObject& variant = SubPanel(card, 0, false);
  Title(variant, "GameMode");
  const char* variantNames[] = {"ButtonOnlinePia", "ButtonOnlineSeca", "ButtonOnlineNuvi"};
  const char* variantLabels[] = {"Pia", "", "Nuvi"};
  for (int v = 0; v < 3; ++v) {
    // The x positions are 150, 600 and 1050. The last button ends at 1450, leaving the same 150
    // margin on the right of the 1600-wide card.
    engine::Button* choose = button(variant, variantNames[v], {150.0f + 450 * v, 170, 400, 300},
                                    colour::kCardLight, variantLabels[v], v == 1 ? "Seca" : nullptr);
    choose->AddListener([&menu, v] {
      menu.ChooseRoles(v);
      menu.SaveBack("0-1");
    });
  }

  SceneObject& bet = SubPanel(card, 1, false);
  Title(bet, "CoinsToBet");
  for (std::size_t i = 0; i < kStakes.size(); ++i) {
    // Copied per iteration so that each listener captures its own stake by value.
    const int stake = kStakes[i];
    // Four stakes give x = 140, 480, 820 and 1160, and the last ends at 1460, so the row is
    // centred. A fifth would start at 1500 and run past the card's edge.
    button(bet, "ButtonBet" + std::to_string(stake), {140.0f + 340 * static_cast<float>(i), 200, 300, 240},
           colour::kGreen, std::to_string(stake))
        ->AddListener([&menu, stake] {
          menu.EscolherAposta(stake);
          menu.SaveBack("0-2");
        });
  }

  SceneObject& opponent = SubPanel(card, 2, false);
  Title(opponent, "ChooseOpponent");
  button(opponent, "ButtonVsFriend", {220, 200, 520, 260}, colour::kCardLight, "", "Friend")
      ->AddListener([&menu] { menu.ChooseVsFriend(); });
  button(opponent, "ButtonVsRandom", {860, 200, 520, 260}, colour::kCardLight, "", "Random")
      ->AddListener([&menu, &engine] {
        // Stored before the call because PlayAtalhoOnline takes no argument; the quick button
        // below calls it too, without writing this preference.
        engine.preferences().SetInt(keys::kOpponent, 1);
        menu.PlayAtalhoOnline();
      });

  // The friends' list belongs to the social screens.
  SubPanel(card, 3, false);

  SceneObject& waiting = SubPanel(card, 4, false);
  Localized(ui::AddText(waiting, "Looking", {0, 60, 1600, 80}, "", 56, colour::kGold, true),
            "LookingOpponent");
  SceneObject& player = ui::AddImage(waiting, "Player1", {250, 170, 460, 300}, colour::kCardLight, 30);
  SceneObject& picture = ui::AddImage(player, "Foto", {150, 30, 160, 160}, colour::kAvatar, 80);
  SceneObject& badge = ui::AddImage(picture, "Level", {112, 112, 56, 56}, colour::kGold, 28);
  ui::AddText(badge, "Text", {0, 0, 56, 56}, "1", 32, colour::kCard, true);
  ui::AddText(waiting, "Vs", {710, 260, 180, 120}, "VS", 80, colour::kGold, true);
  // The opponent's card, covered until the opponent is known.
  ui::AddPlayerCard(waiting, kOpponentCard, kOpponentRect);
  SceneObject& cover = ui::AddImage(waiting, kOpponentCover, kOpponentRect, colour::kCardLight, 30);
  ui::AddText(cover, "Text", {0, 0, kOpponentRect.width, kOpponentRect.height}, "?", 140, colour::kMuted,
              true);
  // Nobody yet: the countdown to a bot.
  SceneObject& countdownHolder = ui::AddGroup(waiting, "Countdown");
  auto& countdown = countdownHolder.AddComponent<online::BotCountdown>();
  countdown.text = ui::AddText(countdownHolder, "Text", {0, 482, 1600, 48}, "", 36, colour::kCream)
                       .GetComponent<engine::Text>();
  // Only the text is hidden. The holder carrying the countdown component keeps its own active
  // state.
  countdown.text->object().SetActive(false);
  countdown.lookup = [&language = *scene.managerMenuLanguage](std::string_view key) {
    return language.Text(key);
  };
  button(waiting, "ButtonCancelSearch", {650, 540, 300, 96}, colour::kBrown, "", "Cancel")
      ->AddListener([&menu] { menu.CancelWaiting(); });

  // Too few coins for the stake.
  SceneObject& noCoins = SubPanel(card, 7, false);
  Localized(ui::AddText(noCoins, "Text", {200, 560, 1200, 60}, "", 40, colour::kRed, true), "NoMoney");

  // The bar that repeats the last online choice.
  SceneObject& bottom = ui::AddImage(card, "BottomOnline", {100, 580, 1400, 110}, colour::kPill, 55);
  ui::AddText(bottom, "Roles", {40, 0, 300, 110}, "", 48, colour::kGold, true);
  ui::AddText(bottom, "Bet", {340, 0, 300, 110}, "", 40, colour::kCream);
  ui::AddText(bottom, "Opponent", {640, 0, 420, 110}, "", 40, colour::kCream);
  engine::Button* quick = button(bottom, "ButtonQuickOnline", {1110, 16, 260, 78}, colour::kGreen, "");
  auto& label = quick->object().Child(0)->AddComponent<LocalizedText>();
  label.key = "PlayOnline";
  label.part = 0;
  quick->AddListener([&menu] { menu.PlayAtalhoOnline(); });
  bottom.SetActive(false);
  menu.panelBottomOnline = {&bottom};

  auto& connection = root.AddChild("ConnectionUI").AddComponent<online::ConnectionUI>();
  const online::RelayAddress relay = online::RelayAddress::FromEnvironment();
  connection.Host = relay.host;
  connection.TcpPort = relay.port;
  // LinkOpponentCard reaches the waiting panel through this object's parent, so the player's card
  // must stay a direct child of that panel.
  connection.scroll = &player;
  countdown.connection = &connection;
  menu.startRandomSearch = [&connection] { connection.OnLoginButton(true); };
  // The next search starts with the opponent unknown again.
  menu.stopSearch = [&connection, &cover] {
    connection.StopWaiting();
    cover.SetActive(true);
  };
  return connection;
}

// Call after AddOnlineMenu, which sets the scroll object this search starts from.
void LinkOpponentCard(online::ConnectionUI& connection, CanvasManager& screens) {
  SceneObject* waiting = connection.scroll->parent();
  screens.panelInfoplayerTwo = waiting->FindDescendant(kOpponentCard);
  screens.picAdversCover = waiting->FindDescendant(kOpponentCover);
  connection.canvasObject = &screens.object();
}

}  // namespace tabuleiro::scene
