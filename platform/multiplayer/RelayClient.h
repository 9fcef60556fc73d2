#pragma once

#include <chrono>
#include <memory>

#include "platform/multiplayer/Multiplayer.h"

namespace tabuleiro::multiplayer {

// The client of tabuleiro-server's relay, over TCP on Boost.Asio. Each connection has a thread of
// its own for the socket; what it reads becomes events queued for ProcessEvents.
class RelayClient : public Multiplayer {
 public:
  explicit RelayClient(std::chrono::milliseconds connectTimeout = std::chrono::seconds(10));
  ~RelayClient() override;

  void Connect(const ConnectionSettings& settings) override;
  void Disconnect() override;
  bool IsConnected() const override { return connected_; }
  void Login(const std::string& userName, const std::string& secret) override;
  void JoinRoom(const std::string& name) override;
  void CreateRoom(const RoomSettings& settings) override;
  void SetUserVariables(const std::vector<UserVariable>& variables) override;
  void ProcessEvents() override;

 private:
  class Link;
  void Send(std::string frame);

  const std::chrono::milliseconds connectTimeout_;
  std::unique_ptr<Link> link_;
  std::string zone_;
  bool connected_ = false;
};

class RelayClientFactory : public MultiplayerFactory {
 public:
  std::unique_ptr<Multiplayer> Create() override { return std::make_unique<RelayClient>(); }
};

}  // namespace tabuleiro::multiplayer
