// Push notices the device receives: shown when they are for this device's player, refused otherwise.
#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "social/FirebaseManager.h"
#include "tests/support/EngineHarness.h"

namespace tabuleiro::tests {
namespace {

class PushNoticeTest : public EngineHarness {};

TEST_F(PushNoticeTest, ANoticeForAnotherAccountIsRefusedWithALogLine) {
  FirebaseManager* cloud = nullptr;
  LoadScene("Menu", [&cloud](engine::Engine&, engine::SceneObject& root) {
    cloud = &root.AddChild("FirebaseManager").AddComponent<FirebaseManager>();
  });
  Frames(1);
  // The device's player becomes 12, so the notice for 11 must leave lastNotice empty.
  preferences.SetInt(keys::kIdPlayer, 12);
  cloud->ShowNotices(R"([{"player":"11","title":"Desafio","body":"Eve desafia-te"}])");
  EXPECT_TRUE(cloud->lastNotice.empty());
  EXPECT_TRUE(engine.log().Contains("Push notice refused: it is for player 11, not 12"));
  // A bad entry must not stop the rest of the list. The object without texts, the number and the
  // string are passed over, and the second entry is kept as its title, a colon and its body. The
  // malformed text sent afterwards leaves that notice as it was.
  cloud->ShowNotices(R"([{"player":12}, {"player":"12","title":"Desafio","body":"Ana desafia-te"}, 7, "x"])");
  EXPECT_EQ(cloud->lastNotice, "Desafio: Ana desafia-te");
  cloud->ShowNotices("not a list");
  EXPECT_EQ(cloud->lastNotice, "Desafio: Ana desafia-te");
}

}  // namespace
}  // namespace tabuleiro::tests
