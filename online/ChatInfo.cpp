/*
 * Loads the chat phrases from XML and looks one up by pack, number and language. Load prefers the
 * copy in the data folder and turns to the built-in resource when that copy is absent or does not
 * parse; with neither present the document stays empty and so does each phrase.
 */
#include "online/ChatInfo.h"

#include <pugixml.hpp>

#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Resources.h"

namespace tabuleiro::online {

namespace {

constexpr const char* kFileName = "ChatInfo.xml";
constexpr const char* kFallbackLanguage = "English";

bool Parse(pugi::xml_document& document, std::string_view xml) {
  return static_cast<bool>(document.load_buffer(xml.data(), xml.size()));
}

}  // namespace

ChatInfo::ChatInfo() : document_(std::make_unique<pugi::xml_document>()) {}
// Destructor and moves are defined here because the header only declares the pugi type, which
// unique_ptr must see complete to delete it. A moved-from ChatInfo has no document, so Phrase must
// not be called on it.
ChatInfo::~ChatInfo() = default;
ChatInfo::ChatInfo(ChatInfo&&) noexcept = default;
ChatInfo& ChatInfo::operator=(ChatInfo&&) noexcept = default;

ChatInfo ChatInfo::Load(const files::DataFolder* dataFolder, engine::Log* log) {
  ChatInfo info;
  if (dataFolder) {
    if (auto text = dataFolder->ReadText(kFileName)) {
      if (Parse(*info.document_, *text)) return info;
      if (log)
        log->Write("ChatInfo: the data folder's ChatInfo.xml cannot be read; the built-in phrases are used");
    }
  }
  if (auto builtIn = files::Resource(kFileName)) {
    // load_buffer resets the document first, so nothing of a failed replacement remains.
    Parse(*info.document_, *builtIn);
  } else if (log) {
    log->Write("ChatInfo: no built-in ChatInfo.xml");
  }
  return info;
}

std::string ChatInfo::Phrase(int idPackage, int idText, std::string_view idLanguage) const {
  if (idPackage < 0 || idText < 0 || idText >= kPhrases) return {};
  pugi::xml_node package = document_->document_element().child("Package");
  for (int k = 0; k < idPackage && package; ++k) package = package.next_sibling("Package");
  if (!package) return {};
  // Tags count from 1: idText 0 reads Text1 and 9 reads Text10.
  const std::string tag = "Text" + std::to_string(idText + 1);
  for (const std::string_view language : {idLanguage, std::string_view(kFallbackLanguage)}) {
    // A missing language gives a null node, whose child is null too, so the loop simply goes on to
    // English.
    const pugi::xml_node phrase = package.child(std::string(language).c_str()).child(tag.c_str());
    if (phrase) return phrase.text().get();
  }
  return {};
}

}  // namespace tabuleiro::online
