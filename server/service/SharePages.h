#pragma once

#include <optional>

#include "server/net/WebExchange.h"
#include "server/service/ServiceSettings.h"

namespace tabuleiro::server {

// The pages the game shares on the social network's feed, each a small HTML page whose title and
// description meta tags the network shows with the link: the start page
// "/Zuvani/nuvi/index.html" (with "?image=NAME" it shows that uploaded picture: a level-up), the
// win and ranking pages below "/Zuvani/nuvi/Share/", and the played-match pages of the share-page
// site "/Share/indexplayed{en,pt,gt,kr}.php", one per language. nullopt for any other path.
std::optional<WebAnswer> SharePage(const ServiceSettings& settings, const WebRequest& request);

}  // namespace tabuleiro::server
