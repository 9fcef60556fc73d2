#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class ManagerLanguageInGame;

// A picture shown in an image widget: a resource name under assets/ or a file path. Absent means
// "leave the picture as it is".
using Picture = std::optional<std::string>;

// The in-game interface: pit and store counts, players' names, levels and pictures, the Seca
// repetition panels and the result screen. It holds no game state; the rules and the match
// controller tell it what to show.
//
// Scene layout it relies on:
// - Placar[p]: child 0 is player p's store label.
// - CamposPls[p]: child k holds the label of pit k of row p (its first text widget).
// - panelPlayer / panelOpponent: child 0 the picture, child 1 the name; the first text widget
//   below child 0 is the level.
// - panelWin / panelLose / panelDraw: a "Caption" text and a "Blocks" object whose children 0, 1
//   and 2 are the blocks of PanelLayout.h.
class CanvasInGame : public engine::Component {
 public:
  ManagerLanguageInGame* languageInGame = nullptr;
  std::array<engine::SceneObject*, 2> Placar{};
  std::array<engine::SceneObject*, 2> CamposPls{};
  std::vector<engine::SceneObject*> PanelLoop;  // 0 refused, 1 offer (2 request, online scenes)
  engine::SceneObject* panelPlayer = nullptr;
  engine::SceneObject* panelOpponent = nullptr;
  engine::SceneObject* panelMenuList = nullptr;
  engine::SceneObject* buttonX = nullptr;  // hidden while the repetition offer is open
  engine::SceneObject* panelWin = nullptr;
  engine::SceneObject* panelLose = nullptr;
  engine::SceneObject* panelDraw = nullptr;
  // Rounds played in a Nuvi match (RulesNuvi.round), set by the scene that holds the Nuvi rules.
  const int* roundNuvi = nullptr;

  // The middle blocks show the variant from the start.
  void Start() override;

  void Atualizar_Placar(int pl, int value);
  void Atualizar_Campo(int pl, int campo, int value);
  void InicializarCampos();
  void ShowPanelLoop(int ind, bool valor);
  void ShowPLoop();
  void HidePanelLoop();
  void MenuList();
  void SetTelaFinal();
  void UpdateInfoPlayers();
  void UpdatePhotoPlayers(const Picture& foto1, const Picture& foto2);
  void ShowRoles();
  void TelaResultado();
  // The result panel's line on how the totals came about when seeds were left on the board.
  std::string HowCounted(const engine::SceneObject* shown, int t0, int t1) const;
  std::string PlayerName(const engine::SceneObject* shown, int player) const;

  // "3 Rounds": the rounds of a Nuvi match as the result screen shows them.
  std::string RoundsText(int rounds) const;

  std::array<engine::SceneObject*, 3> ResultPanels() const { return {panelWin, panelLose, panelDraw}; }
};

}  // namespace tabuleiro
