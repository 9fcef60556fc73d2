/*
 * Reads the relay's address from the environment; a variable that is unset, empty or malformed
 * gives the default host and port together, never a mix.
 */
#include "online/RelayAddress.h"

#include <charconv>
#include <cstdlib>

namespace tabuleiro::online {

RelayAddress RelayAddress::FromEnvironment() {
  const char* text = std::getenv(kVariable);
  if (!text || !*text) return {};
  return Parse(text).value_or(RelayAddress{});
}

std::optional<RelayAddress> RelayAddress::Parse(const std::string& text) {
  // The last colon splits the text, so "a:b:80" gives host "a:b" and port 80.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  int port = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, port);
  // Parsing stops at the first non-digit, so "80x" is caught by end != last.
  if (error != std::errc() || end != last || first == last || port < 1 || port > 65535) return std::nullopt;
  return RelayAddress{text.substr(0, colon), port};
}

}  // namespace tabuleiro::online
