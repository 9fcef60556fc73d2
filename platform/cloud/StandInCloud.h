#pragma once

#include <string>

#include "platform/cloud/Cloud.h"
#include "platform/http/Http.h"
#include "platform/http/PendingRequests.h"

namespace tabuleiro::cloud {

// The cloud service as tabuleiro-server's stand-in offers it, below `base` ("http://host/cloud/").
// The id token of the sign-in and the push token live as long as this object.
class StandInCloud final : public Cloud {
 public:
  StandInCloud(http::Http& http, std::string base) : http_(http), base_(std::move(base)) {}

  std::shared_ptr<CloudTask> SignInAnonymously() override;
  void SetValue(const std::string& path, const std::string& value) override;
  void SetRawJson(const std::string& path, const std::string& json) override;
  std::shared_ptr<CloudTask> GetToken() override;
  std::shared_ptr<CloudTask> DeleteToken() override;
  void Subscribe(const std::string& topic) override;
  void Unsubscribe(const std::string& topic) override;
  std::shared_ptr<CloudTask> ReceiveNotices() override;
  void Poll() override { pending_.Poll(); }

 private:
  std::shared_ptr<CloudTask> Send(const std::string& path, const http::FormFields& fields);
  http::Headers Authorization() const { return {{"Authorization", "Bearer " + idToken_}}; }

  http::Http& http_;
  std::string base_;
  std::string idToken_;
  std::string pushToken_;
  http::PendingRequests pending_;
};

}  // namespace tabuleiro::cloud
