/*
 * Builds the whole menu interface as a tree of widgets under one "Canvas" object. The Builder
 * helpers create the widgets, attach a LocalizedText where a text comes from a language key, and
 * collect the buttons so that other code can find them by name and add the actions; almost no
 * behaviour is set here. The Add... functions each make one part and return the objects that must
 * stay reachable. BuildMenuCanvas calls them in order and finally hands those objects to the menu,
 * language, sound and tutorial components, which have to exist beforehand.
 */
#include "app/scene/MenuCanvas.h"

#include <string_view>
#include <utility>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/ScreenLayout.h"
#include "ingame/ManagerLanguageTutorial.h"
#include "menu/LocalizedText.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "menu/ManagerSoundMenu.h"
#include "menu/RecentMatches.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Text;
namespace colour = ui::colour;

constexpr Rect kMenuCard{160, 170, 1600, 720};
constexpr engine::Color kBackground{0.15f, 0.09f, 0.05f, 1.0f};
constexpr engine::Color kHeader{0.11f, 0.07f, 0.04f, 1.0f};
// These two become ManagerMenuLanguage's buttonActive and buttonDisabled. The language buttons are
// also created in kNotSelected, so a change here affects both their first look and their later
// one.
constexpr engine::Color kSelected{0.27f, 0.58f, 0.32f, 1.0f};
constexpr engine::Color kNotSelected{0.33f, 0.21f, 0.12f, 1.0f};

// The builder keeps every button it makes, so the glue can wire them by name.
struct Builder {
  // A reference to the list inside the MenuCanvas being built, so a Builder must not be used after
  // that canvas is gone.
  std::vector<engine::Button*>& buttons;

  // Attaches the key to an existing text object and returns the same object, so that calls can be
  // chained. Texts made this way start out empty, and only the key, part, prefix and suffix are
  // stored here.
  SceneObject& Localize(SceneObject& text, std::string key, int part = -1, std::string prefix = {},
                        std::string suffix = {}) {
    auto& localized = text.AddComponent<LocalizedText>();
    localized.key = std::move(key);
    localized.part = part;
    localized.prefix = std::move(prefix);
    localized.suffix = std::move(suffix);
    return text;
  }

  // Has no parameter for the part, prefix or suffix; a caller that needs one sets it on the
  // LocalizedText of the returned object, as the two-line cards do.
  SceneObject& KeyText(SceneObject& parent, std::string name, Rect rect, std::string key, float size,
                       engine::Color color, bool bold = false, Text::Align align = Text::Align::Center) {
    return Localize(ui::AddText(parent, std::move(name), rect, "", size, color, bold, align), std::move(key));
  }

  // Buttons have to be made through this helper, or through Card, to be recorded. One made
  // directly with ui::AddButton would be drawn but MenuCanvas::Named would not find it.
  ui::ButtonParts Button(SceneObject& parent, std::string name, Rect rect, engine::Color color,
                         std::string_view label, float size = 40) {
    ui::ButtonParts parts = ui::AddButton(parent, std::move(name), rect, color, label, size);
    buttons.push_back(parts.button);
    return parts;
  }

  ui::ButtonParts KeyButton(SceneObject& parent, std::string name, Rect rect, engine::Color color,
                            std::string key, float size = 40, int part = -1, std::string prefix = {},
                            std::string suffix = {}) {
    ui::ButtonParts parts = Button(parent, std::move(name), rect, color, "", size);
    // Child 0 of a button made by ui::AddButton is its label. It is created blank and gets its
    // wording from the key.
    Localize(*parts.object->Child(0), std::move(key), part, std::move(prefix), std::move(suffix));
    return parts;
  }

  // A big card that is a button, with rounded corners rather than a pill.
  ui::ButtonParts Card(SceneObject& parent, std::string name, Rect rect, engine::Color color) {
    // The image and the button component hold their own copies of the rectangle and colour, so
    // both have to be given the same values. Unlike Button, this adds no label: child 0 is
    // whatever the caller adds first.
    SceneObject& object = ui::AddImage(parent, std::move(name), rect, color, 40);
    auto& button = object.AddComponent<engine::Button>();
    button.rect = rect;
    button.color = color;
    buttons.push_back(&button);
    return {&object, &button};
  }

  // A big choice: a card with its label, written by `key` when there is one.
  ui::ButtonParts Option(SceneObject& parent, std::string name, Rect rect, engine::Color color,
                         std::string_view label, float size, std::string key = {}, std::string prefix = {}) {
    ui::ButtonParts parts = Card(parent, std::move(name), rect, color);
    SceneObject& text = ui::AddText(*parts.object, "Label", {0, 0, rect.width, rect.height}, label, size,
                                    colour::kCream, true);
    // The prefix counts only together with a key. "OnePlayer" with the prefix "1 " shows the
    // translated text after "1 "; without a key `label` stays as it is.
    if (!key.empty()) Localize(text, std::move(key), -1, std::move(prefix));
    return parts;
  }

  // A tab: a button whose opacity shows whether it is selected.
  ui::ButtonParts Tab(SceneObject& parent, std::string name, Rect rect, std::string_view label,
                      std::string key = {}, std::string suffix = {}) {
    // A key takes precedence over `label`, and the suffix is used only with a key. The friends tab
    // passes an empty label, the key "Friend" and the suffix "s".
    ui::ButtonParts parts = key.empty() ? Button(parent, std::move(name), rect, colour::kBrown, label, 40)
                                        : KeyButton(parent, std::move(name), rect, colour::kBrown,
                                                    std::move(key), 40, -1, {}, std::move(suffix));
    // The group gives the tab an opacity of its own, separate from the button's colour; blocksTaps
    // is turned off because the group is there for its looks.
    auto& group = parts.object->AddComponent<engine::CanvasGroup>();
    group.blocksTaps = false;
    return parts;
  }

  // A modal message: title, text and an OK button.
  SceneObject& Message(SceneObject& canvas, std::string name, std::string titleKey, std::string textKey,
                       std::string okName) {
    // The modal panel's child 0 is the card, and the rectangles below are laid out within its 800
    // x 480. `okName` should be unique on the canvas, since the button is later looked up by that
    // name.
    SceneObject& panel = ui::AddModalPanel(canvas, std::move(name), {560, 300, 800, 480});
    SceneObject& card = *panel.Child(0);
    KeyText(card, "Title", {40, 36, 720, 70}, std::move(titleKey), 52, colour::kGold, true);
    KeyText(card, "Text", {60, 120, 680, 200}, std::move(textKey), 34, colour::kCream);
    KeyButton(card, std::move(okName), {250, 350, 300, 90}, colour::kGreen, "Ok");
    return panel;
  }

  // The card is named after its number, which comes from the ManagerMenu constants, so the two
  // must agree. It starts hidden, and so does everything inside it.
  SceneObject& MenuCard(SceneObject& menus, int number) {
    SceneObject& card = ui::AddImage(menus, "Menu" + std::to_string(number), kMenuCard, colour::kCard, 40);
    card.SetActive(false);
    return card;
  }

  // `shown` is the state inside the menu. A sub-panel created as shown still appears only once its
  // menu card is active.
  SceneObject& SubPanel(SceneObject& menu, int number, bool shown) {
    SceneObject& sub = ui::AddGroup(menu, "Sub" + std::to_string(number));
    sub.SetActive(shown);
    return sub;
  }
};

// Little pictures drawn with circles and bars on the main cards.
void AddPitsIcon(SceneObject& card, float x, float y) {
  // The pits are 64 wide at steps of 80. The first seed is centred at (113, 33), in the middle of
  // the top row's second pit, and the second at (31, 113), in the bottom row's first pit.
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 3; ++k)
      ui::AddImage(card, "Pit", {x + 80.0f * k, y + 80.0f * row, 64, 64}, colour::kPill, 32);
  ui::AddImage(card, "Seed", {x + 104, y + 24, 18, 18}, colour::kSeed, 9);
  ui::AddImage(card, "Seed", {x + 22, y + 104, 18, 18}, colour::kSeed, 9);
}

void AddPodiumIcon(SceneObject& card, float x, float y) {
  // The three steps share one base line at y + 150: 60 + 90, 0 + 150 and 90 + 60. Change a step's
  // top and height together.
  ui::AddImage(card, "Step", {x, y + 60, 70, 90}, colour::kPill, 8);
  ui::AddImage(card, "Step", {x + 80, y, 70, 150}, colour::kGold, 8);
  ui::AddImage(card, "Step", {x + 160, y + 90, 70, 60}, colour::kPill, 8);
}

void AddNetworkIcon(SceneObject& card, float x, float y) {
  // The link runs from x + 80 to x + 160 and overlaps both circles by 10, so no gap shows at their
  // round edges. Its middle, y + 75, is also theirs.
  ui::AddImage(card, "Player", {x, y + 30, 90, 90}, colour::kPill, 45);
  ui::AddImage(card, "Link", {x + 80, y + 68, 80, 14}, colour::kGold, 7);
  ui::AddImage(card, "Player", {x + 150, y + 30, 90, 90}, colour::kPill, 45);
}

// The big cards and title go in Group0 and the lower buttons in Group1, so each set can be shown
// or hidden as a whole. The counters hang directly under the panel and do not depend on either
// group.
SceneObject& AddMainPanel(Builder& b, SceneObject& canvas) {
  SceneObject& main = ui::AddGroup(canvas, "PanelMainMenu");
  main.AddComponent<engine::Animator>();
  SceneObject& group0 = ui::AddGroup(main, "Group0");
  // The title goes away with the big cards while a menu is open.
  ui::AddText(group0, "Logo", {80, 30, 900, 120}, "Tabuleiro", 110, colour::kGold, true, Text::Align::Left);
  ui::AddText(group0, "Subtitulo", {86, 150, 900, 60}, "Pia  \xC2\xB7  Seca  \xC2\xB7  Nuvi", 40,
              colour::kMuted, false, Text::Align::Left);
  // What differs between the big cards. With `twoLines` the key's text is split over two lines by
  // part; `icon` draws the picture at a position inside the card.
  struct BigCard {
    const char* name;
    const char* key;
    bool twoLines;
    void (*icon)(SceneObject&, float, float);
  };
  const BigCard cards[] = {{"ButtonPlayOnline", "PlayOnline", true, AddNetworkIcon},
                           {"ButtonPlayOffline", "PlayOffline", true, AddPitsIcon},
                           {"ButtonRank", "Rank", false, AddPodiumIcon}};
  // Three cards 420 wide at steps of 480 end at 270 + 960 + 420 = 1650, which leaves the same 270
  // on the right of the 1920-wide canvas.
  float x = 270;
  for (const BigCard& big : cards) {
    SceneObject& card = *b.Card(group0, big.name, {x, 250, 420, 540}, colour::kCard).object;
    ui::AddImage(card, "Face", {20, 20, 380, 250}, colour::kCardLight, 30);
    big.icon(card, 90, 60);
    if (big.twoLines) {
      // Both lines share one key and differ by their part, 0 for the upper line and 1 for the
      // lower, so a translation has to supply both parts.
      b.KeyText(card, "Line0", {0, 310, 420, 90}, big.key, 74, colour::kCream, true)
          .GetComponent<LocalizedText>()
          ->part = 0;
      b.KeyText(card, "Line1", {0, 400, 420, 70}, big.key, 50, colour::kGold)
          .GetComponent<LocalizedText>()
          ->part = 1;
    } else {
      b.KeyText(card, "Line0", {0, 340, 420, 100}, big.key, 74, colour::kCream, true);
    }
    x += 480;
  }
  SceneObject& group1 = ui::AddGroup(main, "Group1");
  b.KeyButton(group1, "ButtonProfile", {360, 940, 360, 100}, colour::kBrown, "Profile");
  b.KeyButton(group1, "ButtonStore", {780, 940, 360, 100}, colour::kBrown, "Store");
  b.KeyButton(group1, "ButtonSettings", {1200, 940, 360, 100}, colour::kBrown, "Settings");

  // The counters and the video offer.
  b.Button(main, "ButtonVideo", {1130, 40, 220, 72}, colour::kGreen, "+100", 38);
  SceneObject& coins = ui::AddImage(main, "Moeda", {1380, 40, 230, 72}, colour::kPill, 36);
  ui::AddImage(coins, "Icon", {14, 14, 44, 44}, colour::kGold, 22);
  ui::AddText(coins, "Text", {70, 0, 140, 72}, "0", 40, colour::kCream, true);
  SceneObject& seeds = ui::AddImage(main, "Sementes", {1640, 40, 230, 72}, colour::kPill, 36);
  ui::AddImage(seeds, "Icon", {18, 18, 36, 36}, colour::kSeed, 18);
  ui::AddText(seeds, "Text", {70, 0, 140, 72}, "0", 40, colour::kCream, true);
  return main;
}

// The header objects that ManagerMenu changes while the menu runs; BuildMenuCanvas passes them on.
struct Header {
  SceneObject* panel = nullptr;
  SceneObject* back = nullptr;
  SceneObject* title = nullptr;
  SceneObject* coins = nullptr;
};

// The bar is 166 high, so it ends just above the menu cards, which begin at y = 170. Both the bar
// and its back button start hidden, so showing the bar does not by itself bring up the back
// button.
Header AddHeader(Builder& b, SceneObject& canvas) {
  Header header;
  header.panel = &ui::AddImage(canvas, "PanelCabecalho", {0, 0, 1920, 166}, kHeader);
  header.back = b.Button(*header.panel, "ButtonBack", {40, 43, 110, 80}, colour::kBrown, "<", 52).object;
  header.back->SetActive(false);
  header.title = &ui::AddText(*header.panel, "Titulo", {300, 33, 1100, 100}, "", 66, colour::kGold, true);
  SceneObject& coins = ui::AddImage(*header.panel, "MoedaCabecalho", {1430, 47, 230, 72}, colour::kPill, 36);
  ui::AddImage(coins, "Icon", {14, 14, 44, 44}, colour::kGold, 22);
  header.coins = &ui::AddText(coins, "Text", {70, 0, 140, 72}, "0", 40, colour::kCream, true);
  b.Button(*header.panel, "ButtonCloseMenu", {1770, 43, 110, 80}, colour::kBrown, "X", 44);
  header.panel->SetActive(false);
  return header;
}

// A title across a menu card.
void MenuTitle(Builder& b, SceneObject& parent, std::string key) {
  // The width 1600 is that of kMenuCard, which centres the title; it has to follow if the card
  // changes size.
  b.KeyText(parent, "Title", {0, 40, 1600, 80}, std::move(key), 58, colour::kGold, true);
}

// The repeat bar and the parts of it that ManagerMenu fills in or switches.
struct Offline {
  SceneObject* bottom = nullptr;
  SceneObject* roles = nullptr;
  SceneObject* numPlayer = nullptr;
  SceneObject* dificulty = nullptr;
  SceneObject* playOne = nullptr;
  SceneObject* playTwo = nullptr;
};

// The four sub-panels are the steps of starting an offline match: variant, opponent, level and the
// versus screen. Only the first starts out shown. The repeat bar belongs to the menu card rather
// than to a step, so its visibility is independent of theirs.
Offline AddOfflineMenu(Builder& b, SceneObject& menus) {
  SceneObject& menu = b.MenuCard(menus, ManagerMenu::kMenuOffline);
  SceneObject& variant = b.SubPanel(menu, 0, true);
  MenuTitle(b, variant, "GameMode");
  // Three options 400 wide, 50 apart, with 150 left at either side of the 1600-wide card. "Seca"
  // is written through a key, while the other two names are fixed text.
  b.Option(variant, "ButtonPia", {150, 170, 400, 300}, colour::kCardLight, "Pia", 80);
  b.Option(variant, "ButtonSeca", {600, 170, 400, 300}, colour::kCardLight, "", 80, "Seca");
  b.Option(variant, "ButtonNuvi", {1050, 170, 400, 300}, colour::kCardLight, "Nuvi", 80);
  b.Button(variant, "ButtonTutorials", {1260, 36, 300, 76}, colour::kGreen, "Tutorial", 36);

  SceneObject& players = b.SubPanel(menu, 1, false);
  MenuTitle(b, players, "ChooseOpponent");
  b.Option(players, "ButtonOnePlayer", {220, 170, 520, 300}, colour::kCardLight, "", 64, "OnePlayer", "1 ");
  b.Option(players, "ButtonTwoPlayer", {860, 170, 520, 300}, colour::kCardLight, "", 64, "TwoPlayer", "2 ");

  SceneObject& level = b.SubPanel(menu, 2, false);
  MenuTitle(b, level, "GameDifficulty");
  b.Option(level, "ButtonBeginner", {150, 190, 400, 240}, colour::kGreen, "", 52, "LevelBeginner");
  b.Option(level, "ButtonAmateur", {600, 190, 400, 240}, colour::kBrown, "", 52, "LevelAmateur");
  b.Option(level, "ButtonSemiPro", {1050, 190, 400, 240}, colour::kRed, "", 52, "LevelSemiPro");

  SceneObject& versus = b.SubPanel(menu, 3, false);
  ui::AddPlayerCard(versus, "Player1", {160, 70, 460, 320});
  ui::AddText(versus, "Vs", {620, 170, 360, 120}, "VS", 96, colour::kGold, true);
  ui::AddPlayerCard(versus, "Player2", {980, 70, 460, 320});
  ui::AddText(versus, "Percent", {200, 420, 1200, 60}, "0 %", 44, colour::kCream, true);
  SceneObject& barBack = ui::AddImage(versus, "ProgressBack", {200, 490, 1200, 36}, colour::kPill, 18);
  auto* bar =
      ui::AddImage(barBack, "Progress", {0, 0, 1200, 36}, colour::kGold, 18).GetComponent<engine::Image>();
  // The bar shows progress through its fill, not its width, so it keeps the full 1200 and starts
  // at 0 to match the "0 %" above it.
  bar->filled = true;
  bar->fillAmount = 0;

  // The bar that repeats the last offline choice.
  Offline offline;
  offline.bottom = &ui::AddImage(menu, "BottomOffline", {100, 580, 1400, 110}, colour::kPill, 55);
  offline.roles = &ui::AddText(*offline.bottom, "Roles", {40, 0, 300, 110}, "", 48, colour::kGold, true);
  offline.numPlayer = &ui::AddText(*offline.bottom, "NumPlayer", {340, 0, 360, 110}, "", 40, colour::kCream);
  offline.dificulty = &ui::AddText(*offline.bottom, "Dificulty", {700, 0, 360, 110}, "", 40, colour::kCream);
  // This button and the next share one rectangle, so they are alternatives and one has to be
  // hidden while the other is offered. Mind the pairing: playOne holds "ButtonQuickTwoPlayers" and
  // playTwo holds "ButtonQuickComputer". Both show part 0 of "PlayOffline", the upper line of the
  // big card.
  offline.playOne = b.KeyButton(*offline.bottom, "ButtonQuickTwoPlayers", {1110, 16, 260, 78}, colour::kGreen,
                                "PlayOffline", 40, 0)
                        .object;
  offline.playTwo = b.KeyButton(*offline.bottom, "ButtonQuickComputer", {1110, 16, 260, 78}, colour::kGreen,
                                "PlayOffline", 40, 0)
                        .object;
  // Hidden at first because its three texts are still empty and there may be no earlier choice to
  // repeat.
  offline.bottom->SetActive(false);
  return offline;
}

// The three groups of the rank screen, kept apart because ManagerMenu receives each in its own
// field.
struct Rank {
  SceneObject* main = nullptr;
  SceneObject* bottom = nullptr;
  SceneObject* top = nullptr;
};

// The upper tabs stand for the variant and the lower ones for the list, top players or friends.
// That makes three pages of two lists each, all with the same rectangle, so one list at a time is
// meant to be visible.
Rank AddRankMenu(Builder& b, SceneObject& menus) {
  SceneObject& menu = b.MenuCard(menus, ManagerMenu::kMenuRank);
  Rank rank;
  rank.top = &ui::AddGroup(menu, "TopRank");
  b.Tab(*rank.top, "ButtonRankPia", {350, 40, 280, 84}, "Pia");
  b.Tab(*rank.top, "ButtonRankSeca", {660, 40, 280, 84}, "", "Seca");
  b.Tab(*rank.top, "ButtonRankNuvi", {970, 40, 280, 84}, "Nuvi");
  rank.bottom = &ui::AddGroup(menu, "BottomRank");
  b.Tab(*rank.bottom, "ButtonRankTop", {420, 150, 370, 74}, "", "TopPlayers");
  b.Tab(*rank.bottom, "ButtonRankFriends", {810, 150, 370, 74}, "", "Friend", "s");
  rank.main = &ui::AddGroup(menu, "MainRank");
  for (int p = 0; p < 3; ++p) {
    // The names "Page0" to "Page2", "List0", "List1" and the notice's "Text" are looked up when
    // rank results arrive. Renaming one here would leave the results without a place to go or the
    // notice standing.
    SceneObject& page = ui::AddGroup(*rank.main, "Page" + std::to_string(p));
    SceneObject& top = ui::AddImage(page, "List0", {200, 260, 1200, 400}, colour::kPill, 30);
    b.KeyText(top, "Text", {60, 60, 1080, 280}, "InternetText", 40, colour::kMuted);
    SceneObject& friends = ui::AddImage(page, "List1", {200, 260, 1200, 400}, colour::kPill, 30);
    b.KeyText(friends, "Text", {60, 60, 1080, 280}, "ConnectFacebook", 40, colour::kMuted);
  }
  return rank;
}

// One variant's record: a column each for wins, draws and losses, with the online figures at y =
// 480 and the offline ones at 570.
void AddStatistics(Builder& b, SceneObject& profile, int variant) {
  SceneObject& stats = ui::AddGroup(profile, "Stats" + std::to_string(variant));
  const std::pair<const char*, float> columns[] = {{"Wins", 760}, {"Draws", 1000}, {"Losses", 1240}};
  const std::pair<const char*, const char*> parts[] = {
      {"Vitoria", "VitoriaOff"}, {"Empate", "EmpateOff"}, {"Derrota", "DerrotaOff"}};
  // The two arrays run in parallel, so column c has to mean the same result in both. Column 0 puts
  // the heading "Wins" over "Vitoria" (online) and "VitoriaOff" (offline), centred in the same 220
  // pixels.
  for (int c = 0; c < 3; ++c) {
    const float x = columns[c].second;
    b.KeyText(stats, columns[c].first, {x, 420, 220, 50}, columns[c].first, 34, colour::kMuted);
    ui::AddText(stats, parts[c].first, {x, 480, 220, 70}, "0", 52, colour::kCream, true);
    ui::AddText(stats, parts[c].second, {x, 570, 220, 70}, "0", 52, colour::kCream, true);
  }
  b.KeyText(stats, "OnlineRecord", {420, 480, 330, 70}, "OnlineRecord", 38, colour::kGold, false,
            Text::Align::Left);
  b.KeyText(stats, "OfflineRecord", {420, 570, 330, 70}, "OfflineRecord", 38, colour::kGold, false,
            Text::Align::Left);
}

SceneObject& AddProfileMenu(Builder& b, SceneObject& menus) {
  SceneObject& profile = b.MenuCard(menus, ManagerMenu::kMenuProfile);
  ui::AddImage(profile, "Foto", {90, 60, 220, 220}, colour::kAvatar, 110);
  ui::AddText(profile, "Nome", {30, 300, 340, 64}, "", 46, colour::kCream, true);
  b.KeyButton(profile, "ButtonChangeName", {60, 400, 280, 80}, colour::kBrown, "ChangeName", 34);
  b.KeyButton(profile, "ButtonFriends", {60, 510, 280, 80}, colour::kBrown, "Friend", 34, -1, "", "s");
  SceneObject& tabs = ui::AddGroup(profile, "Tabs");
  b.Tab(tabs, "ButtonProfilePia", {440, 40, 300, 80}, "Pia");
  b.Tab(tabs, "ButtonProfileSeca", {760, 40, 300, 80}, "", "Seca");
  b.Tab(tabs, "ButtonProfileNuvi", {1080, 40, 300, 80}, "Nuvi");
  ui::AddText(profile, "Modalidade", {420, 140, 1000, 70}, "", 54, colour::kGold, true);
  SceneObject& level = ui::AddImage(profile, "Level", {440, 240, 120, 120}, colour::kGold, 60);
  ui::AddText(level, "Text", {0, 0, 120, 120}, "0", 60, colour::kCard, true);
  SceneObject& barBack = ui::AddImage(profile, "BarraFundo", {600, 268, 780, 34}, colour::kPill, 17);
  auto* bar =
      ui::AddImage(barBack, "BarraPontos", {0, 0, 780, 34}, colour::kGold, 17).GetComponent<engine::Image>();
  // Empty until points are known; the fill shows the amount and the width stays at 780.
  bar->filled = true;
  bar->fillAmount = 0;
  ui::AddText(profile, "Pontos", {600, 310, 780, 48}, "", 34, colour::kMuted);
  // The three blocks, "Stats0" to "Stats2", lie in the same place and are all created active, so
  // picking the one to show is left to the menu.
  for (int m = 0; m < 3; ++m) AddStatistics(b, profile, m);
  SceneObject& recent = ui::AddText(profile, "LastMatches", {420, 650, 1140, 50}, "", 30, colour::kMuted,
                                    false, Text::Align::Left);
  // The component writes into the Text of its own object. Its language link is not available here
  // and is set by BuildMenuCanvas.
  recent.AddComponent<RecentMatches>().list = recent.GetComponent<Text>();
  return profile;
}

// Three cards 460 wide at steps of 500 from x = 70 end at 1530, so the margin is 70 on both sides.
SceneObject& AddTutorialMenu(Builder& b, SceneObject& menus) {
  SceneObject& menu = b.MenuCard(menus, ManagerMenu::kMenuTutorial);
  const std::tuple<const char*, const char*, const char*> variants[] = {
      {"Pia", "TutorialPiaText", "ButtonLearnPia"},
      {"Seca", "TutorialSecaText", "ButtonLearnSeca"},
      {"Nuvi", "TutorialNuviText", "ButtonLearnNuvi"}};
  float x = 70;
  for (const auto& [name, textKey, button] : variants) {
    SceneObject& card =
        ui::AddImage(menu, std::string("Tutorial") + name, {x, 60, 460, 600}, colour::kCardLight, 30);
    SceneObject& title = ui::AddText(card, "Title", {0, 30, 460, 80}, name, 60, colour::kGold, true);
    // Only this name is translated; the title made above with the fixed text gets a key in
    // addition. The comparison goes through string_view because comparing the char pointers would
    // compare addresses.
    if (std::string_view(name) == "Seca") b.Localize(title, "Seca");
    b.KeyText(card, "Text", {30, 130, 400, 300}, textKey, 36, colour::kCream);
    b.KeyButton(card, button, {80, 470, 300, 90}, colour::kGreen, "Learn", 40);
    x += 500;
  }
  return menu;
}

// Menu 8: the pages that introduce a tutorial, over the tutorial menu.
void AddTutorialIntro(Builder& b, SceneObject& menus, ManagerLanguageTutorial& intro) {
  SceneObject& menu = b.MenuCard(menus, ManagerMenu::kMenuInfoTutorial);
  SceneObject& pages = ui::AddGroup(menu, "InfoPages");
  // The order matters: "Upper" becomes child 0 of the pages and "Lower" child 1, and the play
  // button below is added to child 1.
  for (const auto& [name, y] : {std::pair{"Upper", 50.0f}, std::pair{"Lower", 300.0f}}) {
    SceneObject& half = ui::AddGroup(pages, name);
    ui::AddText(half, "Text", {90, y, 880, 230}, "", 42, colour::kCream, false, Text::Align::Left);
    ui::AddImage(half, "Picture", {1040, y, 460, 230}, colour::kCardLight, 24);
  }
  SceneObject& play = ui::AddGroup(*pages.Child(1), "PlayGroup");
  // The label is left blank here, as are the page texts, because they depend on which tutorial is
  // being introduced.
  b.Button(play, "ButtonTutorialPlayLower", {620, 590, 360, 100}, colour::kGreen, "", 44);
  play.SetActive(false);
  SceneObject& closing = ui::AddGroup(menu, "InfoClosing");
  ui::AddText(closing, "Text", {150, 130, 1300, 280}, "", 46, colour::kCream);
  b.Button(closing, "ButtonTutorialPlay", {620, 440, 360, 110}, colour::kGreen, "", 48);
  closing.SetActive(false);
  // The names run against the order of creation: panelTwo is the group with the two halves and
  // panelOne the closing page with its single text. The pages start visible and the closing page
  // hidden.
  intro.panelTwo = &pages;
  intro.panelOne = &closing;
  intro.buttonPrevious =
      b.Button(menu, "ButtonTutorialPrevious", {60, 600, 180, 90}, colour::kBrown, "<", 52).button;
  intro.buttonNext =
      b.Button(menu, "ButtonTutorialNext", {1360, 600, 180, 90}, colour::kBrown, ">", 52).button;
  b.Button(menu, "ButtonTutorialInfoClose", {1490, 24, 86, 86}, colour::kBrown, "X", 40);
}

// Returns the menu card and gives the language entry back through `languageEntry`, since
// ManagerMenuLanguage needs a pointer to both.
SceneObject& AddSettingsMenu(Builder& b, SceneObject& menus, SceneObject*& languageEntry) {
  SceneObject& menu = b.MenuCard(menus, ManagerMenu::kMenuSettings);
  SceneObject& language =
      *b.KeyButton(menu, "ButtonLanguage", {200, 40, 1200, 110}, colour::kBrown, "Language", 44).object;
  languageEntry = &language;
  // The entry's label on the left, the chosen language and the hint on the right.
  auto* label = language.Child(0)->GetComponent<Text>();
  label->align = Text::Align::Left;
  label->rect = {50, 0, 500, 110};
  ui::AddText(language, "Value", {620, 8, 530, 60}, "", 42, colour::kGold, true, Text::Align::Right);
  b.KeyText(language, "PressToChange", {620, 62, 530, 40}, "PressToChange", 28, colour::kMuted, false,
            Text::Align::Right);

  // Object name, label key, names of the ON and OFF images, and the y of the entry. Another switch
  // needs a new row here and free space above the speed entry at y = 430.
  const std::tuple<const char*, const char*, const char*, const char*, float> switches[] = {
      {"ButtonMusic", "Music", "MusicOn", "MusicOff", 170},
      {"ButtonFx", "SoundEffects", "FxOn", "FxOff", 300}};
  for (const auto& [name, key, on, off, y] : switches) {
    SceneObject& entry = *b.KeyButton(menu, name, {200, y, 1200, 110}, colour::kBrown, key, 44).object;
    auto* text = entry.Child(0)->GetComponent<Text>();
    text->align = Text::Align::Left;
    text->rect = {50, 0, 700, 110};
    // The ON and OFF images cover the same rectangle, so exactly one should be active. The OFF
    // image is hidden below, which makes the switch start as ON until the stored setting is
    // applied.
    SceneObject& onImage = ui::AddImage(entry, on, {1000, 20, 160, 70}, colour::kGreen, 35);
    ui::AddText(onImage, "Text", {0, 0, 160, 70}, "ON", 36, colour::kCream, true);
    SceneObject& offImage = ui::AddImage(entry, off, {1000, 20, 160, 70}, colour::kPill, 35);
    ui::AddText(offImage, "Text", {0, 0, 160, 70}, "OFF", 36, colour::kMuted, true);
    offImage.SetActive(false);
  }
  // The animation speed: its value names the setting (the scene glue sets the key).
  SceneObject& speed =
      *b.KeyButton(menu, "ButtonSpeed", {200, 430, 1200, 110}, colour::kBrown, "AnimationSpeed", 44).object;
  auto* speedLabel = speed.Child(0)->GetComponent<Text>();
  speedLabel->align = Text::Align::Left;
  speedLabel->rect = {50, 0, 700, 110};
  b.KeyText(speed, "Value", {700, 0, 450, 110}, "SpeedNormal", 42, colour::kGold, true, Text::Align::Right);
  b.KeyButton(menu, "ButtonCredits", {200, 560, 1060, 110}, colour::kBrown, "Credits", 44);
  b.Button(menu, "ButtonInfo", {1290, 560, 110, 110}, colour::kBrown, "i", 52);

  // The first value is the sub-panel number, so these become "Sub3" and "Sub6"; the numbers are
  // not consecutive and must not be replaced by a loop counter.
  const std::tuple<int, const char*, const char*, const char*> notes[] = {
      {3, "Credits", "CreditsText", "ButtonCreditsOk"}, {6, "", "infoFacebook", "ButtonInfoOk"}};
  for (const auto& [number, titleKey, textKey, okName] : notes) {
    SceneObject& sub = b.SubPanel(menu, number, false);
    SceneObject& card = ui::AddImage(sub, "Card", {250, 40, 1100, 640}, colour::kCardLight, 36);
    // An empty key means no heading, as for the second note; the test looks at the first character
    // of the string.
    if (*titleKey) b.KeyText(card, "Title", {40, 30, 1020, 80}, titleKey, 54, colour::kGold, true);
    b.KeyText(card, "Text", {70, 130, 960, 340}, textKey, 38, colour::kCream);
    b.KeyButton(card, okName, {400, 510, 300, 90}, colour::kGreen, "Ok");
  }
  return menu;
}

SceneObject& AddLanguagePanel(Builder& b, SceneObject& canvas, ManagerMenuLanguage& language) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelLanguage", {460, 220, 1000, 640});
  SceneObject& card = *panel.Child(0);
  b.KeyText(card, "Title", {40, 36, 920, 80}, "Language", 56, colour::kGold, true);
  // The position in this array is the index into languageButtons, so the order has to match the
  // one ManagerMenuLanguage uses. The labels are fixed texts: each language is written in its own
  // words whatever the current language is.
  const std::pair<const char*, const char*> buttons[] = {{"ButtonEnglish", "English"},
                                                         {"ButtonPortugues", "Português"},
                                                         {"ButtonFrancais", "Français"},
                                                         {"ButtonKriolu", "Kriolu"}};
  for (int i = 0; i < 4; ++i) {
    // A grid of two columns: button 3 is column 1, row 1, at x = 100 + 420 = 520 and y = 170 + 150
    // = 320.
    const Rect rect{100.0f + 420.0f * static_cast<float>(i % 2), 170.0f + 150.0f * static_cast<float>(i / 2),
                    380, 120};
    ui::ButtonParts parts = b.Button(card, buttons[i].first, rect, kNotSelected, buttons[i].second, 46);
    // The button's Image is kept, not the button, because the selection is shown through its
    // colour.
    language.languageButtons[static_cast<std::size_t>(i)] = parts.object->GetComponent<engine::Image>();
  }
  b.KeyButton(card, "ButtonLanguageOk", {350, 500, 300, 90}, colour::kGreen, "Ok");
  return panel;
}

// The input field comes back through `field`, as both MenuCanvas and ManagerMenuLanguage keep a
// pointer to it.
SceneObject& AddNickNamePanel(Builder& b, SceneObject& canvas, engine::InputField*& field) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelNickName", {560, 280, 800, 480});
  SceneObject& card = *panel.Child(0);
  b.KeyText(card, "Title", {40, 36, 720, 70}, "NickNameText", 52, colour::kGold, true);
  SceneObject& input = ui::AddImage(card, "NickNameField", {100, 160, 600, 100}, colour::kPill, 20);
  field = &input.AddComponent<engine::InputField>();
  // Repeats the rectangle of the image it sits on; move the two together, or the field no longer
  // matches its drawn box.
  field->rect = {100, 160, 600, 100};
  field->characterLimit = 20;
  b.KeyButton(card, "ButtonValidateName", {250, 340, 300, 90}, colour::kGreen, "ValidateName");
  return panel;
}

// The offer of a new version: the store button and a close button.
SceneObject& AddUpdatePanel(Builder& b, SceneObject& canvas) {
  // The two button names are the ones the back-end wiring looks up, one to go to the store and one
  // to dismiss the offer.
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelUpdate", {560, 300, 800, 480});
  SceneObject& card = *panel.Child(0);
  b.KeyText(card, "Title", {40, 36, 720, 70}, "UpdateTitle", 52, colour::kGold, true);
  b.KeyText(card, "Text", {60, 120, 680, 200}, "UpdateText", 34, colour::kCream);
  b.KeyButton(card, "ButtonUpdate", {250, 350, 300, 90}, colour::kGreen, "UpdateButton");
  b.Button(card, "ButtonUpdateClose", {700, 20, 80, 80}, colour::kBrown, "X", 40);
  return panel;
}

// The news post: its picture is a button that opens the post's link.
SceneObject& AddNewPostPanel(Builder& b, SceneObject& canvas) {
  SceneObject& panel = ui::AddModalPanel(canvas, "PanelNewPost", {360, 140, 1200, 800});
  SceneObject& card = *panel.Child(0);
  // The outer object carries the button and the inner "Picture" the image that the news post
  // fills. They are the same size, so the picture covers the button's own face.
  SceneObject& picture = *b.Card(card, "ButtonNewPost", {40, 40, 1120, 720}, colour::kCardLight).object;
  ui::AddImage(picture, "Picture", {0, 0, 1120, 720}, {1, 1, 1, 1}, 24);
  b.Button(card, "ButtonNewPostClose", {1100, 10, 90, 90}, colour::kBrown, "X", 40);
  return panel;
}

}  // namespace

// Searches in order of creation and returns the first match, or null when there is none, so
// callers have to check. If two buttons shared a name, the later one could not be reached this
// way.
engine::Button* MenuCanvas::Named(const std::string& name) const {
  for (engine::Button* button : buttons)
    if (button->object().name() == name) return button;
  return nullptr;
}

// The component references in `components` must already be valid, because they are filled in here.
// The returned MenuCanvas holds plain pointers to objects owned by the scene under `root`, so it
// is usable only while that canvas exists.
MenuCanvas BuildMenuCanvas(SceneObject& root, const MenuComponents& components) {
  ManagerMenu& menu = components.menu;
  ManagerMenuLanguage& language = components.language;
  MenuCanvas built;
  SceneObject& canvas = root.AddChild("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<ScreenLayout>();  // centred on a taller screen
  built.canvasObject = &canvas;
  Builder b{built.buttons};

  // An opaque background the size of the canvas, so it has to come before the other widgets among
  // the children; the loading cover is added after them for the opposite reason.
  ui::AddImage(canvas, "Fundo", {0, 0, 1920, 1080}, kBackground);

  SceneObject& main = AddMainPanel(b, canvas);
  SceneObject& menus = ui::AddGroup(canvas, "PanelMenus");
  const Offline offline = AddOfflineMenu(b, menus);
  const Rank rank = AddRankMenu(b, menus);
  SceneObject& profile = AddProfileMenu(b, menus);
  // Completes the link left open by AddProfileMenu. The object "LastMatches" must exist under the
  // profile, while a missing RecentMatches component is tolerated.
  if (auto* recent = profile.FindDescendant("LastMatches")->GetComponent<RecentMatches>())
    recent->language = &language;
  SceneObject& tutorial = AddTutorialMenu(b, menus);
  // Filled in by AddSettingsMenu on the next line and read again at the end, so the settings have
  // to be built before the language component is wired.
  SceneObject* languageEntry = nullptr;
  SceneObject& settings = AddSettingsMenu(b, menus, languageEntry);
  AddTutorialIntro(b, menus, components.tutorialIntro);
  components.tutorialIntro.managerMenu = &menu;
  components.tutorialIntro.managerMenuLanguage = &language;
  const Header header = AddHeader(b, canvas);

  built.panelLanguage = &AddLanguagePanel(b, canvas, language);
  built.panelNoNetwork = &b.Message(canvas, "PanelNoNetwork", "Offline", "InternetText", "ButtonNoNetworkOk");
  built.panelNoFBToPlay =
      &b.Message(canvas, "PanelNoFBToPlay", "Offline", "ConnectFacebookPlay", "ButtonNoFBPlayOk");
  built.panelNoFBRanking =
      &b.Message(canvas, "PanelNoFBRanking", "Offline", "ConnectFacebook", "ButtonNoFBRankingOk");
  built.panelNickName = &AddNickNamePanel(b, canvas, built.nickNameField);
  built.panelUpdate = &AddUpdatePanel(b, canvas);
  built.panelNewPost = &AddNewPostPanel(b, canvas);
  built.panelLoginRefused = &b.Message(canvas, "PanelLoginRefused", "LoginRefusedTitle", "LoginRefusedText",
                                       "ButtonLoginRefusedOk");
  built.panelLoggedOff =
      &b.Message(canvas, "PanelLoggedOff", "LoggedOffTitle", "LoggedOffText", "ButtonLoggedOffOk");
  SceneObject& loading =
      ui::AddImage(canvas, "PanelLoading", {0, 0, 1920, 1080}, {0.08f, 0.05f, 0.03f, 0.94f});
  loading.AddComponent<engine::CanvasGroup>();
  b.KeyText(loading, "Text", {0, 500, 1920, 80}, "Loading", 56, colour::kCream, true);
  loading.SetActive(false);

  // From here on nothing is created; the widgets are handed to the components that drive them. A
  // new field in one of those components needs its assignment here, or it keeps its initial value.
  menu.panelCabecalho = header.panel;
  menu.objButtonBackCabecalho = header.back;
  menu.txtInfoPanelAtual = header.title;
  menu.MoedaCabecalhoText = header.coins;
  menu.panelMainMenu = &main;
  menu.panelMenus = &menus;
  menu.panelMainRank = rank.main;
  menu.panelBottomRank = rank.bottom;
  menu.panelTopRank = rank.top;
  menu.panelProfile = &profile;
  menu.panelNickName = built.panelNickName;
  menu.panelLoading = &loading;
  // These six fields are lists, given one entry each because there is a single repeat bar. Entries
  // at the same index belong to the same bar.
  menu.panelBottomOffline = {offline.bottom};
  menu.textRoles = {offline.roles};
  menu.textNumPlayer = {offline.numPlayer};
  menu.textDificulty = {offline.dificulty};
  menu.buttonPlayOne = {offline.playOne};
  menu.buttonPlayTwo = {offline.playTwo};
  menu.managerMenuLanguage = &language;

  // The language component gets the panels whose texts it has to reach, hidden ones included,
  // along with the two colours and the entry that shows the chosen language.
  language.panelMainMenu = &main;
  language.panelSettings = &settings;
  language.panelMenus = &menus;
  language.panelTutorial = &tutorial;
  language.panelLanguage = built.panelLanguage;
  language.panelNoNetwork = built.panelNoNetwork;
  language.panelNickName = built.panelNickName;
  language.panelNoFBRanking = built.panelNoFBRanking;
  language.panelNoFBToPlay = built.panelNoFBToPlay;
  language.panelUpdate = built.panelUpdate;
  language.placeHolder = built.nickNameField;
  language.buttonActive = kSelected;
  language.buttonDisabled = kNotSelected;
  language.settingsLanguageButton = languageEntry;

  components.sound.panelSettigs = &settings;
  return built;
}

}  // namespace tabuleiro::scene
