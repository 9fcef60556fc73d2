#pragma once

#include <array>

namespace tabuleiro {
class CanvasInGame;
class ManagerInGame;
class ManagerLanguageInGame;
class MoveMarks;
namespace engine {
class Button;
class Engine;
class Image;
class SceneObject;
}  // namespace engine
}  // namespace tabuleiro
namespace tabuleiro::scene {
class ScreenLayout;
}

// The interface of the game scene on the 1920 x 1080 canvas (top-left origin, y down), laid over
// the board that GameWorld.h places: its pits land at x = 476 + 193.5 k (row 0, left to right;
// row 1 right to left) with row 0 at y = 678 and row 1 at y = 402, and the board covers
// x 186..1734, y 229..851 once the camera has zoomed in, with a store at each end (player 0's on
// the right, player 1's on the left).
// - Bottom: player 0's scoreboard (pit counts under the near row, the player's card at the
//   bottom left with picture, name, level and captured seeds).
// - Top: player 1's scoreboard, the same turned round (its texts read from the far side of the
//   device when two people share it).
// - Left of the board: "Coba", the match controls (pause, hint), clear of the hands that rest at
//   the top left and bottom right; the end-the-match control of a repeated position sits in the
//   bottom strip.
// - Between the rows: the line that says why a touch played nothing; over the board the "+N"
//   of captures (MoveMarks).
// - Centre: the question panels, the pause menu, the result screen and the loading overlay,
//   each over a dimmer that catches taps.
namespace tabuleiro::scene {

// A question panel and its two answers.
struct QuestionPanel {
  engine::SceneObject* panel = nullptr;
  engine::Button* yes = nullptr;  // end the match
  engine::Button* no = nullptr;   // play on
};

// What the scene glue needs to wire the rules and the match controller to the interface. The
// handlers of ManagerInGame and CanvasInGame are already attached to their buttons; the notes say
// which rules operations the glue still has to add.
struct GameCanvas {
  engine::SceneObject* managerGui = nullptr;  // "ManagerGui": ManagerInGame, ManagerLanguageInGame
  ManagerInGame* managerInGame = nullptr;
  ManagerLanguageInGame* managerLanguageInGame = nullptr;
  engine::SceneObject* canvasObject = nullptr;  // "Canvas": Master.CanvasObject, RegraSeca.CanvasObject
  CanvasInGame* canvasInGame = nullptr;

  // "PanelMsMWin" (RegraSeca.panelMsmWin): no already runs NoEndGamePanelWin; the glue adds
  // RegraSeca.PdJogar to no and the ending (GiveUpSeeds) to yes, which already closes the panel.
  QuestionPanel alreadyWon;
  // "PanelMsMLose" (RegraSeca.panelMsmLose): the same with NoEndGamePanelLose.
  QuestionPanel alreadyLost;
  // "Panel End Game", the repetition offer (CanvasInGame.PanelLoop[1]): no runs NoEndGame and
  // HidePanelLoop, close runs ClosePanelLoop and HidePanelLoop, yes runs HidePanelLoop; the glue
  // adds RegraSeca.TerminarLoop to yes and RegraSeca.PdJogar to no and close.
  QuestionPanel repetitionOffer;
  engine::Button* repetitionClose = nullptr;
  // The repetition refused (CanvasInGame.PanelLoop[0]); its button closes it.
  engine::SceneObject* repetitionRefused = nullptr;
  // RegraSeca.buttonLoop, hidden until a repetition is on the board: it runs ShowPLoop and
  // YesEndGame; the glue adds RegraSeca.CantPlay.
  engine::SceneObject* buttonLoop = nullptr;
  engine::Button* buttonLoopButton = nullptr;
  // RegraSeca.PanelFogoFalso: its button leads to the false-fire count; the glue adds that
  // (RegraSeca.FinalizarFogoFalso) and the button then hides the panel.
  engine::SceneObject* panelFogoFalso = nullptr;
  engine::Button* fogoFalsoContinue = nullptr;
  // The hint control, shown against the computer ("numPlayer" 0): the glue adds Master.CallHintMove.
  engine::SceneObject* hint = nullptr;
  engine::Button* hintButton = nullptr;
  engine::Button* undoButton = nullptr;  // takes the last move pair back
  // Master.bar: the turn-clock bars of player 0 and player 1 (filled, hidden offline).
  std::array<engine::Image*, 2> bar{};

  // Over the pause menu, before restart and exit end the match: yes does it, no goes back.
  QuestionPanel confirmRestart;
  QuestionPanel confirmExit;
  engine::SceneObject* panelPauseMenu = nullptr;
  engine::SceneObject* panelLoadingMenu = nullptr;
  engine::SceneObject* panelWin = nullptr;
  engine::SceneObject* panelLose = nullptr;
  engine::SceneObject* panelDraw = nullptr;
  engine::SceneObject* coba = nullptr;  // "Coba"
  MoveMarks* moveMarks = nullptr;       // "MoveMarks": the glue adds its sound
  ScreenLayout* layout = nullptr;       // on "Canvas": the glue adds the camera
};

// Builds "ManagerGui" and "Canvas" under `root`, every component with its scene references set.
GameCanvas BuildGameCanvas(engine::Engine& engine, engine::SceneObject& root);

}  // namespace tabuleiro::scene
