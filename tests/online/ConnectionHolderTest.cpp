// The one multiplayer connection of the process: kept across scene loads, closed at quit.
#include <gtest/gtest.h>

#include "online/ConnectionHolder.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScriptedMultiplayer.h"

namespace tabuleiro::tests {
namespace {

using online::ConnectionHolder;

// Both tests give the holder a scripted client, queue a quit and read the client's recorded calls
// to see what the holder did to it. The scenes are empty, so nothing else touches the connection.
class ConnectionHolderTest : public EngineHarness {
 protected:
  void SetUp() override {
    engine.scenes().Register("Menu", [](engine::Engine&, engine::SceneObject&) {});
    engine.scenes().Register("Multiplayer", [](engine::Engine&, engine::SceneObject&) {});
    engine.LoadScene("Menu");
  }
  ScriptedMultiplayerFactory factory;
};

TEST_F(ConnectionHolderTest, TheConnectionOutlivesTheMenuAndClosesAtQuit) {
  ConnectionHolder& holder = ConnectionHolder::Instance(engine);
  EXPECT_FALSE(holder.IsInitialized());
  holder.SetConnection(factory.Create());
  ScriptedMultiplayer& client = *factory.created.back();
  client.QueueConnection(true);
  // No component here processes events, so the test does it by hand; until then the queued answer
  // has not opened the connection.
  client.ProcessEvents();
  ASSERT_TRUE(client.IsConnected());

  engine.LoadScene("Multiplayer");
  Frames(2);
  ConnectionHolder& after = ConnectionHolder::Instance(engine);
  EXPECT_EQ(&after, &holder);
  EXPECT_EQ(after.Connection(), &client);
  // Checked before the quit, so the one Disconnect expected below cannot come from the scene
  // change.
  EXPECT_TRUE(client.calls.empty());

  engine.QueueQuit();
  Frames(1);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"Disconnect"}));
}

TEST_F(ConnectionHolderTest, AConnectionThatIsNotOpenIsLeftAloneAtQuit) {
  ConnectionHolder::Instance(engine).SetConnection(factory.Create());
  // No connection answer was queued, so the client is still closed when the quit arrives.
  engine.QueueQuit();
  Frames(1);
  EXPECT_TRUE(factory.created.back()->calls.empty());
}

}  // namespace
}  // namespace tabuleiro::tests
