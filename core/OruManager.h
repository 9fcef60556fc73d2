#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class ManagerPiece;

// Moves seed objects between the pits, the sowing hands and the hidden store of captured seeds,
// so that the objects follow the counts the rules keep. Lives on "Manager" beside ManagerPiece.
class OruManager : public engine::Component {
 public:
  engine::SceneObject* BuracosParent = nullptr;  // the pit holder, looked up 2 s after the start
  std::vector<engine::SceneObject*> Maos;        // the sowing hands, by hand number
  engine::SceneObject* Tabuleiro = nullptr;      // parent of the board copy
  engine::SceneObject* PedrasComidas = nullptr;  // holder of captured seeds (hidden)
  int pedrascomids = 0;                          // seeds put away since the holder was last empty

  void Start() override;

  // Every seed object of the pit with ring index `realcampo` goes into hand `mao`.
  void PedrasNaMao(int mao, int realcampo);
  // Drops one seed from hand `mao` into pit `realcampo`; nothing when the hand is empty.
  engine::Routine PedraNoCampo(int mao, int realcampo);
  // Puts every seed of hand `mao` away as captured.
  engine::Routine ComerPedras(int mao);

  // The pit holder inside the board copy under `tabuleiro` (board copy child 1 -> 0 -> 0), or
  // nullptr while the copy is not there.
  static engine::SceneObject* FindPitHolder(const engine::SceneObject* tabuleiro);
  // Pit object by ring index under `pitHolder`, or under the board copy below `tabuleiro` while
  // there is no holder yet; nullptr out of range or while neither is there.
  static engine::SceneObject* FindPit(const engine::SceneObject* pitHolder,
                                      const engine::SceneObject* tabuleiro, int realcampo);
  // The seed holder of a hand (child 0 -> child 0), or nullptr.
  static engine::SceneObject* SeedHolder(const engine::SceneObject* hand);
  // The seed objects directly below `holder`, in child order.
  static std::vector<engine::SceneObject*> SeedsIn(const engine::SceneObject* holder);

  // Pit object by ring index; resolved through the board copy while BuracosParent is not set yet.
  engine::SceneObject* Pit(int realcampo) const;
  engine::SceneObject* HandHolder(int mao) const;

 private:
  engine::Routine FindBuracosParent();
  // Puts a seed that has landed in `pit` exactly on its spot (it drifts there as it falls).
  engine::Routine LandOnSpot(engine::SceneObject* seed, engine::SceneObject* pit, engine::Vec3 spot);
  // Seed operations may come before the opening seed routines have made every seed: finish them
  // first so that no count is ever without its objects.
  void CompleteSeeds();
};

}  // namespace tabuleiro
