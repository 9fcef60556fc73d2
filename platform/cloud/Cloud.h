#pragma once

#include <memory>
#include <string>

namespace tabuleiro::cloud {

// A task of the cloud service; routines poll `done` once per frame.
struct CloudTask {
  bool done = false;
  bool faulted = false;
  std::string error;
  std::string result;       // a push token, for the token task
  std::string userId;       // for the sign-in
  std::string displayName;  // for the sign-in
};

// The operations of the cloud service the game calls: anonymous sign-in, the realtime database
// (a place is named by its path of keys, "users/11/language"), push tokens and topics.
class Cloud {
 public:
  virtual ~Cloud() = default;
  virtual std::shared_ptr<CloudTask> SignInAnonymously() = 0;
  // Writes are not awaited: their failures are not reported.
  virtual void SetValue(const std::string& path, const std::string& value) = 0;
  virtual void SetRawJson(const std::string& path, const std::string& json) = 0;
  virtual std::shared_ptr<CloudTask> GetToken() = 0;
  virtual std::shared_ptr<CloudTask> DeleteToken() = 0;
  virtual void Subscribe(const std::string& topic) = 0;
  virtual void Unsubscribe(const std::string& topic) = 0;
  // The push notices that reached this device since it last asked: `result` is their JSON list of
  // {"player","title","body"}.
  virtual std::shared_ptr<CloudTask> ReceiveNotices() = 0;
  virtual void Poll() = 0;
};

}  // namespace tabuleiro::cloud
