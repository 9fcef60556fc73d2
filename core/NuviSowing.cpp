#include "core/NuviSowing.h"

#include <algorithm>

namespace tabuleiro {

NuviOwnership::NuviOwnership(int conquista) : conquista_(std::clamp(conquista, 0, 12)) {
  for (int i = 0; i < conquista_; ++i) player0_ |= static_cast<std::uint16_t>(1u << kOrder[i]);
}

std::vector<int> NuviOwnership::Pits(int player) const {
  std::vector<int> pits;
  for (int ring : kOrder)
    if (Owner(ring) == player) pits.push_back(ring);
  return pits;
}

NuviLiveMove::NuviLiveMove(NuviBoard& valores, int& boardSeeds, std::array<int, 2>& seeds,
                           const NuviOwnership& ownership, int mover, int ring)
    : valores_(valores),
      boardSeeds_(boardSeeds),
      seeds_(seeds),
      ownership_(ownership),
      mover_(mover),
      at_(ring) {}

void NuviLiveMove::Capture(int ring, int player, NuviEvent& event) {
  valores_[ring] = 0;
  boardSeeds_ -= 4;
  seeds_[player] += 4;
  event = {NuviEvent::Kind::Capture, ring, player};
  // Four left in play: they go to the same player and the round is over.
  if (boardSeeds_ <= 7 && !roundOver_) {
    lastFourDue_ = true;
    lastFourPlayer_ = player;
  }
}

bool NuviLiveMove::Next(NuviEvent& event) {
  if (lastFourDue_) {
    lastFourDue_ = false;
    roundOver_ = true;
    seeds_[lastFourPlayer_] += 4;
    boardSeeds_ -= 4;
    event = {NuviEvent::Kind::LastFour, at_, lastFourPlayer_};
    if (hand_ == 0) over_ = true;
    return true;
  }
  if (pendingCapture_) {
    // A last seed's four go to the mover and end the move; any other four to the pit's owner.
    pendingCapture_ = false;
    Capture(at_, hand_ == 0 ? mover_ : ownership_.Owner(at_), event);
    if (hand_ == 0 && !lastFourDue_) over_ = true;
    return true;
  }
  if (over_) return false;
  if (hand_ == 0) {
    // A lift: the first one, or a relay from the pit the last seed fell in.
    if (valores_[at_] == 0 || lifts_ == kMaxLifts) {
      stoppedAtLimit_ = lifts_ == kMaxLifts;
      over_ = true;
      return false;
    }
    ++lifts_;
    hand_ = valores_[at_];
    valores_[at_] = 0;
    event = {NuviEvent::Kind::Lift, at_, mover_, hand_};
    return true;
  }
  at_ = (at_ + 1) % 12;
  ++valores_[at_];
  --hand_;
  event = {NuviEvent::Kind::Sow, at_, mover_};
  if (roundOver_) {
    // The round's seeds are all credited: what is left in hand is only laid down.
    if (hand_ == 0) over_ = true;
  } else if (valores_[at_] == 4) {
    pendingCapture_ = true;
  } else if (hand_ == 0 && valores_[at_] == 1) {
    over_ = true;
  }
  return true;
}

std::vector<NuviEvent> NuviLiveMove::PlayOut() {
  std::vector<NuviEvent> events;
  NuviEvent event{};
  while (Next(event)) events.push_back(event);
  return events;
}

bool NuviRound::CamposVazio(const NuviBoard& valores, const NuviOwnership& ownership, int player) {
  for (int ring = 0; ring < 12; ++ring)
    if (ownership.Owner(ring) == player && valores[ring] > 0) return false;
  return true;
}

}  // namespace tabuleiro
