#include "server/relay/RelayZone.h"

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RelayRoom.h"
#include "server/relay/RelaySession.h"

namespace tabuleiro::server {

using namespace multiplayer::relay;
using multiplayer::RoomSummary;

RelayZone::RelayZone(boost::asio::io_context& io, RelaySettings settings, LoginCheck checkLogin)
    : io_(io), settings_(std::move(settings)), checkLogin_(std::move(checkLogin)) {}

std::string RelayZone::Login(const std::shared_ptr<RelaySession>& session, const std::string& secret) {
  // One answer for an unknown player, a missing secret and another's: nothing to learn from it.
  if (!checkLogin_ || !checkLogin_(session->name(), secret))
    return "Not this device's player: " + session->name();
  std::lock_guard lock(mutex_);
  // Names are not taken over: a second login under a name in use is refused until the first
  // connection ends (or its idle time runs out).
  const auto [user, added] = users_.emplace(session->name(), session);
  if (!added) return "User name already logged in: " + session->name();
  FrameWriter done(MessageType::kLoginDone);
  done.I32(session->id()).Text(session->name());
  WriteList(done);
  session->Send(std::make_shared<const std::string>(done.Finish()));
  return {};
}

void RelayZone::WriteList(FrameWriter& writer) const {
  std::vector<RoomSummary> listed;
  for (const auto& [name, entry] : rooms_) {
    if (entry.count > 0 && listed.size() < 0xffff)
      listed.push_back(RoomSummary{name, entry.count, entry.maxUsers});
  }
  writer.U16(static_cast<std::uint16_t>(listed.size()));
  for (const RoomSummary& room : listed) WriteRoom(writer, room);
}

void RelayZone::SetListening(RelaySession& session, bool listening) {
  std::lock_guard lock(mutex_);
  if (session.listening == listening) return;
  session.listening = listening;
  if (!listening) return;
  FrameWriter list(MessageType::kRoomList);
  WriteList(list);
  session.Send(std::make_shared<const std::string>(list.Finish()));
}

void RelayZone::Logout(const RelaySession& session) {
  std::lock_guard lock(mutex_);
  const auto user = users_.find(session.name());
  if (user != users_.end() && user->second.lock().get() == &session) users_.erase(user);
}

std::shared_ptr<RelayRoom> RelayZone::Find(const std::string& name) {
  std::lock_guard lock(mutex_);
  const auto entry = rooms_.find(name);
  return entry == rooms_.end() ? nullptr : entry->second.room.lock();
}

std::shared_ptr<RelayRoom> RelayZone::Create(const std::string& name, int maxUsers) {
  std::lock_guard lock(mutex_);
  Entry& entry = rooms_[name];
  if (!entry.room.expired()) return nullptr;
  auto room = std::make_shared<RelayRoom>(io_, shared_from_this(), name, maxUsers);
  entry = Entry{room, 0, maxUsers};
  return room;
}

void RelayZone::Publish(const RelayRoom& room, int count) {
  const auto frame = std::make_shared<const std::string>([&] {
    FrameWriter change(MessageType::kRoomListChange);
    WriteRoom(change, RoomSummary{room.name(), count, room.maxUsers()});
    return change.Finish();
  }());
  std::lock_guard lock(mutex_);
  const auto entry = rooms_.find(room.name());
  if (entry == rooms_.end() || entry->second.room.lock().get() != &room) return;
  if (count == 0) {
    rooms_.erase(entry);
  } else {
    entry->second.count = count;
  }
  for (const auto& [name, user] : users_) {
    const auto session = user.lock();
    if (session && session->listening) session->Send(frame);
  }
}

}  // namespace tabuleiro::server
