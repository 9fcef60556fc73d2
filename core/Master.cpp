#include "core/Master.h"

#include <string>

#include "core/PitMarker.h"
#include "core/PreferenceKeys.h"
#include "core/RegraPia.h"
#include "core/RegraSeca.h"
#include "core/RulesNuvi.h"
#include "core/SecaSowing.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "online/JogabilidadeOnline.h"
#include "online/MultiplayerBot.h"
#include "opponents/AiPiaMedio.h"
#include "opponents/AiSecaMedio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

using engine::Routine;
using engine::SceneObject;

int Master::sivez = 0;
bool Master::vsComputer = false;
int Master::vez = 0;
bool Master::p2Play = false;
bool Master::pdJogar = false;
std::vector<int> Master::listpl1;
std::vector<int> Master::listpl2;
int Master::numOru[2][6] = {};
int Master::saveNumOru[2][6] = {};
bool Master::fim = false;
int Master::numPedras[2] = {};
int Master::iteracoes = 0;
bool Master::terminou = false;
bool Master::jaganhou = false;
bool Master::japerdeu = false;
bool Master::escolheterminar = false;
int Master::sugestao = 0;
int Master::somaPlayer1 = 0;
int Master::somaPlayer2 = 0;
SceneObject* Master::CanvasStatic = nullptr;
SceneObject* Master::queryStatic = nullptr;
bool Master::multiplayerstatic = false;
SceneObject* Master::ModalidadeStatic = nullptr;
ManagerInGame* Master::managerInGame = nullptr;

namespace {

constexpr double kClockTick = 0.015;  // game seconds between turn-clock ticks
constexpr float kClockStep = 0.1f;    // clock units taken per tick
constexpr float kClockOnePit = 2;     // a player with fewer than two pits gets twice as long
constexpr const char* kClockName = "DeceaseHealth";
constexpr const char* kHintName = "MoveHint";

// The rules component of a variant on the rules holder; nullptr for a variant without one.
engine::Component* RulesOf(const SceneObject& holder, int variant) {
  switch (variant) {
    case 0:
      return holder.GetComponent<RegraPia>();
    case 1:
      return holder.GetComponent<RegraSeca>();
    case 2:
      return holder.GetComponent<RulesNuvi>();
    default:
      return nullptr;
  }
}
constexpr int kVariants = 3;

}  // namespace

Master::~Master() {
  // The class-wide references outlive the scene; never leave them pointing into a freed one.
  if (CanvasStatic == CanvasObject) CanvasStatic = nullptr;
  if (queryStatic == queryObject) queryStatic = nullptr;
  if (ModalidadeStatic == Modalidades) ModalidadeStatic = nullptr;
  managerInGame = nullptr;
}

void Master::Awake() {
  multiplayerstatic = multiplayer;
  ModalidadeStatic = Modalidades;
  listpl1.reserve(6);
  listpl2.reserve(6);
}

void Master::Start() {
  SceneObject* gui = engine().Find("ManagerGui");
  managerInGame = gui ? gui->GetComponent<ManagerInGame>() : nullptr;
  CanvasStatic = CanvasObject;
  queryStatic = queryObject;
  ActivarModalidade();
  InicializarCampo();
}

void Master::Update() {
  engine().screen().keepAwake = true;
}

void Master::ActivarModalidade() {
  if (!Modalidades) return;
  const int tipo = ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
  for (int variant = 0; variant < kVariants; ++variant) {
    if (engine::Component* rules = RulesOf(*Modalidades, variant)) rules->SetEnabled(variant == tipo);
  }
}

void Master::InicializarCampo() {
  const preferences::Preferences& prefs = engine().preferences();
  terminou = false;
  fim = false;
  // A choice to end the previous match must not change how this one is counted.
  escolheterminar = false;
  jaganhou = false;
  japerdeu = false;
  StopAllRoutines();
  if (prefs.GetInt(keys::kTipoJogo) == 1 &&
      ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) == 0 && !multiplayerstatic && Modalidades) {
    if (auto* ai = Modalidades->GetComponent<AiSecaMedio>()) ai->ResetGameHeuristica();
  }
  pdJogar = false;
  vez = ReadStoredInt(engine(), keys::kFirstPlayer, stored::kFirstPlayer);
  vsComputer = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent) == 0;
  iteracoes = 0;
  for (auto& row : numOru)
    for (int& pit : row) pit = 4;
  numPedras[0] = numPedras[1] = 0;
  if (auto* canvas = CanvasObject ? CanvasObject->GetComponent<CanvasInGame>() : nullptr)
    canvas->InicializarCampos();
  if (auto* seca = Modalidades ? Modalidades->GetComponent<RegraSeca>() : nullptr)
    seca->StartRoutine(seca->ClearPossibleLoopCases(), "ClearPossibleLoopCases");
  // Every match, whoever plays it, offers each Seca panel once and starts without a repetition.
  RegraSeca::showPanelWin = RegraSeca::showPanelLose = true;
  RegraSeca::loop = false;
  // A false fire of an earlier match must not change how this one is counted.
  RegraSeca::fogfals = false;
  cloneArrayInicial();
  VerifiCamposNotNull();
  if (!multiplayerstatic) {
    ShowTurn();
    pdJogar = true;
  }
}

void Master::cloneArrayInicial() {
  Clone1(saveNumOru, numOru);
}

void Master::TrocarLado() {
  for (int k = 0; k < 6; ++k) {
    saveNumOru[0][k] = numOru[1][k];
    saveNumOru[1][k] = numOru[0][k];
  }
}

void Master::VerifiCamposNotNull() {
  listpl1.clear();
  listpl2.clear();
  for (int k = 0; k < 6; ++k) {
    if (saveNumOru[0][k] > 0) listpl1.push_back(k);
    if (saveNumOru[1][k] > 0) listpl2.push_back(k);
  }
}

void Master::Clone1(int (&arra1)[2][6], const int (&arra2)[2][6]) {
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 6; ++k) arra1[p][k] = arra2[p][k];
}

bool Master::CampoVazio(int idPlayer) {
  return SecaSowing::siCampoVazio(numOru, idPlayer);
}

bool Master::siCampoVazio(int player) {
  return SecaSowing::siCampoVazio(saveNumOru, player);
}

int Master::siFogoFalso(int ve) {
  return SecaSowing::siFogoFalso(saveNumOru, ve);
}

void Master::PassTurn() {
  if (vez == 1) {
    vez = 0;
  } else {
    vez = 1;
    p2Play = true;
  }
}

void Master::DefinirVez() {
  PassTurn();
  FogoFalso();
  OpenTurn();
}

void Master::DefinirVezPia() {
  PassTurn();
  OpenTurn();
}

void Master::OpenTurn() {
  // A match the end test has just finished takes no further touch.
  if (!multiplayerstatic && !fim) {
    if (!Paused()) pdJogar = true;
    ShowTurn();
  }
}

bool Master::Paused() {
  return managerInGame && managerInGame->isPause;
}

void Master::FogoFalso() {
  if (terminou) return;
  if (CampoVazio(vez) || (CampoVazio(1 - vez) && !RegraSeca::podepassar(vez))) {
    terminou = true;
    PontuacaoTotal();
  }
}

void Master::ShowTurn() {
  if (managerInGame) managerInGame->ShowVez(vez);
}

engine::Engine* Master::SceneEngine() {
  for (SceneObject* object : {ModalidadeStatic, CanvasStatic, queryStatic})
    if (object) return &object->engine();
  return nullptr;
}

preferences::Preferences* Master::Store() {
  engine::Engine* e = SceneEngine();
  return e ? e->services().preferences : nullptr;
}

// --- Online turn clock.

void Master::ManagerVez(int turn) {
  vezPlayer = turn;
  StopInvoke();
  StartHealth();
  if (vez == 0) pdJogar = true;
}

void Master::StopInvoke() {
  CancelInvoke(kClockName);
}

void Master::StartHealth() {
  VerifiCamposNotNull();
  AdjustCurTimer();
  DeceaseHealth();
  if (curHealth / maxHealth >= 0)
    InvokeRepeating(kClockName, kClockTick, kClockTick, [this] { DeceaseHealth(); });
}

void Master::AdjustCurTimer() {
  if (vez != 0 && vez != 1) return;
  const std::vector<int>& pits = vez == 0 ? listpl1 : listpl2;
  curHealth = pits.size() >= 2 ? maxHealth : kClockOnePit * maxHealth;
}

void Master::DeceaseHealth() {
  // A faster animation setting speeds game time up; the players' time to think stays the same.
  curHealth -= kClockStep / static_cast<float>(engine().gameSpeed());
  const float h = curHealth / maxHealth;
  if (h >= 0) {
    SetHealthBar(h);
    return;
  }
  StopInvoke();
  engine().log().Write("Turn clock ran out for player " + std::to_string(vez));
  if (multiBot) {
    multiBot->TurnClockRanOut();
    return;
  }
  online::JogabilidadeOnline* online = _jogabilidadeOnline;
  if (!online) return;
  if (vez != 0) {
    // The opponent's own device sends its move; this one waits for it.
    online->StartWaiting();
  } else if (engine().preferences().GetInt(keys::kTipoJogo) == 2) {
    auto* nuvi = Modalidades ? Modalidades->GetComponent<RulesNuvi>() : nullptr;
    const int ring = nuvi ? nuvi->JogadaAleatoria() : -1;
    if (ring >= 0) online->sendVariavelUpdate("campo", ring);
  } else {
    online->JogadaAleatoria();
  }
}

void Master::SetHealthBar(float h) {
  if (vezPlayer != 0 && vezPlayer != 1) return;
  if (bar[1 - vezPlayer]) bar[1 - vezPlayer]->fillAmount = 0;
  if (bar[vezPlayer]) bar[vezPlayer]->fillAmount = h;
}

// --- Hints.

void Master::CallHintMove() {
  StartHint();
}

bool Master::StartHint() {
  // The hint searches the scratch board: only for a player on this device, while it waits for a
  // touch, so that no move or other search uses the scratch board meanwhile.
  if (!pdJogar || fim || !HintForPlayerToMove(engine()) || IsRunning(kHintName) || !Modalidades) return false;
  switch (engine().preferences().GetInt(keys::kTipoJogo)) {
    case 0:
      PiaHint();
      return true;
    case 1:
      if (!Modalidades->GetComponent<AiSecaMedio>()) return false;
      StartRoutine(MoveHint(), kHintName);
      return true;
    default:
      return false;  // Nuvi has no hint
  }
}

void Master::CallSugestao() {
  Sugestao();
}

Routine Master::MoveHint() {
  auto* ai = Modalidades ? Modalidades->GetComponent<AiSecaMedio>() : nullptr;
  auto* seca = Modalidades ? Modalidades->GetComponent<RegraSeca>() : nullptr;
  if (!ai || !seca) co_return;
  pdJogar = false;
  // The search plays row 1: the player to move goes there, the local player by swapping the rows.
  cloneArrayInicial();
  if (vez == 0) TrocarLado();
  VerifiCamposNotNull();
  co_await ai->JogadaAI();
  engine().log().Write("Campo: " + std::to_string(AiSecaMedio::idCampo));
  seca->SugestaoJogada(AiSecaMedio::idCampo);
  cloneArrayInicial();
  VerifiCamposNotNull();
  // A hint that ends under the pause menu leaves input to the menu's resume.
  if (!fim && !Paused()) pdJogar = true;
}

void Master::PiaHint() {
  auto* ai = Modalidades ? Modalidades->GetComponent<AiPiaMedio>() : nullptr;
  if (!ai) return;
  // The search plays row 1, so the player to move goes there (the local player by swapping the
  // rows); the pit it returns is theirs.
  cloneArrayInicial();
  if (vez == 0) TrocarLado();
  VerifiCamposNotNull();
  const int campo = ai->ChooseOnScratchBoard();
  cloneArrayInicial();
  VerifiCamposNotNull();
  engine().log().Write("Campo: " + std::to_string(campo));
  RegraPia::Tutorial(campo);
}

void Master::Sugestao() {
  preferences::Preferences& prefs = engine().preferences();
  const int tips = prefs.GetInt(keys::kTips);
  // A tip is spent only on a hint actually given.
  if (tips > 0 && StartHint()) prefs.SetInt(keys::kTips, tips - 1);
}

}  // namespace tabuleiro
