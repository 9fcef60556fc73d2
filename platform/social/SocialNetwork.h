#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tabuleiro::social {

// One operation of the social network in flight; a routine waits on `done` with WaitUntil.
struct SocialResult {
  bool done = false;
  bool cancelled = false;
  std::string error;  // empty on success
  bool Ok() const { return done && !cancelled && error.empty(); }
};

// A graph answer: an object read from JSON, the raw text, or a picture's bytes (for a picture
// query).
struct GraphResult : SocialResult {
  nlohmann::json dictionary;
  std::string rawText;
  std::string picture;
};

struct AccessToken {
  std::string userId;
  std::vector<std::string> permissions;
  // The token itself, which proves the account to the game's back end; never logged.
  std::string token;
};

// The operations of the social network the game calls. Completions are filled in on the main
// thread, from the frame loop.
class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;

  virtual std::shared_ptr<SocialResult> Init() = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsLoggedIn() const = 0;
  // Only meaningful while logged in.
  virtual AccessToken CurrentAccessToken() const = 0;
  virtual std::shared_ptr<SocialResult> LogInWithReadPermissions(
      const std::vector<std::string>& permissions) = 0;
  virtual std::shared_ptr<SocialResult> LogInWithPublishPermissions(
      const std::vector<std::string>& permissions) = 0;
  virtual void LogOut() = 0;
  // A GET of a graph path with its query ("/me?fields=first_name").
  virtual std::shared_ptr<GraphResult> Graph(const std::string& pathAndQuery) = 0;
  // A download of a picture address a graph answer gave.
  virtual std::shared_ptr<GraphResult> Picture(const std::string& url) = 0;
  virtual std::shared_ptr<SocialResult> AppRequest(const std::string& message,
                                                   const std::vector<std::string>& to,
                                                   const std::string& filters, int maxRecipients,
                                                   const std::string& data, const std::string& title) = 0;
  virtual std::shared_ptr<SocialResult> FeedShare(const std::string& link, const std::string& linkName,
                                                  const std::string& caption, const std::string& description,
                                                  const std::string& picture) = 0;
  // Advances what is in flight; called once per frame on the main thread.
  virtual void Poll() = 0;
};

}  // namespace tabuleiro::social
