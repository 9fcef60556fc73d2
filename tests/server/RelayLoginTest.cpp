// A relay login is the player's only with the secret the back end issued to the player's device,
// checked against the back end's own database.
#include <gtest/gtest.h>

#include "tests/server/BackEndFixture.h"
#include "tests/server/RelayFixture.h"

namespace tabuleiro::tests {
namespace {

using namespace multiplayer;

class RelayLoginTest : public BackEndFixture {
 protected:
  void SetUp() override {
    BackEndFixture::SetUp();
    relay = std::make_unique<InProcessRelay>(ShortRelaySettings(),
                                             [this](const std::string& name, const std::string& secret) {
                                               return backEnd->DeviceHoldsPlayer(secret, name);
                                             });
  }
  // The player's id (the relay's user name) and its device's secret.
  std::pair<std::string, std::string> Register(const std::string& deviceId, const std::string& name) {
    const Device device = RegisterAnonim(deviceId, name);
    const std::string id = device.answer.substr(
        deviceId.size() + 1, device.answer.find('_', deviceId.size() + 1) - deviceId.size() - 1);
    return {id, device.secret};
  }

  std::unique_ptr<InProcessRelay> relay;
};

TEST_F(RelayLoginTest, OnlyTheSecretOfThePlayersDeviceLogsItIn) {
  const auto [ana, anaSecret] = Register("phone-a", "Ana");
  const auto [bia, biaSecret] = Register("phone-b", "Bia");
  struct Case {
    const char* what;
    std::string name;
    std::string secret;
  };
  const std::vector<Case> refused = {
      {"no secret", ana, ""},
      {"a wrong secret", ana, std::string(64, '0')},
      {"another player's secret", ana, biaSecret},
      {"a name that is no player", "Ana", anaSecret},
      {"a player that is not there", "999", anaSecret},
      {"the player's id written otherwise", "0" + ana, anaSecret},
  };
  for (const Case& login : refused) {
    RecordingRelayClient client;
    EXPECT_FALSE(client.ConnectAndLogin(relay->Port(), login.name, login.secret)) << login.what;
    ASSERT_NE(client.Last(EventType::kLoginError), nullptr) << login.what;
    EXPECT_EQ(client.Last(EventType::kLoginError)->message, "Not this device's player: " + login.name)
        << login.what;
  }
  RecordingRelayClient a, b;
  ASSERT_TRUE(a.ConnectAndLogin(relay->Port(), ana, anaSecret));
  EXPECT_EQ(a.client.MySelf().name, ana);
  ASSERT_TRUE(b.ConnectAndLogin(relay->Port(), bia, biaSecret));
}

}  // namespace
}  // namespace tabuleiro::tests
