#pragma once

#include <string>
#include <string_view>

namespace tabuleiro::http {

// `text` as one part of an address or a form body: every byte but the unreserved letters, digits
// and "-._~" written as %XX.
std::string UrlEscape(std::string_view text);

}  // namespace tabuleiro::http
