#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer/Multiplayer.h"

namespace tabuleiro::tests {

// A multiplayer client that records the operations called on it and hands the events a test
// queues to its listeners at the next ProcessEvents, as the relay's client would.
class ScriptedMultiplayer : public multiplayer::Multiplayer {
 public:
  void Connect(const multiplayer::ConnectionSettings& settings) override;
  void Disconnect() override;
  bool IsConnected() const override { return connected_; }
  void Login(const std::string& userName, const std::string& secret) override;
  void JoinRoom(const std::string& name) override;
  void CreateRoom(const multiplayer::RoomSettings& settings) override;
  void SetUserVariables(const std::vector<multiplayer::UserVariable>& variables) override;
  void ProcessEvents() override;

  void Queue(multiplayer::Event event) { queued_.push_back(std::move(event)); }
  // The common ones.
  void QueueConnection(bool success, const std::string& reason = {});
  void QueueLogin(int id, const std::string& name, std::vector<multiplayer::RoomSummary> rooms = {});
  void QueueUserCount(const std::string& room, int count);
  void QueueVariables(const std::string& room, multiplayer::User sender);

  // The operations called, in order: "Connect host:port zone", "Login name", "JoinRoom name",
  // "CreateRoom name max", "SetUserVariables a=1 b='text'", "Disconnect".
  std::vector<std::string> calls;
  std::vector<std::vector<multiplayer::UserVariable>> sentVariables;
  // The secret of the latest login (kept out of `calls`, as out of any log).
  std::string loginSecret;

 private:
  std::vector<multiplayer::Event> queued_;
  bool connected_ = false;
};

// Makes ScriptedMultiplayer clients and keeps sight of them for the test.
class ScriptedMultiplayerFactory : public multiplayer::MultiplayerFactory {
 public:
  std::unique_ptr<multiplayer::Multiplayer> Create() override;
  // Every client made, the newest last; they live as long as their owner keeps them.
  std::vector<ScriptedMultiplayer*> created;
};

}  // namespace tabuleiro::tests
