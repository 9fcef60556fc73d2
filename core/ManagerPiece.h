#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

// Creates the board copy and the 48 seed objects of a match and puts the seeds back for a fresh
// board after a restart. Lives on "Manager".
class ManagerPiece : public engine::Component {
 public:
  engine::SceneObject* tabuleiroParente = nullptr;  // parent of the board copy
  std::vector<engine::Template> pedras;             // seed designs
  std::vector<engine::Template> tabuleiros;         // board designs
  engine::SceneObject* PedrasComidas = nullptr;     // hidden holder of the seeds a restart collects
  engine::SceneObject* Modalidades = nullptr;       // holder of the rules components
  std::vector<engine::Vec3> instancepos;            // resting spots inside a pit, seed by seed

  void Start() override;

  void InstantiateTabuleiro();
  // Collects every seed and lays them out again as the (already refilled) live board says.
  void ResetSementes();
  // Returns hands 0 to 3 to rest, one after another.
  void ResetHands();

  // Creates at once, in their pits, the seeds the opening routines have not made yet. Seed
  // operations call it so that a move played before the opening finished loses nothing.
  void CompleteSeeds();
  // True once every pit has all its seed objects.
  bool SeedsComplete() const;
  // Where the `indexInPit`-th seed of a pit rests: pit-local, y the height above the pit floor.
  // A pit holding more seeds than there are spots starts again from the first one.
  engine::Vec3 SpotFor(int indexInPit) const;
  // Makes `seed`, a child of its pit, come to rest at the height of `spot` when it falls.
  static void RestAt(engine::SceneObject& seed, engine::Vec3 spot);
  // The board copy, or nullptr before InstantiateTabuleiro.
  engine::SceneObject* BoardCopy() const { return board_; }

  // Against the computer ("numPlayer" 0), starts the match of the rules of "tipoJogo".
  static void NewGameAgainstComputer(engine::Engine& engine, engine::SceneObject* modalidades);

 private:
  engine::Routine CreateRowSeeds(int row);
  engine::Routine CreatePitSeeds(int row, int pit);
  engine::Routine LayOutSeeds();
  engine::Routine ResetHandsInTurn();
  // Fixes how many seeds pit `ring` gets (the live board at that moment), once.
  int PlannedSeeds(int ring);
  engine::SceneObject& SpawnSeed(int ring);
  void SettleSeed(engine::SceneObject& seed, int indexInPit);
  engine::SceneObject* Pit(int ring) const;
  // The seeds `player` has captured so far, as the rules of the variant count them.
  int CapturedBy(int player) const;

  // A seed made but not yet put on its spot (it waits 0.05 s above the board).
  struct Unsettled {
    engine::SceneObject* seed;
    int indexInPit;
  };

  engine::SceneObject* board_ = nullptr;
  std::array<int, 12> planned_{};  // seeds each pit gets at the opening; -1 while not fixed
  std::array<int, 12> created_{};  // seed objects made so far for each pit
  std::vector<Unsettled> unsettled_;
};

}  // namespace tabuleiro
