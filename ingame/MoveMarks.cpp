#include "ingame/MoveMarks.h"

#include <algorithm>
#include <utility>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// A touch that opened no move within this time played nothing.
constexpr double kJudgeSeconds = 0.12;
constexpr double kGainRise = 0.7;  // of the way from the pit to the store

int Pits(int ring) {
  return Master::numOru[ring / 6][ring % 6];
}

}  // namespace

void PitTouch::OnTap() {
  if (auto* marks = engine().FindComponent<MoveMarks>()) marks->Touched(ring);
}

double MoveMarks::Now() const {
  return engine().time().realtime;
}

void MoveMarks::Start() {
  Forget();
}

void MoveMarks::Forget() {
  for (int ring = 0; ring < 12; ++ring) board_[ring] = Pits(ring);
  stores_ = {Master::numPedras[0], Master::numPedras[1]};
  moves_ = Master::iteracoes;
  inMove_ = false;
  lastPit = lastMover = -1;
  lastTaken = 0;
  captures.clear();
}

void MoveMarks::Touched(int ring) {
  if (ring < 0 || ring >= 12 || Master::fim || Master::Paused()) return;
  touches_.push_back({ring, openLastFrame_, Now()});
}

void MoveMarks::Update() {
  const double now = Now();
  Follow(now);
  Judge(now);
  Show(now);
  openLastFrame_ = Master::pdJogar && !Master::fim && !Master::Paused();
}

void MoveMarks::Follow(double now) {
  // A new match (a restart, a new round) starts with no marks.
  if (Master::iteracoes < moves_ || Master::numPedras[0] < stores_[0] || Master::numPedras[1] < stores_[1]) {
    Forget();
    return;
  }
  if (Master::iteracoes > moves_) {
    moves_ = Master::iteracoes;
    inMove_ = false;
  }
  std::array<int, 2> gained{Master::numPedras[0] - stores_[0], Master::numPedras[1] - stores_[1]};
  std::vector<std::pair<int, int>> emptied;  // ring, seeds it held a frame ago
  for (int ring = 0; ring < 12; ++ring) {
    const int before = board_[ring];
    board_[ring] = Pits(ring);
    if (before <= 0 || board_[ring] != 0) continue;
    if (!inMove_ && gained[0] + gained[1] == 0) {
      // A move begins by emptying the pit it is played from (seeds handed over at the end of a
      // match empty pits too, but fill a store at once).
      inMove_ = true;
      lastPit = ring;
      lastMover = Master::vez;
      lastTaken = 0;
      captures.clear();
      continue;
    }
    emptied.emplace_back(ring, before);
  }
  // Pits emptied while a store grows are captured. The last seed sown may have come in the same
  // frame, so what the store gained says how many seeds there were.
  const int player = gained[0] >= gained[1] ? 0 : 1;
  for (std::size_t i = 0; i < emptied.size() && gained[player] > 0; ++i) {
    const int seeds = i + 1 == emptied.size() ? gained[player] : std::min(emptied[i].second, gained[player]);
    captures.push_back({emptied[i].first, seeds, player, now});
    lastTaken += seeds;
    gained[player] -= seeds;
  }
  stores_ = {Master::numPedras[0], Master::numPedras[1]};
  std::erase_if(captures, [now](const Capture& c) { return now - c.since > kCaptureSeconds; });
}

void MoveMarks::Judge(double now) {
  for (auto touch = touches_.begin(); touch != touches_.end();) {
    if (touch->wasOpen && !Master::pdJogar) {
      touch = touches_.erase(touch);  // it played
    } else if (!touch->wasOpen || now - touch->at >= kJudgeSeconds) {
      Refuse(touch->ring, touch->wasOpen, now);
      touch = touches_.erase(touch);
    } else {
      ++touch;
    }
  }
}

void MoveMarks::Refuse(int ring, bool wasOpen, double now) {
  const int row = ring / 6;
  const bool nuvi = engine().preferences().GetInt(keys::kTipoJogo) == 2;
  if (!wasOpen && Master::vsComputer && Master::vez == 1) {
    refusal = "Wait: the computer is playing";
  } else if (!wasOpen) {
    refusal = "Wait: a move is being played";
  } else if (Pits(ring) == 0) {
    refusal = "That pit is empty";
  } else if (!nuvi && row != Master::vez) {
    refusal = Master::vsComputer ? "That pit is not yours" : "It is the other side's turn";
  } else if (Master::CampoVazio(1 - Master::vez)) {
    refusal = "Your move must give seeds to the other side";
  } else {
    refusal = "That pit cannot be played now";
  }
  refusedPit = ring;
  refusedSince = now;
  if (sound) sound->PlayRefused();
}

void MoveMarks::Show(double now) {
  if (!refusal.empty() && now - refusedSince > kNoticeSeconds) refusal.clear();
  if (refusedPit >= 0 && now - refusedSince > kRefusalSeconds) refusedPit = -1;
  if (notice) notice->SetActive(!refusal.empty());
  if (noticeText) noticeText->text = refusal;

  // Each capture's "+N" rises from its pit toward the store, fading as it goes.
  for (std::size_t i = 0; i < gains.size(); ++i) {
    engine::Text* gain = gains[i];
    const bool shown = i < captures.size();
    gain->object().SetActive(shown);
    if (!shown) continue;
    const Capture& c = captures[i];
    const float t = static_cast<float>(std::clamp((now - c.since) / kCaptureSeconds, 0.0, 1.0));
    const engine::Rect& pit = pitRects[static_cast<std::size_t>(c.ring)];
    const engine::Rect store = stores[c.player] ? stores[c.player]->CanvasRect() : pit;
    const float way = t * kGainRise;
    const float x = pit.x + pit.width / 2 + (store.x + store.width / 2 - pit.x - pit.width / 2) * way;
    const float y = pit.y + pit.height / 2 + (store.y + store.height / 2 - pit.y - pit.height / 2) * way;
    gain->rect = {x - gain->rect.width / 2, y - gain->rect.height / 2, gain->rect.width, gain->rect.height};
    gain->text = "+" + std::to_string(c.seeds);
    gain->color.a = t < 0.6f ? 1.0f : (1 - t) / 0.4f;
  }
}

}  // namespace tabuleiro
