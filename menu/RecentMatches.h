#pragma once

#include "platform/engine/Component.h"

namespace tabuleiro::engine {
class Text;
}

namespace tabuleiro {

class ManagerMenuLanguage;

// The last matches kept in the data folder, on the profile screen: each time the screen opens,
// its text lists the newest records (variant and totals) after the words "LastMatches". A record
// that cannot be read is left out, with a line in the log.
class RecentMatches : public engine::Component {
 public:
  static constexpr std::size_t kShown = 4;

  engine::Text* list = nullptr;
  ManagerMenuLanguage* language = nullptr;

  void OnEnable() override;
};

}  // namespace tabuleiro
