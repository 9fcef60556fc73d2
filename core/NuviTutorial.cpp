/*
 * Leads the player through a fixed match with two counters: `casetutorial` is the next bubble due,
 * and Master::iteracoes picks the next pit from `sequencia`. Master::sugestao holds the suggested
 * pit, and a negative value holds touches back. The hooks show a bubble when its step is due or
 * mark the next pit, closing a bubble lets the game go on, and a polling routine plays the
 * script's entries for player 1. NewGame has to come first, since it resets the step and the
 * suggestion.
 */
#include "core/NuviTutorial.h"

#include "core/Master.h"
#include "core/PitMarker.h"
#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "opponents/AINuvi.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

constexpr int kTutorialNuvi = 3;       // the value of "tutorial"
constexpr double kUpdatePeriod = 0.5;  // real seconds
constexpr const char* kMarkerName = "Anim(Clone)";
constexpr const char* kUpdateRoutine = "UpdateTutorial";

void Shown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

RulesNuvi* NuviTutorial::Rules() const {
  return object().GetComponent<RulesNuvi>();
}

void NuviTutorial::Awake() {
  // Decided before the rules start, as their NewGame starts the tutorial.
  running_ = engine().preferences().GetInt(keys::kTutorial) == kTutorialNuvi &&
             engine().preferences().GetInt(keys::kTipoJogo) == 2;
}

bool NuviTutorial::HoldsTouches() const {
  if (Master::sugestao < 0) return true;
  for (const engine::SceneObject* bubble : balao)
    if (bubble && bubble->activeSelf()) return true;
  return false;
}

void NuviTutorial::NewGame() {
  casetutorial = 0;
  matchWonRead_ = false;
  Master::sugestao = -1;
  MarkOwnedPits();
  ShowTutorial(kWelcome);
}

void NuviTutorial::MarkOwnedPits() {
  RulesNuvi* rules = Rules();
  if (!rules) return;
  for (int ring : AINuvi::listpl1) PlacePitMarker(engine(), rules->pojo, ring / 6, ring % 6);
}

void NuviTutorial::ShowDimmer(bool shown) {
  Shown(panelFundo, shown);
}

void NuviTutorial::ShowTutorial(int i) {
  if (i >= 0 && i < static_cast<int>(balao.size())) Shown(balao[static_cast<std::size_t>(i)], true);
  ShowDimmer(true);
  ++casetutorial;
}

// Stops time under the bubble. ChangeScale hides the dimmer, so it has to run before ShowTutorial,
// which shows it again.
void NuviTutorial::StopToTutorial(int c) {
  if (c != casetutorial) return;
  ChangeScale();
  ShowTutorial(casetutorial);
}

// The next pit is marked even when bubble `c` is not the one due, so the script goes on without
// it.
void NuviTutorial::CasoTutorial(int c) {
  if (c == casetutorial) ShowTutorial(c);
  MarkNext();
}

void NuviTutorial::MarkNext() {
  if (Master::iteracoes >= 0 && Master::iteracoes < static_cast<int>(sequencia.size()))
    Tutorial(sequencia[static_cast<std::size_t>(Master::iteracoes)]);
}

void NuviTutorial::Tutorial(int r) {
  // Set before the turn check: on the opponent's turn the suggestion changes but no marker is
  // placed. Ring 8, for example, stands for row 1, pit 2.
  Master::sugestao = r;
  if (Master::vez != 0) return;
  RulesNuvi* rules = Rules();
  if (!rules) return;
  rules->RemoveMarker();
  RulesNuvi::posjogClone = PlacePitMarker(engine(), rules->pojo, r / 6, r % 6);
}

void NuviTutorial::DestroyAnim() {
  ShowDimmer(false);
  engine().ForEachObject([](engine::SceneObject& o) {
    if (o.name() == kMarkerName && !o.destroyPending()) o.Destroy();
  });
  // The pointer may refer to a marker destroyed just above, so it is cleared with them.
  RulesNuvi::posjogClone = nullptr;
}

void NuviTutorial::ChangeScale() {
  // A toggle between 1 and 0: a second call undoes the first, so callers must know whether time is
  // stopped.
  engine().SetTimeScale(1 - engine().timeScale());
  ShowDimmer(false);
}

void NuviTutorial::BubbleClosed(int number) {
  if (number >= 0 && number < static_cast<int>(balao.size()))
    Shown(balao[static_cast<std::size_t>(number)], false);
  if (number == kWelcome || number == kRoundTwo) {
    // The old markers go first; in the other order posjogClone would lose the marker that MarkNext
    // has just placed.
    DestroyAnim();
    MarkNext();
  }
  // The scripted opponent opens the match once the welcome is read, and plays on by itself.
  if (number == kWelcome && !IsRunning(kUpdateRoutine)) StartRoutine(UpdateTutorial(), kUpdateRoutine);
  if (number == kMatchWon) matchWonRead_ = true;
  // Bubbles shown through CasoTutorial do not stop time, and toggling the scale for them would
  // freeze the game on closing.
  if (engine().timeScale() == 0) {
    ChangeScale();
  } else {
    ShowDimmer(false);
  }
}

void NuviTutorial::SeedsTaken(bool relay) {
  StopToTutorial(relay ? kRelay : kSeedsTaken);
}

void NuviTutorial::MadeFour(bool lastSeed, bool ownedByPlayer0) {
  if (lastSeed) {
    StopToTutorial(kLastSeedFour);
  } else if (ownedByPlayer0) {
    StopToTutorial(kOwnerFour);
  }
}

void NuviTutorial::LastFour() {
  StopToTutorial(kRoundOver);
  // Nothing is to be touched until the next round marks its first pit.
  Master::sugestao = -1;
}

void NuviTutorial::AfterMove(int mover, bool again) {
  if (mover == 1 && !again) {
    CasoTutorial(kTurnBack);
  } else if (mover == 0 && again) {
    CasoTutorial(kMovesAgain);
  } else {
    MarkNext();
  }
}

int NuviTutorial::RoundStartMove(int round) const {
  return round <= 2 ? kRoundTwoMove : kRoundThreeMove;
}

void NuviTutorial::NewRound(int round) {
  if (round != 2) {
    CasoTutorial(kRoundThree);
  } else if (casetutorial == kRoundTwo) {
    // The pits the player owns now are marked while the bubble speaks.
    MarkOwnedPits();
    // The next pit is not marked yet; BubbleClosed does that once this bubble is closed.
    ShowTutorial(kRoundTwo);
  } else {
    MarkNext();
  }
}

engine::Routine NuviTutorial::MatchWon() {
  // With another step due the routine ends at once, as waiting for a bubble that is not shown
  // would hold up the result.
  if (casetutorial != kMatchWon) co_return;
  ShowTutorial(kMatchWon);
  co_await engine::WaitUntil([this] { return matchWonRead_; });
}

engine::Routine NuviTutorial::UpdateTutorial() {
  while (true) {
    // Waiting in real time keeps the poll going while the time scale is 0. Turn and script
    // position are read afresh after each wait.
    co_await engine::WaitForSecondsRealtime{kUpdatePeriod};
    RulesNuvi* rules = Rules();
    if (!rules || Master::vez != 1 || !rules->TakesTouches() || Master::Paused()) continue;
    if (Master::iteracoes < 0 || Master::iteracoes >= static_cast<int>(sequencia.size())) continue;
    rules->Jogar(sequencia[static_cast<std::size_t>(Master::iteracoes)]);
  }
}

}  // namespace tabuleiro
