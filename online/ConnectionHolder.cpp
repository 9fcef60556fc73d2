/*
 * Finds or makes the one object that owns the multiplayer connection, and closes that connection
 * at quit.
 */
#include "online/ConnectionHolder.h"

#include "platform/engine/Engine.h"

namespace tabuleiro::online {

ConnectionHolder& ConnectionHolder::Instance(engine::Engine& engine) {
  // The search comes first because the object survives scene loads; making one blindly would give
  // a second holder.
  if (ConnectionHolder* holder = engine.FindComponent<ConnectionHolder>()) return *holder;
  engine::SceneObject& object = engine.CreateObject("ConnectionHolder");
  engine.KeepAcrossLoads(object);
  return object.AddComponent<ConnectionHolder>();
}

void ConnectionHolder::SetConnection(std::unique_ptr<multiplayer::Multiplayer> connection) {
  connection_ = std::move(connection);
}

void ConnectionHolder::OnApplicationQuit() {
  if (connection_ && connection_->IsConnected()) connection_->Disconnect();
}

}  // namespace tabuleiro::online
