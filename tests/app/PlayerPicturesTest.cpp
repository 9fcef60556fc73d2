/*
 * Checks the players' pictures twice: as image resources, which must decode to round pictures, and
 * as drawn on the score cards in an offscreen match. The drawn ones are judged by the set of
 * colours found in the middle of each card's picture.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/desktop/SdlPointers.h"
#include "core/Master.h"
#include "ingame/ManagerInGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/files/Resources.h"
#include "tests/app/OffscreenGameScene.h"

namespace tabuleiro::app::desktop {
namespace {

constexpr int kWidth = tests::OffscreenGameScene::kWidth;

TEST(PlayerPictures, AreBuiltInRoundPicturesTheGameNames) {
  // Created only to read the resource names it holds by default.
  const ManagerInGame names;
  for (const std::string& name : {names.photoNoUser, names.photoMrNuvi}) {
    SCOPED_TRACE(name);
    const auto bytes = files::Resource(name);
    ASSERT_TRUE(bytes.has_value());
    // The stream reads straight from `bytes`, which must stay alive until the load is done; the
    // final 1 makes the loader close the stream.
    SurfacePtr picture(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    ASSERT_TRUE(picture) << IMG_GetError();
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_EQ(rgba->w, rgba->h);
    // The pitch is in bytes and a pixel takes 4, hence the division. In ARGB8888 the alpha is the
    // top byte, which the shifts by 24 pick out.
    auto at = [&](int x, int y) { return static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x]; };
    // Round: clear in the corners, solid in the middle.
    EXPECT_EQ(at(0, 0) >> 24, 0u);
    EXPECT_EQ(at(rgba->w - 1, rgba->h - 1) >> 24, 0u);
    EXPECT_EQ(at(rgba->w / 2, rgba->h / 2) >> 24, 255u);
  }
}

// Against the computer, offscreen: each card shows its player's picture, not a plain disc.
class PlayerPicturesDrawingTest : public tests::OffscreenGameScene {
 protected:
  PlayerPicturesDrawingTest() : OffscreenGameScene(0, 3) {}

  // The colours drawn over the middle half of a card's picture ("Foto").
  std::set<Uint32> ColoursOfPicture(const char* placar) {
    frontEnd_->Render();
    std::vector<Uint32> pixels(kWidth * kHeight);
    SDL_RenderReadPixels(target_.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4);
    const engine::Rect rect =
        engine_.Find(placar)->FindDescendant("Foto")->GetComponent<engine::Widget>()->CanvasRect();
    std::set<Uint32> colours;
    // From a quarter to three quarters of each side, in canvas units, which keeps the picture's
    // edge out of the sample.
    for (float y = rect.y + rect.height / 4; y < rect.y + rect.height * 3 / 4; y += 2) {
      for (float x = rect.x + rect.width / 4; x < rect.x + rect.width * 3 / 4; x += 2) {
        const int px = static_cast<int>(frontEnd_->viewport().ToOutputX(x));
        const int py = static_cast<int>(frontEnd_->viewport().ToOutputY(y));
        // Masks off the alpha, so only red, green and blue tell colours apart.
        colours.insert(pixels[static_cast<std::size_t>(py) * kWidth + px] & 0xffffff);
      }
    }
    return colours;
  }
};

TEST_F(PlayerPicturesDrawingTest, EachCardShowsItsPlayersPicture) {
  ASSERT_TRUE(RunUntil([] { return Master::pdJogar; }, 10));
  Run(2);
  const std::set<Uint32> player = ColoursOfPicture("PlacarBottom");
  const std::set<Uint32> computer = ColoursOfPicture("PlacarTop");
  // A picture has shading and features; the stand-in disc is one flat colour.
  EXPECT_GT(player.size(), 20u);
  EXPECT_GT(computer.size(), 20u);
  // Two rich pictures could still be the same one on both cards.
  EXPECT_NE(player, computer);
}

}  // namespace
}  // namespace tabuleiro::app::desktop
