#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MatchRecord.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app {

// A record file that cannot be used: its message names the file and the reason.
class RecordFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The match record in the file at `path`; a RecordFileError when it is missing, cut short or
// malformed. The file itself is never changed.
MatchRecord ReadRecordFile(const std::filesystem::path& path);

// Stores the record's set-up as the menu would, with `players` ("numPlayer") in place of the
// record's own: a replay plays both sides' taps as two people on one device.
void WriteRecordSetUp(engine::Engine& engine, const MatchRecord& record, int players);

// The taps of the record that a person made: all of them with two players, else player 0's.
std::vector<std::string> PersonTaps(const MatchRecord& record);

}  // namespace tabuleiro::app
