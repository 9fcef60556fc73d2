#pragma once

#include <string>
#include <vector>

namespace tabuleiro::app::desktop {

// Frame times of a run: the interval between frames and the work of each frame (events, engine
// step, drawing; not the wait for the display), summarised as median, 99th percentile and worst.
class FrameStats {
 public:
  void AddInterval(double seconds) { intervals_.push_back(seconds); }
  void AddWork(double seconds) { work_.push_back(seconds); }
  // "frames 3600; interval ms median 16.67 p99 17.10 worst 18.02; work ms median ..."
  std::string Summary() const;

 private:
  static std::string Describe(std::vector<double> values);
  std::vector<double> intervals_;
  std::vector<double> work_;
};

}  // namespace tabuleiro::app::desktop
