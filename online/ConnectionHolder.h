#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/multiplayer/Multiplayer.h"

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::online {

// Keeps the one connection to the multiplayer relay across the change from the menu to the match
// scene, on an object kept across loads; it disconnects when the application quits.
class ConnectionHolder : public engine::Component {
 public:
  // The holder, made on first use.
  static ConnectionHolder& Instance(engine::Engine& engine);

  multiplayer::Multiplayer* Connection() const { return connection_.get(); }
  // Replaces the connection; the one replaced goes, and its socket with it.
  void SetConnection(std::unique_ptr<multiplayer::Multiplayer> connection);
  bool IsInitialized() const { return connection_ != nullptr; }

  void OnApplicationQuit() override;

 private:
  std::unique_ptr<multiplayer::Multiplayer> connection_;
};

}  // namespace tabuleiro::online
