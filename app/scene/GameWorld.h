#pragma once

#include <array>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {
class CameraAnimation;
class ManagerMao;
class ManagerPiece;
class OruManager;
class SoundInGame;
namespace engine {
class Camera;
class Engine;
}  // namespace engine
}  // namespace tabuleiro

// The 3D part of the game scene: board, pits, seeds, hands, camera and sound.
//
// World layout (y is up; the camera looks straight down from above, screen right is +x and screen
// up is +z, so a front end draws world x and z and shows height as size and shadow):
// - The board copy is made under `tabuleiroParente`, which sits at the origin scaled by
//   kBoardScale; everything inside the board is in board units (1 board unit = kBoardScale world).
// - Board: kBoardWidth x kBoardDepth board units (3.58 x 1.44 world), centred on the origin, top
//   surface at y = 0. Pits: radius kPitRadius, kPitSpacing apart, at y = 0. Row 0 (the local
//   player, near row) runs left to right at z = -kRowOffset; row 1 (the opponent, far row) runs
//   right to left at z = +kRowOffset, so the ring 0..11 goes round anticlockwise seen from above:
//   pit k of row 0 at x = -0.35 + 0.14 k, pit k of row 1 at x = 0.35 - 0.14 k (board units).
//   PitLocalPosition gives them. The board copy's child 0 ("Madeira") is the board itself; the
//   pits ("0-0".."1-5", with DetectPlay and Floor) are the children of its child 1 -> 0 -> 0.
// - Seeds: RigidBody objects; their world scale (about 0.08 world units) is their diameter. They
//   rest on their pit's floor (y = 0) or on the seeds below, each on its own spot (SeedSpots), and
//   fall from the hand onto it when dropped.
// - Hands: four objects "Mao0".."Mao3" at the scene root, in world units. Each hand's child 0
//   ("Modelo", with the Animator) is the drawn hand: the fingertips are at its origin and point
//   along its local +z (far hands are turned half round inside, so at rest every hand points at
//   the board); its child 0 ("Sementes") holds the carried seeds, which gather in the palm about
//   0.14 world units from the fingertips. Rest positions: kRestPositions. The hands are hidden
//   until their entrance after the zoom (or until a hand first moves).
// - Stores: "Stores" (scaled like the board) holds "Store0" at x = +kStoreX (right of the near
//   row, where player 0's sowing ends) and "Store1" at x = -kStoreX, each with a Floor. Captured
//   seeds lie there on their own spots (StoreSpots); the hidden "PedrasComidas" only holds seeds
//   between a restart's collection and their new pits.
// - Camera "Main Camera": orthographic, above the origin looking down. CameraAnimation zooms its
//   half-height from r x 9.08 to r x 2.222 (r = screen height / width), so at the end of the zoom
//   the view is always 4.44 world units wide: the board fills about 72% of the width.
//   A world point (x, z) is on the 1920 x 1080 canvas at (960 + x / w * 1920, 540 - z / w * 1920)
//   with w = 4.444 at the end of the zoom (w = 2 x size / r in general).
namespace tabuleiro::scene {

inline constexpr float kBoardScale = 3.2f;
inline constexpr float kBoardWidth = 1.12f;  // board units: the pits and a store at each end
inline constexpr float kBoardDepth = 0.45f;  // board units
inline constexpr float kPitSpacing = 0.14f;  // board units
inline constexpr float kPitRadius = 0.055f;  // board units
inline constexpr float kRowOffset = 0.1f;    // board units
inline constexpr std::array<engine::Vec3, 4> kRestPositions{{
    {1.9f, 0.3f, -0.6f},   // hand 0: player 0, right of the near row
    {-1.9f, 0.3f, 0.6f},   // hand 1: player 1, left of the far row
    {-1.9f, 0.3f, -0.6f},  // hand 2: player 0's capture hand (Nuvi)
    {1.9f, 0.3f, 0.6f},    // hand 3: player 1's capture hand (Nuvi)
}};

// Position of the pit with ring index `ring` inside the pit holder (board units).
engine::Vec3 PitLocalPosition(int ring);

struct GameWorld {
  engine::SceneObject* tabuleiroParente = nullptr;
  std::vector<engine::Template> tabuleiros;  // board designs
  std::vector<engine::Template> pedras;      // seed designs
  engine::SceneObject* PedrasComidas = nullptr;
  std::array<engine::SceneObject*, 2> stores{};  // "Store0", "Store1"
  std::vector<engine::Vec3> instancepos;
  std::vector<engine::SceneObject*> Maos;  // hands 0..3, hidden until they come in or first move
  std::array<int, 12> rotacaoMpl0{};       // headings for hands 1 and 2
  std::array<int, 12> rotacaoMpl1{};       // headings for hands 0 and 3
  engine::SceneObject* camera = nullptr;
  engine::Camera* cameraComponent = nullptr;
  CameraAnimation* cameraAnimation = nullptr;  // its _Manager is set by AttachPieces
  engine::SceneObject* sound = nullptr;
  SoundInGame* soundInGame = nullptr;  // RegraSeca.soundGame
};

// Builds the world objects under `root`. The pits of every board copy get a DetectPlay whose
// Modalidade is `modalidades` (the rules holder).
GameWorld BuildGameWorld(engine::SceneObject& root, engine::SceneObject& modalidades);

struct PieceComponents {
  ManagerPiece* managerPiece = nullptr;
  OruManager* oruManager = nullptr;
  ManagerMao* managerMao = nullptr;
};

// Adds ManagerPiece, OruManager and ManagerMao to `manager` ("Manager", which also holds Master)
// and wires them and the camera's hand entrance to the world. The seeds are laid out from the live
// board 0.6 s after the start (or at the first seed operation), so Master may come before or after.
PieceComponents AttachPieces(GameWorld& world, engine::SceneObject& manager,
                             engine::SceneObject& modalidades);

}  // namespace tabuleiro::scene
