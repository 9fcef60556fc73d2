/*
 * Reads a match record from disk and turns it into what a scripted run needs: stored preferences
 * and a list of taps.
 */
#include "app/RecordFile.h"

#include <fstream>
#include <sstream>

#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {

MatchRecord ReadRecordFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordFileError("cannot open the record " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  std::optional<MatchRecord> record = MatchRecord::FromJson(text.str(), &why);
  if (!record) throw RecordFileError("the record " + path.string() + " cannot be used: " + why);
  // `*record` is not a plain local name, so without the move the whole record would be copied.
  return std::move(*record);
}

// A `players` of 1 means two people. Clearing kTutorial keeps a tutorial setting left in the data
// folder from applying to this match.
void WriteRecordSetUp(engine::Engine& engine, const MatchRecord& record, int players) {
  preferences::Preferences& prefs = engine.preferences();
  prefs.SetInt(keys::kTipoJogo, record.variant);
  prefs.SetInt(keys::kNumPlayer, players);
  prefs.SetInt(keys::kGLevel, record.level);
  prefs.SetInt(keys::kFirstPlayer, record.firstPlayer);
  prefs.SetInt(keys::kTutorial, 0);
}

std::vector<std::string> PersonTaps(const MatchRecord& record) {
  std::vector<std::string> taps;
  for (const MatchRecord::Tap& tap : record.taps)
    if (record.players == 1 || tap.by == 0) taps.push_back(tap.pit);
  return taps;
}

}  // namespace tabuleiro::app
