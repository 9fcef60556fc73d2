#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/terminal/TerminalFrontEnd.h"
#include "core/Master.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "tests/app/OffscreenGameScene.h"

namespace tabuleiro::app {
namespace {

// A Nuvi match between two people on one device, in the desktop front end offscreen and read by
// the terminal view: both show who owns each pit, and the round banner.
class NuviFrontEndTest : public tests::OffscreenGameScene {
 protected:
  NuviFrontEndTest() : OffscreenGameScene(1, 7, 2) {}

  RulesNuvi& Rules() { return *engine_.FindComponent<RulesNuvi>(); }

  // The drawn colour at the left end of pit `ring`'s label, clear of its number.
  SDL_Color LabelColour(int ring) {
    const auto* canvas = engine_.FindComponent<CanvasInGame>();
    const auto* pill = canvas->CamposPls[ring / 6]->Child(ring % 6)->GetComponent<engine::Image>();
    const engine::Rect rect = pill->CanvasRect();
    const float scale = static_cast<float>(kWidth) / 1920;
    const int x = static_cast<int>((rect.x + 10) * scale),
              y = static_cast<int>((rect.y + rect.height / 2) * scale);
    frontEnd_->Render();
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(target_.renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8), static_cast<Uint8>(pixel), 255};
  }

  void Share(int conquista) {
    Rules().conquista = conquista;
    Rules().InserirCampos();
    Rules().PutColor();
    Run(0.1);
  }
};

TEST_F(NuviFrontEndTest, TheBannerShowsTheRoundAtItsStart) {
  ASSERT_TRUE(RunUntil([this] { return Rules().TakesTouches(); }, 30));
  const engine::SceneObject* banner = engine_.Find("RoundBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeInHierarchy());
  EXPECT_EQ(Rules().roundText->text, "Round 1");
  const std::string screen = terminal::TerminalFrontEnd(engine_).Draw(24, 80).ToText();
  EXPECT_NE(screen.find("Round 1"), std::string::npos) << screen;
  Run(3);
  EXPECT_FALSE(banner->activeInHierarchy());
}

TEST_F(NuviFrontEndTest, OwnedPitsAreBlueForPlayer0AndRedForPlayer1InBothFrontEnds) {
  ASSERT_TRUE(RunUntil([this] { return Rules().TakesTouches(); }, 30));
  Share(8);  // player 0 also owns rings 6 and 7, the far row's pits 0 and 1
  for (int ring = 0; ring < 12; ++ring) {
    const SDL_Color c = LabelColour(ring);
    const bool player0 = ring < 8;
    EXPECT_GT(player0 ? c.b : c.r, (player0 ? c.r : c.b) + 60) << ring;
  }
  terminal::TerminalFrontEnd terminal(engine_);
  const terminal::TerminalScreen screen = terminal.Draw(24, 80);
  const std::string text = screen.ToText();
  std::size_t marked = 0;
  for (std::size_t at = text.find("<4>"); at != std::string::npos; at = text.find("<4>", at + 1)) ++marked;
  EXPECT_EQ(marked, 8u) << text;
  EXPECT_NE(text.find("blue"), std::string::npos);
  // The far row runs right to left: its pits 0 and 1 are the two rightmost cells.
  std::istringstream lines(text);
  std::string line, farRow;
  while (std::getline(lines, line))
    if (farRow.empty() && line.find('|') != std::string::npos && line.find('4') != std::string::npos)
      farRow = line;
  EXPECT_EQ(farRow.find("<4>"), farRow.rfind("<4>") - 8) << farRow;
}

}  // namespace
}  // namespace tabuleiro::app
