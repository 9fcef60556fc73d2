#pragma once

#include <string>
#include <string_view>

#include "server/net/WebExchange.h"

namespace tabuleiro::server {

// Text made safe to stand in HTML, inside elements and quoted attributes.
std::string HtmlEscape(std::string_view text);
// A small HTML page: the title and the body as given (escape what goes into it).
WebAnswer HtmlPage(const std::string& title, const std::string& body, int status = 200);
WebAnswer JsonAnswer(const std::string& json, int status = 200);
// A redirect that a browser follows with a GET.
WebAnswer SeeOther(const std::string& location);

}  // namespace tabuleiro::server
