#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}
namespace tabuleiro::files {
class DataFolder;
}
namespace tabuleiro::engine {
class Log;
}

namespace tabuleiro {

// A language document: one element per language below the root, one element per text key below
// each language. Loaded from "<name>.xml" in the data folder when that file exists, with the
// built-in resource of the same name behind it.
//
// A lookup that the document cannot answer falls back, in this order: the same language in the
// built-in document, English in the loaded document, English in the built-in document, and last
// the empty text. Every fallback is logged, so a translator sees what is missing. A replacement
// file that cannot be parsed is logged and the built-in document is used alone.
class LanguageDocument {
 public:
  static constexpr std::string_view kFallbackLanguage = "English";

  LanguageDocument();
  ~LanguageDocument();
  LanguageDocument(LanguageDocument&&) noexcept;
  LanguageDocument& operator=(LanguageDocument&&) noexcept;

  // `dataFolder` and `log` may be null (no replacement file, no diagnostics).
  static LanguageDocument Load(std::string_view name, const files::DataFolder* dataFolder, engine::Log* log);

  // The text of `tag` in language `idLanguage`, with the fallbacks above.
  std::string GetValue(std::string_view idLanguage, std::string_view tag) const;
  // The text as the first readable document holds it, with no fallback; nothing when absent.
  std::optional<std::string> Find(std::string_view idLanguage, std::string_view tag) const;

  // A readable replacement file from the data folder is in use.
  bool usesReplacementFile() const { return usesReplacement_; }

 private:
  struct Source {
    std::unique_ptr<pugi::xml_document> document;
    const char* origin;
  };
  bool AddSource(std::string_view xml, const char* origin);
  static std::optional<std::string> FindIn(const pugi::xml_document& document, std::string_view idLanguage,
                                           std::string_view tag);

  std::string name_;
  std::vector<Source> sources_;  // replacement first, built-in last
  engine::Log* log_ = nullptr;
  bool usesReplacement_ = false;
};

// `text` with each mark "{0}", "{1}", ... replaced by the value of that place in `values`: a text
// of a language document with the parts the game fills in.
std::string FillIn(std::string text, std::initializer_list<std::string> values);

}  // namespace tabuleiro
