#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabuleiro::engine {

// The debug log: free-form diagnostic lines. Kept in memory (the most recent lines) so tests can
// read what was written, and forwarded to an optional sink (stderr, a file).
class Log {
 public:
  void Write(std::string_view line);
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }
  void SetSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

 private:
  static constexpr std::size_t kKeptLines = 10000;
  std::vector<std::string> lines_;
  std::function<void(std::string_view)> sink_;
};

}  // namespace tabuleiro::engine
