#pragma once

#include <functional>
#include <future>
#include <vector>

#include "opponents/NuviSearch.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro::engine {
class SceneObject;
}

namespace tabuleiro {

// The Nuvi computer opponent, on the holder of the rules components beside RulesNuvi. JogadaAI
// searches the rules' board for player 1 and leaves the ring index to play in idCampo when the
// routine ends. The search runs on a worker thread started for each move while the routine looks
// for its result once per frame. The two ownership lists are the rules' too.
class AINuvi : public engine::Component {
 public:
  static int melhor;                 // best root value of the last search
  static std::vector<int> melhores;  // root moves kept for the random choice, in the order found
  static std::vector<int> listpl1;   // ring indexes player 0 owns this round
  static std::vector<int> listpl2;   // ring indexes player 1 owns this round
  static int limite;                 // depth limit in plies
  static int idCampo;  // the chosen ring index; -1 while searching, -2 when no move could be valued
  static engine::SceneObject* modalidadestatic;

  // Called on the worker thread before each search (tests hold the search back with it).
  std::function<void()> beforeSearch;
  // The routine takes the search's result in the frame the search began, whatever it takes in
  // real time, so that runs stepped as fast as they go (the scripted run) do not depend on how
  // fast this machine searches.
  bool lockstep = false;

  ~AINuvi() override;
  void Awake() override;
  void OnDestroy() override;

  engine::Routine JogadaAI();

 private:
  void FinishWorker();
  // The look at the worker once per frame; it waits a little (at most 2 ms) so that frames
  // stepped without real time between them see a quick search end within a frame or two. In
  // lockstep it waits for as long as the worker takes.
  bool Arrived();

  NuviSearch search_;
  std::future<NuviSearchResult> pending_;
};

}  // namespace tabuleiro
