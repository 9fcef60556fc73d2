#include "ingame/ManagerInGame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelAnimation.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

constexpr double kSceneLoadDelay = 0.1;  // game seconds
constexpr const char* kPanelEndGame = "Panel End Game";
constexpr const char* kPanelMsMLose = "PanelMsMLose";
constexpr const char* kPanelMsMWin = "PanelMsMWin";
constexpr const char* kMrNuvi = "Mr. Nuvi";
constexpr const char* kPlayerTwo = "Player 2";
constexpr const char* kPlayerOne = "Player 1";  // shown when no name was ever entered

// Every text below `object` (pit counts, name, level, store) is turned half a turn in place
// (scale -1, -1), so that it reads from the far side of the device; the frames are symmetric.
void TurnTextsHalfRound(engine::SceneObject& object) {
  for (const auto& child : object.children()) {
    if (child->GetComponent<engine::Text>()) {
      child->localScale.x = -std::abs(child->localScale.x);
      child->localScale.y = -std::abs(child->localScale.y);
    }
    TurnTextsHalfRound(*child);
  }
}

}  // namespace

void ManagerInGame::Awake() {
  SetShown(panelLoadingMenu, false);
}

void ManagerInGame::Start() {
  preferences::Preferences& prefs = engine().preferences();
  if (prefs.GetInt(keys::kTutorial) == 2) StartRoutine(EnableBtnNext(), "EnableBtnNext");
  SetShown(panelLoadingMenu, false);
  engine().screen().keepAwake = true;
  // Two people on one device read the far scoreboard from the far side only when they sit face
  // to face; at one monitor both read it the right way up.
  if (prefs.GetInt(keys::kNumPlayer) == 1 && prefs.GetInt(keys::kFaceToFace) == 1) MirrorPlacarPlayerTwo();
  isPause = false;
  InfoPlayersOffline();
  StartRoutine(FindCoba(), "FindCoba");
}

void ManagerInGame::MirrorPlacarPlayerTwo() {
  if (placarPlayerTwo) TurnTextsHalfRound(*placarPlayerTwo);
}

void ManagerInGame::ShowVez(int vez) {
  if (placarBottom) SetShown(placarBottom->Child(1), vez == 0);
  if (placarTop) SetShown(placarTop->Child(1), vez != 0);
}

void ManagerInGame::PauseMenu() {
  SetShown(panelPauseMenu, true);
  Master::pdJogar = false;
  engine().SetTimeScale(0);
  isPause = true;
}

void ManagerInGame::Resume() {
  engine().SetTimeScale(1);
  isPause = false;
  Master::pdJogar = true;
  SetShown(panelPauseMenu, false);
}

void ManagerInGame::Restart() {
  engine().SetTimeScale(1);
  isPause = false;
  Master::iteracoes = 0;
  Master::numPedras[0] = Master::numPedras[1] = 0;
  Master::pdJogar = true;
  if (ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) != 0) {
    LoadScene("Tutorial");
  } else {
    StartRoutine(LoadSceneAfter("Game", kSceneLoadDelay), "LoadScene");
  }
}

void ManagerInGame::RestartOnline() {
  engine().SetTimeScale(1);
  isPause = false;
  Master::numPedras[0] = Master::numPedras[1] = 0;
  Master::pdJogar = true;
  StartRoutine(LoadSceneAfter("multiplayer", kSceneLoadDelay), "LoadScene");
}

void ManagerInGame::RestartTutorial() {
  engine().SetTimeScale(1);
  isPause = false;
  Master::numPedras[0] = Master::numPedras[1] = 0;
  preferences::Preferences& prefs = engine().preferences();
  // The player opens the Seca tutorial; the computer opens the Pia and Nuvi ones.
  prefs.SetInt(keys::kFirstPlayer, prefs.GetInt(keys::kTutorial) == 2 ? 0 : 1);
  StartRoutine(LoadSceneAfter("Tutorial", kSceneLoadDelay), "LoadScene");
}

void ManagerInGame::MainMenu() {
  engine().SetTimeScale(1);
  Master::numPedras[0] = Master::numPedras[1] = 0;
  Master::pdJogar = true;
  engine().preferences().SetInt(keys::kIsMenu, 1);
  SetShown(panelLoadingMenu, true);
  // Without a menu scene to go back to, leaving closes the game (LoadScene): the overlay says so.
  if (!engine().scenes().Find(kMenuScene)) {
    if (const auto* language = object().GetComponent<ManagerLanguageInGame>())
      SetText(panelLoadingMenu, language->Text("Closing"));
  }
  StartRoutine(LoadSceneAfter(kMenuScene, kSceneLoadDelay), "LoadScene");
}

void ManagerInGame::MainMenuOnline() {
  engine().SetTimeScale(1);
  Master::pdJogar = true;
  LoadScene("FacebookConnection");
}

void ManagerInGame::YesEndGame() {
  engine().SetTimeScale(0);
  engine().log().Write("YesEndGame");
  PanelAnimation::Play(panelMsMLoop, PanelAnimation::kSlideIn);
  if (engine::SceneObject* panel = engine().Find(kPanelEndGame)) {
    if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  }
}

void ManagerInGame::NoEndGame() {
  engine().SetTimeScale(1);
  SetShown(CobaTb0, true);
  PanelAnimation::Play(panelMsMLoop, PanelAnimation::kSlideOut);
}

void ManagerInGame::ClosePanelLoop() {
  engine().SetTimeScale(1);
  SetShown(CobaTb0, true);
  PanelAnimation::Play(engine().Find(kPanelEndGame), PanelAnimation::kSlideOut);
}

void ManagerInGame::NoEndGamePanelLose() {
  engine().SetTimeScale(1);
  SetShown(CobaTb0, true);
  PanelAnimation::Play(engine().Find(kPanelMsMLose), PanelAnimation::kSlideOut);
}

void ManagerInGame::NoEndGamePanelWin() {
  engine().SetTimeScale(1);
  SetShown(CobaTb0, true);
  PanelAnimation::Play(engine().Find(kPanelMsMWin), PanelAnimation::kSlideOut);
}

engine::Routine ManagerInGame::DelayClick() {
  co_await engine::WaitForSeconds{0.5};
  SetShown(CobaTb0, true);
}

engine::Routine ManagerInGame::FindCoba() {
  while (!CobaTb0) {
    engine().log().Write("COba null");
    CobaTb0 = engine().Find("Coba");
    co_await engine::WaitForSeconds{2};
  }
}

engine::Routine ManagerInGame::EnableBtnNext() {
  SetShown(objBtnNext, false);
  co_await engine::WaitForSeconds{2};
  SetShown(objBtnNext, true);
}

void ManagerInGame::UpdateLevelPontos(int tipo) {
  auto* bar = barPontos ? barPontos->GetComponent<engine::Widget>() : nullptr;
  // The full size is the bar as the scene made it; taken once, since the bar shrinks below.
  if (bar && sizeX <= 0) {
    sizeX = bar->rect.width;
    sixeY = bar->rect.height;
  }
  const preferences::Preferences& prefs = engine().preferences();
  level = ReadStoredInt(prefs, engine().log(), keys::PerVariant(keys::kLevel, tipo), stored::kCount);
  const int next = Master::PontoProxLevel(level);
  const int pontos =
      ReadStoredInt(prefs, engine().log(), keys::PerVariant(keys::kPontos, tipo), stored::kCount);
  const int pontoLevel =
      ReadStoredInt(prefs, engine().log(), keys::PerVariant(keys::kPontoLevel, tipo), stored::kCount);
  SetText(textPontos, std::to_string(pontos) + " / " + std::to_string(next));
  SetText(textLevel, std::to_string(level));
  // A ladder with no room between the two thresholds (nothing stored yet) shows an empty bar.
  const float span = static_cast<float>(next - pontoLevel);
  percentSize = span > 0 ? static_cast<float>(pontos - pontoLevel) / span * 100.0f : 0.0f;
  percentSize = std::clamp(percentSize, 0.0f, 100.0f);
  if (bar) {
    bar->rect.width = sizeX * percentSize / 100.0f;
    bar->rect.height = sixeY;
  }
}

void ManagerInGame::InfoPlayersOffline() {
  preferences::Preferences& prefs = engine().preferences();
  // Player 0. No social-network account is reachable from this build, so the local name is used.
  std::string name = prefs.GetString(keys::kP1Name);
  if (name.empty()) name = kPlayerOne;
  prefs.SetString(keys::kCompleteName, name);
  const Picture foto1 = photoNoUser;

  // Player 1; online, a bot's match included, the online parts say who it is.
  Picture foto2;
  const bool offline = !Master::multiplayerstatic;
  const int numPlayer = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent);
  if (offline && (numPlayer == 0 || ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) != 0)) {
    foto2 = photoMrNuvi;
    prefs.SetString(keys::kNameAdvers, kMrNuvi);
    prefs.SetInt(keys::kLevelAdversario, ReadStoredInt(engine(), keys::kGLevel, stored::kLevel) + 1);
  } else if (offline && numPlayer == 1) {
    foto2 = photoNoUser;
    prefs.SetString(keys::kNameAdvers, kPlayerTwo);
    prefs.SetInt(keys::kLevelAdversario, 1);
  }

  if (canvasInGame) {
    canvasInGame->UpdateInfoPlayers();
    canvasInGame->UpdatePhotoPlayers(foto1, foto2);
  }
}

void ManagerInGame::LoadScene(const std::string& name) {
  if (engine().scenes().Find(name)) {
    engine().LoadScene(name);
    return;
  }
  // Nowhere to go (this build has no such scene): leaving the match closes the game instead of
  // leaving the player on the loading overlay.
  engine().log().Write("ManagerInGame: no scene \"" + name + "\" to load; closing the game");
  engine().RequestQuit();
}

engine::Routine ManagerInGame::LoadSceneAfter(std::string name, double seconds) {
  co_await engine::WaitForSeconds{seconds};
  LoadScene(name);
}

}  // namespace tabuleiro
