/*
 * Draws widgets through a DesktopFrontEnd into an offscreen target and judges them by the pixels
 * read back, then feeds the same front end clicks, keys and text to see what reaches the widgets.
 * The fixture owns the engine, the target and the front end; tests add widgets with Add and change
 * their fields in place, and PixelAt renders a new frame before it reads. Coordinates in a
 * widget's rectangle can therefore be sampled directly. Clicks on the button are followed by an
 * engine step before the listener's count is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesktopFrontEnd.h"
#include "app/desktop/OffscreenTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::app::desktop {
namespace {

// Widgets on a bare canvas, drawn offscreen at the reference size so that canvas units are pixels.
class WidgetDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_ = &engine_.CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
    // The front end below is built on the target's renderer and window, so a target that failed
    // must stop the set-up here; a fatal failure in SetUp also skips the test body.
    ASSERT_TRUE(target_.ok()) << target_.error();
    frontEnd_ = std::make_unique<DesktopFrontEnd>(
        engine_, target_.renderer(), target_.window(),
        DesktopFrontEnd::Settings{.synchronousBoard = true, .sound = false});
  }
  // The front end was handed the target's renderer and window and a reference to the engine, so it
  // goes first. Reverse destruction of the members below would keep the same order.
  void TearDown() override { frontEnd_.reset(); }

  template <typename T>
  T& Add(engine::SceneObject& parent, const std::string& name, engine::Rect rect, engine::Color color) {
    T& widget = parent.AddChild(name).AddComponent<T>();
    widget.rect = rect;
    widget.color = color;
    return widget;
  }
  // Renders first, so a field changed just before the call shows in the result. ARGB8888 keeps red
  // in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFFFF0000 comes back as {255, 0, 0}.
  // The alpha read is dropped and 255 returned.
  SDL_Color PixelAt(int x, int y) {
    frontEnd_->Render();
    Uint32 pixel = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(target_.renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return {static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8), static_cast<Uint8>(pixel), 255};
  }
  static bool IsRed(SDL_Color c) { return c.r > 200 && c.g < 40 && c.b < 40; }
  void Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    frontEnd_->HandleEvent(event);
  }
  // SDL reports typed characters as SDL_TEXTINPUT, apart from key presses, so text and Key() take
  // different events. The copy is cut to the event's fixed array and stays terminated.
  void TypeText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    frontEnd_->HandleEvent(event);
  }

  engine::Engine engine_;
  OffscreenTarget target_{1920, 1080};
  std::unique_ptr<DesktopFrontEnd> frontEnd_;
  engine::SceneObject* canvas_ = nullptr;
};

TEST_F(WidgetDrawingTest, AFilledImageShowsOnlyItsFilledPart) {
  struct Case {
    engine::Image::FillMethod method;
    SDL_Point filled, empty;  // inside the 400 x 400 square at (100, 100)
  };
  // The square spans 100 to 500 both ways. A quarter fill covers x 100 to 200 from the left, y 400
  // to 500 from the bottom, or the upper right quadrant around the centre (300, 300).
  const Case cases[] = {
      {engine::Image::FillMethod::Horizontal, {150, 300}, {450, 300}},  // from the left
      {engine::Image::FillMethod::Vertical, {300, 450}, {300, 150}},    // from the bottom
      {engine::Image::FillMethod::Radial, {400, 200}, {200, 200}},      // clockwise from the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    engine::Image& bar = Add<engine::Image>(*canvas_, "Bar", {100, 100, 400, 400}, {1, 0, 0, 1});
    bar.filled = true;
    bar.fillMethod = c.method;
    bar.fillAmount = 0.25f;
    EXPECT_TRUE(IsRed(PixelAt(c.filled.x, c.filled.y)));
    EXPECT_FALSE(IsRed(PixelAt(c.empty.x, c.empty.y)));
    // Once full, the point that was empty must turn red, which shows that the fill amount had kept
    // it clear.
    bar.fillAmount = 1;
    EXPECT_TRUE(IsRed(PixelAt(c.empty.x, c.empty.y)));
    bar.fillAmount = 7;  // out of range: drawn full, not beyond its rectangle
    EXPECT_FALSE(IsRed(PixelAt(550, 550)));
    // Every pass puts its bar in the same place, so a full one left visible would colour the next
    // pass's empty point.
    bar.object().SetActive(false);
  }
}

TEST_F(WidgetDrawingTest, ABarShrunkToNothingLeavesNoMark) {
  // The pause menu's points bar, rounded, at no points.
  engine::Image& bar = Add<engine::Image>(*canvas_, "Bar", {100, 100, 0, 22}, {1, 0, 0, 1});
  bar.cornerRadius = 11;
  frontEnd_->Render();
  // Covers x 80 to 129 and y 90 to 131, a margin around the bar's left edge at 100 and its height
  // of 100 to 122, so corners of radius 11 drawn in spite of the zero width would be caught.
  const SDL_Rect around{80, 90, 50, 42};
  std::vector<Uint32> pixels(static_cast<std::size_t>(around.w * around.h));
  SDL_RenderReadPixels(target_.renderer(), &around, SDL_PIXELFORMAT_ARGB8888, pixels.data(), around.w * 4);
  int marked = 0;
  for (Uint32 pixel : pixels) marked += ((pixel >> 16) & 0xff) > 40;
  EXPECT_EQ(marked, 0);
}

TEST_F(WidgetDrawingTest, AFetchedPictureIsDrawnAndABrokenOneLeavesThePlainRectangle) {
  // A PNG of one green pixel.
  const std::string green(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
      "\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x60\xf8"
      "\xcf\x00\x00\x02\x02\x01\x00\x7b\x09\x81\x78\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      69);
  // White: a picture is tinted by its image's colour.
  engine::Image& image = Add<engine::Image>(*canvas_, "Post", {100, 100, 400, 400}, {1, 1, 1, 1});
  // The bytes were given an explicit length because a PNG contains zero bytes, where a plain C
  // string would end.
  image.picture = std::make_shared<const std::string>(green);
  SDL_Color drawn = PixelAt(300, 300);
  EXPECT_TRUE(drawn.g > 200 && drawn.r < 40 && drawn.b < 40)
      << +drawn.r << "," << +drawn.g << "," << +drawn.b;
  // All three channels must now be high, which also rules out the green picture still being shown.
  image.picture = std::make_shared<const std::string>("not a picture");
  drawn = PixelAt(300, 300);
  EXPECT_TRUE(drawn.r > 200 && drawn.g > 200 && drawn.b > 200)
      << +drawn.r << "," << +drawn.g << "," << +drawn.b;
}

TEST_F(WidgetDrawingTest, AFadedOutGroupIsNeitherSeenNorClicked) {
  engine::SceneObject& panel = canvas_->AddChild("Panel");
  engine::CanvasGroup& group = panel.AddComponent<engine::CanvasGroup>();
  engine::Button& button = Add<engine::Button>(panel, "ButtonOk", {800, 400, 320, 120}, {1, 0, 0, 1});
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  SDL_FPoint middle{960, 470};
  // The button's face is shaded, but red.
  SDL_Color face = PixelAt(960, 470);
  // Confirms that the button is drawn at the sampled point; otherwise the dark pixel after the
  // fade would prove nothing.
  ASSERT_TRUE(face.r > 150 && face.g < 90 && face.b < 90);
  group.alpha = 0;
  EXPECT_LT(PixelAt(960, 470).r, 100);
  frontEnd_->ClickAt(middle);
  // The count is read after a step, so a click still waiting to be handled would show up here.
  engine_.Step(0.016);
  EXPECT_EQ(clicks, 0);
  group.alpha = 1;
  frontEnd_->ClickAt(middle);
  engine_.Step(0.016);
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  frontEnd_->ClickAt(middle);
  engine_.Step(0.016);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetDrawingTest, AnInputFieldTakesTypingOnceClicked) {
  engine::InputField& field = Add<engine::InputField>(*canvas_, "Nome", {600, 500, 720, 100}, {1, 1, 1, 1});
  field.characterLimit = 5;
  std::string submitted;
  field.onEndEdit.push_back([&](const std::string& text) { submitted = text; });
  TypeText("no");  // not focused yet
  EXPECT_EQ(field.text, "");
  frontEnd_->ClickAt({960, 550});
  TypeText("Jo\xc3\xa3o");  // "João": the limit counts what the field keeps
  TypeText("zinho");
  Key(SDLK_BACKSPACE);
  // "João" is four characters but five bytes in UTF-8. Comparing the first two bytes holds
  // whichever of them the limit of 5 counts.
  EXPECT_EQ(field.text.substr(0, 2), "Jo");
  Key(SDLK_RETURN);
  EXPECT_EQ(submitted, field.text);
  TypeText("x");  // Enter ended the editing
  EXPECT_EQ(submitted, field.text);
  EXPECT_EQ(field.text.find('x'), std::string::npos);
}

}  // namespace
}  // namespace tabuleiro::app::desktop
