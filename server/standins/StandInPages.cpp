/*
 * Builds complete web answers: HTML pages, JSON bodies and redirects, each with its status,
 * content type, body and headers. HtmlPage escapes the title itself but inserts the body as it is,
 * because the body carries markup; a caller must therefore pass outside text through HtmlEscape
 * before putting it into the body.
 */
#include "server/standins/StandInPages.h"

namespace tabuleiro::server {

// Works in one pass over the input, so an ampersand that it writes itself is not escaped a second
// time. Text that is already escaped does get escaped again, so call it once per value.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

WebAnswer HtmlPage(const std::string& title, const std::string& body, int status) {
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
      "</title><style>body{font-family:sans-serif;max-width:44em;margin:2em auto;color:#223}"
      "button{font-size:1.1em;margin:.3em;padding:.4em 1em}td,th{padding:.2em .8em;text-align:left}"
      "</style></head><body><h1>" +
      HtmlEscape(title) + "</h1>" + body + "</body></html>";
  WebAnswer answer{status, "text/html; charset=utf-8", std::move(page), {}};
  // The pages carry no script and may not be framed by another site's page.
  answer.headers.emplace_back("Content-Security-Policy",
                              "default-src 'none'; style-src 'unsafe-inline'; "
                              "img-src 'self'; form-action 'self' http://127.0.0.1:* "
                              "http://localhost:*; frame-ancestors 'none'");
  return answer;
}

// The text is sent unchanged, so the caller must already have quoted and escaped its values as
// JSON.
WebAnswer JsonAnswer(const std::string& json, int status) {
  return {status, "application/json", json, {}};
}

WebAnswer SeeOther(const std::string& location) {
  WebAnswer answer{303, "text/plain; charset=utf-8", "see " + location, {}};
  answer.headers.emplace_back("Location", location);
  return answer;
}

}  // namespace tabuleiro::server
