#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "opponents/SecaLearnedTable.h"
#include "opponents/SecaSearch.h"
#include "opponents/SecaSearchRequest.h"
#include "opponents/SecaSearchResult.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {

// The Seca computer opponent, on the holder of the rules components. JogadaAI chooses a column of
// row 1 of the scratch board and leaves it in idCampo when the routine ends. The search runs on a
// worker thread started for each move, while the routine looks for its result once per frame; the
// learned table is read on a thread of its own from scene start (the first search waits for it) and
// written at the end of each match and at quit.
class AiSecaMedio : public engine::Component {
 public:
  static int idCampo;
  static int nivel;

  // The learned position values and this match's learning lists, behind their one lock.
  SecaLearnedTable transpositiontable;
  // The hand-over of learned pairs to the back end (QueryManager.CallAddStatetoCloudJson). It is
  // called on the worker thread with transpositiontable's lock held; whoever reads the pair on the
  // main thread takes transpositiontable.Mutex() too. Set by the scene; nothing is sent without it.
  std::function<void(const std::string& key, int value)> scriptQuery;
  // Called on the worker thread before each search (tests hold the search back with it).
  std::function<void()> beforeSearch;
  // The routine waits for the worker within the frame the search began instead of letting frames
  // go by: the frame loop stops while the computer thinks, and what follows no longer depends on
  // how long the search took in real time (runs stepped as fast as they go: the scripted run).
  bool lockstep = false;

  ~AiSecaMedio() override;

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  engine::Routine JogadaAI();
  // Clears the per-match learning lists at the start of a match.
  void ResetGameHeuristica();
  // Saves the learned table.
  void JsonConverter();

 private:
  // What the worker thread is given: the position as the search sees it and what the recording needs.
  struct Move {
    SecaSearchRequest request;
    int vez = 0;
    std::string currentCase;  // the key of the live board
  };

  // The worker thread's body: the search, then the recording.
  void CallMax(const Move& move);
  void FinishWorker();
  // Writes what the table's loading thread had to say to the log, which only this thread may write.
  void PassOnLoadLog();
  // The routine's look at a flag the worker sets, once per frame. The look waits a little for it
  // (at most 2 ms), so that frames stepped without real time between them (headless runs, the
  // training) see a quick search end within a frame or two; a longer search leaves the frame loop
  // going. In lockstep the look waits for as long as the worker takes.
  bool Arrived(const std::atomic<bool>& flag);
  void Raise(std::atomic<bool>& flag);

  // The live game uses the machine's cores: the choice is the same as on one.
  SecaSearch search_{static_cast<int>(std::thread::hardware_concurrency())};
  std::thread worker_;
  std::atomic<bool> published_{false};  // result_ is complete
  std::atomic<bool> finished_{false};   // the recording is done and workerLog_ complete
  std::mutex signalMutex_;
  std::condition_variable signal_;
  SecaSearchResult result_;
  std::vector<std::string> workerLog_;
  std::vector<std::string> loadLog_;  // under signalMutex_
};

}  // namespace tabuleiro
