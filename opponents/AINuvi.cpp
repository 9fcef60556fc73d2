/*
 * Chooses the computer's move with a search on a worker thread while the game's routine waits.
 * JogadaAI copies the position into a request, starts the worker, polls Arrived and then draws one
 * of the returned moves at random into idCampo. The results are static, so all instances share
 * them.
 */
#include "opponents/AINuvi.h"

#include <chrono>

#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

int AINuvi::melhor = -1500;
std::vector<int> AINuvi::melhores;
std::vector<int> AINuvi::listpl1;
std::vector<int> AINuvi::listpl2;
int AINuvi::limite = 10;
int AINuvi::idCampo = -1;
engine::SceneObject* AINuvi::modalidadestatic = nullptr;

AINuvi::~AINuvi() {
  // The worker reaches search_ and beforeSearch through this object, so it must end before they
  // are destroyed.
  FinishWorker();
  if (modalidadestatic == &object()) modalidadestatic = nullptr;
}

void AINuvi::Awake() {
  modalidadestatic = &object();
  melhores.reserve(12);
}

void AINuvi::OnDestroy() {
  FinishWorker();
}

void AINuvi::FinishWorker() {
  // Waiting leaves the result in the future for a later get; the valid test is needed because a
  // future without a task must not be waited on.
  if (pending_.valid()) pending_.wait();
}

bool AINuvi::Arrived() {
  if (lockstep) {
    // Blocking here makes the move arrive at the first poll, however long the search takes.
    pending_.wait();
    return true;
  }
  return pending_.wait_for(std::chrono::milliseconds(2)) == std::future_status::ready;
}

engine::Routine AINuvi::JogadaAI() {
  const int gLevel = engine().preferences().GetInt(keys::kGLevel);
  RulesNuvi::cloneboardSeeds = RulesNuvi::boardSeeds;
  idCampo = -1;
  limite = NuviSearchRequest::LimiteFor(gLevel);
  melhor = -1500;
  melhores.clear();
  const auto* rules = object().GetComponent<RulesNuvi>();
  if (rules) RulesNuvi::clonevalores = rules->valores;
  FinishWorker();
  // The worker gets its own copy of the position, so the main thread's state is never shared.
  NuviSearchRequest request;
  request.clonevalores = RulesNuvi::clonevalores;
  request.cloneboardSeeds = RulesNuvi::cloneboardSeeds;
  request.conquista = static_cast<int>(listpl1.size());
  request.limite = limite;
  // Without launch::async the library may defer the task, and wait_for would then never report
  // ready.
  pending_ = std::async(std::launch::async, [this, request] {
    if (beforeSearch) beforeSearch();
    return search_.Search(request);
  });
  co_await engine::WaitUntil([this] { return Arrived(); });
  const NuviSearchResult result = pending_.get();
  melhor = result.melhor;
  melhores.assign(result.melhores.begin(), result.melhores.end());
  // Stays at -2 when the search returns no move, as distinct from -1 while it is still running.
  idCampo = -2;
  if (!melhores.empty())
    idCampo =
        melhores[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(melhores.size())))];
  co_await engine::NextFrame{};
}

}  // namespace tabuleiro
