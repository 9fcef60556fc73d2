/*
 * Builds the record of one match while it is played and saves it at the end. Start decides whether
 * to record and copies the set-up, Played and TakeBack keep the taps in step with the board, and
 * MatchOver writes the file. Once saved_ is set, later calls leave the record alone until the next
 * Start.
 */
#include "core/MatchRecorder.h"

#include <string>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

void MatchRecorder::Start() {
  const int players = ReadStoredInt(engine(), keys::kNumPlayer, stored::kOpponent);
  recording_ = !Master::multiplayerstatic &&
               ReadStoredInt(engine(), keys::kTutorial, stored::kTutorial) == 0 &&
               (players == 0 || players == 1) && engine().services().dataFolder != nullptr;
  record_ = MatchRecord{};
  record_.variant = ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
  record_.players = players;
  record_.level = ReadStoredInt(engine(), keys::kGLevel, stored::kLevel);
  record_.firstPlayer = ReadStoredInt(engine(), keys::kFirstPlayer, stored::kFirstPlayer);
  saved_ = false;
}

void MatchRecorder::Played(int mover, int ring) {
  if (!recording_ || saved_ || ring < 0 || ring > 11) return;
  // A ring index counts row 0 as 0 to 5 and row 1 as 6 to 11, so 8 becomes "1-2".
  record_.taps.push_back({std::to_string(ring / 6) + "-" + std::to_string(ring % 6), mover});
}

void MatchRecorder::TakeBack(int moves) {
  if (!recording_ || saved_) return;
  for (int i = 0; i < moves && !record_.taps.empty(); ++i) record_.taps.pop_back();
  // Counts calls, not moves: taking two moves back at once adds one.
  ++record_.undos;
}

void MatchRecorder::EndedByChoice() {
  if (recording_ && !saved_) record_.endedByChoice = true;
}

void MatchRecorder::MatchOver() {
  if (!recording_ || saved_) return;
  // Set before the write, so a save that fails is logged and not tried again.
  saved_ = true;
  record_.totals = {Master::somaPlayer1, Master::somaPlayer2};
  std::string error;
  if (const auto name = MatchRecord::Save(*engine().services().dataFolder, record_, &error)) {
    engine().log().Write("MatchRecord: the match is kept as " + *name);
  } else {
    engine().log().Write("MatchRecord: the match cannot be kept: " + error);
  }
}

}  // namespace tabuleiro
