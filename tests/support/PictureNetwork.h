/*
 * Stands in for a social network inside one process: calls finish before they return, so code that
 * waits for a result's done flag sees it set at once. Login state is just whether the account
 * string is empty, and tests set it directly because the login calls don't change it. Both query
 * methods go through one path that logs the request, spends a planned failure if one is left, and
 * otherwise builds a picture text from the path.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/social/SocialNetwork.h"

namespace tabuleiro::tests {

// A social network that answers each picture query at once with "picture of ID", after failing
// the first `failures` queries.
class PictureNetwork : public social::SocialNetwork {
 public:
  std::string me;  // the account logged in, when not empty
  int failures = 0;
  std::vector<std::string> asked;

  std::shared_ptr<social::SocialResult> Init() override { return Done(); }
  bool IsInitialized() const override { return true; }
  bool IsLoggedIn() const override { return !me.empty(); }
  social::AccessToken CurrentAccessToken() const override { return {me, {}}; }
  std::shared_ptr<social::SocialResult> LogInWithReadPermissions(const std::vector<std::string>&) override {
    return Done();
  }
  std::shared_ptr<social::SocialResult> LogInWithPublishPermissions(
      const std::vector<std::string>&) override {
    return Done();
  }
  void LogOut() override { me.clear(); }
  std::shared_ptr<social::GraphResult> Graph(const std::string& pathAndQuery) override {
    asked.push_back(pathAndQuery);
    auto answer = std::make_shared<social::GraphResult>();
    answer->done = true;
    // The count drops on each query, even past zero: with failures = 2, queries one and two fail
    // and the third sees 0 and succeeds.
    if (failures-- > 0) {
      answer->error = "HTTP 500";
    } else {
      // The ID is the text between the first character and the next slash: "/123/picture" gives
      // find = 4, substr(1, 3) and so "picture of 123". Without a second slash the rest of the
      // string is taken.
      answer->picture = "picture of " + pathAndQuery.substr(1, pathAndQuery.find('/', 1) - 1);
    }
    return answer;
  }
  std::shared_ptr<social::GraphResult> Picture(const std::string& url) override { return Graph(url); }
  std::shared_ptr<social::SocialResult> AppRequest(const std::string&, const std::vector<std::string>&,
                                                   const std::string&, int, const std::string&,
                                                   const std::string&) override {
    return Done();
  }
  std::shared_ptr<social::SocialResult> FeedShare(const std::string&, const std::string&, const std::string&,
                                                  const std::string&, const std::string&) override {
    return Done();
  }
  void Poll() override {}

 private:
  static std::shared_ptr<social::SocialResult> Done() {
    auto result = std::make_shared<social::SocialResult>();
    result->done = true;
    return result;
  }
};

}  // namespace tabuleiro::tests
