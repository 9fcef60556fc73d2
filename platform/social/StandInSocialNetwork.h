#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/Http.h"
#include "platform/http/PendingRequests.h"
#include "platform/social/LoopbackRedirect.h"
#include "platform/social/SocialNetwork.h"

namespace tabuleiro::preferences {
class Preferences;
}

namespace tabuleiro::social {

// The social network as tabuleiro-server's stand-in offers it, below `base` ("http://host/social/").
// A sign-in opens the stand-in's page in the system browser and takes the answer on a loopback
// redirect, redeeming the one-time code with a proof only this run knows; a token is kept (in the
// preferences, as the device's back-end secret is) only once the network has accepted it for a
// query of the account. Graph answers must be small and well formed; a token the network refuses
// logs the player out.
class StandInSocialNetwork final : public SocialNetwork {
 public:
  // Graph answers longer than this are refused (pictures may be as long as the HTTP client allows).
  static constexpr std::size_t kGraphAnswerLimit = 256 * 1024;
  static constexpr double kSignInSeconds = 300;  // the browser sign-in is given up after this
  // Opens an address in the system browser; false when it cannot.
  using Browser = std::function<bool(const std::string& url)>;

  StandInSocialNetwork(http::Http& http, preferences::Preferences& stored, std::string base, Browser browser,
                       std::function<double()> clock);
  ~StandInSocialNetwork() override;

  std::shared_ptr<SocialResult> Init() override;
  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override;
  AccessToken CurrentAccessToken() const override;
  std::shared_ptr<SocialResult> LogInWithReadPermissions(
      const std::vector<std::string>& permissions) override;
  std::shared_ptr<SocialResult> LogInWithPublishPermissions(
      const std::vector<std::string>& permissions) override;
  void LogOut() override;
  std::shared_ptr<GraphResult> Graph(const std::string& pathAndQuery) override;
  std::shared_ptr<GraphResult> Picture(const std::string& url) override;
  std::shared_ptr<SocialResult> AppRequest(const std::string& message, const std::vector<std::string>& to,
                                           const std::string& filters, int maxRecipients,
                                           const std::string& data, const std::string& title) override;
  std::shared_ptr<SocialResult> FeedShare(const std::string& link, const std::string& linkName,
                                          const std::string& caption, const std::string& description,
                                          const std::string& picture) override;
  void Poll() override;

  // Signs in as one of the stand-in's accounts without a browser: the stand-in offers this to
  // clients on its own machine only (scripted runs and tests).
  std::shared_ptr<SocialResult> LogInAsTestAccount(const std::string& handle);

 private:
  struct SignIn;
  std::shared_ptr<SocialResult> StartBrowserSignIn(const std::vector<std::string>& permissions);
  // Checks a token's answer, asks the network about the account with it, and keeps it when both
  // are sound.
  void AcceptTokenAnswer(const http::WebRequest& answer, std::shared_ptr<SocialResult> result);
  std::shared_ptr<SocialResult> Send(const std::string& path, const http::FormFields& fields);
  http::Headers Authorization() const;

  http::Http& http_;
  preferences::Preferences& stored_;
  std::string base_;
  Browser browser_;
  std::function<double()> clock_;
  bool initialized_ = false;
  http::PendingRequests pending_;
  std::unique_ptr<SignIn> signIn_;
};

// Why a graph answer of JSON cannot be used ("too large (300000 bytes)", "not a JSON object"); empty
// when it can.
std::string GraphAnswerProblem(const http::WebRequest& answer, std::size_t limit);
// The PKCE proof of a verifier: base64url of its SHA-256, without padding.
std::string CodeChallenge(const std::string& verifier);

}  // namespace tabuleiro::social
