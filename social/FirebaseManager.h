#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {

// The player's record in the cloud service's database, so that the back end can reach the device
// with push notices: the push registration token, the interface language and the kind of device.
struct UserFirebase {
  std::string token;
  std::string language;
  std::string device;
  // {"token":..,"language":..,"device":..}, in that order.
  std::string ToJson() const;
};

// Signs the device in to the cloud service anonymously, obtains its push token and writes the
// player's record under "users"/"IdPlayer"; updates the language when the player changes it;
// renews everything after a logout; subscribes the device to the topic "lost" when the game quits.
class FirebaseManager : public engine::Component {
 public:
  static constexpr const char* kDevice = "ANDROID";
  static constexpr const char* kLostTopic = "lost";
  static inline FirebaseManager* instance = nullptr;  // the first that awoke
  static constexpr double kNoticePeriod = 2;          // seconds of real time between two looks

  bool autenticado = false;
  bool dataRead = true;     // the last token operation has finished
  bool recordSent = false;  // the set-up sent the player's record
  std::string lastNotice;   // the last push notice shown, "title: body"
  bool Checkdata() const { return dataRead; }

  ~FirebaseManager() override;
  void Awake() override;
  void OnApplicationQuit() override;
  void StartFirebase();
  void RestartFirebase();
  void SetLanguageDB(const std::string& id);
  void UnSubscribeTopic(const std::string& topic);
  // Asks the back end to send the challenged player (its back-end id) a push notice.
  void ConvidarAmigoWithNotif(const std::string& id);
  // Shows the notices of a JSON list; a notice for another player than this device's is refused.
  void ShowNotices(const std::string& notices);

 private:
  engine::Routine SetUp();
  engine::Routine Renew();
  engine::Routine WatchNotices();
};

}  // namespace tabuleiro
