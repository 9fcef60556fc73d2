#include "platform/engine/Log.h"

namespace tabuleiro::engine {

void Log::Write(std::string_view line) {
  // Trimmed in batches so a long run does not shift the whole buffer on every line.
  if (lines_.size() >= 2 * kKeptLines) lines_.erase(lines_.begin(), lines_.end() - kKeptLines);
  lines_.emplace_back(line);
  if (sink_) sink_(line);
}

bool Log::Contains(std::string_view fragment) const {
  for (const std::string& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace tabuleiro::engine
