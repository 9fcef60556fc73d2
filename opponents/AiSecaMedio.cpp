/*
 * Runs each move's search on a worker thread while a coroutine collects the outcome over frames.
 * JogadaAI packs a copy of the position into a Move, starts CallMax and waits for two flags in
 * turn: published_, after which result_ may be read, and finished_, after which workerLog_ may be
 * read and the thread joined. Lines from the table's loading thread are queued in loadLog_ and
 * reach the engine log from the main thread.
 */
#include "opponents/AiSecaMedio.h"

#include <chrono>
#include <utility>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/SecaSowing.h"
#include "core/StoredValue.h"
#include "opponents/SecaPositionKey.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {
int AiSecaMedio::idCampo = -1;
int AiSecaMedio::nivel = 0;

AiSecaMedio::~AiSecaMedio() {
  // The worker uses this object's members, and destroying a std::thread that is still joinable
  // ends the program, so it is joined first.
  FinishWorker();
  transpositiontable.FinishLoading();  // its log goes to loadLog_
}

void AiSecaMedio::Awake() {
  if (engine().services().preferences != nullptr)
    nivel = ReadStoredInt(engine(), keys::kGLevel, stored::kLevel);
  transpositiontable.ResetGameHeuristica();
  if (const files::DataFolder* folder = engine().services().dataFolder) {
    // A big table takes a while to read: the match starts meanwhile.
    transpositiontable.StartLoading(*folder, [this](const std::string& line) {
      const std::lock_guard<std::mutex> hold(signalMutex_);
      loadLog_.push_back(line);
    });
  } else {
    engine().log().Write("transposition table: 0");
  }
}

void AiSecaMedio::Update() {
  PassOnLoadLog();
}

void AiSecaMedio::PassOnLoadLog() {
  std::vector<std::string> lines;
  {
    const std::lock_guard<std::mutex> hold(signalMutex_);
    if (loadLog_.empty()) return;
    // Swapping under the lock and writing after it keeps the loading thread from waiting for the
    // log.
    lines.swap(loadLog_);
  }
  for (const std::string& line : lines) engine().log().Write(line);
}

void AiSecaMedio::OnApplicationQuit() {
  // Joined before the save so that what the last move recorded is in the table.
  FinishWorker();
  JsonConverter();
}

void AiSecaMedio::OnDestroy() {
  FinishWorker();
  transpositiontable.FinishLoading();
  PassOnLoadLog();
}

void AiSecaMedio::FinishWorker() {
  // Not joinable before the first move or after an earlier join, so repeated calls do nothing.
  if (worker_.joinable()) worker_.join();
}

engine::Routine AiSecaMedio::JogadaAI() {
  idCampo = -1;
  Master::VerifiCamposNotNull();
  // An earlier worker must be done before the flags and workerLog_ are reset below, and assigning
  // to a joinable std::thread would end the program.
  FinishWorker();
  // The thread gets its own copy of everything it reads, so the main thread's state is never shared.
  Move next;
  Master::Clone1(next.request.saveNumOru, Master::saveNumOru);
  next.request.numPedras[0] = Master::numPedras[0];
  next.request.numPedras[1] = Master::numPedras[1];
  next.request.iteracoes = Master::iteracoes;
  next.request.totaloru = SecaSowing::Total(Master::numOru);
  next.request.nivel = nivel;
  next.vez = Master::vez;
  next.currentCase = SecaPositionKey::Text(Master::numOru);
  // Both flags go down before the thread starts; one left up from the last move would let the wait
  // pass at once with the old result.
  published_.store(false);
  finished_.store(false);
  workerLog_.clear();
  worker_ = std::thread([this, move = std::move(next)] { CallMax(move); });

  co_await engine::WaitUntil([this] { return Arrived(published_); });
  const SecaColumns& candidates = result_.candidates;
  if (candidates.count > 0) {
    idCampo = candidates.column[engine().random().Range(0, candidates.count)];
    const int mover = Master::vez == 0 ? 0 : 1;
    if (Master::numOru[mover][idCampo] == 0) {
      engine().log().Write("Jogando campo vazio: " + std::to_string(candidates.count));
    }
  } else {
    engine().log().Write(
        "PL 1 Vazio: " + std::string(SecaSowing::siCampoVazio(Master::saveNumOru, 0) ? "True" : "False") +
        " PL 2 Vazio: " + (SecaSowing::siCampoVazio(Master::saveNumOru, 1) ? "True" : "False"));
  }
  const SecaColumns& melhores = result_.melhores;
  // A best column replaces the candidate drawn above, but that draw has still used up a random
  // number.
  if (melhores.count > 0) idCampo = melhores.column[engine().random().Range(0, melhores.count)];

  // idCampo already holds the choice here; the rest of the routine waits for the recording.
  co_await engine::NextFrame{};
  co_await engine::WaitUntil([this] { return Arrived(finished_); });
  FinishWorker();
  for (const std::string& line : workerLog_) engine().log().Write(line);
}

void AiSecaMedio::CallMax(const Move& move) {
  if (beforeSearch) beforeSearch();
  result_ = transpositiontable.WithEntries(
      [&](const PackedPositionMap& learned) { return search_.Choose(move.request, learned); });
  if (result_.searched) workerLog_.push_back("Best Possible: " + std::to_string(result_.value));
  // Raised before the recording so that the choice need not wait for it. result_ is only read from
  // here on, by both threads.
  Raise(published_);

  if (result_.searched && move.vez == 1) {
    const auto record = [this](const std::string& key, int value) {
      if (scriptQuery) scriptQuery(key, value);
    };
    const auto log = [this](const std::string& line) { workerLog_.push_back(line); };
    // The position itself is stored from level 2 up and only with a melhor other than 0; the
    // back-tracking below has neither condition.
    if (move.request.nivel >= 2 && result_.melhor != 0)
      transpositiontable.AddCase(move.currentCase, result_.value, record);
    transpositiontable.OneStepBackTracking(move.currentCase, move.request.numPedras[0],
                                           move.request.numPedras[1], result_.value, record, log);
  }
  Raise(finished_);
}

bool AiSecaMedio::Arrived(const std::atomic<bool>& flag) {
  std::unique_lock<std::mutex> hold(signalMutex_);
  const auto raised = [&] { return flag.load(std::memory_order_acquire); };
  if (lockstep) {
    signal_.wait(hold, raised);
    return true;
  }
  // Gives the flag's state when the wait ends, so false after 2 ms means another look in the next
  // frame.
  return signal_.wait_for(hold, std::chrono::milliseconds(2), raised);
}

void AiSecaMedio::Raise(std::atomic<bool>& flag) {
  {
    // Without the mutex the flag could rise between a waiter's test and its sleep; the
    // notification would be missed and a lockstep wait might never end.
    std::lock_guard<std::mutex> hold(signalMutex_);
    flag.store(true, std::memory_order_release);
  }
  signal_.notify_all();
}

void AiSecaMedio::ResetGameHeuristica() {
  transpositiontable.ResetGameHeuristica();
}

void AiSecaMedio::JsonConverter() {
  const files::DataFolder* folder = engine().services().dataFolder;
  if (folder == nullptr) return;
  transpositiontable.Save(*folder, [this](const std::string& line) { engine().log().Write(line); });
  PassOnLoadLog();
}

}  // namespace tabuleiro
