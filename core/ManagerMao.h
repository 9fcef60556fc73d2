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

// Moves the sowing hands: to a pit with the pick-up or drop gesture, up, and back to rest. Hand 0
// is player 0's, 1 player 1's; 2 and 3 are the capture hands of Nuvi. Only one movement is tracked
// at a time; every caller waits for it to arrive before starting the next. Lives on "Manager".
class ManagerMao : public engine::Component {
 public:
  // Speeds of the movements, in world units per second.
  static constexpr float kSpeedApanhar = 98.2f;
  static constexpr float kSpeedSoltar = 101.4f;
  static constexpr float kSpeedLevantar = 45.5f;
  static constexpr float kSpeedReset = 8.5f;
  // Heights above the pit the hand goes to.
  static constexpr float kAlturaApanhar = 0.04f;
  static constexpr float kAlturaSoltar = 0.07f;
  static constexpr float kAlturaLevantar = 0.2f;
  static constexpr float kMaxTurnPerFrame = 4.2f;  // degrees, times the time scale

  std::vector<engine::SceneObject*> Mao;     // the hands, by hand number
  std::array<int, 12> rotacaoMpl0{};         // heading per ring index, hands 1 and 2
  std::array<int, 12> rotacaoMpl1{};         // heading per ring index, hands 0 and 3
  engine::SceneObject* Tabuleiro = nullptr;  // parent of the board copy
  float speed = 0;
  engine::SceneObject* Modalidades = nullptr;  // holder of the rules components
  float step = 0;
  engine::Quat rootQuaternion{};
  engine::SceneObject* BuracosParent = nullptr;  // the pit holder, once the board copy exists
  std::vector<engine::Vec3> InitialHandPos;      // rest positions, recorded at the start
  float newYrotation = 0;
  engine::SceneObject* handtoMove = nullptr;
  engine::Vec3 NewPos{};
  bool maochegou = true;

  void Start() override;
  void Update() override;

  // Shows the hands and, against the computer, starts the match.
  engine::Routine WaitActivatehands();
  // Moves hand `mao` over pit (idPlayer, idCampo): opc 0 picks up, 1 drops.
  engine::Routine MoverMao(int mao, int idPlayer, int idCampo, int opc);
  engine::Routine LevantarMao(int mao);
  engine::Routine ResetPosition(int mao);

 private:
  engine::Routine FindBuracosParent();
  engine::SceneObject* Hand(int mao) const;
  void StartMovement(engine::SceneObject& hand, engine::Vec3 target, float movementSpeed);
};

}  // namespace tabuleiro
