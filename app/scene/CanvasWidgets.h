#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Widgets.h"

namespace tabuleiro::engine {
class SceneObject;
}

// Small makers of interface objects for the scene builders: each adds one child object with its
// widget. Rectangles are relative to the nearest ancestor widget (the canvas when none).
namespace tabuleiro::scene::ui {

// The game's palette: warm wood and earth with a gold accent.
namespace colour {
inline constexpr engine::Color kDimmer{0.02f, 0.01f, 0.0f, 0.62f};
inline constexpr engine::Color kCard{0.23f, 0.14f, 0.08f, 0.97f};
inline constexpr engine::Color kCardLight{0.33f, 0.21f, 0.12f, 1.0f};
inline constexpr engine::Color kStrip{0.0f, 0.0f, 0.0f, 0.28f};
inline constexpr engine::Color kPill{0.10f, 0.06f, 0.03f, 0.78f};
inline constexpr engine::Color kGold{0.97f, 0.78f, 0.31f, 1.0f};
inline constexpr engine::Color kCream{1.0f, 0.95f, 0.86f, 1.0f};
inline constexpr engine::Color kMuted{0.86f, 0.78f, 0.66f, 1.0f};
inline constexpr engine::Color kGreen{0.27f, 0.58f, 0.32f, 1.0f};
inline constexpr engine::Color kBrown{0.55f, 0.33f, 0.19f, 1.0f};
inline constexpr engine::Color kRed{0.78f, 0.33f, 0.25f, 1.0f};
inline constexpr engine::Color kSeed{0.80f, 0.66f, 0.50f, 1.0f};
inline constexpr engine::Color kAvatar{0.45f, 0.36f, 0.28f, 1.0f};
}  // namespace colour

engine::SceneObject& AddGroup(engine::SceneObject& parent, std::string name);
engine::SceneObject& AddImage(engine::SceneObject& parent, std::string name, engine::Rect rect,
                              engine::Color color, float cornerRadius = 0);
engine::SceneObject& AddText(engine::SceneObject& parent, std::string name, engine::Rect rect,
                             std::string_view text, float fontSize, engine::Color color, bool bold = false,
                             engine::Text::Align align = engine::Text::Align::Center);

// A player's card: the picture "Foto" with its level badge "Level", and the name "Nome" below.
engine::SceneObject& AddPlayerCard(engine::SceneObject& parent, std::string name, engine::Rect rect);

// A rounded button: a Button and its look (an Image of the same rectangle) on one object, with
// its label as the child "Label".
struct ButtonParts {
  engine::SceneObject* object = nullptr;
  engine::Button* button = nullptr;
};
ButtonParts AddButton(engine::SceneObject& parent, std::string name, engine::Rect rect, engine::Color color,
                      std::string_view label, float fontSize = 40);

// The close control of a question: an "X" in the top right corner of its card (of `cardWidth`),
// the same on every question, which the Escape key presses too (desktop::WidgetList::PauseControl).
ButtonParts AddCloseButton(engine::SceneObject& card, float cardWidth);

// A full-canvas panel over a dimmer that catches the taps meant for what lies beneath, hidden
// until shown. Returns the dimmer (the panel object); its child 0 is the card of `cardRect`.
engine::SceneObject& AddModalPanel(engine::SceneObject& parent, std::string name, engine::Rect cardRect);

}  // namespace tabuleiro::scene::ui
