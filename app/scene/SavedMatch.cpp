#include "app/scene/SavedMatch.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>
#include <system_error>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::scene {

namespace {

constexpr int kVersion = 1;
constexpr int kSeca = 1;

}  // namespace

std::string MatchState::ToJson() const {
  nlohmann::json json = {{"version", kVersion}, {"variant", kSeca}, {"numPlayer", players},
                         {"gLevel", level},     {"board", board},   {"captured", captured},
                         {"vez", vez},          {"moves", moves}};
  return json.dump() + "\n";
}

std::optional<MatchState> MatchState::FromJson(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  try {
    MatchState state;
    if (json.at("version").get<int>() != kVersion || json.at("variant").get<int>() != kSeca)
      return std::nullopt;
    state.players = json.at("numPlayer").get<int>();
    state.level = json.at("gLevel").get<int>();
    state.board = json.at("board").get<std::array<int, 12>>();
    state.captured = json.at("captured").get<std::array<int, 2>>();
    state.vez = json.at("vez").get<int>();
    state.moves = json.at("moves").get<int>();
    const bool counts =
        std::all_of(state.board.begin(), state.board.end(), [](int n) { return n >= 0; }) &&
        state.captured[0] >= 0 && state.captured[1] >= 0 &&
        std::accumulate(state.board.begin(), state.board.end(), 0) + state.captured[0] + state.captured[1] ==
            48;
    if (!counts || (state.players != 0 && state.players != 1) || state.level < 0 || state.level > 2 ||
        (state.vez != 0 && state.vez != 1) || state.moves < 0) {
      return std::nullopt;
    }
    return state;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

files::DataFolder* SavedMatch::Folder() const {
  return engine().services().dataFolder;
}

bool SavedMatch::Seca() const {
  return engine().preferences().GetInt(keys::kTipoJogo) == kSeca &&
         ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) == 0;
}

void SavedMatch::Start() {
  files::DataFolder* folder = Folder();
  if (!folder || !Seca()) return;
  const std::optional<std::string> text = folder->ReadText(kFileName);
  if (!text) return;
  const std::optional<MatchState> state = MatchState::FromJson(*text);
  if (!state) {
    std::error_code error;
    std::filesystem::rename(folder->PathOf(kFileName), folder->PathOf(kUnreadableName), error);
    engine().log().Write("SavedMatch: the saved match cannot be read; kept aside as " +
                         std::string(kUnreadableName) + (error ? " failed: " + error.message() : ""));
    return;
  }
  // Only the same choice goes on; another match replaces it at its first move.
  if (state->players != ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent) ||
      state->level != ReadStoredInt(engine(), keys::kGLevel, stored::kLevel)) {
    return;
  }
  Resume(*state);
}

void SavedMatch::Resume(const MatchState& state) {
  for (int ring = 0; ring < 12; ++ring) Master::numOru[ring / 6][ring % 6] = state.board[ring];
  Master::numPedras[0] = state.captured[0];
  Master::numPedras[1] = state.captured[1];
  Master::vez = state.vez;
  Master::iteracoes = state.moves;
  Master::cloneArrayInicial();
  Master::VerifiCamposNotNull();
  if (Master::CanvasStatic)
    if (auto* canvas = Master::CanvasStatic->GetComponent<CanvasInGame>()) canvas->InicializarCampos();
  if (Master::managerInGame) Master::managerInGame->ShowVez(Master::vez);
  savedMoves_ = state.moves;
  engine().log().Write("SavedMatch: resumed the match saved after move " + std::to_string(state.moves));
}

void SavedMatch::Update() {
  if (!Seca() || quitting_) return;
  if (Master::fim) {
    if (savedMoves_ >= 0) Forget();
    return;
  }
  // A move is counted once it is over (its captures made, the turn passed): the board is at rest.
  if (Master::iteracoes > 0 && Master::iteracoes != savedMoves_) Save();
}

void SavedMatch::Save() {
  savedMoves_ = Master::iteracoes;
  files::DataFolder* folder = Folder();
  if (!folder) return;
  MatchState state;
  state.players = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent);
  state.level = ReadStoredInt(engine(), keys::kGLevel, stored::kLevel);
  for (int ring = 0; ring < 12; ++ring) state.board[ring] = Master::numOru[ring / 6][ring % 6];
  state.captured = {Master::numPedras[0], Master::numPedras[1]};
  state.vez = Master::vez;
  state.moves = Master::iteracoes;
  std::string error;
  if (!folder->WriteTextAtomically(kFileName, state.ToJson(), &error))
    engine().log().Write("SavedMatch: cannot save the match: " + error);
}

void SavedMatch::Forget() {
  savedMoves_ = -1;
  files::DataFolder* folder = Folder();
  if (!folder) return;
  std::error_code error;
  std::filesystem::remove(folder->PathOf(kFileName), error);
}

void SavedMatch::OnApplicationQuit() {
  quitting_ = true;
  // The player left the match (its exit, where no menu is there to go to): it is given up.
  const ManagerInGame* manager = Master::managerInGame;
  if (Seca() && manager && manager->panelLoadingMenu && manager->panelLoadingMenu->activeInHierarchy())
    Forget();
}

void SavedMatch::OnDestroy() {
  // Leaving the scene (a restart, the menu) gives the match up; closing the game keeps it.
  if (!quitting_ && Seca()) Forget();
}

}  // namespace tabuleiro::scene
