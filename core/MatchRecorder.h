#pragma once

#include "core/MatchRecord.h"
#include "platform/engine/Component.h"

namespace tabuleiro {

// Keeps the record of the offline match being played, on "Manager": the set-up when the match
// starts, every move as the rules begin it, and, when the match has its result, the record saved
// in the data folder. Tutorials, online matches and replays are not recorded.
class MatchRecorder : public engine::Component {
 public:
  void Start() override;

  // The rules begin a move of `mover` from ring index `ring`.
  void Played(int mover, int ring);
  // The match has its result: the record is saved once.
  void MatchOver();
  // The players chose to end the match now, with seeds still to play.
  void EndedByChoice();
  // The last `moves` moves are taken back.
  void TakeBack(int moves);
  // This match is not to be recorded (it is itself a replay).
  void Stop() { recording_ = false; }

  bool Recording() const { return recording_; }
  const MatchRecord& record() const { return record_; }

 private:
  bool recording_ = false;
  bool saved_ = false;
  MatchRecord record_;
};

}  // namespace tabuleiro
