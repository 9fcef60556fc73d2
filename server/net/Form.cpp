/*
 * Turns a request's content type and body, or a query string, into named fields and uploaded
 * files. Parse picks the URL-encoded or the multipart reader from the content type, and FromQuery
 * goes straight to the URL-encoded one. Both readers cut views out of the body and copy only what
 * goes into the form. They are all or nothing: one broken entry, or one past kMaxEntries, gives
 * nullopt instead of a partial form.
 */
#include "server/net/Form.h"

#include <algorithm>
#include <cctype>

namespace tabuleiro::server {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of `name` among the "; name=value" parameters of a header value, quotes removed.
std::optional<std::string> HeaderParameter(std::string_view header, std::string_view name) {
  std::size_t start = header.find(';');
  while (start != std::string_view::npos) {
    std::size_t end = header.find(';', start + 1);
    std::string_view part = Trim(
        header.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
    std::size_t equals = part.find('=');
    // Only the header's side is lowered, so `name` must be passed in lower case.
    if (equals != std::string_view::npos && Lower(Trim(part.substr(0, equals))) == name) {
      std::string_view value = Trim(part.substr(equals + 1));
      // The size check keeps a value that is a single quote from counting as both the opening and
      // the closing one.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    // After the last parameter `end` is npos, which ends the loop.
    start = end;
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> Form::DecodeUrl(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2 refuses
      // it, while "%41" passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The loop's own step skips the '%', the line
      // below the two digits.
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::optional<Form> Form::Parse(std::string_view contentType, std::string_view body) {
  const std::string type = Lower(Trim(contentType.substr(0, contentType.find(';'))));
  if (type == "application/x-www-form-urlencoded") return ParseUrlEncoded(body);
  if (type == "multipart/form-data") {
    auto boundary = HeaderParameter(contentType, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 200) return std::nullopt;
    return ParseMultipart(*boundary, body);
  }
  // With another content type, or none, only an empty body is accepted, as a form without fields.
  if (body.empty()) return Form();
  return std::nullopt;
}

Form Form::FromQuery(std::string_view query) {
  auto form = ParseUrlEncoded(query);
  // A query with one broken escape or too many pairs loses all its fields, and the caller is not
  // told.
  return form ? std::move(*form) : Form();
}

std::optional<Form> Form::ParseUrlEncoded(std::string_view body) {
  Form form;
  std::size_t start = 0;
  // The last pair has no '&' after it, so `end` becomes the size and `start` one more, which ends
  // the loop. For "a=1&b" the pairs end at 3 and 5, and `start` goes 0, 4, 6.
  while (start <= body.size()) {
    std::size_t end = std::min(body.find('&', start), body.size());
    std::string_view pair = body.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    std::size_t equals = pair.find('=');
    // Names and values are decoded only after the split, so an escaped %26 or %3D stays part of
    // its text. Without '=', `equals` is npos and the whole pair is the name.
    auto name = DecodeUrl(pair.substr(0, equals));
    auto value = DecodeUrl(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    if (!name || !value || form.fields_.size() == kMaxEntries) return std::nullopt;
    form.fields_.emplace_back(std::move(*name), std::move(*value));
  }
  return form;
}

std::optional<Form> Form::ParseMultipart(std::string_view boundary, std::string_view body) {
  Form form;
  const std::string delimiter = "--" + std::string(boundary);
  // Anything before the first delimiter is skipped.
  std::size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::nullopt;
  at += delimiter.size();
  // At the top of each round `at` stands just past a delimiter: "--" ends the form, a line break
  // opens another part.
  while (true) {
    if (body.substr(at, 2) == "--") return form;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
    const std::size_t headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    std::string_view headers = body.substr(at, headersEnd - at);
    const std::size_t contentStart = headersEnd + 4;
    // The line break before a delimiter belongs to the delimiter, so it is searched for with it
    // and kept out of the content; line breaks within the content stay. A body cut off before its
    // next delimiter is refused.
    const std::size_t next = body.find("\r\n" + delimiter, contentStart);
    if (next == std::string_view::npos) return std::nullopt;
    std::string_view content = body.substr(contentStart, next - contentStart);

    std::optional<std::string> name;
    std::optional<std::string> fileName;
    std::string partType;
    std::size_t lineStart = 0;
    while (lineStart <= headers.size()) {
      std::size_t lineEnd = std::min(headers.find("\r\n", lineStart), headers.size());
      std::string_view line = headers.substr(lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 2;
      std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string header = Lower(Trim(line.substr(0, colon)));
      std::string_view value = Trim(line.substr(colon + 1));
      if (header == "content-disposition") {
        name = HeaderParameter(value, "name");
        fileName = HeaderParameter(value, "filename");
      } else if (header == "content-type") {
        partType = std::string(value);
      }
    }
    // Fields and files count together towards the cap, and a part without a name fails the whole
    // body.
    if (!name || form.fields_.size() + form.files_.size() == kMaxEntries) return std::nullopt;
    // The presence of a filename makes a part a file, even when that filename is empty.
    if (fileName) {
      form.files_.push_back({*name, *fileName, partType, std::string(content)});
    } else {
      form.fields_.emplace_back(*name, std::string(content));
    }
    at = next + 2 + delimiter.size();
  }
}

std::optional<std::string> Form::Field(std::string_view name) const {
  // Repeated names are all kept in the order sent; this returns the earliest, and Fields() shows
  // the rest.
  for (const auto& [key, value] : fields_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

}  // namespace tabuleiro::server
