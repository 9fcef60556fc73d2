/*
 * Looks up translated texts in up to two parsed XML documents, a replacement from the data folder
 * and the built-in resource. Load reads both and AddSource keeps those that parse, in order of
 * priority. GetValue then walks languages in the outer loop and sources in the inner one, so
 * another document in the right language is preferred to English. FillIn completes a text that has
 * numbered marks.
 */
#include "ingame/LanguageDocument.h"

#include <pugixml.hpp>

#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Resources.h"

namespace tabuleiro {

namespace {
constexpr const char* kReplacement = "data folder";
constexpr const char* kBuiltIn = "built-in";

// Text elements keep their text exactly as written, a text of spaces only included.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
}  // namespace

// Defaulted here and not in the header, because destroying the sources needs the complete
// pugi::xml_document type, which the header only declares.
LanguageDocument::LanguageDocument() = default;
LanguageDocument::~LanguageDocument() = default;
LanguageDocument::LanguageDocument(LanguageDocument&&) noexcept = default;
LanguageDocument& LanguageDocument::operator=(LanguageDocument&&) noexcept = default;

LanguageDocument LanguageDocument::Load(std::string_view name, const files::DataFolder* dataFolder,
                                        engine::Log* log) {
  LanguageDocument result;
  result.name_ = std::string(name);
  result.log_ = log;
  const std::string fileName = result.name_ + ".xml";
  if (dataFolder) {
    if (auto text = dataFolder->ReadText(fileName)) {
      result.usesReplacement_ = result.AddSource(*text, kReplacement);
    }
  }
  // Added even when a replacement was accepted, and after it, so that it answers for whatever the
  // replacement lacks.
  if (auto builtIn = files::Resource(fileName)) {
    result.AddSource(*builtIn, kBuiltIn);
  } else if (log) {
    log->Write("Language document " + result.name_ + ": no built-in resource " + fileName);
  }
  return result;
}

bool LanguageDocument::AddSource(std::string_view xml, const char* origin) {
  auto document = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result parsed = document->load_buffer(xml.data(), xml.size(), kParseOptions);
  // Input can parse and still have no root element; refusing it here lets FindIn start from the
  // root of every stored source.
  if (!parsed || !document->document_element()) {
    if (log_) {
      log_->Write("Language document " + name_ + " (" + origin + ") is not readable XML: " +
                  (parsed ? std::string("no root element") : std::string(parsed.description())) +
                  " at offset " + std::to_string(parsed.offset) + "; it is not used");
    }
    return false;
  }
  sources_.push_back({std::move(document), origin});
  return true;
}

std::optional<std::string> LanguageDocument::FindIn(const pugi::xml_document& document,
                                                    std::string_view idLanguage, std::string_view tag) {
  // The first element of that language anywhere below the root, in document order.
  const pugi::xml_node language = document.document_element().find_node([&](const pugi::xml_node& node) {
    return node.type() == pugi::node_element && idLanguage == node.name();
  });
  if (!language) return std::nullopt;
  // pugixml expects a null-terminated name, which a string_view does not guarantee, hence the
  // copy.
  const pugi::xml_node text = language.child(std::string(tag).c_str());
  if (!text) return std::nullopt;
  // The value of the first child node; an element whose first child is not text reads as empty.
  const pugi::xml_node first = text.first_child();
  if (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)
    return std::string(first.value());
  // An element that is present but empty counts as found, so GetValue returns the empty text and
  // does not fall back; only nullopt sends it on to the next source.
  return std::string();
}

std::optional<std::string> LanguageDocument::Find(std::string_view idLanguage, std::string_view tag) const {
  if (sources_.empty()) return std::nullopt;
  return FindIn(*sources_.front().document, idLanguage, tag);
}

std::string LanguageDocument::GetValue(std::string_view chosenLanguage, std::string_view tag) const {
  // No language chosen yet (a first start) means English, and is nothing to report.
  const std::string_view idLanguage = chosenLanguage.empty() ? kFallbackLanguage : chosenLanguage;
  const std::string_view languages[] = {idLanguage, kFallbackLanguage};
  for (std::string_view language : languages) {
    for (const Source& source : sources_) {
      auto found = FindIn(*source.document, language, tag);
      if (!found) continue;
      // Anything but the first source in the requested language is a fallback. If the replacement
      // was rejected, the built-in document is the first source and its answers are not logged.
      if (log_ && (language != idLanguage || &source != &sources_.front())) {
        log_->Write("Language document " + name_ + ": no text " + std::string(tag) + " for language \"" +
                    std::string(idLanguage) + "\"; using " + std::string(language) + " of the " +
                    source.origin + " document");
      }
      return *found;
    }
    if (language == kFallbackLanguage) break;  // idLanguage was English already
  }
  if (log_) {
    log_->Write("Language document " + name_ + ": no text " + std::string(tag) + " for language \"" +
                std::string(idLanguage) + "\" or English; showing nothing");
  }
  return std::string();
}

// Each value replaces the first occurrence of its own mark, and a value without a mark is skipped.
// "{0} seeds for {1}" with "3" and "Player 2" becomes "3 seeds for Player 2", and a translation
// may put the marks in either order.
std::string FillIn(std::string text, std::initializer_list<std::string> values) {
  std::size_t place = 0;
  for (const std::string& value : values) {
    const std::string mark = "{" + std::to_string(place++) + "}";
    if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace tabuleiro
