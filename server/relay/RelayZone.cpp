#include "server/relay/RelayZone.h"

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RedisRooms.h"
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

void RelayZone::CloseAll() {
  std::lock_guard lock(mutex_);
  for (const auto& [name, user] : users_) {
    if (const auto session = user.lock()) session->Close();
  }
}

void RelayZone::Join(const std::shared_ptr<RelaySession>& session, const std::string& name) {
  if (usesRedis_) {
    const auto redis = redis_.lock();
    return redis ? redis->Join(session, name) : session->RefuseJoin("The rooms cannot be reached");
  }
  std::shared_ptr<RelayRoom> room;
  {
    std::lock_guard lock(mutex_);
    const auto entry = rooms_.find(name);
    if (entry != rooms_.end()) room = entry->second.room.lock();
  }
  if (!room) return session->RefuseJoin("Room not found: " + name);
  room->Join(session);
}

void RelayZone::Create(const std::shared_ptr<RelaySession>& session, const std::string& name, int maxUsers) {
  if (usesRedis_) {
    const auto redis = redis_.lock();
    return redis ? redis->Create(session, name, maxUsers)
                 : session->RefuseJoin("The rooms cannot be reached");
  }
  std::shared_ptr<RelayRoom> room;
  {
    std::lock_guard lock(mutex_);
    Entry& entry = rooms_[name];
    if (entry.room.expired()) {
      room = std::make_shared<RelayRoom>(io_, shared_from_this(), name, maxUsers);
      entry = Entry{room, 0, maxUsers};
    }
  }
  if (!room) return session->RefuseJoin("Room already exists: " + name);
  room->Join(session);
}

void RelayZone::Publish(const RelayRoom& room, int count) {
  std::lock_guard lock(mutex_);
  const auto entry = rooms_.find(room.name());
  if (entry == rooms_.end() || entry->second.room.lock().get() != &room) return;
  if (count == 0) {
    rooms_.erase(entry);
  } else {
    entry->second.count = count;
  }
  Broadcast(RoomSummary{room.name(), count, room.maxUsers()});
}

void RelayZone::UseRedis(std::weak_ptr<RedisRooms> redis, const std::vector<RoomSummary>& rooms) {
  std::lock_guard lock(mutex_);
  redis_ = std::move(redis);
  usesRedis_ = true;
  rooms_.clear();
  for (const RoomSummary& room : rooms) rooms_[room.name] = Entry{{}, room.userCount, room.maxUsers};
}

void RelayZone::ListChanged(const RoomSummary& room) {
  std::lock_guard lock(mutex_);
  if (room.userCount <= 0) {
    rooms_.erase(room.name);
  } else {
    rooms_[room.name] = Entry{{}, room.userCount, room.maxUsers};
  }
  Broadcast(room);
}

void RelayZone::Broadcast(const RoomSummary& room) {
  FrameWriter change(MessageType::kRoomListChange);
  WriteRoom(change, room);
  const auto frame = std::make_shared<const std::string>(change.Finish());
  for (const auto& [name, user] : users_) {
    const auto session = user.lock();
    if (session && session->listening) session->Send(frame);
  }
}

}  // namespace tabuleiro::server
