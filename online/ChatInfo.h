#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}
namespace tabuleiro::files {
class DataFolder;
}
namespace tabuleiro::engine {
class Log;
}

namespace tabuleiro::online {

// The chat phrase document "ChatInfo": below the root one "Package" per pack (pack 0 first),
// below each one element per language, below that the phrases Text1 to Text10. Read from
// "ChatInfo.xml" in the data folder when that file exists, else from the built-in resource; a
// replacement that cannot be parsed is logged and the built-in one is used.
class ChatInfo {
 public:
  static constexpr int kPackages = 5;
  static constexpr int kPhrases = 10;

  ChatInfo();
  ~ChatInfo();
  ChatInfo(ChatInfo&&) noexcept;
  ChatInfo& operator=(ChatInfo&&) noexcept;

  // `dataFolder` and `log` may be null.
  static ChatInfo Load(const files::DataFolder* dataFolder, engine::Log* log);

  // Phrase `idText` (0 to 9) of pack `idPackage` in `idLanguage`, English when that language has
  // none; empty when the document has no such phrase.
  std::string Phrase(int idPackage, int idText, std::string_view idLanguage) const;

 private:
  std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace tabuleiro::online
