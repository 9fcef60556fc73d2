/*
 * Escapes text byte by byte: a space becomes %20, and a two-byte UTF-8 character becomes two
 * groups.
 */
#include "platform/http/UrlEscape.h"

#include <cstdio>

namespace tabuleiro::http {

std::string UrlEscape(std::string_view text) {
  std::string out;
  // Unsigned, so that a byte from 0x80 up prints as two hex digits and not as a sign-extended int.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace tabuleiro::http
