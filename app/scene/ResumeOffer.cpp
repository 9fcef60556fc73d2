/*
 * Wires a modal question into the menu scene and acts on its answer. AddResumeOffer builds the
 * panel with empty texts and hands it to a ResumeOffer component. Start reads the kept match from
 * the data folder, then fills the texts and shows the panel if there is one. The buttons call back
 * into that component, which uses the copy read at the start rather than reading the file again.
 */
#include "app/scene/ResumeOffer.h"

#include <string>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/MenuScene.h"
#include "core/PreferenceKeys.h"
#include "ingame/LanguageDocument.h"
#include "ingame/PanelLayout.h"
#include "ingame/PanelParts.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "menu/ManagerSoundMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::scene {

namespace {

// The games' own names, as the result screen writes them.
constexpr const char* kVariantNames[] = {"Pia", "Seca", "Nuvi"};

}  // namespace

void ResumeOffer::Start() {
  const files::DataFolder* folder = engine().services().dataFolder;
  kept_ = folder ? SavedMatch::Peek(*folder) : std::nullopt;
  if (!kept_ || !panel || !language) return;
  // FromJson accepts only variants 0 to 2, so the index stays within the three names.
  const std::string variant = kVariantNames[kept_->variant];
  const std::string moves = std::to_string(kept_->moves);
  SetPartText(panel, panel::kTitle, language->Text("ResumeTitle"));
  // Levels are stored from 0 and shown from 1: a stored 2 reads as 3. A match for two has no level
  // to show.
  SetPartText(panel, panel::kText,
              kept_->players == 0 ? FillIn(language->Text("ResumeComputerText"),
                                           {variant, std::to_string(kept_->level + 1), moves})
                                  : FillIn(language->Text("ResumeTwoPlayersText"), {variant, moves}));
  SetPartText(panel, "ButtonResumeYes", language->Text("ResumeYes"));
  SetPartText(panel, "ButtonResumeNo", language->Text("ResumeNo"));
  panel->SetActive(true);
}

void ResumeOffer::Yes() {
  SetShown(panel, false);
  if (!kept_ || !menu) return;
  // The match's own choice, as the menu stores it; the game scene then finds the match kept.
  preferences::Preferences& prefs = engine().preferences();
  // All three go in before the load: SavedMatch::Start compares each with the file and resumes
  // nothing if one differs.
  prefs.SetInt(keys::kTipoJogo, kept_->variant);
  prefs.SetInt(keys::kNumPlayer, kept_->players);
  prefs.SetInt(keys::kGLevel, kept_->level);
  menu->LoadGame();
}

void ResumeOffer::No() {
  SetShown(panel, false);
  if (const files::DataFolder* folder = engine().services().dataFolder) SavedMatch::Discard(*folder);
  // With the copy gone too, a later Yes would stop before loading.
  kept_.reset();
}

void ResumeOffer::Close() {
  // The file and the copy stay as they are.
  SetShown(panel, false);
}

void AddResumeOffer(const MenuScene& scene) {
  engine::SceneObject& canvas = *scene.canvas.canvasObject;
  constexpr engine::Rect kCard{560, 290, 800, 500};
  engine::SceneObject& panel = ui::AddModalPanel(canvas, "PanelResume", kCard);
  engine::SceneObject& card = *panel.Child(0);
  // Start looks these parts up by name, so the names must match there.
  ui::AddText(card, std::string(panel::kTitle), {40, 40, 720, 64}, "", 50, ui::colour::kGold, true);
  ui::AddText(card, std::string(panel::kText), {60, 126, 680, 210}, "", 34, ui::colour::kCream);
  engine::Button* yes =
      ui::AddButton(card, "ButtonResumeYes", {80, 372, 290, 96}, ui::colour::kGreen, "").button;
  engine::Button* no =
      ui::AddButton(card, "ButtonResumeNo", {430, 372, 290, 96}, ui::colour::kBrown, "").button;
  engine::Button* close = ui::AddCloseButton(card, kCard.width).button;

  auto& offer = scene.managerObject->AddComponent<ResumeOffer>();
  offer.panel = &panel;
  offer.menu = scene.managerMenu;
  offer.language = scene.managerMenuLanguage;
  ManagerSoundMenu* sound = scene.managerSoundMenu;
  const std::pair<engine::Button*, void (ResumeOffer::*)()> answers[] = {
      {yes, &ResumeOffer::Yes}, {no, &ResumeOffer::No}, {close, &ResumeOffer::Close}};
  for (const auto& [button, answer] : answers) {
    button->AddListener([sound] { sound->PlaySoundClick(); });
    // The member pointer is copied because the loop variable ends with each pass; the component is
    // held by reference and must outlive the buttons' use.
    button->AddListener([&offer, answer] { (offer.*answer)(); });
  }
}

}  // namespace tabuleiro::scene
