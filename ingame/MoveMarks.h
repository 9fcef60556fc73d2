#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro {

class CanvasInGame;
class SoundInGame;

// What lets the players follow the match, read from the counts the labels show as the rules play
// it, for every variant alike: the pit the last move was played from (until the next move), the pits a
// move captures (flashing for a moment, their seeds rising as "+N" to the store), and a touch on a
// pit that played nothing (the pit shakes, a short sound, and a line says why). The front ends
// draw the marks on the board; the "+N" and the line are widgets of the canvas.
class MoveMarks : public engine::Component {
 public:
  struct Capture {
    int ring = -1;
    int seeds = 0;
    int player = 0;  // whose store took them
    double since = 0;
  };
  static constexpr double kCaptureSeconds = 1.6;
  static constexpr double kRefusalSeconds = 0.5;  // the pit shakes
  static constexpr double kNoticeSeconds = 2.2;   // the line says why

  // --- Scene values.
  SoundInGame* sound = nullptr;
  CanvasInGame* canvas = nullptr;         // its pit and store labels say what happens
  engine::SceneObject* notice = nullptr;  // shown with the refusal's reason
  engine::Text* noticeText = nullptr;
  std::vector<engine::Text*> gains;         // the "+N" texts, hidden while unused
  std::array<engine::Rect, 12> pitRects{};  // each pit on the canvas, by ring index
  std::array<engine::Widget*, 2> stores{};  // each player's store on the canvas

  // --- What is shown now.
  int lastPit = -1;    // ring index; -1 before the first move of a match
  int lastMover = -1;  // the player to move when it was played
  int lastTaken = 0;   // seeds the last move captured
  std::vector<Capture> captures;
  int refusedPit = -1;
  double refusedSince = 0;
  std::string refusal;  // why the last refused touch played nothing; empty once its line is gone

  // A pit was touched: it played nothing unless a move starts at once.
  void Touched(int ring);
  // Seconds on the clock the marks keep (real time: a pause does not stop them).
  double Now() const;

  void Start() override;
  void Update() override;

 private:
  void Follow(double now);
  void Judge(double now);
  void Refuse(int ring, bool wasOpen, double now);
  void Show(double now);
  void Forget();
  int PitShown(int ring) const;
  int StoreShown(int player) const;

  std::array<int, 12> board_{};  // the labels' counts at the last frame
  std::array<int, 2> stores_{};
  std::array<int, 2> pending_{};  // store growth no pit has been seen to give yet
  double pendingSince_ = 0;
  int moves_ = 0;
  bool inMove_ = false;
  bool openLastFrame_ = false;
  struct Touch {
    int ring = -1;
    bool wasOpen = false;
    double at = 0;
  };
  std::vector<Touch> touches_;
};

// Put on each pit beside its DetectPlay: hands the touch to the scene's marks.
class PitTouch : public engine::Component {
 public:
  int ring = -1;
  void OnTap() override;
};

}  // namespace tabuleiro
