#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/net/WebExchange.h"
#include "server/standins/SocialDirectory.h"

namespace tabuleiro::server {

struct SocialSettings {
  std::string clientId = "tabuleiro";  // the only application it signs people in to
  std::int64_t tokenSeconds = 30 * 24 * 60 * 60;
  std::int64_t codeSeconds = 120;       // a sign-in code must be exchanged within this
  std::function<std::int64_t()> clock;  // seconds since the epoch
};

// A stand-in for the social network, below "/social/": a sign-in through the browser as desktop
// applications do it (a page to choose an account, a consent page, then a redirect to the game's
// loopback address with a one-time code, exchanged for a token with the proof the game made at
// the start); the graph queries the game asks (the profile, friends who play and who do not,
// pictures at a size); app requests and feed shares; and a page that lists and adds accounts and
// friendships. Every graph query needs a token it issued that has not expired. A test sign-in that
// skips the browser, and the page's changes, are answered to loopback clients only.
class SocialStandIn {
 public:
  static constexpr std::string_view kPrefix = "/social/";

  SocialStandIn(const std::filesystem::path& dataFile, SocialSettings settings);

  static bool Serves(std::string_view path) { return path.starts_with(kPrefix) || path == "/social"; }
  WebAnswer Handle(const WebRequest& request);

  SocialDirectory& directory() { return directory_; }

  // The account of an access token this network issued that has not expired; nullopt for any
  // other token. Other services (the back end) check the game's token with it.
  std::optional<std::string> AccountOfToken(const std::string& token);

 private:
  struct Code {
    std::string accountId;
    std::string scopes;
    std::string redirectUri;
    std::string challenge;
    std::int64_t expires = 0;
  };

  WebAnswer LoginPage(const WebRequest& request);
  WebAnswer ConsentPage(const WebRequest& request);
  WebAnswer Grant(const WebRequest& request);
  WebAnswer ExchangeCode(const WebRequest& request);
  WebAnswer TestLogin(const WebRequest& request);
  WebAnswer Graph(const WebRequest& request, std::string_view path);
  WebAnswer AddFromPage(const WebRequest& request, bool friendship);
  WebAnswer IssueToken(const std::string& accountId, const std::string& scopes);
  // The stored token of an access token that is known, unexpired and of an account that exists;
  // otherwise nullopt, with why in `why`.
  std::optional<SocialDirectory::Token> ValidToken(const std::string& token, std::string& why);

  SocialDirectory directory_;
  SocialSettings settings_;
  std::mutex codesMutex_;
  std::map<std::string, Code> codes_;
};

// Whether the request came from this machine.
bool FromLoopback(const WebRequest& request);

}  // namespace tabuleiro::server
