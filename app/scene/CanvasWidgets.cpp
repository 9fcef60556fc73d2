/*
 * Builds interface objects by adding a child to a parent and filling in its widget. The larger
 * makers are put together from AddImage and AddText, so a button, a player card or a modal panel
 * is a small tree of such objects. Callers reach some parts by child index or by name, so the
 * order of the calls and the names used here are part of the contract.
 */
#include "app/scene/CanvasWidgets.h"

#include "ingame/PanelLayout.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro::scene::ui {

namespace {
constexpr engine::Rect kFullCanvas{0, 0, 1920, 1080};
constexpr float kCardRadius = 36;
}  // namespace

// A group carries no widget, so rectangles below it are measured from the next widget further up.
engine::SceneObject& AddGroup(engine::SceneObject& parent, std::string name) {
  return parent.AddChild(std::move(name));
}

engine::SceneObject& AddImage(engine::SceneObject& parent, std::string name, engine::Rect rect,
                              engine::Color color, float cornerRadius) {
  engine::SceneObject& object = parent.AddChild(std::move(name));
  auto& image = object.AddComponent<engine::Image>();
  image.rect = rect;
  image.color = color;
  image.cornerRadius = cornerRadius;
  return object;
}

engine::SceneObject& AddText(engine::SceneObject& parent, std::string name, engine::Rect rect,
                             std::string_view text, float fontSize, engine::Color color, bool bold,
                             engine::Text::Align align) {
  engine::SceneObject& object = parent.AddChild(std::move(name));
  auto& widget = object.AddComponent<engine::Text>();
  widget.rect = rect;
  widget.text = std::string(text);
  widget.fontSize = fontSize;
  widget.color = color;
  widget.bold = bold;
  widget.align = align;
  return object;
}

ButtonParts AddButton(engine::SceneObject& parent, std::string name, engine::Rect rect, engine::Color color,
                      std::string_view label, float fontSize) {
  // A radius of half the height rounds the ends fully; a square button, such as the 64 by 64 close
  // control, becomes a circle.
  engine::SceneObject& object = AddImage(parent, std::move(name), rect, color, rect.height / 2);
  auto& button = object.AddComponent<engine::Button>();
  button.rect = rect;
  button.color = color;
  // The label has to stay the button's first child, since callers fetch it with Child(0) to
  // translate or recolour it.
  AddText(object, std::string(panel::kLabel), {0, 0, rect.width, rect.height}, label, fontSize,
          colour::kCream, true);
  return {&object, &button};
}

engine::SceneObject& AddPlayerCard(engine::SceneObject& parent, std::string name, engine::Rect rect) {
  engine::SceneObject& card = AddImage(parent, std::move(name), rect, colour::kCardLight, 30);
  engine::SceneObject& picture = AddImage(card, "Foto", {150, 30, 160, 160}, colour::kAvatar, 80);
  // Placed relative to the picture: 112 + 56 = 168, so the badge overhangs the 160 wide picture by
  // 8.
  engine::SceneObject& badge = AddImage(picture, "Level", {112, 112, 56, 56}, colour::kGold, 28);
  AddText(badge, "Text", {0, 0, 56, 56}, "1", 32, colour::kCard, true);
  AddText(card, "Nome", {20, 220, 420, 70}, "", 44, colour::kCream, true);
  return card;
}

ButtonParts AddCloseButton(engine::SceneObject& card, float cardWidth) {
  constexpr float kSize = 64, kMargin = 24;
  // On a card 800 wide, x is 800 - 64 - 24 = 712, which leaves the same margin at the right as at
  // the top.
  return AddButton(card, std::string(panel::kButtonClose),
                   {cardWidth - kSize - kMargin, kMargin, kSize, kSize}, colour::kCardLight, "X", 32);
}

engine::SceneObject& AddModalPanel(engine::SceneObject& parent, std::string name, engine::Rect cardRect) {
  engine::SceneObject& dimmer = AddImage(parent, std::move(name), kFullCanvas, colour::kDimmer);
  dimmer.AddComponent<engine::CanvasGroup>();
  // Added before anything else, so that the card is child 0 of the panel.
  AddImage(dimmer, "Card", cardRect, colour::kCard, kCardRadius);
  dimmer.SetActive(false);
  return dimmer;
}

}  // namespace tabuleiro::scene::ui
