#include "app/desktop/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace tabuleiro::app::desktop {

namespace {

// The first frames load the scene and paint the board; they are not the game's pace.
constexpr std::size_t kWarmUpFrames = 3;

}  // namespace

std::string FrameStats::Describe(std::vector<double> values) {
  if (values.size() > kWarmUpFrames) values.erase(values.begin(), values.begin() + kWarmUpFrames);
  if (values.empty()) return "none";
  std::sort(values.begin(), values.end());
  auto at = [&](double q) {
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))] * 1000;
  };
  char text[96];
  std::snprintf(text, sizeof text, "median %.2f p99 %.2f worst %.2f", at(0.5), at(0.99),
                values.back() * 1000);
  return text;
}

std::string FrameStats::Summary() const {
  return "frames " + std::to_string(intervals_.size()) + "; interval ms " + Describe(intervals_) +
         "; work ms " + Describe(work_);
}

}  // namespace tabuleiro::app::desktop
