/*
 * Puts the menu's marked texts into the language stored under kIdLanguage. ChangeLanguage is the
 * centre: it maps the requested name to a listed one, stores it, reloads the language document and
 * rewrites the fixed panels; Start runs it once with the stored value. Text reads the language
 * from the preferences on each call, so the preference has to be written before a rewrite. The
 * online, offline and tutorial panels are not in ChangeLanguage's list and have methods of their
 * own, which reload the document first.
 */
#include "menu/ManagerMenuLanguage.h"

#include <functional>

#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "menu/LocalizedText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/files/DataFolder.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// The language's own name, on the settings' entry that opens the choice.
constexpr std::array<std::string_view, 4> kLanguageNames = {"English", "Português", "Français", "Kriolu"};

// Visits the object itself before its children, depth first, so a marker on the panel's root
// counts too.
void ForEachLocalized(const engine::SceneObject& object, const std::function<void(LocalizedText&)>& visit) {
  if (auto* localized = object.GetComponent<LocalizedText>()) visit(*localized);
  for (const auto& child : object.children()) ForEachLocalized(*child, visit);
}

}  // namespace

ManagerMenuLanguage::Language ManagerMenuLanguage::LanguageOf(std::string_view value) {
  // The index doubles as button number and as index into kLanguageNames, so these arrays must keep
  // one order. The comparison is exact: "Português" with its accent is not found and gives Kriolu.
  for (std::size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i] == value) return {kLanguages[i], static_cast<int>(i)};
  return {kLanguages[3], 3};
}

void ManagerMenuLanguage::Start() {
  xmlativo = "MenuLanguage";
  LoadShapeXml();
  ChangeLanguage(engine().preferences().GetString(keys::kIdLanguage));
}

void ManagerMenuLanguage::LoadShapeXml() {
  xmldoc = LanguageDocument::Load(xmlativo, engine().services().dataFolder, &engine().log());
}

std::string ManagerMenuLanguage::GetValue(std::string_view idLanguage, std::string_view tag) {
  LoadShapeXml();
  return xmldoc->GetValue(idLanguage, tag);
}

std::string ManagerMenuLanguage::Text(std::string_view tag) const {
  if (!xmldoc) return {};
  return xmldoc->GetValue(engine().preferences().GetString(keys::kIdLanguage), tag);
}

std::string ManagerMenuLanguage::Splitdados(std::string_view text, int id) {
  // Each round drops one part and its dash: "a-b-c" with id 1 leaves "b-c", and the cut at the
  // next dash gives "b". With id 3 the third round finds no dash and the result is empty.
  for (int part = 0; part < id; ++part) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return {};
    text.remove_prefix(dash + 1);
  }
  return std::string(text.substr(0, text.find('-')));
}

std::string ManagerMenuLanguage::getPath(std::string_view fileName) const {
  const files::DataFolder* folder = engine().services().dataFolder;
  return folder ? folder->PathOf(fileName).string() : std::string(fileName);
}

void ManagerMenuLanguage::ChangeLanguage(std::string_view idLanguage) {
  const Language language = LanguageOf(idLanguage);
  for (int i = 0; i < static_cast<int>(languageButtons.size()); ++i) {
    if (languageButtons[i]) languageButtons[i]->color = i == language.number ? buttonActive : buttonDisabled;
  }
  // Must come before the rewriting below, since Text reads the language from here. The listed name
  // is stored, so an unknown value becomes "Kriolu" in the preferences as well.
  engine().preferences().SetString(keys::kIdLanguage, language.name);
  LoadShapeXml();
  for (const engine::SceneObject* panel :
       {panelMainMenu, panelSettings, panelLanguage, panelConvite, panelConviteRejeitado, panelNoNetwork,
        panelNoFBRanking, panelNoFBToPlay, panelSuccess, panelUpdate}) {
    RewriteTexts(panel);
  }
  ChangeNickLanguagem();
  if (settingsLanguageButton) {
    SetPartText(settingsLanguageButton, "Value", kLanguageNames[static_cast<std::size_t>(language.number)]);
  }
}

void ManagerMenuLanguage::ShowPanelLanguage() {
  SetShown(panelLanguage, true);
}

engine::SceneObject* ManagerMenuLanguage::Menu(int index) const {
  return panelMenus ? panelMenus->FindDescendant("Menu" + std::to_string(index)) : nullptr;
}

void ManagerMenuLanguage::PanelOnlineLanguage() {
  LoadShapeXml();
  RewriteTexts(Menu(0));
}

void ManagerMenuLanguage::PanelOfflineLanguage() {
  LoadShapeXml();
  RewriteTexts(Menu(1));
}

void ManagerMenuLanguage::TutorialLanguage() {
  LoadShapeXml();
  RewriteTexts(panelTutorial);
}

void ManagerMenuLanguage::ChangeNickLanguagem() {
  RewriteTexts(panelNickName);
  if (placeHolder) placeHolder->placeholder = Text("NickNameText");
}

void ManagerMenuLanguage::RewriteTexts(const engine::SceneObject* panel) {
  if (!panel) return;
  // ChangeNickLanguagem does not load the document itself, so it may arrive here without one.
  if (!xmldoc) LoadShapeXml();
  ForEachLocalized(*panel, [this](LocalizedText& localized) {
    std::string text = Text(localized.key);
    // A negative part means the whole text. Prefix and suffix are added after the split, so dashes
    // in them do no harm.
    if (localized.part >= 0) text = Splitdados(text, localized.part);
    SetText(&localized.object(), localized.prefix + text + localized.suffix);
  });
}

}  // namespace tabuleiro
