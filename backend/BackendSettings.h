#pragma once

#include <string>

namespace tabuleiro {

// Where the web back end lives. The host is a base address ending in '/', below which the scripts
// sit at fixed paths; the learning and bot service has a complete base address of its own.
struct BackendSettings {
  static constexpr const char* kHostVariable = "TABULEIRO_BACKEND_URL";
  static constexpr const char* kAILearnerVariable = "TABULEIRO_AILEARNER_URL";
  static constexpr const char* kSharePagesVariable = "TABULEIRO_SHARE_PAGES_URL";
  static constexpr const char* kDefaultHost = "http://127.0.0.1:8080/";
  // The header that carries the device's secret: issued in a registration's answer, then sent
  // with every request to the back-end host.
  static constexpr const char* kSecretHeader = "x-tabuleiro-secret";
  // The header that carries the social network's access token to an account login, which proves
  // the account to the back end.
  static constexpr const char* kSocialTokenHeader = "x-tabuleiro-social-token";

  std::string host = kDefaultHost;
  std::string aiLearnerUrl = DefaultAILearnerUrl(kDefaultHost);
  // The site of the pages a played match is shared with; the back-end host unless set.
  std::string sharePagesHost = kDefaultHost;

  // The host from TABULEIRO_BACKEND_URL, the learning service from TABULEIRO_AILEARNER_URL and the
  // share pages' site from TABULEIRO_SHARE_PAGES_URL, each falling back to its default when unset
  // or empty.
  static BackendSettings FromEnvironment();
  // The learning service's address below a back-end host.
  static std::string DefaultAILearnerUrl(const std::string& host);
  // `address` with a closing '/' added when it has none.
  static std::string AsHost(std::string address);
};

}  // namespace tabuleiro
