/*
 * Builds the 3D part of a match in two steps. BuildGameWorld makes the board parent, stores,
 * hands, camera and sound under the root and records pointers to them in a GameWorld, along with
 * templates whose functions lay out a board or a seed. AttachPieces then adds three manager
 * components to one object and points them at those same world objects, so it needs a world that
 * is already built. PitLocalPosition is the shared source of pit geometry: the board layout and
 * the hand headings both use it, so they stay in step.
 */
#include "app/scene/GameWorld.h"

#include <cmath>
#include <string>

#include "app/scene/SeedSpots.h"
#include "core/DetectPlay.h"
#include "core/ManagerMao.h"
#include "core/ManagerPiece.h"
#include "core/OruManager.h"
#include "ingame/CameraAnimation.h"
#include "ingame/MoveMarks.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"

namespace tabuleiro::scene {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHandTilt = 0.42f;  // degrees about x, the hands' rest tilt
// The seed holder sits so that a seed let go from the hand starts right at the fingertips.
constexpr Vec3 kSeedHolderOffset{0.0919f, 0.114f, -0.023f};
// Where each player's arm comes from, for the headings over the pits (world x, z).
constexpr float kNearArmX = 0.6f, kNearArmZ = -3.0f;
constexpr float kFarArmX = -0.6f, kFarArmZ = 3.0f;
constexpr float kCameraHeight = 10;

// The pits are reached by child index (1 -> 0 -> 0), so the wood has to be added before the model.
// Ring 8 becomes row 1, pit 2: the object "1-2" with idPlayer 1 and idCampo 2.
void BuildBoard(SceneObject& board, SceneObject& modalidades) {
  board.AddChild("Madeira");  // child 0: the wooden board
  SceneObject& cova = board.AddChild("Modelo").AddChild("Campos").AddChild("cova");  // child 1 -> 0 -> 0
  for (int ring = 0; ring < 12; ++ring) {
    const int row = ring / 6;
    const int pit = ring % 6;
    SceneObject& object = cova.AddChild(std::to_string(row) + "-" + std::to_string(pit));
    object.localPosition = PitLocalPosition(ring);
    object.AddComponent<engine::Floor>();
    auto& touch = object.AddComponent<DetectPlay>();
    touch.Modalidade = &modalidades;
    touch.idPlayer = row;
    touch.idCampo = pit;
    object.AddComponent<PitTouch>().ring = ring;
  }
}

void BuildSeed(SceneObject& seed) {
  seed.AddComponent<engine::RigidBody>();
}

// Heading (degrees about y) that points a hand from its arm toward the pit.
int HeadingToward(int ring, float armX, float armZ, float modelYaw) {
  // The arm position is in world units, so the pit is scaled up from board units before the two
  // are compared.
  const Vec3 pit = PitLocalPosition(ring) * kBoardScale;
  // With x passed before z, 0 degrees is +z and positive angles turn toward +x. Ring 0 from the
  // near arm differs by (-1.72, 2.68), which gives about -33. The loops bring the result into
  // (-180, 180]: ring 0 from the far arm gives about -171 - 180 = -351, which becomes 9.
  float degrees = std::atan2(pit.x - armX, pit.z - armZ) * 180 / kPi - modelYaw;
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return static_cast<int>(std::lround(degrees));
}

// `mao` indexes kRestPositions, so it must be 0 to 3. The tilt goes on the outer object and the
// half turn on the model inside it, so turning the hand later leaves the model's own yaw alone.
SceneObject& BuildHand(SceneObject& root, int mao) {
  SceneObject& hand = root.AddChild("Mao" + std::to_string(mao));
  hand.localPosition = kRestPositions[static_cast<std::size_t>(mao)];
  hand.SetLocalEulerAngles({kHandTilt, 0, 0});
  SceneObject& model = hand.AddChild("Modelo");
  model.localScale = {kBoardScale, kBoardScale, kBoardScale};
  model.SetLocalEulerAngles({0, mao % 2 == 1 ? 180.0f : 0.0f, 0});  // far hands face the board at rest
  model.AddComponent<engine::Animator>();
  // The holder hangs under the scaled model, so its offset is multiplied by kBoardScale in the
  // world.
  model.AddChild("Sementes").localPosition = kSeedHolderOffset;
  hand.SetActive(false);
  return hand;
}

}  // namespace

// Half a row is 2.5 x 0.14 = 0.35. Ring 0 lies at x = -0.35 and ring 5 at +0.35; ring 6 is at
// +0.35 too, and the flipped sign makes row 1 run back to -0.35.
Vec3 PitLocalPosition(int ring) {
  const int row = ring / 6;
  const int pit = ring % 6;
  const float x = (row == 0 ? -1.0f : 1.0f) * (2.5f * kPitSpacing - static_cast<float>(pit) * kPitSpacing);
  return {x, 0, row == 0 ? -kRowOffset : kRowOffset};
}

GameWorld BuildGameWorld(SceneObject& root, SceneObject& modalidades) {
  GameWorld world;
  world.tabuleiroParente = &root.AddChild("TabuleiroParente");
  world.tabuleiroParente->localScale = {kBoardScale, kBoardScale, kBoardScale};
  // The lambda keeps a reference to `modalidades`, which therefore has to outlive the template.
  world.tabuleiros.push_back(
      {"Tabuleiro", [&modalidades](SceneObject& board) { BuildBoard(board, modalidades); }});
  world.pedras.push_back({"Semente", BuildSeed});

  world.PedrasComidas = &root.AddChild("PedrasComidas");
  world.PedrasComidas->SetActive(false);
  SceneObject& stores = root.AddChild("Stores");
  stores.localScale = {kBoardScale, kBoardScale, kBoardScale};
  for (int player = 0; player < 2; ++player) {
    SceneObject& store = stores.AddChild("Store" + std::to_string(player));
    store.localPosition = {player == 0 ? kStoreX : -kStoreX, 0, 0};
    store.AddComponent<engine::Floor>();
    world.stores[static_cast<std::size_t>(player)] = &store;
  }
  world.instancepos = SeedSpots();

  // Pushed in number order, so the index in Maos is the hand's number.
  for (int mao = 0; mao < 4; ++mao) world.Maos.push_back(&BuildHand(root, mao));
  for (int ring = 0; ring < 12; ++ring) {
    world.rotacaoMpl1[static_cast<std::size_t>(ring)] = HeadingToward(ring, kNearArmX, kNearArmZ, 0);
    world.rotacaoMpl0[static_cast<std::size_t>(ring)] = HeadingToward(ring, kFarArmX, kFarArmZ, 180);
  }

  world.camera = &root.AddChild("Main Camera");
  world.camera->localPosition = {0, kCameraHeight, 0};
  world.camera->SetLocalEulerAngles({90, 0, 0});  // straight down, screen up along +z
  world.cameraComponent = &world.camera->AddComponent<engine::Camera>();
  world.cameraComponent->farClip = 2 * kCameraHeight;
  world.cameraAnimation = &world.camera->AddComponent<CameraAnimation>();

  world.sound = &root.AddChild("SoundInGame");
  world.soundInGame = &world.sound->AddComponent<SoundInGame>();
  return world;
}

PieceComponents AttachPieces(GameWorld& world, SceneObject& manager, SceneObject& modalidades) {
  PieceComponents pieces;
  pieces.managerPiece = &manager.AddComponent<ManagerPiece>();
  pieces.managerPiece->tabuleiroParente = world.tabuleiroParente;
  pieces.managerPiece->pedras = world.pedras;
  pieces.managerPiece->tabuleiros = world.tabuleiros;
  pieces.managerPiece->PedrasComidas = world.PedrasComidas;
  pieces.managerPiece->Modalidades = &modalidades;
  pieces.managerPiece->instancepos = world.instancepos;

  pieces.oruManager = &manager.AddComponent<OruManager>();
  pieces.oruManager->Maos = world.Maos;
  pieces.oruManager->Tabuleiro = world.tabuleiroParente;
  pieces.oruManager->PedrasComidas = world.PedrasComidas;
  pieces.oruManager->stores = world.stores;
  pieces.oruManager->storeSpots = StoreSpots();

  pieces.managerMao = &manager.AddComponent<ManagerMao>();
  pieces.managerMao->Mao = world.Maos;
  pieces.managerMao->rotacaoMpl0 = world.rotacaoMpl0;
  pieces.managerMao->rotacaoMpl1 = world.rotacaoMpl1;
  pieces.managerMao->Tabuleiro = world.tabuleiroParente;
  pieces.managerMao->Modalidades = &modalidades;

  if (world.cameraAnimation) world.cameraAnimation->_Manager = &manager;
  return pieces;
}

}  // namespace tabuleiro::scene
