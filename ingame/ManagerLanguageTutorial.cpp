/*
 * Pages through the introduction of one variant. InfoTutorial picks the document, the pictures and
 * the last page index, then draws page 0; Next and Previous move index between 0 and totalDiv and
 * redraw through ShowInfo. On reaching totalDiv, Next adds the closing layout with the play
 * button. LoadingTutorial hands the chosen variant to ManagerMenu.
 */
#include "ingame/ManagerLanguageTutorial.h"

#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

engine::SceneObject* Half(const engine::SceneObject* page, std::size_t number) {
  return page ? page->Child(number) : nullptr;
}

engine::SceneObject* Part(const engine::SceneObject* parent, std::string_view name) {
  return parent ? parent->FindDescendant(name) : nullptr;
}

constexpr const char* kPlayButton = "ButtonTutorialPlay";

void SetClickable(engine::Button* button, bool clickable) {
  if (button) button->interactable = clickable;
}

}  // namespace

void ManagerLanguageTutorial::InfoTutorial(int idTutorial) {
  index = 0;
  if (idTutorial == 1) {
    xmlativo = "Seca";
    imageActive = imageSeca;
    totalDiv = 3;
  } else if (idTutorial == 0) {
    xmlativo = "Pia";
    imageActive = imagePia;
    totalDiv = 3;
  } else {
    // Every id other than 0 and 1 ends up here.
    xmlativo = "Nuvi";
    imageActive = imageNuvi;
    // totalDiv is the last index, not a count of pages: 4 lets index run from 0 to 4.
    totalDiv = 4;
  }
  tutorialId = idTutorial;
  // Must come before ShowInfo, which would otherwise take its texts from the previously loaded
  // document.
  LoadShapeXml();
  ShowInfo(0);
  SetClickable(buttonNext, true);
  SetClickable(buttonPrevious, true);
}

void ManagerLanguageTutorial::LoadShapeXml() {
  xmldoc = LanguageDocument::Load(xmlativo, engine().services().dataFolder, &engine().log());
}

std::string ManagerLanguageTutorial::GetValue(std::string_view idLanguage, std::string_view tag) const {
  return xmldoc ? xmldoc->GetValue(idLanguage, tag) : std::string();
}

std::string ManagerLanguageTutorial::Text(int number) const {
  return GetValue(engine().preferences().GetString(keys::kIdLanguage), "Text" + std::to_string(number));
}

void ManagerLanguageTutorial::ShowPicture(engine::SceneObject* half, int picture) {
  engine::SceneObject* object = Part(half, "Picture");
  // A list may be shorter than its pages need: with 5 pictures, index 5 fails this test and the
  // half's picture is hidden.
  const bool has = picture >= 0 && picture < static_cast<int>(imageActive.size());
  SetShown(object, has);
  if (!has || !object) return;
  if (auto* image = object->GetComponent<engine::Image>())
    image->sprite = imageActive[static_cast<std::size_t>(picture)];
}

void ManagerLanguageTutorial::ShowInfo(int id) {
  engine::SceneObject* upper = Half(panelTwo, 0);
  engine::SceneObject* lower = Half(panelTwo, 1);
  // Undoes what Next did for a closing page, so that stepping back from it shows an ordinary page
  // again.
  SetShown(Part(lower, "Picture"), true);
  SetShown(Part(lower, "PlayGroup"), false);
  SetShown(panelTwo, true);
  SetShown(panelOne, false);
  // Each page uses two consecutive numbers for texts and pictures alike: page 2 shows Text4 above
  // and Text5 below.
  SetText(Part(upper, "Text"), Text(2 * id));
  SetText(Part(lower, "Text"), Text(2 * id + 1));
  ShowPicture(upper, 2 * id);
  if (id <= 3) ShowPicture(lower, 2 * id + 1);
}

std::string ManagerLanguageTutorial::PlayLabel() const {
  if (!managerMenuLanguage) return {};
  const std::string language = engine().preferences().GetString(keys::kIdLanguage);
  // The label is borrowed from piece 0 of the menu's PlayOnline text, so changing that text
  // changes this button too.
  return ManagerMenuLanguage::Splitdados(managerMenuLanguage->GetValue(language, "PlayOnline"), 0);
}

void ManagerLanguageTutorial::Next() {
  if (index < totalDiv) {
    ++index;
    ShowInfo(index);
  }
  // Tested after the step above, so the tap that reaches the last index also builds the closing
  // page: with totalDiv 3, that is the tap from 2 to 3.
  if (index == totalDiv) {
    // The closing layout is chosen by totalDiv, not by variant: 3 switches to panelOne, any other
    // value keeps panelTwo and swaps the lower picture for PlayGroup.
    if (totalDiv == 3) {
      SetShown(panelOne, true);
      SetShown(panelTwo, false);
      SetText(Part(panelOne, "Text"), Text(8));
      SetText(Part(panelOne, kPlayButton), PlayLabel());
    } else {
      engine::SceneObject* lower = Half(panelTwo, 1);
      SetShown(Part(lower, "Picture"), false);
      SetShown(Part(lower, "PlayGroup"), true);
      SetText(Part(lower, "Text"), Text(9));
      SetText(Part(lower, "PlayGroup"), PlayLabel());
    }
    SetClickable(buttonNext, false);
  }
  SetClickable(buttonPrevious, true);
}

void ManagerLanguageTutorial::Previous() {
  if (index > 0) {
    --index;
    ShowInfo(index);
  }
  if (index == 0) SetClickable(buttonPrevious, false);
  SetClickable(buttonNext, true);
}

void ManagerLanguageTutorial::LoadingTutorial() {
  if (managerMenu) managerMenu->LoadTutorial(tutorialId);
}

}  // namespace tabuleiro
