/*
 * Reads the running match out of the scene's objects into a MatchView: pits, stores, names, turn,
 * last move, hint, result, panel texts and usable buttons. Read gathers them in an order that
 * later steps depend on: names come before the last-move line, and pits before the hint and the
 * test for covering panels. What the player can see or press is decided by hit tests on a
 * collected widget list, as a pointer would find it. The view keeps plain pointers to pits and
 * buttons, so it must not outlive the scene's objects.
 */
#include "app/terminal/MatchView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/PitName.h"
#include "app/desktop/WidgetList.h"
#include "app/desktop/WorldProjection.h"
#include "app/scene/HintMarker.h"
#include "core/PreferenceKeys.h"
#include "core/RulesNuvi.h"
#include "ingame/CanvasInGame.h"
#include "ingame/LanguageDocument.h"
#include "ingame/ManagerInGame.h"
#include "ingame/ManagerLanguageInGame.h"
#include "ingame/MoveMarks.h"
#include "ingame/PanelLayout.h"
#include "ingame/PanelParts.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app::terminal {

namespace {

// A missing object or one without a text gives an empty string, so callers can pass a child they
// have not tested.
std::string TextBelow(const engine::SceneObject* object) {
  if (object == nullptr) return {};
  const auto* text = object->GetComponentInChildren<engine::Text>();
  return text != nullptr ? text->text : std::string();
}

// A button's label: every shown text on it, in order ("Play Offline" of a two-line label).
std::string LabelOf(const engine::SceneObject& object) {
  std::string label;
  // The lambda receives itself as `self` because it has no name to call itself by. A hidden object
  // ends the descent, so texts below it are left out even if they are active themselves.
  const auto add = [&label](const engine::SceneObject& o, const auto& self) -> void {
    if (!o.activeSelf()) return;
    if (const auto* text = o.GetComponent<engine::Text>(); text && !text->text.empty())
      label += (label.empty() ? "" : " ") + text->text;
    for (const auto& child : o.children()) self(*child, self);
  };
  add(object, add);
  return label;
}

// An object counts as below itself. A null ancestor gives false, because the walk stops before it
// could compare null; Read depends on this when there are no scoreboards or no result.
bool Below(const engine::SceneObject& object, const engine::SceneObject* ancestor) {
  for (const engine::SceneObject* o = &object; o != nullptr; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// A button's text says what it does when it has a word: not a symbol such as "II", "?" or "X".
bool IsWord(std::string_view text) {
  std::string letters;
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c)))
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Needs two different letters: "II" becomes "ii" and fails, "X" is too short, "OK" passes.
  return letters.size() >= 2 && letters.find_first_not_of(letters[0]) != std::string::npos;
}

// "ButtonPause" -> "Pause", "ButtonLoop" -> "Loop": for buttons that show only a symbol.
std::string NameToLabel(std::string name) {
  for (std::string_view prefix : {"Button", "Btn", "button"}) {
    // The length test keeps a name that is nothing but the prefix, so "Button" does not become an
    // empty label.
    if (name.starts_with(prefix) && name.size() > prefix.size()) name.erase(0, prefix.size());
  }
  std::string label;
  for (char c : name) {
    // A capital starts a new word unless a space is already there: "LoginProfile" gives "Login
    // Profile", and "Next_Game" gives "Next Game" with a single space.
    if (std::isupper(static_cast<unsigned char>(c)) && !label.empty() && label.back() != ' ') label += ' ';
    label += c == '_' ? ' ' : c;
  }
  return label;
}

// The pit nearest to the shown hint marker (it is placed on the pit), -1 when none is shown.
int HintedPit(const engine::Engine& engine, const std::array<MatchView::Pit, 12>& pits) {
  int hinted = -1;
  engine.ForEachObject([&](engine::SceneObject& object) {
    // The first active marker that yields a pit settles the answer; markers waiting to be
    // destroyed are passed over, as they belong to a hint that has ended.
    if (hinted >= 0 || object.GetComponent<scene::HintMarker>() == nullptr || !object.activeInHierarchy() ||
        object.destroyPending()) {
      return;
    }
    engine::Vec3 at = object.WorldPosition();
    float nearest = 0;
    for (int ring = 0; ring < 12; ++ring) {
      if (pits[ring].object == nullptr) continue;
      engine::Vec3 pit = pits[ring].object->WorldPosition();
      // Measured on the x-z plane, so the marker's height above the board does not matter.
      float d = std::hypot(pit.x - at.x, pit.z - at.z);
      // While `hinted` is still -1, the first pit is taken whatever its distance, which is why
      // `nearest` can start at 0.
      if (hinted < 0 || d < nearest) hinted = ring, nearest = d;
    }
  });
  return hinted;
}

// A pit under a shown panel (the pause menu, a question) takes no tap, as a pointer there would
// reach the panel instead.
void MarkCoveredPits(const engine::Engine& engine, const desktop::WidgetList& widgets,
                     std::array<MatchView::Pit, 12>& pits) {
  const engine::Camera* camera = nullptr;
  engine.ForEachObject([&](engine::SceneObject& object) {
    // Takes the first camera on an active object and goes on searching past objects that have
    // none.
    if (camera == nullptr && object.activeInHierarchy()) camera = object.GetComponent<engine::Camera>();
  });
  const desktop::WorldProjection projection = desktop::WorldProjection::Of(camera, {});
  for (MatchView::Pit& pit : pits) {
    if (pit.object == nullptr) continue;
    const desktop::ScreenPoint at = projection.ToScreen(pit.object->WorldPosition());
    // The point tested is the pit's place on the screen. Projection and widget list have to use
    // the same screen coordinates; both are made with default settings, so a change to one needs
    // the same change to the other.
    pit.covered = widgets.HitAt(at.x, at.y).blocked;
  }
}

// The owner whose colour a pit label wears, -1 for the plain label.
int OwnerShownBy(const engine::SceneObject* label) {
  const auto* pill = label ? label->GetComponent<engine::Image>() : nullptr;
  if (!pill) return -1;
  // An exact comparison that ignores alpha: a faded label still shows its owner, but a slightly
  // tinted one counts as plain.
  const auto same = [&](const engine::Color& c) {
    return pill->color.r == c.r && pill->color.g == c.g && pill->color.b == c.b;
  };
  if (same(RulesNuvi::kPlayer0Colour)) return 0;
  if (same(RulesNuvi::kPlayer1Colour)) return 1;
  return -1;
}

// The shown result panel of the canvas, nullptr when none is.
const engine::SceneObject* ShownResult(const CanvasInGame* canvas) {
  if (canvas == nullptr) return nullptr;
  for (const engine::SceneObject* shown : canvas->ResultPanels())
    if (shown != nullptr && shown->activeInHierarchy()) return shown;
  return nullptr;
}

std::string PartText(const engine::SceneObject* object) {
  const engine::Text* text = TextOf(object);
  return text != nullptr ? text->text : std::string();
}

// Blocks 0 and 2 belong to the players, and child 1 between them holds the variant. A part that is
// not there leaves its field as it was.
MatchView::Result ReadResult(const engine::Engine& engine, const engine::SceneObject& shown) {
  MatchView::Result result;
  result.caption = PartText(shown.FindDescendant(panel::kCaption));
  result.how = PartText(shown.FindDescendant(panel::kHow));
  const engine::SceneObject* blocks = shown.FindDescendant(panel::kBlocks);
  if (blocks == nullptr) return result;
  for (int p = 0; p < 2; ++p) {
    const engine::SceneObject* block = blocks->Child(p == 0 ? 0 : 2);
    if (block == nullptr) continue;
    result.names[p] = PartText(block->Child(panel::kBlockName));
    // The level is put into its phrase when there is one; an empty level would otherwise give a
    // phrase with a hole in it.
    if (const std::string level = PartText(block->Child(panel::kBlockPicture)); !level.empty())
      result.levels[p] = MatchView::Words(engine, "LevelOf", {level});
    result.totals[p] = PartText(block->Child(panel::kBlockTotal));
  }
  if (const engine::SceneObject* middle = blocks->Child(1)) result.variant = PartText(middle->Child(0));
  return result;
}

}  // namespace

// Looks the phrase up by key in the game's texts and fills the values in, in the order given.
std::string MatchView::Words(const engine::Engine& engine, std::string_view key,
                             std::initializer_list<std::string> values) {
  return FillIn(ManagerLanguageInGame::TextIn(engine, key), values);
}

std::string MatchView::PitWords(const engine::Engine& engine, int ring) {
  // Rings 0 to 5 are the near row and 6 to 11 the far one. The column is counted from 1 for the
  // reader.
  return Words(engine, ring < 6 ? "PitNear" : "PitFar", {std::to_string(Column(ring) + 1)});
}

// Builds a fresh view at each call and changes nothing in the scene. Canvas, manager, marks and
// preferences may each be missing; the fields they would fill then keep their defaults.
MatchView MatchView::Read(const engine::Engine& engine) {
  MatchView view;
  engine.ForEachObject([&](engine::SceneObject& object) {
    if (const std::optional<int> ring = RingOfPitName(object.name())) {
      // If several objects carry the same pit name, the first active one is kept.
      if (view.pits[*ring].object == nullptr && object.activeInHierarchy()) view.pits[*ring].object = &object;
    }
  });
  const auto* canvas = engine.FindComponent<CanvasInGame>();
  for (int ring = 0; ring < 12; ++ring) {
    Pit& pit = view.pits[ring];
    if (canvas != nullptr && canvas->CamposPls[ring / 6] != nullptr) {
      // Six labels to a side: ring 8 is child 8 % 6 = 2 of side 8 / 6 = 1.
      const engine::SceneObject* label = canvas->CamposPls[ring / 6]->Child(ring % 6);
      pit.count = ShownCount(label);
      pit.owner = OwnerShownBy(label);
      view.ownersShown = view.ownersShown || pit.owner >= 0;
    } else if (pit.object != nullptr) {
      pit.count = 0;
      // Without a label row the seeds themselves are counted: active children with a rigid body,
      // so that other things hanging on the pit do not add to the number.
      for (const auto& seed : pit.object->children())
        if (seed->activeSelf() && seed->GetComponent<engine::RigidBody>() != nullptr) ++pit.count;
    }
  }
  if (canvas != nullptr) {
    for (int p = 0; p < 2; ++p) view.stores[p] = ShownCount(canvas->Placar[p]);
    const engine::SceneObject* panels[2] = {canvas->panelPlayer, canvas->panelOpponent};
    for (int p = 0; p < 2; ++p) {
      if (panels[p] == nullptr) continue;
      view.names[p] = TextBelow(panels[p]->Child(1));
      view.levels[p] = TextBelow(panels[p]->Child(0));
    }
  }
  const auto* manager = engine.FindComponent<ManagerInGame>();
  // Index 0 is the bottom scoreboard and 1 the top one, matching the player indexes used for names
  // and stores.
  const engine::SceneObject* scoreboards[2] = {manager ? manager->placarBottom : nullptr,
                                               manager ? manager->placarTop : nullptr};
  for (int p = 0; p < 2; ++p) {
    const engine::SceneObject* marker = scoreboards[p] != nullptr ? scoreboards[p]->Child(1) : nullptr;
    // The turn belongs to the side whose marker is visible; with neither visible, `turn` keeps its
    // default.
    if (marker != nullptr && marker->activeInHierarchy()) view.turn = p;
  }

  const auto* marks = engine.FindComponent<MoveMarks>();
  if (marks != nullptr) {
    if (!marks->refusal.empty()) view.panelTexts.push_back(Words(engine, "NotPlayedLine", {marks->refusal}));
    view.refused = marks->refusedPit;
    view.lastMove = marks->lastPit;
    // A pit outside 0 to 11 means there is no move to tell, and the line is left out.
    if (view.lastMove >= 0 && view.lastMove < 12) {
      // Clamped because it indexes the two names. Without a name, mover 0 is called "Player 1".
      const int mover = std::clamp(marks->lastMover, 0, 1);
      const std::string name =
          view.names[mover].empty() ? "Player " + std::to_string(mover + 1) : view.names[mover];
      const std::string pit = PitWords(engine, view.lastMove);
      view.panelTexts.push_back(marks->lastTaken > 0 ? Words(engine, "LastMoveTookLine",
                                                             {name, pit, std::to_string(marks->lastTaken)})
                                                     : Words(engine, "LastMoveLine", {name, pit}));
    }
    for (const MoveMarks::Capture& c : marks->captures)
      if (c.ring >= 0 && c.ring < 12) view.taken[c.ring] += c.seeds;
  }
  // Works on the pit objects found above, so it has to follow the loop that fills them.
  view.hint = HintedPit(engine, view.pits);
  if (view.hint >= 0) view.panelTexts.push_back(Words(engine, "HintLine", {PitWords(engine, view.hint)}));

  // Texts of the shown panels (the scoreboards are shown above) and the buttons that can be used.
  desktop::WidgetList widgets = desktop::WidgetList::Collect(engine, {});
  MarkCoveredPits(engine, widgets, view.pits);
  // The result's texts go into `view.result` and are skipped in the loop below, but the buttons on
  // its panel are still collected, because the button branch comes before that test.
  const engine::SceneObject* result = ShownResult(canvas);
  if (result != nullptr) view.result = ReadResult(engine, *result);
  for (const desktop::WidgetEntry& entry : widgets.entries()) {
    const engine::SceneObject& object = entry.widget->object();
    // The scoreboards and the move marks are told above.
    if (Below(object, scoreboards[0]) || Below(object, scoreboards[1]) ||
        (marks != nullptr && Below(object, &marks->object())) || entry.groupAlpha < 0.05f) {
      continue;
    }
    // Widgets inside a button carry it too. They leave the loop here without being listed, so a
    // button's caption is not repeated among the panel texts.
    if (entry.button != nullptr) {
      // A button counts when a pointer at its middle would reach it (no panel shown over it).
      float x = entry.rect.x + entry.rect.w / 2, y = entry.rect.y + entry.rect.h / 2;
      if (entry.widget == entry.button && entry.button->interactable &&
          widgets.HitAt(x, y).button == entry.button) {
        std::string label = LabelOf(object);
        // A symbol says little in a terminal, so "II" on "ButtonPause" is listed as "Pause".
        if (!IsWord(label)) label = NameToLabel(object.name());
        view.buttons.push_back({entry.button, label, object.name()});
      }
      continue;
    }
    const auto* text = dynamic_cast<const engine::Text*>(entry.widget);
    if (text == nullptr || text->text.empty() || Below(object, result)) continue;
    // A text under another panel (the pause menu under a question) is not what the player reads.
    const desktop::WidgetHit over =
        widgets.HitAt(entry.rect.x + entry.rect.w / 2, entry.rect.y + entry.rect.h / 2);
    // The text stays when nothing is hit at its middle, or when the widget hit is the text itself
    // or one of its ancestors, such as the card it is written on.
    if (over.widget != nullptr && !Below(object, &over.widget->object())) continue;
    // Drops a text equal to the one just before it; the same words further apart are kept.
    if (view.panelTexts.empty() || view.panelTexts.back() != text->text)
      view.panelTexts.push_back(text->text);
  }

  if (const preferences::Preferences* prefs = engine.services().preferences) {
    // Either setting is enough. Value 2 of `kTipoJogo` is the variant for which the tutorial scene
    // adds NuviTutorial. Without preferences the field keeps its default.
    view.farRowPlayable = prefs->GetInt(keys::kNumPlayer) == 1 || prefs->GetInt(keys::kTipoJogo) == 2;
  }
  return view;
}

}  // namespace tabuleiro::app::terminal
