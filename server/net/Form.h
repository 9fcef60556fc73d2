#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabuleiro::server {

struct FormFile {
  std::string field;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

// The fields of a request body: application/x-www-form-urlencoded or multipart/form-data. A body
// that is neither, or is malformed, gives an empty form; Parse says which.
class Form {
 public:
  // A body of more fields or parts than this is not read at all, rather than read into memory.
  static constexpr std::size_t kMaxEntries = 64;

  // nullopt when the body cannot be read as the content type says.
  static std::optional<Form> Parse(std::string_view contentType, std::string_view body);
  // The fields of a query string ("a=1&b=2"); a pair without '=' is a field with an empty value.
  static Form FromQuery(std::string_view query);

  // The first value of a field; nullopt when it is missing.
  std::optional<std::string> Field(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
  const std::vector<FormFile>& Files() const { return files_; }

  // %XX and '+' decoded; nullopt for a broken escape.
  static std::optional<std::string> DecodeUrl(std::string_view text);

 private:
  static std::optional<Form> ParseUrlEncoded(std::string_view body);
  static std::optional<Form> ParseMultipart(std::string_view boundary, std::string_view body);

  std::vector<std::pair<std::string, std::string>> fields_;
  std::vector<FormFile> files_;
};

}  // namespace tabuleiro::server
