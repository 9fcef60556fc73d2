/*
 * Glides the hands over the board: a routine picks a goal, StartMovement stores it, Update carries
 * the hand there frame by frame, and the routine resumes once maochegou turns true. Goal, speed,
 * rotation and arrival flag are single shared fields, so a movement begun before the last one
 * arrived would overwrite its goal and leave both routines waiting on one flag. Start must run
 * before ResetPosition, as it records the rest positions.
 */
#include "core/ManagerMao.h"

#include <algorithm>

#include "core/ManagerPiece.h"
#include "core/OruManager.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::Quat;
using engine::Routine;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kArrived = 0.001f;
constexpr double kRestTurnSeconds = 0.3;
constexpr Vec3 kRestAngles{0.42f, 0, 0};

engine::Animator* AnimatorOf(SceneObject& hand) {
  SceneObject* model = hand.Child(0);
  return model ? model->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

void ManagerMao::Start() {
  InitialHandPos.clear();
  // A missing hand still gets an entry, so that a hand number indexes InitialHandPos and Mao
  // alike.
  for (SceneObject* hand : Mao) InitialHandPos.push_back(hand ? hand->WorldPosition() : Vec3{});
  StartRoutine(FindBuracosParent(), "FindBuracosParent");
}

Routine ManagerMao::FindBuracosParent() {
  co_await engine::WaitUntil{[this] { return Tabuleiro && Tabuleiro->ChildCount() > 0; }};
  BuracosParent = OruManager::FindPitHolder(Tabuleiro);
}

SceneObject* ManagerMao::Hand(int mao) const {
  return mao >= 0 && static_cast<std::size_t>(mao) < Mao.size() ? Mao[static_cast<std::size_t>(mao)]
                                                                : nullptr;
}

void ManagerMao::StartMovement(SceneObject& hand, Vec3 target, float movementSpeed) {
  handtoMove = &hand;
  NewPos = target;
  speed = movementSpeed;
  maochegou = false;
}

void ManagerMao::Update() {
  if (!handtoMove) return;
  const auto& time = engine().time();
  if (!maochegou) {
    step = speed * static_cast<float>(time.deltaTime);
    const Vec3 position = Vec3::MoveTowards(handtoMove->WorldPosition(), NewPos, step);
    handtoMove->SetWorldPosition(position);
    if (Vec3::Distance(position, NewPos) < kArrived) maochegou = true;
  }
  // Runs after arrival too, so a hand still turning finishes in place. At time scale 1 a 90 degree
  // turn takes 22 frames (90 / 4.2 = 21.4); at time scale 0 the turn stands still.
  handtoMove->localRotation = Quat::RotateTowards(handtoMove->localRotation, rootQuaternion,
                                                  kMaxTurnPerFrame * static_cast<float>(time.timeScale));
}

Routine ManagerMao::WaitActivatehands() {
  co_await engine::NextFrame{};
  const bool allHands = engine().preferences().GetInt(keys::kTipoJogo) == 2;
  const std::size_t shown = allHands ? Mao.size() : std::min<std::size_t>(2, Mao.size());
  for (std::size_t i = 0; i < shown; ++i)
    if (Mao[i]) Mao[i]->SetActive(true);
  co_await engine::WaitForSeconds{0.3};
  // NewGameAgainstComputer does not look at the stored opponent itself, so the test has to be made
  // here.
  if (ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent) == 0)
    ManagerPiece::NewGameAgainstComputer(engine(), Modalidades);
}

Routine ManagerMao::MoverMao(int mao, int idPlayer, int idCampo, int opc) {
  const int ring = idCampo + 6 * idPlayer;
  SceneObject* hand = Hand(mao);
  // The range test is needed because ring alone cannot show a bad idCampo: 7 for player 0 would
  // give ring 7, which is pit 1 of player 1.
  SceneObject* pit =
      idCampo >= 0 && idCampo < 6 ? OruManager::FindPit(BuracosParent, Tabuleiro, ring) : nullptr;
  if (!hand || !pit) {
    engine().log().Write("ManagerMao: no hand " + std::to_string(mao) + " or pit " + std::to_string(ring));
    co_return;
  }
  const bool drop = opc == 1;
  const auto& headings = (mao == 1 || mao == 2) ? rotacaoMpl0 : rotacaoMpl1;
  if (mao == 0 || mao == 1) newYrotation = static_cast<float>(headings[static_cast<std::size_t>(ring)]);
  const Vec3 tilt = hand->LocalEulerAngles();
  rootQuaternion = Quat::Euler(tilt.x, newYrotation, tilt.z);

  // A move played while the camera still zooms in comes before the hands' entrance: the hand
  // that plays it shows itself so that the carried seeds stay in sight.
  hand->SetActive(true);
  const float gesture = engine().random().Range(1.4f, 1.8f);
  engine::Animator* animator = AnimatorOf(*hand);
  if (animator) animator->speed = gesture;
  StartMovement(*hand, pit->WorldPosition() + Vec3{0, drop ? kAlturaSoltar : kAlturaApanhar, 0},
                drop ? kSpeedSoltar : kSpeedApanhar);
  if (drop) {
    if (animator) animator->SetTrigger("soltar");
    co_await engine::WaitForSeconds{0.44 / gesture * 0.25};
  } else {
    if (animator) animator->SetTrigger("apanhar");
    // The wait shrinks as the animator runs faster: at speed 1.6 it is 0.48 / 1.6 / 3 = 0.1 s. The
    // hand is already travelling meanwhile.
    co_await engine::WaitForSeconds{0.48 / gesture / 3};
  }
  co_await engine::WaitUntil{[this] { return maochegou; }};
}

Routine ManagerMao::LevantarMao(int mao) {
  SceneObject* hand = Hand(mao);
  if (!hand) co_return;
  // The current rotation becomes the goal, so Update lifts the hand without turning it.
  rootQuaternion = hand->localRotation;
  StartMovement(*hand, hand->WorldPosition() + Vec3{0, kAlturaLevantar, 0}, kSpeedLevantar);
  co_await engine::WaitUntil{[this] { return maochegou; }};
}

Routine ManagerMao::ResetPosition(int mao) {
  SceneObject* hand = Hand(mao);
  if (!hand || static_cast<std::size_t>(mao) >= InitialHandPos.size()) co_return;
  StartMovement(*hand, InitialHandPos[static_cast<std::size_t>(mao)], kSpeedReset);
  if (engine::Animator* animator = AnimatorOf(*hand)) animator->SetTrigger("mao_vazio");
  const Quat from = hand->localRotation;
  const Quat rest = Quat::Euler(kRestAngles);
  // Update turns the hand towards rootQuaternion as well, so it needs the same goal or it would
  // pull against the loop below.
  rootQuaternion = rest;
  for (double t = 0; t < 1;) {
    // With 0.02 s frames t grows by 0.067, so the turn takes about 15 frames; the clamp makes the
    // last step land on the rest rotation.
    t = std::min(1.0, t + engine().time().deltaTime / kRestTurnSeconds);
    hand->localRotation = Quat::Slerp(from, rest, static_cast<float>(t));
    co_await engine::NextFrame{};
  }
  co_await engine::WaitUntil{[this] { return maochegou; }};
}

}  // namespace tabuleiro
