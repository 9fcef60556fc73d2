#include "ingame/MoveMarks.h"

#include <algorithm>

#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/PanelParts.h"
#include "ingame/SoundInGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// A touch that opened no move within this time played nothing.
constexpr double kJudgeSeconds = 0.12;
constexpr double kGainRise = 0.7;  // of the way from the pit to the store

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

int MoveMarks::PitShown(int ring) const {
  const engine::SceneObject* row = canvas ? canvas->CamposPls[static_cast<std::size_t>(ring / 6)] : nullptr;
  return ShownCount(row ? row->Child(static_cast<std::size_t>(ring % 6)) : nullptr);
}

int MoveMarks::StoreShown(int player) const {
  return ShownCount(canvas ? canvas->Placar[static_cast<std::size_t>(player)] : nullptr);
}

void MoveMarks::Forget() {
  for (int ring = 0; ring < 12; ++ring) board_[ring] = PitShown(ring);
  stores_ = {StoreShown(0), StoreShown(1)};
  pending_ = {0, 0};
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
  const std::array<int, 2> shown{StoreShown(0), StoreShown(1)};
  // A new match or round starts with no marks.
  if (Master::iteracoes < moves_ || shown[0] < stores_[0] || shown[1] < stores_[1]) {
    Forget();
    return;
  }
  // A move is over, or the next one begins (the rules count a move at one end or the other).
  if (Master::iteracoes > moves_) {
    moves_ = Master::iteracoes;
    inMove_ = false;
  }
  std::array<int, 2> gained{std::max(0, shown[0] - stores_[0]), std::max(0, shown[1] - stores_[1])};
  stores_ = shown;
  for (int ring = 0; ring < 12; ++ring) {
    const int before = board_[ring];
    board_[ring] = PitShown(ring);
    if (before <= 0 || board_[ring] < 0 || board_[ring] >= before) continue;
    if (!inMove_ && board_[ring] == 0 && gained[0] + gained[1] == 0 && pending_[0] + pending_[1] == 0) {
      // A move begins by emptying the pit it is played from (the seeds handed over when a match
      // ends empty pits too, but fill a store).
      inMove_ = true;
      lastPit = ring;
      lastMover = Master::vez;
      lastTaken = 0;
      pending_ = {0, 0};
      captures.clear();
      continue;
    }
    // Seeds leave a pit for a store: a capture, or the board handed over at the end. The store
    // may show them a moment before or after the pit does.
    const int player = gained[0] + pending_[0] >= gained[1] + pending_[1] ? 0 : 1;
    const int seeds = before - board_[ring];
    if (gained[player] + pending_[player] <= 0) continue;
    captures.push_back({ring, seeds, player, now});
    lastTaken += seeds;
    const int fromGain = std::min(seeds, gained[player]);
    gained[player] -= fromGain;
    pending_[player] = std::max(0, pending_[player] - (seeds - fromGain));
  }
  if (gained[0] + gained[1] > 0) pendingSince_ = now;
  for (int p = 0; p < 2; ++p) pending_[p] += gained[p];
  if (now - pendingSince_ > kCaptureSeconds) pending_ = {0, 0};  // no pit gave them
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
  const int variant = engine().preferences().GetInt(keys::kTipoJogo);
  const bool seca = variant == 1;
  // In Nuvi a pit belongs to whoever conquered it, elsewhere to its row's player.
  const int owner = variant == 2 ? (RulesNuvi::pertenceplayer(ring) ? 0 : 1) : ring / 6;
  std::string_view why;
  // While the computer is to move, that is the reason, whichever pit was touched (Pia takes
  // touches while the computer thinks); a bot online must pass for a person, so it is never called
  // the computer.
  if (Master::vsComputer && !Master::multiplayerstatic && Master::vez == 1) {
    why = "RefusedComputerPlaying";
  } else if (!wasOpen) {
    why = "RefusedMoveUnderWay";
  } else if (PitShown(ring) == 0) {
    why = "RefusedEmpty";
  } else if (owner != Master::vez) {
    why = Master::vsComputer ? "RefusedNotYours" : "RefusedOtherTurn";
  } else if (seca && Master::CampoVazio(1 - Master::vez)) {
    why = "RefusedMustFeed";
  } else {
    why = "RefusedNotNow";
  }
  refusal = ManagerLanguageInGame::TextIn(engine(), why);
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
