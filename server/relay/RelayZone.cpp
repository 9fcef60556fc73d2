/*
 * Keeps two tables under one mutex, the logged-in users by name and the rooms by name, and tells
 * listening sessions how the room list changes. A login that passes its check takes its name and
 * gets the list; joins and creates are first held against the users a room is kept for, then go to
 * the room itself or, after UseRedis, to Redis. New counts come back through Publish in the
 * process or ListChanged with Redis, and both end in Broadcast. Sessions and rooms are held weakly
 * here.
 */
#include "server/relay/RelayZone.h"

#include <algorithm>

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RedisRooms.h"
#include "server/relay/RelayRoom.h"
#include "server/relay/RelaySession.h"

namespace tabuleiro::server {

using namespace multiplayer::relay;
using multiplayer::RoomSummary;

namespace {

// No list admits everybody, an empty list nobody: kept for {"ana", "rui"}, a room admits "ana" and
// refuses "eva".
bool Admits(const std::optional<std::vector<std::string>>& keptFor, const std::string& user) {
  return !keptFor || std::find(keptFor->begin(), keptFor->end(), user) != keptFor->end();
}

}  // namespace

RelayZone::RelayZone(boost::asio::io_context& io, RelaySettings settings, LoginCheck checkLogin,
                     RoomAccess roomAccess)
    : io_(io),
      settings_(std::move(settings)),
      checkLogin_(std::move(checkLogin)),
      roomAccess_(std::move(roomAccess)) {}

void RelayZone::Login(const std::shared_ptr<RelaySession>& session, const std::string& secret) {
  // One answer for an unknown player, a missing secret and another's: nothing to learn from it.
  if (!checkLogin_ || !checkLogin_(session->name(), secret))
    return session->LoginAnswered("Not this device's player: " + session->name());
  // Enter's text is the answer as it stands: empty logs the session in.
  if (!usesRedis_) return session->LoginAnswered(Enter(session));
  // The name must be free on the other relays too: Redis holds it for as long as the session lives.
  const auto redis = redis_.lock();
  // Falling back to Enter here would check the name on this relay alone.
  if (!redis) return session->LoginAnswered("The users cannot be reached");
  redis->LogIn(session);
}

// Taking the name and queuing the list happen under one lock, which Broadcast's callers also hold:
// a change is either in the list already or reaches the session after it.
std::string RelayZone::Enter(const std::shared_ptr<RelaySession>& session) {
  std::lock_guard lock(mutex_);
  // Names are not taken over: a second login under a name in use is refused until the first
  // connection ends (or its idle time runs out).
  const auto [user, added] = users_.emplace(session->name(), session);
  if (!added) return "User name already logged in: " + session->name();
  FrameWriter done(MessageType::kLoginDone);
  done.I32(session->id()).Text(session->name());
  WriteList(done, session->name());
  session->Send(std::make_shared<const std::string>(done.Finish()));
  return {};
}

// The caller holds the lock. Rooms still at count 0 are left out. The number goes ahead of the
// rooms as 16 bits, hence the cap: 65536 rooms would be written as 0 with the rooms still
// following.
void RelayZone::WriteList(FrameWriter& writer, const std::string& user) const {
  std::vector<RoomSummary> listed;
  for (const auto& [name, entry] : rooms_) {
    if (entry.count > 0 && Admits(entry.keptFor, user) && listed.size() < 0xffff)
      listed.push_back(RoomSummary{name, entry.count, entry.maxUsers});
  }
  writer.U16(static_cast<std::uint16_t>(listed.size()));
  for (const RoomSummary& room : listed) WriteRoom(writer, room);
}

void RelayZone::SetListening(RelaySession& session, bool listening) {
  std::lock_guard lock(mutex_);
  if (session.listening == listening) return;
  session.listening = listening;
  // Changes were not sent while it was not listening, so turning it on sends the whole list again.
  if (!listening) return;
  FrameWriter list(MessageType::kRoomList);
  WriteList(list, session.name());
  session.Send(std::make_shared<const std::string>(list.Finish()));
}

void RelayZone::Logout(const RelaySession& session) {
  {
    std::lock_guard lock(mutex_);
    const auto user = users_.find(session.name());
    // The name may belong to another session by now; only its holder frees it, and a second logout
    // stops here before it reaches Redis.
    if (user == users_.end() || user->second.lock().get() != &session) return;
    users_.erase(user);
  }
  if (!usesRedis_) return;
  if (const auto redis = redis_.lock()) redis->LogOut(session.name(), session.id());
}

void RelayZone::CloseAll() {
  std::lock_guard lock(mutex_);
  for (const auto& [name, user] : users_) {
    // Close only posts, so no Logout runs inside this loop, where it would wait for the lock held
    // here.
    if (const auto session = user.lock()) session->Close();
  }
}

RelayZone::KeptFor RelayZone::KeptForOf(const std::string& room) const {
  return roomAccess_ ? roomAccess_(room) : std::nullopt;
}

// True means the refusal has been sent: the caller must return without a second answer.
bool RelayZone::KeptFromSession(const KeptFor& keptFor, RelaySession& session,
                                const std::string& room) const {
  if (Admits(keptFor, session.name())) return false;
  session.RefuseJoin("Room kept for the players of its challenge: " + room);
  return true;
}

void RelayZone::Join(const std::shared_ptr<RelaySession>& session, const std::string& name) {
  // Asked afresh at every join, so that it holds for rooms another relay made.
  if (KeptFromSession(KeptForOf(name), *session, name)) return;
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
  // Called outside the lock. The room may empty after the lookup: the pointer keeps it alive, and
  // a closed room refuses the late join.
  room->Join(session);
}

void RelayZone::Create(const std::shared_ptr<RelaySession>& session, const std::string& name, int maxUsers) {
  KeptFor keptFor = KeptForOf(name);
  if (KeptFromSession(keptFor, *session, name)) return;
  if (usesRedis_) {
    const auto redis = redis_.lock();
    return redis ? redis->Create(session, name, maxUsers)
                 : session->RefuseJoin("The rooms cannot be reached");
  }
  std::shared_ptr<RelayRoom> room;
  {
    std::lock_guard lock(mutex_);
    // A new name gets a blank entry whose room counts as expired, so one test covers it and a room
    // that is gone. Of two creates at once, the second finds the first's room and is refused.
    Entry& entry = rooms_[name];
    if (entry.room.expired()) {
      room = std::make_shared<RelayRoom>(io_, shared_from_this(), name, maxUsers);
      entry = Entry{room, 0, maxUsers, std::move(keptFor)};
    }
  }
  if (!room) return session->RefuseJoin("Room already exists: " + name);
  room->Join(session);
}

void RelayZone::Publish(const RelayRoom& room, int count) {
  std::lock_guard lock(mutex_);
  const auto entry = rooms_.find(room.name());
  // A room whose name has passed to a newer one must not change that one's entry.
  if (entry == rooms_.end() || entry->second.room.lock().get() != &room) return;
  // A copy, because the erase below destroys the entry while Broadcast still needs the names.
  const KeptFor keptFor = entry->second.keptFor;
  if (count == 0) {
    rooms_.erase(entry);
  } else {
    entry->second.count = count;
  }
  Broadcast(RoomSummary{room.name(), count, room.maxUsers()}, keptFor);
}

void RelayZone::UseRedis(std::weak_ptr<RedisRooms> redis, const std::vector<RoomSummary>& rooms) {
  // Built before the lock is taken, since KeptForOf may be slow. These entries carry no room
  // pointer: joins go to Redis.
  std::map<std::string, Entry> listed;
  for (const RoomSummary& room : rooms)
    listed[room.name] = Entry{{}, room.userCount, room.maxUsers, KeptForOf(room.name)};
  std::lock_guard lock(mutex_);
  redis_ = std::move(redis);
  usesRedis_ = true;
  rooms_ = std::move(listed);
}

void RelayZone::ListChanged(const RoomSummary& room) {
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    known = rooms_.contains(room.name);
  }
  // Who may see a room is asked once, when it first shows up, and outside the lock: it may ask
  // the database. Only the tail thread changes the list, so nobody adds the room meanwhile.
  KeptFor keptFor = known || room.userCount <= 0 ? std::nullopt : KeptForOf(room.name);
  std::lock_guard lock(mutex_);
  const auto entry = rooms_.find(room.name);
  // For a known room the value so far is only a placeholder that would admit everybody; the stored
  // one must replace it before the erase or the broadcast.
  if (entry != rooms_.end()) keptFor = entry->second.keptFor;
  if (room.userCount <= 0) {
    // Never listed here: nobody needs to hear that it went.
    if (entry == rooms_.end()) return;
    rooms_.erase(entry);
  } else {
    rooms_[room.name] = Entry{{}, room.userCount, room.maxUsers, keptFor};
  }
  Broadcast(room, keptFor);
}

// The caller holds the lock, which keeps changes in the list's order. One frame is built and
// shared by its receivers.
void RelayZone::Broadcast(const RoomSummary& room, const KeptFor& keptFor) {
  FrameWriter change(MessageType::kRoomListChange);
  WriteRoom(change, room);
  const auto frame = std::make_shared<const std::string>(change.Finish());
  for (const auto& [name, user] : users_) {
    const auto session = user.lock();
    if (session && session->listening && Admits(keptFor, name)) session->Send(frame);
  }
}

}  // namespace tabuleiro::server
