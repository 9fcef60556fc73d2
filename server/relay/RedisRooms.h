#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/MultiplayerTypes.h"
#include "server/relay/RedisConnection.h"

namespace tabuleiro::server {

class RelayRoom;
class RelaySession;
class RelayZone;

// The zone's rooms kept in Redis, so that several relays serve them. A room is a stream of its
// events (joins, leaves, variable sets), and its membership and user count are changed together
// with the stream by Lua scripts, so a full room is full for every relay. Each relay follows the
// streams of its own clients' rooms and applies them, in the stream's order, to a mirror of the
// room; a stream of the zone carries the room list's changes to every relay.
//
// Two threads and two connections, whatever the number of clients: one runs the commands in
// turn, the other waits on the zone's stream and this relay's inbox, and reads the rooms it
// names.
class RedisRooms : public std::enable_shared_from_this<RedisRooms> {
 public:
  // Connects, or throws RedisError.
  RedisRooms(const RedisAddress& address, std::shared_ptr<RelayZone> zone);
  ~RedisRooms();
  RedisRooms(const RedisRooms&) = delete;
  RedisRooms& operator=(const RedisRooms&) = delete;

  // Loads the room list into the zone and starts the threads.
  void Start();
  // Ends the threads; calls from the zone's sessions are then ignored.
  void Stop();
  // Where this relay's user ids start: ids are unique across the relays that share the rooms.
  int FirstUserId() const { return firstUserId_; }

  // Holds the session's name in Redis, so that it is in use for every relay, and logs the session
  // in to the zone; the session hears whether it was.
  void LogIn(const std::shared_ptr<RelaySession>& session);
  // Gives the name back, if this session of the user still holds it.
  void LogOut(const std::string& userName, int id);

  void Create(const std::shared_ptr<RelaySession>& session, const std::string& name, int maxUsers);
  void Join(const std::shared_ptr<RelaySession>& session, const std::string& name);
  void Leave(const std::shared_ptr<RelayRoom>& room, const std::shared_ptr<RelaySession>& session);
  void SetVariables(const std::shared_ptr<RelayRoom>& room, const std::shared_ptr<RelaySession>& session,
                    std::vector<multiplayer::UserVariable> variables, std::function<void()> done);

 private:
  struct Mirror {
    std::shared_ptr<RelayRoom> room;
    std::string lastEntry = "0";
    int sessions = 0;   // of this relay, in the room or joining it
    bool fresh = true;  // to be read without waiting for news of it
  };
  using Task = std::function<void(RedisConnection&)>;

  // Runs `task` on the command thread; `failed` instead when Redis cannot be reached.
  void Run(Task task, std::function<void()> failed);
  void CommandLoop();
  void TailLoop();
  // The answer of CREATE or JOIN that took the session: the relay now follows the room.
  void Follow(long long generation, const std::string& name, int maxUsers,
              const std::shared_ptr<RelaySession>& session);
  void HandleEntry(const std::string& stream, const std::string& id, const std::vector<RedisReply>& fields);
  std::string RoomStream(long long generation) const;
  // This relay's stream of notes: which rooms it follows have news.
  std::string Inbox() const;
  // This relay's liveness record, and its renewal: true when the relay was swept as lost since
  // the last one.
  std::string AliveRecord() const;
  bool Beat(RedisConnection& redis);
  // A join's own mark, so that the mirror knows which of its joins is which local session, kept
  // until its join is read; and what lets it go should the join not happen.
  std::pair<std::string, std::function<void()>> Pend(const std::shared_ptr<RelaySession>& session);
  // Which session of which relay holds a user's name in Redis.
  std::string Holder(int id) const;
  // Gives a session's name back in Redis; when Redis cannot be reached, at a later beat.
  void GiveBack(RedisConnection& redis, const std::string& userName, int id);
  void GiveBackLater(const std::string& userName, int id);
  void GiveBackLeftOver(RedisConnection& redis);

  const RedisAddress address_;
  const std::shared_ptr<RelayZone> zone_;
  const std::string prefix_;
  std::unique_ptr<RedisConnection> commands_;  // the command thread's
  int instance_ = 0;
  int firstUserId_ = 0;
  std::atomic<long long> tokens_{0};

  std::mutex taskMutex_;
  std::condition_variable taskReady_;
  std::deque<std::pair<Task, std::function<void()>>> tasks_;
  bool stopping_ = false;
  std::atomic<bool> stopped_{false};

  std::mutex mutex_;
  std::map<long long, Mirror> mirrors_;
  std::map<std::string, std::shared_ptr<RelaySession>> pending_;
  // The rooms this relay's users are in, by user id: they leave them when the relay stops. Redis
  // holds the same, for the relays that sweep the users of a lost one.
  struct Membership {
    long long generation = 0;
    std::string room;
    std::string userName;
    std::weak_ptr<RelaySession> session;
  };
  std::map<int, Membership> members_;
  // Names whose giving back waits for Redis: user name and session id.
  std::vector<std::pair<std::string, int>> givenBack_;
  std::string zoneLast_ = "0";  // the tail thread's

  std::thread commandThread_;
  std::thread tailThread_;
};

}  // namespace tabuleiro::server
