#include "app/scene/GameCanvas.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/GameWorld.h"
#include "app/scene/ScreenLayout.h"
#include "app/scene/SeedSpots.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/MoveMarks.h"
#include "ingame/PanelAnimation.h"
#include "ingame/PanelLayout.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::scene {

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Text;
namespace colour = ui::colour;

// Where the board's pits land on the canvas once the camera has zoomed in (see GameWorld.h).
constexpr float kPitX0 = 476.2f;  // row 0 pit 0; row 1 pit 0 is at kPitX5
constexpr float kPitX5 = 1443.8f;
constexpr float kPitStep = 193.5f;
constexpr float kLabelWidth = 96;
constexpr float kLabelHeight = 58;
constexpr float kBottomLabelsY = 866;  // under the board's near edge (y 851)
constexpr float kTopLabelsY = 156;     // over its far edge (y 229)
constexpr float kPitY[2] = {678, 402};
constexpr float kPitRadiusOnCanvas = 76;
constexpr float kPixelsPerBoardUnit = kPitStep / kPitSpacing;

float PitCentreX(int row, int pit) {
  return row == 0 ? kPitX0 + kPitStep * pit : kPitX5 - kPitStep * pit;
}

engine::Widget& WidgetOf(SceneObject& object) {
  return *object.GetComponent<engine::Widget>();
}

// The slide of a question or result panel moves its card over the dimmer.
void AddSlide(SceneObject& panel, SceneObject& controls) {
  panel.AddComponent<engine::Animator>();
  auto& slide = panel.AddComponent<PanelAnimation>();
  slide.target = &WidgetOf(*panel.Child(0));
  slide.controls = &controls;
}

// A player's card: child 0 the picture with the level badge, child 1 the name, child 2 the store
// (its child 0 the count), child 3 what the badge counts, child 4 the turn-clock bar. `mirrored` puts the
// picture on the right, for the scoreboard at the far side of the board.
struct Card {
  SceneObject* card = nullptr;
  SceneObject* store = nullptr;
  engine::Image* clock = nullptr;
};

Card AddCard(SceneObject& parent, Rect rect, bool mirrored) {
  SceneObject& card = ui::AddImage(parent, "Info", rect, colour::kCard, 30);
  const float pictureX = mirrored ? rect.width - 100 : 12;
  SceneObject& picture = ui::AddImage(card, "Foto", {pictureX, 12, 88, 88}, colour::kAvatar, 44);
  SceneObject& badge = ui::AddImage(picture, "Level", {56, 56, 40, 40}, colour::kGold, 20);
  ui::AddText(badge, "Text", {0, 0, 40, 40}, "1", 24, colour::kCard, true);
  const float nameX = mirrored ? 168 : 114;
  ui::AddText(card, "Nome", {nameX, 16, 238, 48}, "", 34, colour::kCream, true,
              mirrored ? Text::Align::Center : Text::Align::Left);
  // The count has the room of two digits beside the seeds.
  const float storeX = mirrored ? 12 : rect.width - 164;
  SceneObject& store = ui::AddImage(card, "Placar", {storeX, 12, 152, 88}, colour::kPill, 24);
  ui::AddText(store, "Count", {50, 4, 96, 80}, "0", 56, colour::kGold, true);
  // Three seeds in a heap: what the number counts.
  for (const auto& [x, y] : {std::pair{14.0f, 40.0f}, std::pair{30.0f, 40.0f}, std::pair{22.0f, 27.0f}}) {
    ui::AddImage(store, "Semente", {x, y, 17, 17}, colour::kSeed, 8.5f);
  }
  // What the badge counts, under the name.
  ui::AddText(card, "NivelLegenda", {nameX, 62, 238, 34}, "", 24, colour::kMuted, false,
              mirrored ? Text::Align::Center : Text::Align::Left);
  // The turn clock runs along the card's foot, below the caption.
  SceneObject& clockBack = ui::AddImage(card, "Relogio", {nameX, 97, 238, 10}, colour::kPill, 5);
  SceneObject& clockFill = ui::AddImage(clockBack, "Barra", {0, 0, 238, 10}, colour::kGold, 5);
  auto* clock = clockFill.GetComponent<engine::Image>();
  clock->filled = true;
  clock->fillAmount = 0;
  clockBack.SetActive(false);  // the turn clock runs in online matches only
  return {&card, &store, clock};
}

// One player's scoreboard: 0 the strip behind it, 1 the turn marker, 2 the card, 3 "Campos" with
// the six pit labels.
struct Placar {
  SceneObject* root = nullptr;
  Card card;
  SceneObject* campos = nullptr;
};

Placar AddPlacar(SceneObject& canvas, int row) {
  const bool top = row == 1;
  Placar placar;
  placar.root = &ui::AddGroup(canvas, top ? "PlacarTop" : "PlacarBottom");
  const Rect strip = top ? Rect{0, 0, 1920, 228} : Rect{0, 852, 1920, 228};
  ui::AddImage(*placar.root, "Moldura", strip, colour::kStrip);
  const Rect cardRect = top ? Rect{1376, 22, 520, 112} : Rect{24, 946, 520, 112};
  SceneObject& vez = ui::AddImage(*placar.root, "Vez",
                                  {cardRect.x - 7, cardRect.y - 7, cardRect.width + 14, cardRect.height + 14},
                                  colour::kGold, 37);
  vez.SetActive(false);
  placar.card = AddCard(*placar.root, cardRect, top);
  placar.campos = &ui::AddGroup(*placar.root, "Campos");
  const float y = top ? kTopLabelsY : kBottomLabelsY;
  for (int k = 0; k < 6; ++k) {
    const Rect rect{PitCentreX(row, k) - kLabelWidth / 2, y, kLabelWidth, kLabelHeight};
    SceneObject& pill = ui::AddImage(*placar.campos, "Campo" + std::to_string(k), rect, colour::kPill, 29);
    ui::AddText(pill, "Text", {0, 0, kLabelWidth, kLabelHeight}, "4", 40, colour::kCream, true);
  }
  return placar;
}

ui::ButtonParts AddRoundButton(SceneObject& parent, std::string name, Rect rect, std::string_view glyph) {
  return ui::AddButton(parent, std::move(name), rect, colour::kCard, glyph, 44);
}

// A question: title, text and the answer buttons of `buttons` (name, colour) side by side, and the
// close control every question has.
struct Question {
  SceneObject* panel = nullptr;
  std::vector<engine::Button*> buttons;  // in the order given
  engine::Button* close = nullptr;
};

using Answers = std::initializer_list<std::pair<std::string_view, engine::Color>>;
constexpr Answers kYesNo = {{panel::kButtonYes, colour::kGreen}, {panel::kButtonNo, colour::kBrown}};

Question AddQuestion(SceneObject& canvas, SceneObject& controls, std::string name, Answers buttons) {
  constexpr Rect kCard{560, 290, 800, 500};
  constexpr float kButtonWidth = 290;
  constexpr float kGap = 60;
  Question question;
  question.panel = &ui::AddModalPanel(canvas, std::move(name), kCard);
  SceneObject& card = *question.panel->Child(0);
  ui::AddText(card, std::string(panel::kTitle), {40, 40, 720, 64}, "", 50, colour::kGold, true);
  ui::AddText(card, std::string(panel::kText), {60, 126, 680, 210}, "", 34, colour::kCream);
  const auto count = static_cast<float>(buttons.size());
  float x = (kCard.width - count * kButtonWidth - (count - 1) * kGap) / 2;
  for (const auto& [buttonName, color] : buttons) {
    question.buttons.push_back(
        ui::AddButton(card, std::string(buttonName), {x, 372, kButtonWidth, 96}, color, "").button);
    x += kButtonWidth + kGap;
  }
  question.close = ui::AddCloseButton(card, kCard.width).button;
  AddSlide(*question.panel, controls);
  return question;
}

// A result panel: the caption, the three blocks and the restart and exit buttons.
struct ResultPanel {
  SceneObject* panel = nullptr;
  engine::Button* restart = nullptr;
  engine::Button* exit = nullptr;
};

void AddPlayerBlock(SceneObject& blocks, std::string name, Rect rect) {
  SceneObject& block = ui::AddImage(blocks, std::move(name), rect, colour::kCardLight, 30);
  SceneObject& picture = ui::AddImage(block, "Foto", {130, 28, 140, 140}, colour::kAvatar, 70);
  SceneObject& badge = ui::AddImage(picture, "Level", {96, 96, 52, 52}, colour::kGold, 26);
  ui::AddText(badge, "Text", {0, 0, 52, 52}, "1", 30, colour::kCard, true);
  ui::AddText(block, "Nome", {20, 186, 360, 56}, "", 38, colour::kCream, true);
  ui::AddText(block, "Total", {20, 250, 360, 140}, "0", 120, colour::kGold, true);
}

ResultPanel AddResultPanel(SceneObject& canvas, SceneObject& controls, std::string name,
                           engine::Color captionColour) {
  constexpr Rect kCard{360, 130, 1200, 820};
  ResultPanel result;
  result.panel = &ui::AddModalPanel(canvas, std::move(name), kCard);
  SceneObject& card = *result.panel->Child(0);
  ui::AddText(card, std::string(panel::kCaption), {0, 36, 1200, 120}, "", 92, captionColour, true);
  SceneObject& blocks = ui::AddGroup(card, std::string(panel::kBlocks));
  AddPlayerBlock(blocks, "Bloco0", {60, 190, 400, 420});
  SceneObject& middle = ui::AddGroup(blocks, "Bloco1");
  ui::AddText(middle, "Modalidade", {500, 330, 200, 80}, "", 52, colour::kGold, true);
  ui::AddText(middle, "Contra", {500, 410, 200, 60}, "x", 44, colour::kMuted);
  AddPlayerBlock(blocks, "Bloco2", {740, 190, 400, 420});
  ui::AddText(card, std::string(panel::kHow), {40, 614, 1120, 48}, "", 28, colour::kMuted);
  result.restart =
      ui::AddButton(card, std::string(panel::kButtonRestart), {240, 670, 340, 104}, colour::kGreen, "")
          .button;
  result.exit =
      ui::AddButton(card, std::string(panel::kButtonExit), {620, 670, 340, 104}, colour::kBrown, "").button;
  AddSlide(*result.panel, controls);
  return result;
}

struct PauseMenu {
  SceneObject* panel = nullptr;
  SceneObject* list = nullptr;
  SceneObject* textLevel = nullptr;
  SceneObject* textPontos = nullptr;
  SceneObject* barPontos = nullptr;
  engine::Button* resume = nullptr;
  engine::Button* restart = nullptr;
  engine::Button* exit = nullptr;
};

PauseMenu AddPauseMenu(SceneObject& canvas) {
  PauseMenu menu;
  menu.panel = &ui::AddModalPanel(canvas, "PanelPauseMenu", {660, 190, 600, 700});
  SceneObject& card = *menu.panel->Child(0);
  ui::AddText(card, std::string(panel::kTitle), {40, 20, 520, 60}, "", 46, colour::kGold, true);
  // The player's level in this variant and the way to the next one, each with what it is.
  ui::AddText(card, "LevelLabel", {60, 100, 300, 60}, "", 32, colour::kCream, true, Text::Align::Right);
  SceneObject& level = ui::AddImage(card, "Level", {380, 90, 80, 80}, colour::kGold, 40);
  menu.textLevel = &ui::AddText(level, "Text", {0, 0, 80, 80}, "1", 46, colour::kCard, true);
  ui::AddText(card, "PointsLabel", {40, 180, 520, 36}, "", 26, colour::kMuted);
  SceneObject& barBack = ui::AddImage(card, "BarraFundo", {90, 222, 420, 22}, colour::kPill, 11);
  menu.barPontos = &ui::AddImage(barBack, "BarraPontos", {0, 0, 420, 22}, colour::kGold, 11);
  menu.textPontos = &ui::AddText(card, "Pontos", {90, 248, 420, 40}, "", 28, colour::kMuted);
  menu.list = &ui::AddImage(card, "MenuList", {80, 306, 440, 352}, {0, 0, 0, 0});
  auto& list = menu.list->AddComponent<engine::VerticalList>();
  list.rect = {80, 306, 440, 352};
  list.spacing = 32;
  menu.resume =
      ui::AddButton(*menu.list, std::string(panel::kButtonResume), {0, 0, 440, 96}, colour::kGreen, "")
          .button;
  menu.restart =
      ui::AddButton(*menu.list, std::string(panel::kButtonRestart), {0, 128, 440, 96}, colour::kBrown, "")
          .button;
  menu.exit =
      ui::AddButton(*menu.list, std::string(panel::kButtonExit), {0, 256, 440, 96}, colour::kRed, "").button;
  return menu;
}

// Every panel and control, made in drawing order (later on top).
struct Parts {
  Placar bottom, top;
  SceneObject* coba = nullptr;
  ui::ButtonParts pause, hint, undo, loop;
  Question won, lost, offer, refused, fogoFalso, confirmRestart, confirmExit;
  PauseMenu pauseMenu;
  ResultPanel win, lose, draw;
  SceneObject* loading = nullptr;
  MoveMarks* marks = nullptr;
};

// The marks that follow the moves: the "+N" of captures and the line that says why a touch played
// nothing, between the two rows.
MoveMarks& AddMoveMarks(SceneObject& canvas) {
  SceneObject& group = ui::AddGroup(canvas, "MoveMarks");
  auto& marks = group.AddComponent<MoveMarks>();
  marks.notice = &ui::AddImage(group, "Aviso", {510, 497, 900, 86}, colour::kCard, 43);
  marks.noticeText =
      ui::AddText(*marks.notice, "Text", {0, 0, 900, 86}, "", 38, colour::kCream, true).GetComponent<Text>();
  marks.notice->SetActive(false);
  for (int i = 0; i < 6; ++i) {
    SceneObject& gain =
        ui::AddText(group, "Ganho" + std::to_string(i), {0, 0, 160, 80}, "", 64, colour::kGold, true);
    gain.SetActive(false);
    marks.gains.push_back(gain.GetComponent<Text>());
  }
  for (int ring = 0; ring < 12; ++ring) {
    const float x = PitCentreX(ring / 6, ring % 6), y = kPitY[ring / 6];
    marks.pitRects[static_cast<std::size_t>(ring)] = {x - kPitRadiusOnCanvas, y - kPitRadiusOnCanvas,
                                                      2 * kPitRadiusOnCanvas, 2 * kPitRadiusOnCanvas};
  }
  // The "+N" rises to where the seeds go: the player's store at its end of the board (see
  // GameWorld.h), marked by a clear rectangle over it.
  for (int player = 0; player < 2; ++player) {
    const float x = 960 + (player == 0 ? 1 : -1) * kStoreX * kPixelsPerBoardUnit;
    const Rect rect{x - kStoreHalfWidth * kPixelsPerBoardUnit, 540 - kStoreHalfLength * kPixelsPerBoardUnit,
                    2 * kStoreHalfWidth * kPixelsPerBoardUnit, 2 * kStoreHalfLength * kPixelsPerBoardUnit};
    SceneObject& store =
        ui::AddImage(group, "Store" + std::to_string(player) + "OnBoard", rect, {0, 0, 0, 0});
    marks.stores[static_cast<std::size_t>(player)] = &WidgetOf(store);
  }
  return marks;
}

Parts AddParts(SceneObject& canvas) {
  Parts parts;
  parts.bottom = AddPlacar(canvas, 0);
  parts.top = AddPlacar(canvas, 1);

  // The match controls.
  SceneObject& coba = ui::AddGroup(canvas, "Coba");
  parts.coba = &coba;
  parts.pause = AddRoundButton(coba, "ButtonPause", {44, 420, 104, 104}, "II");
  parts.hint = AddRoundButton(coba, std::string(panel::kButtonHint), {44, 556, 104, 104}, "?");
  parts.undo = AddRoundButton(coba, "ButtonUndo", {44, 692, 104, 104}, "<");
  parts.loop = ui::AddButton(coba, "ButtonLoop", {1160, 958, 400, 96}, colour::kGold, "", 34);
  parts.loop.object->Child(0)->GetComponent<Text>()->color = colour::kCard;
  parts.loop.object->SetActive(false);
  parts.marks = &AddMoveMarks(canvas);

  // The Seca questions and the false fire.
  // Every question answers Yes and No in the same colours.
  parts.won = AddQuestion(canvas, coba, "PanelMsMWin", kYesNo);
  parts.lost = AddQuestion(canvas, coba, "PanelMsMLose", kYesNo);
  parts.offer = AddQuestion(canvas, coba, "Panel End Game", kYesNo);
  parts.refused = AddQuestion(canvas, coba, "PanelLoopDenied", {{panel::kButtonContinue, colour::kGreen}});
  parts.fogoFalso = AddQuestion(canvas, coba, "PanelFogoFalso", {{panel::kButtonContinue, colour::kGreen}});

  // The pause menu, the result screen and the loading overlay.
  parts.pauseMenu = AddPauseMenu(canvas);
  parts.win = AddResultPanel(canvas, coba, "PanelWin", colour::kGold);
  parts.lose = AddResultPanel(canvas, coba, "PanelLose", colour::kRed);
  parts.draw = AddResultPanel(canvas, coba, "PanelDraw", colour::kCream);
  // Over the pause menu: restart and exit during a match ask first.
  parts.confirmRestart = AddQuestion(canvas, coba, "PanelConfirmRestart", kYesNo);
  parts.confirmExit = AddQuestion(canvas, coba, "PanelConfirmExit", kYesNo);
  parts.loading = &ui::AddImage(canvas, "PanelLoadingMenu", {0, 0, 1920, 1080}, {0.08f, 0.05f, 0.03f, 0.94f});
  parts.loading->AddComponent<engine::CanvasGroup>();
  ui::AddText(*parts.loading, "Text", {0, 500, 1920, 80}, "", 56, colour::kCream, true);
  return parts;
}

void SetReferences(const Parts& parts, ManagerInGame& manager, ManagerLanguageInGame& language,
                   CanvasInGame& canvas) {
  manager.panelLoadingMenu = parts.loading;
  manager.placarPlayerTwo = parts.top.root;
  manager.panelPauseMenu = parts.pauseMenu.panel;
  manager.textLevel = parts.pauseMenu.textLevel;
  manager.textPontos = parts.pauseMenu.textPontos;
  manager.barPontos = parts.pauseMenu.barPontos;
  manager.CobaTb0 = parts.coba;
  manager.panelMsMLoop = parts.offer.panel;
  manager.placarBottom = parts.bottom.root;
  manager.placarTop = parts.top.root;
  manager.panelInfoplayerOne = parts.bottom.card.card;
  manager.panelInfoplayerTwo = parts.top.card.card;
  manager.canvasInGame = &canvas;

  language.panelPauseMenu = parts.pauseMenu.panel;
  language.panelLoopCase = parts.offer.panel;
  language.panelLoopDenied = parts.refused.panel;
  language.panelLoose = parts.fogoFalso.panel;
  language.panelWin = parts.win.panel;
  language.panelLose = parts.lose.panel;
  language.panelDraw = parts.draw.panel;
  language.panelLoadingMenu = parts.loading;
  language.panelAlreadyWon = parts.won.panel;
  language.panelAlreadyLost = parts.lost.panel;
  language.buttonLoop = parts.loop.object;
  language.levelCaptions = {parts.bottom.card.card->FindDescendant("NivelLegenda"),
                            parts.top.card.card->FindDescendant("NivelLegenda")};
  language.panelConfirmRestart = parts.confirmRestart.panel;
  language.panelConfirmExit = parts.confirmExit.panel;

  canvas.languageInGame = &language;
  canvas.Placar = {parts.bottom.card.store, parts.top.card.store};
  canvas.CamposPls = {parts.bottom.campos, parts.top.campos};
  canvas.PanelLoop = {parts.refused.panel, parts.offer.panel};
  canvas.panelPlayer = parts.bottom.card.card;
  canvas.panelOpponent = parts.top.card.card;
  canvas.panelMenuList = parts.pauseMenu.list;
  canvas.buttonX = parts.pause.object;
  canvas.panelWin = parts.win.panel;
  canvas.panelLose = parts.lose.panel;
  canvas.panelDraw = parts.draw.panel;
}

void SlideOutOn(engine::Button& button, SceneObject* panel) {
  button.AddListener([panel] { PanelAnimation::Play(panel, PanelAnimation::kSlideOut); });
}

void WireControls(const Parts& parts, engine::Engine& engine, ManagerInGame& manager, CanvasInGame& canvas) {
  parts.pause.button->AddListener([&manager, &canvas, &engine] {
    manager.UpdateLevelPontos(ReadStoredInt(engine, keys::kTipoJogo, stored::kVariant));
    manager.PauseMenu();
    canvas.MenuList();
  });
  parts.pauseMenu.resume->AddListener([&manager] { manager.Resume(); });
  // Restart and exit from the pause menu end the match in progress: they ask first. No goes back
  // to the pause menu.
  const std::pair<engine::Button*, const Question*> asks[] = {
      {parts.pauseMenu.restart, &parts.confirmRestart}, {parts.pauseMenu.exit, &parts.confirmExit}};
  for (const auto& [ask, question] : asks) {
    SceneObject* panel = question->panel;
    SceneObject* coba = parts.coba;
    ask->AddListener([panel] { PanelAnimation::Play(panel, PanelAnimation::kSlideIn); });
    SlideOutOn(*question->buttons[0], panel);
    SlideOutOn(*question->buttons[1], panel);
    question->buttons[1]->AddListener([coba] { coba->SetActive(true); });
  }
  parts.confirmRestart.buttons[0]->AddListener([&manager] { manager.Restart(); });
  parts.confirmExit.buttons[0]->AddListener([&manager] { manager.MainMenu(); });
  for (const ResultPanel* result : {&parts.win, &parts.lose, &parts.draw}) {
    result->restart->AddListener([&manager] { manager.Restart(); });
    result->exit->AddListener([&manager] { manager.MainMenu(); });
  }

  // Yes ends the match (the rules' operation, added by the scene glue); the panel goes away.
  SlideOutOn(*parts.won.buttons[0], parts.won.panel);
  parts.won.buttons[1]->AddListener([&manager] { manager.NoEndGamePanelWin(); });
  SlideOutOn(*parts.lost.buttons[0], parts.lost.panel);
  parts.lost.buttons[1]->AddListener([&manager] { manager.NoEndGamePanelLose(); });

  parts.loop.button->AddListener([&manager, &canvas] {
    canvas.ShowPLoop();
    manager.YesEndGame();
  });
  parts.offer.buttons[0]->AddListener([&canvas] { canvas.HidePanelLoop(); });
  parts.offer.buttons[1]->AddListener([&manager, &canvas] {
    manager.NoEndGame();
    canvas.HidePanelLoop();
  });
  parts.offer.close->AddListener([&manager, &canvas] {
    manager.ClosePanelLoop();
    canvas.HidePanelLoop();
  });
  parts.refused.buttons[0]->AddListener([&manager, &canvas] {
    canvas.ShowPanelLoop(0, false);
    manager.StartRoutine(manager.DelayClick(), "DelayClick");
  });
  SlideOutOn(*parts.fogoFalso.buttons[0], parts.fogoFalso.panel);

  // Closing a question is the answer that leaves the match as it was (No, or its one button); the
  // repetition offer's close has its own step (ClosePanelLoop). Handlers the scene glue adds to
  // that answer later run too.
  const std::pair<const Question*, engine::Button*> closes[] = {
      {&parts.won, parts.won.buttons[1]},
      {&parts.lost, parts.lost.buttons[1]},
      {&parts.refused, parts.refused.buttons[0]},
      {&parts.fogoFalso, parts.fogoFalso.buttons[0]},
      {&parts.confirmRestart, parts.confirmRestart.buttons[1]},
      {&parts.confirmExit, parts.confirmExit.buttons[1]}};
  for (const auto& [question, answer] : closes) question->close->AddListener([answer] { answer->Click(); });
}

}  // namespace

GameCanvas BuildGameCanvas(engine::Engine& engine, SceneObject& root) {
  SceneObject& managerGui = root.AddChild("ManagerGui");
  auto& manager = managerGui.AddComponent<ManagerInGame>();
  auto& language = managerGui.AddComponent<ManagerLanguageInGame>();
  SceneObject& canvasObject = root.AddChild("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& canvas = canvasObject.AddComponent<CanvasInGame>();

  const Parts parts = AddParts(canvasObject);
  parts.marks->canvas = &canvas;
  // On a taller screen the scoreboards reach the edges, the cards move out to them, and the cards
  // and panels grow with the room.
  auto& layout = canvasObject.AddComponent<ScreenLayout>();
  layout.topStrips = {parts.top.root->FindDescendant("Moldura")};
  layout.bottomStrips = {parts.bottom.root->FindDescendant("Moldura")};
  layout.towardTop = {parts.top.root->FindDescendant("Vez"), parts.top.card.card};
  layout.towardBottom = {parts.bottom.root->FindDescendant("Vez"), parts.bottom.card.card, parts.loop.object};
  layout.growing = {parts.top.root->FindDescendant("Vez"), parts.top.card.card,
                    parts.bottom.root->FindDescendant("Vez"), parts.bottom.card.card};
  layout.growPanels = true;
  layout.marks = parts.marks;
  // A hint is the computer opponent's choice for the player to move: offered against the computer
  // and to either of two people sharing the device.
  const int numPlayer = ReadStoredInt(engine, keys::kNumPlayer, stored::kOpponent);
  parts.hint.object->SetActive(numPlayer == 0 || numPlayer == 1);
  SetReferences(parts, manager, language, canvas);
  WireControls(parts, engine, manager, canvas);

  GameCanvas built;
  built.managerGui = &managerGui;
  built.managerInGame = &manager;
  built.managerLanguageInGame = &language;
  built.canvasObject = &canvasObject;
  built.canvasInGame = &canvas;
  built.alreadyWon = {parts.won.panel, parts.won.buttons[0], parts.won.buttons[1]};
  built.alreadyLost = {parts.lost.panel, parts.lost.buttons[0], parts.lost.buttons[1]};
  built.repetitionOffer = {parts.offer.panel, parts.offer.buttons[0], parts.offer.buttons[1]};
  built.repetitionClose = parts.offer.close;
  built.repetitionRefused = parts.refused.panel;
  built.buttonLoop = parts.loop.object;
  built.buttonLoopButton = parts.loop.button;
  built.panelFogoFalso = parts.fogoFalso.panel;
  built.fogoFalsoContinue = parts.fogoFalso.buttons[0];
  built.hint = parts.hint.object;
  built.hintButton = parts.hint.button;
  built.undoButton = parts.undo.button;
  built.bar = {parts.bottom.card.clock, parts.top.card.clock};
  built.confirmRestart = {parts.confirmRestart.panel, parts.confirmRestart.buttons[0],
                          parts.confirmRestart.buttons[1]};
  built.confirmExit = {parts.confirmExit.panel, parts.confirmExit.buttons[0], parts.confirmExit.buttons[1]};
  built.panelPauseMenu = parts.pauseMenu.panel;
  built.panelLoadingMenu = parts.loading;
  built.panelWin = parts.win.panel;
  built.panelLose = parts.lose.panel;
  built.panelDraw = parts.draw.panel;
  built.coba = parts.coba;
  built.moveMarks = parts.marks;
  built.layout = canvasObject.GetComponent<ScreenLayout>();
  return built;
}

}  // namespace tabuleiro::scene
