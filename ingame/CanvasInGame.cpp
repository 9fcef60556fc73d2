/*
 * Writes the state of a match into the scene's widgets: counts and totals come from Master's
 * static fields, names, levels and the variant from the stored preferences. The win, lose and draw
 * panels are filled alike in advance by ShowRoles, UpdateInfoPlayers and UpdatePhotoPlayers;
 * TelaResultado then picks one, adds the totals and shows it. UpdateInfoPlayers has to run before
 * TelaResultado, because the result texts take the players' names back from the labels it wrote.
 */
#include "ingame/CanvasInGame.h"

#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RegraSeca.h"
#include "core/StoredValue.h"
#include "ingame/LanguageDocument.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelLayout.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// Blocks 0 and 2 belong to the two players and block 1, between them, to the variant. A missing
// panel or "Blocks" object gives null, which ChildOf passes on, so lookups can be nested without
// checks.
engine::SceneObject* Block(const engine::SceneObject* resultPanel, int index) {
  if (!resultPanel) return nullptr;
  const engine::SceneObject* blocks = resultPanel->FindDescendant(panel::kBlocks);
  return blocks ? blocks->Child(static_cast<std::size_t>(index)) : nullptr;
}

engine::SceneObject* ChildOf(const engine::SceneObject* object, int index) {
  return object ? object->Child(static_cast<std::size_t>(index)) : nullptr;
}

// A player's name and level in an information panel or a result block: child 1 the name, child 0
// the picture (its first descendant text is the level).
void ShowPlayer(const engine::SceneObject* holder, const std::string& name, int playerLevel) {
  SetText(ChildOf(holder, panel::kBlockName), name);
  SetText(ChildOf(holder, panel::kBlockPicture), std::to_string(playerLevel));
}

void ShowPicture(const engine::SceneObject* holder, const std::string& picture) {
  if (engine::SceneObject* object = ChildOf(holder, panel::kBlockPicture)) {
    if (auto* image = object->GetComponent<engine::Image>()) image->sprite = picture;
  }
}

}  // namespace

void CanvasInGame::Start() {
  ShowRoles();
}

void CanvasInGame::Atualizar_Placar(int pl, int value) {
  if (pl < 0 || pl > 1) return;
  SetText(ChildOf(Placar[static_cast<std::size_t>(pl)], 0), std::to_string(value));
}

void CanvasInGame::Atualizar_Campo(int pl, int campo, int value) {
  // Both indices go straight into fixed layouts of two rows with six pits, so a value outside them
  // is dropped here, without a log entry.
  if (pl < 0 || pl > 1 || campo < 0 || campo > 5) return;
  SetText(ChildOf(CamposPls[static_cast<std::size_t>(pl)], campo), std::to_string(value));
}

void CanvasInGame::InicializarCampos() {
  RegraSeca::primeiroloop = true;
  for (int k = 0; k < 6; ++k) {
    Atualizar_Campo(0, k, Master::numOru[0][k]);
    Atualizar_Campo(1, k, Master::numOru[1][k]);
  }
  Atualizar_Placar(0, Master::numPedras[0]);
  Atualizar_Placar(1, Master::numPedras[1]);
}

void CanvasInGame::ShowPanelLoop(int ind, bool valor) {
  // Scenes carry different numbers of repetition panels, so an index past the end or an empty slot
  // is logged and otherwise ignored.
  if (ind < 0 || static_cast<std::size_t>(ind) >= PanelLoop.size() ||
      !PanelLoop[static_cast<std::size_t>(ind)]) {
    engine().log().Write("CanvasInGame: no repetition panel " + std::to_string(ind) + " in this scene");
    return;
  }
  PanelLoop[static_cast<std::size_t>(ind)]->SetActive(valor);
}

void CanvasInGame::ShowPLoop() {
  // Panel 1 and the X button swap visibility; HidePanelLoop is the counterpart that swaps them
  // back.
  ShowPanelLoop(1, true);
  SetShown(buttonX, false);
}

void CanvasInGame::HidePanelLoop() {
  // Time returns to normal speed here whatever the scale was, although ShowPLoop does not change
  // it itself.
  engine().SetTimeScale(1);
  SetShown(buttonX, true);
  ShowPanelLoop(1, false);
}

void CanvasInGame::MenuList() {
  SetShown(panelMenuList, true);
}

void CanvasInGame::SetTelaFinal() {
  for (engine::SceneObject* resultPanel : ResultPanels()) SetShown(resultPanel, false);
}

void CanvasInGame::UpdateInfoPlayers() {
  const preferences::Preferences& prefs = engine().preferences();
  engine::Log& log = engine().log();
  const int tipo = ReadStoredInt(prefs, log, keys::kTipoJogo, stored::kVariant);
  // The local player's level is stored separately for each variant, while the opponent's has a
  // single key that is overwritten for each match-up.
  const int a = ReadStoredInt(prefs, log, keys::PerVariant(keys::kLevel, tipo), stored::kCount);
  const int b = ReadStoredInt(prefs, log, keys::kLevelAdversario, stored::kCount);
  const std::string completeName = prefs.GetString(keys::kCompleteName);
  const std::string nameAdvers = prefs.GetString(keys::kNameAdvers);
  // The winner is not known yet, so all three result panels get the names and levels.
  for (engine::SceneObject* resultPanel : ResultPanels()) {
    ShowPlayer(Block(resultPanel, 0), completeName, a);
    ShowPlayer(Block(resultPanel, 2), nameAdvers, b);
  }
  ShowPlayer(panelPlayer, completeName, a);
  ShowPlayer(panelOpponent, nameAdvers, b);
}

void CanvasInGame::UpdatePhotoPlayers(const Picture& foto1, const Picture& foto2) {
  if (foto1) {
    ShowPicture(panelPlayer, *foto1);
    for (engine::SceneObject* resultPanel : ResultPanels()) ShowPicture(Block(resultPanel, 0), *foto1);
  }
  if (foto2) {
    ShowPicture(panelOpponent, *foto2);
    for (engine::SceneObject* resultPanel : ResultPanels()) ShowPicture(Block(resultPanel, 2), *foto2);
  }
}

void CanvasInGame::ShowRoles() {
  static constexpr const char* kVariantNames[] = {"Pia", "Seca", "Nuvi"};
  const int tipo = ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
  // tipo indexes the names directly, so the range that stored::kVariant enforces must stay within
  // 0 to 2 and match the order of this table.
  for (engine::SceneObject* resultPanel : ResultPanels())
    SetText(ChildOf(Block(resultPanel, 1), 0), kVariantNames[tipo]);
}

std::string CanvasInGame::RoundsText(int rounds) const {
  const std::string round = languageInGame ? languageInGame->Text("Round") : std::string("Round");
  // The plural is the translated word plus "s", from two rounds up: 1 gives "1 Round", 3 gives "3
  // Rounds".
  return std::to_string(rounds) + " " + round + (rounds >= 2 ? "s" : "");
}

void CanvasInGame::TelaResultado() {
  const int t0 = Master::somaPlayer1;
  const int t1 = Master::somaPlayer2;
  // Win and lose are seen from player 1's side, also when two people share the device.
  engine::SceneObject* shown = t0 > t1 ? panelWin : t0 < t1 ? panelLose : panelDraw;
  // Without a round counter a Nuvi match is shown like the other variants, with seed totals.
  const bool nuvi = engine().preferences().GetInt(keys::kTipoJogo) == 2 && roundNuvi != nullptr;
  // A decided Nuvi match shows its number of rounds in the first block only; a drawn one still
  // shows both totals.
  if (t0 != t1 && nuvi) {
    SetText(ChildOf(Block(shown, 0), panel::kBlockTotal), RoundsText(*roundNuvi));
  } else {
    SetText(ChildOf(Block(shown, 0), panel::kBlockTotal), std::to_string(t0));
    SetText(ChildOf(Block(shown, 2), panel::kBlockTotal), std::to_string(t1));
  }
  if ((t0 == t1 || nuvi) && languageInGame) languageInGame->PanelEndLanguage();
  // Two people on one device: "You won" would speak for player 1 only, so the caption names the
  // winner.
  const bool sharedDevice =
      ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent) == 1 && !Master::multiplayerstatic;
  if (sharedDevice && t0 != t1 && languageInGame)
    SetPartText(shown, panel::kCaption,
                FillIn(languageInGame->Text("PlayerWins"), {PlayerName(shown, t0 > t1 ? 0 : 1)}));
  if (!nuvi) {
    // The scoreboards behind the panel show the same totals, and the panel says how a match that
    // ended with seeds on the board was counted.
    Atualizar_Placar(0, t0);
    // Only the labels change. Master::numPedras keeps the stores as they stood before the
    // remaining seeds were added, and HowCounted needs exactly those values.
    Atualizar_Placar(1, t1);
    SetPartText(shown, panel::kHow, HowCounted(shown, t0, t1));
  }
  // Shown last, once its texts are in place.
  SetShown(shown, true);
}

// Works out the counting rule backwards, by comparing the final totals with the stores and the
// seeds still in the pits. With stores 20 and 22 and rows of 2 and 4, totals of 20 and 28 mean all
// 6 seeds went to the second player, while 22 and 26 mean each kept their own row.
std::string CanvasInGame::HowCounted(const engine::SceneObject* shown, int t0, int t1) const {
  if (!languageInGame) return {};
  const int c0 = Master::numPedras[0], c1 = Master::numPedras[1];
  int rows[2] = {0, 0};
  for (int row = 0; row < 2; ++row)
    for (int pit = 0; pit < 6; ++pit) rows[row] += Master::numOru[row][pit];
  const int left = rows[0] + rows[1];
  auto name = [&](int player) { return PlayerName(shown, player); };
  // Nothing is said when the board is empty or when stores plus remaining seeds do not add up to
  // the totals, since no rule below could then explain them.
  if (left <= 0 || c0 + c1 + left != t0 + t1) return {};
  const char* leftToOther = left == 1 ? "OneLeftToOther" : "LeftToOther";
  // The order matters when one row is empty: with rows 0 and 4 this test and the "RowsKept" test
  // both hold, and the message about the seeds left to one player wins.
  if (t0 == c0 && t1 == c1 + left)
    return FillIn(languageInGame->Text(leftToOther), {std::to_string(left), name(1)});
  if (t1 == c1 && t0 == c0 + left)
    return FillIn(languageInGame->Text(leftToOther), {std::to_string(left), name(0)});
  if (t0 == c0 + rows[0] && t1 == c1 + rows[1])
    return FillIn(languageInGame->Text("RowsKept"), {std::to_string(rows[0]), std::to_string(rows[1])});
  return {};
}

std::string CanvasInGame::PlayerName(const engine::SceneObject* shown, int player) const {
  // Reads the label rather than the preferences, so the sentence uses the same name as the panel.
  // An absent or empty label gives "Player 1" or "Player 2".
  const engine::Text* text = TextOf(ChildOf(Block(shown, player == 0 ? 0 : 2), panel::kBlockName));
  return text && !text->text.empty() ? text->text : "Player " + std::to_string(player + 1);
}

}  // namespace tabuleiro
