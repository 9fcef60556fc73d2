#include "app/scene/SavedMatch.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>
#include <system_error>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "core/StoredValue.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerInGame.h"
#include "platform/engine/Engine.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::scene {

namespace {

// Version 1 kept Seca alone; version 2 keeps every variant, and Nuvi's rounds and pits.
constexpr int kVersion = 2;
constexpr int kPia = 0;
constexpr int kSeca = 1;
constexpr int kNuvi = 2;

bool RowEmpty(const std::array<int, 12>& board, int row) {
  return std::all_of(board.begin() + 6 * row, board.begin() + 6 * row + 6, [](int n) { return n == 0; });
}

// Far more moves or rounds than a match has: such a count is no state this game wrote.
constexpr int kMaxCount = 1'000'000;

bool Seeds(int n) {
  return n >= 0 && n <= 48;
}

bool Sound(const MatchState& state) {
  const bool counts =
      std::all_of(state.board.begin(), state.board.end(), Seeds) && Seeds(state.captured[0]) &&
      Seeds(state.captured[1]) &&
      std::accumulate(state.board.begin(), state.board.end(), 0) + state.captured[0] + state.captured[1] ==
          48;
  if (!counts || (state.players != 0 && state.players != 1) || state.level < 0 || state.level > 2 ||
      (state.vez != 0 && state.vez != 1) || state.moves < 0 || state.moves > kMaxCount ||
      state.variant < kPia || state.variant > kNuvi) {
    return false;
  }
  // A Pia match ends as soon as a row is empty: such a board is no match in progress.
  if (state.variant == kPia && (RowEmpty(state.board, 0) || RowEmpty(state.board, 1))) return false;
  if (state.nuvi.has_value() != (state.variant == kNuvi)) return false;
  // A Nuvi round ends once four seeds or fewer are left on the board: they are swept.
  return !state.nuvi ||
         (state.nuvi->round >= 1 && state.nuvi->round <= kMaxCount && state.nuvi->conquista >= 1 &&
          state.nuvi->conquista <= 11 && (state.nuvi->firstPlayer == 0 || state.nuvi->firstPlayer == 1) &&
          48 - state.captured[0] - state.captured[1] > 4);
}

}  // namespace

std::string MatchState::ToJson() const {
  nlohmann::json json = {{"version", kVersion}, {"variant", variant}, {"numPlayer", players},
                         {"gLevel", level},     {"board", board},     {"captured", captured},
                         {"vez", vez},          {"moves", moves}};
  if (nuvi)
    json["nuvi"] = {
        {"round", nuvi->round}, {"conquista", nuvi->conquista}, {"firstPlayer", nuvi->firstPlayer}};
  return json.dump() + "\n";
}

std::optional<MatchState> MatchState::FromJson(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  try {
    MatchState state;
    const int version = json.at("version").get<int>();
    state.variant = json.at("variant").get<int>();
    if (version != kVersion && !(version == 1 && state.variant == kSeca)) return std::nullopt;
    state.players = json.at("numPlayer").get<int>();
    state.level = json.at("gLevel").get<int>();
    state.board = json.at("board").get<std::array<int, 12>>();
    state.captured = json.at("captured").get<std::array<int, 2>>();
    state.vez = json.at("vez").get<int>();
    state.moves = json.at("moves").get<int>();
    if (const auto nuvi = json.find("nuvi"); nuvi != json.end()) {
      state.nuvi = Nuvi{nuvi->at("round").get<int>(), nuvi->at("conquista").get<int>(),
                        nuvi->at("firstPlayer").get<int>()};
    }
    if (!Sound(state)) return std::nullopt;
    return state;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<MatchState> SavedMatch::Peek(const files::DataFolder& folder) {
  const std::optional<std::string> text = folder.ReadText(kFileName);
  return text ? MatchState::FromJson(*text) : std::nullopt;
}

void SavedMatch::Discard(const files::DataFolder& folder) {
  std::error_code error;
  std::filesystem::remove(folder.PathOf(kFileName), error);
}

files::DataFolder* SavedMatch::Folder() const {
  return engine().services().dataFolder;
}

int SavedMatch::Variant() const {
  return engine().preferences().GetInt(keys::kTipoJogo);
}

bool SavedMatch::Kept() const {
  const int variant = Variant();
  return variant >= kPia && variant <= kNuvi &&
         ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) == 0;
}

RulesNuvi* SavedMatch::Nuvi() const {
  return Master::ModalidadeStatic ? Master::ModalidadeStatic->GetComponent<RulesNuvi>() : nullptr;
}

bool SavedMatch::AtRest() const {
  // Seca and Pia count a move once it is over (its captures made, the turn passed); Nuvi counts
  // it as it begins, and between rounds its board is swept and dealt again.
  if (Variant() != kNuvi) return true;
  const RulesNuvi* rules = Nuvi();
  return rules && rules->Settled() && !Master::fim;
}

bool SavedMatch::Over() const {
  if (Variant() != kNuvi) return Master::fim;
  const RulesNuvi* rules = Nuvi();
  return Master::fim && rules && rules->Settled();  // fim alone also holds between rounds
}

void SavedMatch::Start() {
  files::DataFolder* folder = Folder();
  if (!folder || !Kept()) return;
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
  if (state->variant != Variant() ||
      state->players != ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent) ||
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
  if (state.nuvi) {
    savedRound_ = state.nuvi->round;
    pendingNuvi_ = state;
  }
  engine().log().Write("SavedMatch: resumed the match saved after move " + std::to_string(state.moves));
}

void SavedMatch::ResumeNuvi(const MatchState& state) {
  RulesNuvi* rules = Nuvi();
  if (!rules || !state.nuvi) return;
  rules->valores = state.board;
  rules->seeds = state.captured;
  RulesNuvi::clonevalores = state.board;
  RulesNuvi::boardSeeds = RulesNuvi::cloneboardSeeds = 48 - state.captured[0] - state.captured[1];
  rules->conquista = RulesNuvi::cloneconquista = state.nuvi->conquista;
  RulesNuvi::round = state.nuvi->round;
  rules->player = state.nuvi->firstPlayer;
  engine().preferences().SetInt(keys::kFirstPlayer, state.nuvi->firstPlayer);
  rules->InserirCampos();
  rules->PutColor();
  // The banner names the round the match is in.
  rules->StopRoutine("ShowRound");
  rules->StartRoutine(rules->ShowRound(), "ShowRound");
}

void SavedMatch::Update() {
  if (!Kept() || quitting_) return;
  if (pendingNuvi_) {
    ResumeNuvi(*pendingNuvi_);
    pendingNuvi_.reset();
  }
  if (Over()) {
    if (savedMoves_ >= 0) Forget();
    return;
  }
  const int round = Variant() == kNuvi ? RulesNuvi::round : 0;
  if (AtRest() && Master::iteracoes > 0 && (Master::iteracoes != savedMoves_ || round != savedRound_)) Save();
}

void SavedMatch::Save() {
  savedMoves_ = Master::iteracoes;
  files::DataFolder* folder = Folder();
  if (!folder) return;
  MatchState state;
  state.variant = Variant();
  state.players = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent);
  state.level = ReadStoredInt(engine(), keys::kGLevel, stored::kLevel);
  for (int ring = 0; ring < 12; ++ring) state.board[ring] = Master::numOru[ring / 6][ring % 6];
  state.captured = {Master::numPedras[0], Master::numPedras[1]};
  state.vez = Master::vez;
  state.moves = Master::iteracoes;
  if (const RulesNuvi* rules = state.variant == kNuvi ? Nuvi() : nullptr) {
    state.board = rules->valores;
    state.captured = rules->seeds;
    state.nuvi = MatchState::Nuvi{RulesNuvi::round, rules->conquista, rules->player};
    savedRound_ = RulesNuvi::round;
  }
  // A Pia move that empties a row ends the match a moment later: there is nothing to go on with.
  if (state.variant == kPia && (RowEmpty(state.board, 0) || RowEmpty(state.board, 1))) {
    Discard(*folder);
    return;
  }
  std::string error;
  if (!folder->WriteTextAtomically(kFileName, state.ToJson(), &error))
    engine().log().Write("SavedMatch: cannot save the match: " + error);
}

void SavedMatch::Forget() {
  savedMoves_ = -1;
  if (files::DataFolder* folder = Folder()) Discard(*folder);
}

void SavedMatch::OnApplicationQuit() {
  quitting_ = true;
  // The player left the match (its exit, where no menu is there to go to): it is given up.
  const ManagerInGame* manager = Master::managerInGame;
  if (Kept() && manager && manager->panelLoadingMenu && manager->panelLoadingMenu->activeInHierarchy())
    Forget();
}

void SavedMatch::OnDestroy() {
  // Leaving the scene (a restart, the menu) gives the match up; closing the game keeps it.
  if (!quitting_ && Kept()) Forget();
}

}  // namespace tabuleiro::scene
