#pragma once

#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

class ManagerPiece;

// Moves seed objects between the pits, the sowing hands and the players' stores, so that the
// objects follow the counts the rules keep. Lives on "Manager" beside ManagerPiece.
class OruManager : public engine::Component {
 public:
  engine::SceneObject* BuracosParent = nullptr;  // the pit holder, looked up 2 s after the start
  std::vector<engine::SceneObject*> Maos;        // the sowing hands, by hand number
  engine::SceneObject* Tabuleiro = nullptr;      // parent of the board copy
  engine::SceneObject* PedrasComidas = nullptr;  // hidden holder of the seeds a restart collects
  int pedrascomids = 0;                          // seeds put away since the stores were last empty
  // Each player's store on the board, where captured seeds lie in sight, and the resting spots
  // of its seeds (store-local, y the height above its floor) in the order they arrive.
  std::array<engine::SceneObject*, 2> stores{};
  std::vector<engine::Vec3> storeSpots;

  void Start() override;

  // Every seed object of the pit with ring index `realcampo` goes into hand `mao`.
  void PedrasNaMao(int mao, int realcampo);
  // Drops one seed from hand `mao` into pit `realcampo`; nothing when the hand is empty.
  engine::Routine PedraNoCampo(int mao, int realcampo);
  // Puts every seed of hand `mao` away as captured, into the store of the hand's player (hands 0
  // and 2 are player 0's, 1 and 3 player 1's), each onto a spot of its own.
  engine::Routine ComerPedras(int mao);
  // Lays `seed` in `player`'s store on the next free spot, from where it drops to rest.
  void PutInStore(engine::SceneObject& seed, int player);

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
