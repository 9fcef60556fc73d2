/*
 * Answers a fixed set of share links with small HTML pages built from a table of texts. SharePage
 * looks the path up, builds the meta tags and the body apart, lets HtmlPage make the document, and
 * then inserts the tags and the language into the finished text. The query may name a stored
 * picture, which is added to the body and, when the host is known, to the tags.
 */
#include "server/service/SharePages.h"

#include <string_view>

#include "server/net/Form.h"
#include "server/service/PictureFiles.h"
#include "server/standins/StandInPages.h"

namespace tabuleiro::server {

namespace {

struct Page {
  std::string_view path;
  std::string_view language;  // of the page's texts
  std::string_view title;
  std::string_view description;
};

constexpr Page kPages[] = {
    {"/Zuvani/nuvi/index.html", "en", "Tabuleiro",
     "Pia, Seca and Nuvi: three traditional sowing games on one board of 48 seeds."},
    {"/Zuvani/nuvi/Share/indexwin.php", "en", "I won a match of Tabuleiro!",
     "I won a match of Pia, Seca or Nuvi. Can you beat me?"},
    {"/Zuvani/nuvi/Share/indexrank.php", "en", "Look where I am in the Tabuleiro rankings",
     "I climbed the rankings of Pia, Seca and Nuvi. Come and play against me."},
    {"/Share/indexplayeden.php", "en", "I played Tabuleiro",
     "I just played a match of a traditional sowing game."},
    {"/Share/indexplayedpt.php", "pt", "Joguei Tabuleiro",
     "Acabei de jogar uma partida de um jogo tradicional de sementeira."},
    {"/Share/indexplayedgt.php", "fr", "J'ai joué à Tabuleiro",
     "Je viens de jouer une partie d'un jeu traditionnel de semailles."},
    {"/Share/indexplayedkr.php", "kea", "N djuga Tabuleiro",
     "N sa ta djuga un partida di un djogu tradisional di simenti."},
};

}  // namespace

std::optional<WebAnswer> SharePage(const ServiceSettings& settings, const WebRequest& request) {
  const Page* page = nullptr;
  for (const Page& candidate : kPages) {
    if (request.path == candidate.path) page = &candidate;
  }
  // The path is judged before the method, so a POST to an unlisted path still gives nullopt and
  // not 405.
  if (page == nullptr) return std::nullopt;
  if (request.method != "GET" && request.method != "HEAD") return WebAnswer::Error(405, "GET only");
  std::string head = "<meta name=\"description\" content=\"" + HtmlEscape(page->description) +
                     "\"><meta property=\"og:title\" content=\"" + HtmlEscape(page->title) +
                     "\"><meta property=\"og:description\" content=\"" + HtmlEscape(page->description) +
                     "\">";
  std::string body = "<p>" + HtmlEscape(page->description) + "</p>";
  // A level-up: the start page with the picture the game uploaded, when the server holds it.
  const auto image = Form::FromQuery(request.query).Field("image");
  // A name the server does not hold is ignored, and the page is shown without a picture.
  if (image && PictureStored(settings, *image)) {
    const std::string picture = "/Zuvani/nuvi/images/" + *image;
    const std::string host = request.Header("host");
    // The tag's address is absolute and needs the Host header; the image in the body uses the bare
    // path and is shown without it.
    if (!host.empty())
      head += "<meta property=\"og:image\" content=\"" + HtmlEscape("http://" + host + picture) + "\">";
    body += "<p><img src=\"" + HtmlEscape(picture) + "\" alt=\"" + HtmlEscape(page->title) +
            "\" style=\"max-width:100%\"></p>";
  }
  WebAnswer answer = HtmlPage(std::string(page->title), body);
  // The meta tags go into the page's head, where the network reads them.
  const std::size_t headEnd = answer.body.find("</head>");
  if (headEnd != std::string::npos) answer.body.insert(headEnd, head);
  if (page->language != "en") {
    // The 5 below is the length of the searched text, so the attribute lands right after the tag's
    // name: for the Portuguese page, lang="pt".
    const std::size_t lang = answer.body.find("<html");
    if (lang != std::string::npos)
      answer.body.insert(lang + 5, " lang=\"" + std::string(page->language) + "\"");
  }
  return answer;
}

}  // namespace tabuleiro::server
