#include "server/relay/RedisRooms.h"

#include <chrono>
#include <iostream>
#include <set>
#include <utility>

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RelayRoom.h"
#include "server/relay/RelaySession.h"
#include "server/relay/RelayZone.h"

namespace tabuleiro::server {

using namespace multiplayer::relay;
using multiplayer::RoomSummary;
using multiplayer::UserVariable;

namespace {

// Each script gets the key prefix first, and names its keys itself, from the prefix and from what
// it reads (the relays that follow a room, the members of a lapsed relay), rather than in KEYS: a
// script cannot declare keys it only finds as it runs. The rooms therefore need all their keys on
// one server (a single Redis, with replicas if need be), not a Redis Cluster.
//
// A room is the hashes' fields under its name (its generation, user count and capacity), a set of
// its members' ids, a set of the relays that follow it and a stream of its events, named after its
// generation, so that a room made again under an old name starts afresh. Each event also goes as a
// note to the inbox of every relay that follows the room: a relay waits on its inbox alone, and
// reads only the rooms it is told of. Each relay also keeps, in a hash of its own, the rooms of its
// users, so that another relay can take them out should it be lost.
constexpr const char* kAppend = R"(
local function append(p, gen, ...)
  redis.call('XADD', p .. 'room:' .. gen, '*', ...)
  for _, relay in ipairs(redis.call('SMEMBERS', p .. 'room:' .. gen .. ':relays')) do
    redis.call('XADD', p .. 'inbox:' .. relay, 'MAXLEN', '~', '10000', '*', 'gen', gen)
  end
end
local function enter(p, gen, name, id, user, relay)
  redis.call('SADD', p .. 'room:' .. gen .. ':members', id)
  redis.call('SADD', p .. 'room:' .. gen .. ':relays', relay)
  redis.call('SADD', p .. 'relays', relay)
  redis.call('HSET', p .. 'relay:' .. relay .. ':members', id, cjson.encode({tostring(gen), name, user}))
end
)";

// A user leaves its room: the room's event, its count and the list's change. An emptied room
// leaves the list; its stream stays a minute for relays still reading it. The rest of the
// arguments go with the event.
constexpr const char* kRemove = R"(
local function remove(p, name, gen, id, user, relay, ...)
  redis.call('HDEL', p .. 'relay:' .. relay .. ':members', id)
  if redis.call('SREM', p .. 'room:' .. gen .. ':members', id) == 0 then return 0 end
  append(p, gen, 'op', 'leave', 'id', id, 'name', user, ...)
  local count = redis.call('HINCRBY', p .. 'counts', name, -1)
  local max = redis.call('HGET', p .. 'maxes', name) or '0'
  if count <= 0 then
    count = 0
    redis.call('HDEL', p .. 'rooms', name)
    redis.call('HDEL', p .. 'counts', name)
    redis.call('HDEL', p .. 'maxes', name)
    redis.call('DEL', p .. 'room:' .. gen .. ':relays')
    redis.call('EXPIRE', p .. 'room:' .. gen, 60)
  end
  redis.call('XADD', p .. 'zone', 'MAXLEN', '~', '10000', '*', 'room', name, 'count', count, 'max', max)
  return 1
end
)";

// The names logged in, on every relay: a hash of each name's holder (relay and session), and a set
// of each relay's names, so that a relay that stops or is lost gives its names back.
constexpr const char* kUsers = R"(
local function forget_users(p, relay)
  local mark = relay .. ':'
  for _, name in ipairs(redis.call('SMEMBERS', p .. 'relay:' .. relay .. ':users')) do
    local holder = redis.call('HGET', p .. 'users', name)
    if holder and string.sub(holder, 1, #mark) == mark then redis.call('HDEL', p .. 'users', name) end
  end
  redis.call('DEL', p .. 'relay:' .. relay .. ':users')
end
)";

constexpr const char* kLogIn = R"(
local p, name, holder, relay = ARGV[1], ARGV[2], ARGV[3], ARGV[4]
if redis.call('HSETNX', p .. 'users', name, holder) == 0 then return 0 end
redis.call('SADD', p .. 'relay:' .. relay .. ':users', name)
redis.call('SADD', p .. 'relays', relay)
return 1
)";

constexpr const char* kLogOut = R"(
local p, name, holder, relay = ARGV[1], ARGV[2], ARGV[3], ARGV[4]
if redis.call('HGET', p .. 'users', name) ~= holder then return 0 end
redis.call('HDEL', p .. 'users', name)
redis.call('SREM', p .. 'relay:' .. relay .. ':users', name)
return 1
)";

constexpr const char* kLogOutAll = R"(
forget_users(ARGV[1], ARGV[2])
return 1
)";

constexpr const char* kCreate = R"(
local p, name, max, id, user, token, relay = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7]
if redis.call('HEXISTS', p .. 'rooms', name) == 1 then return {0} end
local gen = redis.call('INCR', p .. 'generation')
redis.call('HSET', p .. 'rooms', name, gen)
redis.call('HSET', p .. 'counts', name, 1)
redis.call('HSET', p .. 'maxes', name, max)
enter(p, gen, name, id, user, relay)
append(p, gen, 'op', 'join', 'id', id, 'name', user, 'token', token)
redis.call('XADD', p .. 'zone', 'MAXLEN', '~', '10000', '*', 'room', name, 'count', 1, 'max', max)
return {1, gen, tonumber(max)}
)";

constexpr const char* kJoin = R"(
local p, name, id, user, token, relay = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6]
local gen = redis.call('HGET', p .. 'rooms', name)
if not gen then return {0} end
local max = tonumber(redis.call('HGET', p .. 'maxes', name))
local count = tonumber(redis.call('HGET', p .. 'counts', name))
if count >= max then return {1} end
if redis.call('SISMEMBER', p .. 'room:' .. gen .. ':members', id) == 1 then return {1} end
redis.call('HSET', p .. 'counts', name, count + 1)
enter(p, gen, name, id, user, relay)
append(p, gen, 'op', 'join', 'id', id, 'name', user, 'token', token)
redis.call('XADD', p .. 'zone', 'MAXLEN', '~', '10000', '*', 'room', name, 'count', count + 1, 'max', max)
return {2, tonumber(gen), max}
)";

// The relay of the room's last local user stops following it.
constexpr const char* kLeave = R"(
local p, name, gen, id, user, relay, last = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7]
if last == '1' then redis.call('SREM', p .. 'room:' .. gen .. ':relays', relay) end
return remove(p, name, gen, id, user, relay)
)";

// The users of every relay whose liveness record has lapsed leave their rooms and give their
// names back, as they would if it had stopped. One script, so that relays that sweep at the same
// moment take each user out once. The relay is told too, should it be alive after all (by the
// leaves, and by a mark its next beat finds), and its inbox goes a minute later.
constexpr const char* kSweep = R"(
local p = ARGV[1]
local swept = 0
for _, relay in ipairs(redis.call('SMEMBERS', p .. 'relays')) do
  if redis.call('EXISTS', p .. 'alive:' .. relay) == 0 then
    local members = redis.call('HGETALL', p .. 'relay:' .. relay .. ':members')
    for i = 1, #members, 2 do
      local room = cjson.decode(members[i + 1])
      swept = swept + remove(p, room[2], room[1], members[i], room[3], relay, 'swept', '1')
      redis.call('SREM', p .. 'room:' .. room[1] .. ':relays', relay)
    end
    redis.call('DEL', p .. 'relay:' .. relay .. ':members')
    forget_users(p, relay)
    redis.call('SET', p .. 'swept:' .. relay, 1, 'EX', 60)
    redis.call('SREM', p .. 'relays', relay)
    redis.call('EXPIRE', p .. 'inbox:' .. relay, 60)
  end
end
return swept
)";

// A relay renews its liveness record; 1 when it was swept as lost meanwhile.
constexpr const char* kBeatScript = R"(
local p, relay, ms = ARGV[1], ARGV[2], ARGV[3]
redis.call('SET', p .. 'alive:' .. relay, 1, 'PX', ms)
return redis.call('DEL', p .. 'swept:' .. relay)
)";

constexpr const char* kSet = R"(
local p, gen, id, variables = ARGV[1], ARGV[2], ARGV[3], ARGV[4]
if redis.call('SISMEMBER', p .. 'room:' .. gen .. ':members', id) == 0 then return 0 end
append(p, gen, 'op', 'vars', 'id', id, 'vars', variables)
return 1
)";

// The room list and the last change of it, at one moment.
constexpr const char* kSnapshot = R"(
local p = ARGV[1]
local last = redis.call('XREVRANGE', p .. 'zone', '+', '-', 'COUNT', 1)
local out = {'0-0'}
if #last > 0 then out[1] = last[1][1] end
local counts = redis.call('HGETALL', p .. 'counts')
for i = 1, #counts, 2 do
  out[#out + 1] = counts[i]
  out[#out + 1] = counts[i + 1]
  out[#out + 1] = redis.call('HGET', p .. 'maxes', counts[i]) or '0'
end
return out
)";

// Entries read from one room at a time; a room with more is read again at once.
constexpr int kReadAtOnce = 1000;

// A relay renews its liveness record every beat; once the record has lapsed, the relay is taken
// for lost, and the relays that sweep, each every beat, take its users out of their rooms. The
// record lasts three beats, so that one slow beat does not lose a relay's users; a lost relay's
// users are gone within about four.
constexpr std::chrono::milliseconds kBeat{1000};
constexpr std::chrono::milliseconds kAliveFor = 3 * kBeat;

// Relays count up to this many user ids each before their ranges meet.
constexpr int kIdsPerRelay = 1 << 20;
constexpr int kRelayNumbers = 2000;

long long Number(const RedisReply& reply) {
  if (reply.kind == RedisReply::Kind::kInteger) return reply.integer;
  if (reply.kind == RedisReply::Kind::kText) return std::stoll(reply.text);
  throw RedisError("redis: a number was expected");
}

std::string Field(const std::vector<RedisReply>& fields, std::string_view name) {
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].text == name) return fields[i + 1].text;
  }
  return {};
}

void Report(const std::string& what) {
  std::cerr << "tabuleiro-server: " << what << std::endl;
}

}  // namespace

RedisRooms::RedisRooms(const RedisAddress& address, std::shared_ptr<RelayZone> zone)
    : address_(address),
      zone_(std::move(zone)),
      prefix_("tabuleiro:relay:" + zone_->settings().zone + ":"),
      commands_(std::make_unique<RedisConnection>(address_)) {
  instance_ = static_cast<int>(Number(commands_->Command({"INCR", prefix_ + "instances"})) % kRelayNumbers);
  firstUserId_ = instance_ * kIdsPerRelay + 1;
}

RedisRooms::~RedisRooms() {
  Stop();
}

void RedisRooms::Start() {
  const RedisReply snapshot = commands_->Command({"EVAL", kSnapshot, "0", prefix_});
  if (snapshot.kind != RedisReply::Kind::kList || snapshot.list.empty())
    throw RedisError("redis: no room list");
  zoneLast_ = snapshot.list[0].text;
  Beat(*commands_);
  std::vector<RoomSummary> rooms;
  for (std::size_t i = 1; i + 2 < snapshot.list.size(); i += 3) {
    rooms.push_back(RoomSummary{snapshot.list[i].text, static_cast<int>(Number(snapshot.list[i + 1])),
                                static_cast<int>(Number(snapshot.list[i + 2]))});
  }
  zone_->UseRedis(shared_from_this(), rooms);
  commandThread_ = std::thread([this] { CommandLoop(); });
  tailThread_ = std::thread([this] { TailLoop(); });
}

void RedisRooms::Stop() {
  if (stopped_.exchange(true)) return;
  {
    std::lock_guard lock(taskMutex_);
    stopping_ = true;
  }
  taskReady_.notify_all();
  if (commandThread_.joinable()) commandThread_.join();
  // The tail thread's wait ends within its block time.
  if (tailThread_.joinable()) tailThread_.join();
  std::lock_guard lock(mutex_);
  // This relay's users leave their rooms, which the other relays go on serving, and give their
  // names back.
  try {
    if (!commands_) commands_ = std::make_unique<RedisConnection>(address_);
    for (const auto& [id, membership] : members_) {
      commands_->Command({"EVAL", std::string(kAppend) + kRemove + kLeave, "0", prefix_, membership.room,
                          std::to_string(membership.generation), std::to_string(id), membership.userName,
                          std::to_string(instance_), "1"});
    }
    commands_->Command({"EVAL", std::string(kUsers) + kLogOutAll, "0", prefix_, std::to_string(instance_)});
    commands_->Command({"DEL", AliveRecord()});
  } catch (const RedisError& error) {
    Report(error.what());
  }
  members_.clear();
  // The mirrors and the joins on their way hold this object and the sessions.
  mirrors_.clear();
  pending_.clear();
}

void RedisRooms::Run(Task task, std::function<void()> failed) {
  {
    std::lock_guard lock(taskMutex_);
    if (stopping_) return;
    tasks_.emplace_back(std::move(task), std::move(failed));
  }
  taskReady_.notify_one();
}

void RedisRooms::CommandLoop() {
  while (true) {
    std::pair<Task, std::function<void()>> next;
    {
      std::unique_lock lock(taskMutex_);
      taskReady_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      next = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      if (!commands_) commands_ = std::make_unique<RedisConnection>(address_);
      next.first(*commands_);
    } catch (const RedisError& error) {
      Report(error.what());
      // The next command connects again.
      commands_.reset();
      next.second();
    } catch (const std::logic_error& error) {
      // An answer of an unexpected shape: this request fails, the others go on.
      Report(std::string("redis: ") + error.what());
      next.second();
    }
  }
}

std::string RedisRooms::RoomStream(long long generation) const {
  return prefix_ + "room:" + std::to_string(generation);
}

std::string RedisRooms::Inbox() const {
  return prefix_ + "inbox:" + std::to_string(instance_);
}

std::string RedisRooms::AliveRecord() const {
  return prefix_ + "alive:" + std::to_string(instance_);
}

bool RedisRooms::Beat(RedisConnection& redis) {
  return Number(redis.Command({"EVAL", kBeatScript, "0", prefix_, std::to_string(instance_),
                               std::to_string(kAliveFor.count())})) == 1;
}

std::pair<std::string, std::function<void()>> RedisRooms::Pend(const std::shared_ptr<RelaySession>& session) {
  std::string token = std::to_string(instance_) + ":" + std::to_string(++tokens_);
  {
    std::lock_guard lock(mutex_);
    pending_[token] = session;
  }
  auto forget = [self = shared_from_this(), token] {
    std::lock_guard lock(self->mutex_);
    self->pending_.erase(token);
  };
  return {std::move(token), std::move(forget)};
}

std::string RedisRooms::Holder(int id) const {
  return std::to_string(instance_) + ":" + std::to_string(id);
}

void RedisRooms::LogIn(const std::shared_ptr<RelaySession>& session) {
  Run(
      [self = shared_from_this(), session](RedisConnection& redis) {
        const RedisReply held = redis.Command({"EVAL", kLogIn, "0", self->prefix_, session->name(),
                                               self->Holder(session->id()), std::to_string(self->instance_)});
        if (Number(held) != 1)
          return session->LoginAnswered("User name already logged in: " + session->name());
        const std::string error = self->zone_->Enter(session);
        // In use here all the same, by a session that lost its name in a sweep and is not gone yet.
        if (!error.empty()) self->GiveBack(redis, session->name(), session->id());
        session->LoginAnswered(error);
      },
      [self = shared_from_this(), session] {
        // The name may have been taken before Redis went.
        self->GiveBackLater(session->name(), session->id());
        session->LoginAnswered("The users cannot be reached");
      });
}

void RedisRooms::LogOut(const std::string& userName, int id) {
  Run([self = shared_from_this(), userName,
       id](RedisConnection& redis) { self->GiveBack(redis, userName, id); },
      [self = shared_from_this(), userName, id] { self->GiveBackLater(userName, id); });
}

void RedisRooms::GiveBack(RedisConnection& redis, const std::string& userName, int id) {
  redis.Command({"EVAL", kLogOut, "0", prefix_, userName, Holder(id), std::to_string(instance_)});
}

void RedisRooms::GiveBackLater(const std::string& userName, int id) {
  std::lock_guard lock(mutex_);
  givenBack_.emplace_back(userName, id);
}

void RedisRooms::Create(const std::shared_ptr<RelaySession>& session, const std::string& name, int maxUsers) {
  const auto [token, forget] = Pend(session);
  Run(
      [self = shared_from_this(), session, name, maxUsers, token, forget](RedisConnection& redis) {
        const RedisReply answer = redis.Command(
            {"EVAL", std::string(kAppend) + kCreate, "0", self->prefix_, name, std::to_string(maxUsers),
             std::to_string(session->id()), session->name(), token, std::to_string(self->instance_)});
        if (answer.list.empty() || Number(answer.list[0]) != 1) {
          forget();
          return session->RefuseJoin("Room already exists: " + name);
        }
        self->Follow(Number(answer.list[1]), name, static_cast<int>(Number(answer.list[2])), session);
      },
      [session, forget] {
        forget();
        session->RefuseJoin("The rooms cannot be reached");
      });
}

void RedisRooms::Join(const std::shared_ptr<RelaySession>& session, const std::string& name) {
  const auto [token, forget] = Pend(session);
  Run(
      [self = shared_from_this(), session, name, token, forget](RedisConnection& redis) {
        const RedisReply answer = redis.Command({"EVAL", std::string(kAppend) + kJoin, "0", self->prefix_,
                                                 name, std::to_string(session->id()), session->name(), token,
                                                 std::to_string(self->instance_)});
        const long long outcome = answer.list.empty() ? 0 : Number(answer.list[0]);
        if (outcome != 2) {
          forget();
          return session->RefuseJoin((outcome == 1 ? "Room is full: " : "Room not found: ") + name);
        }
        self->Follow(Number(answer.list[1]), name, static_cast<int>(Number(answer.list[2])), session);
      },
      [session, forget] {
        forget();
        session->RefuseJoin("The rooms cannot be reached");
      });
}

void RedisRooms::Follow(long long generation, const std::string& name, int maxUsers,
                        const std::shared_ptr<RelaySession>& session) {
  bool added = false;
  {
    std::lock_guard lock(mutex_);
    members_[session->id()] = Membership{generation, name, session->name(), session};
    Mirror& mirror = mirrors_[generation];
    if (!mirror.room) {
      mirror.room = std::make_shared<RelayRoom>(zone_->context(), zone_, name, maxUsers, shared_from_this(),
                                                generation);
      added = true;
    }
    ++mirror.sessions;
  }
  // The tail thread reads a new mirror's stream from its start once its wait ends; the note only
  // ends the wait sooner.
  if (!added) return;
  try {
    commands_->Command({"XADD", Inbox(), "MAXLEN", "~", "10000", "*", "gen", "0"});
  } catch (const RedisError& error) {
    Report(error.what());
    commands_.reset();
  }
}

void RedisRooms::Leave(const std::shared_ptr<RelayRoom>& room, const std::shared_ptr<RelaySession>& session) {
  // On the command thread, so in turn with the joins that count sessions up; once, whether the
  // leave reached Redis or not.
  auto unfollow = [self = shared_from_this(), generation = room->generation(), id = session->id(),
                   counted = std::make_shared<bool>(false)] {
    std::lock_guard lock(self->mutex_);
    if (std::exchange(*counted, true)) return false;
    self->members_.erase(id);
    const auto mirror = self->mirrors_.find(generation);
    const bool last = mirror == self->mirrors_.end() || --mirror->second.sessions <= 0;
    if (last && mirror != self->mirrors_.end()) self->mirrors_.erase(mirror);
    return last;
  };
  Run(
      [self = shared_from_this(), room, session, unfollow](RedisConnection& redis) {
        const bool last = unfollow();
        redis.Command({"EVAL", std::string(kAppend) + kRemove + kLeave, "0", self->prefix_, room->name(),
                       std::to_string(room->generation()), std::to_string(session->id()), session->name(),
                       std::to_string(self->instance_), last ? "1" : "0"});
      },
      [unfollow] { unfollow(); });
}

void RedisRooms::SetVariables(const std::shared_ptr<RelayRoom>& room,
                              const std::shared_ptr<RelaySession>& session,
                              std::vector<UserVariable> variables, std::function<void()> done) {
  // Stored as the wire writes them.
  FrameWriter writer(MessageType::kSetUserVariables);
  WriteVariables(writer, variables);
  std::string encoded = writer.Finish();
  Run(
      [self = shared_from_this(), room, session, encoded = std::move(encoded), done](RedisConnection& redis) {
        redis.Command({"EVAL", std::string(kAppend) + kSet, "0", self->prefix_,
                       std::to_string(room->generation()), std::to_string(session->id()), encoded});
        done();
      },
      [session, done] {
        session->Close();
        done();
      });
}

void RedisRooms::GiveBackLeftOver(RedisConnection& redis) {
  std::vector<std::pair<std::string, int>> names;
  {
    std::lock_guard lock(mutex_);
    names.swap(givenBack_);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    try {
      GiveBack(redis, names[i].first, names[i].second);
    } catch (const RedisError&) {
      std::lock_guard lock(mutex_);
      givenBack_.insert(givenBack_.end(), names.begin() + static_cast<std::ptrdiff_t>(i), names.end());
      throw;
    }
  }
}

void RedisRooms::TailLoop() {
  std::unique_ptr<RedisConnection> tail;
  const std::string zoneStream = prefix_ + "zone";
  const std::string inbox = Inbox();
  std::string inboxLast = "$";
  // An outage is told once, not at every attempt to connect again.
  std::string lastError;
  auto nextBeat = std::chrono::steady_clock::now() + kBeat;
  while (!stopped_) {
    try {
      if (!tail) tail = std::make_unique<RedisConnection>(address_);
      lastError.clear();
      if (std::chrono::steady_clock::now() >= nextBeat) {
        // Swept as lost (a stall, or Redis out of reach): its users' places in rooms and their
        // names are gone, so its clients go, in a room or not.
        if (Beat(*tail)) zone_->CloseAll();
        GiveBackLeftOver(*tail);
        tail->Command({"EVAL", std::string(kAppend) + kRemove + kUsers + kSweep, "0", prefix_});
        nextBeat = std::chrono::steady_clock::now() + kBeat;
      }
      std::set<long long> told;
      for (const RedisReply& stream : tail->Command({"XREAD", "COUNT", "10000", "BLOCK", "250", "STREAMS",
                                                     zoneStream, inbox, zoneLast_, inboxLast})
                                          .list) {
        if (stream.list.size() < 2) continue;
        const bool fromInbox = stream.list[0].text == inbox;
        for (const RedisReply& entry : stream.list[1].list) {
          if (entry.list.size() < 2) continue;
          if (fromInbox) {
            inboxLast = entry.list[0].text;
            told.insert(std::stoll(Field(entry.list[1].list, "gen")));
          } else {
            HandleEntry(zoneStream, entry.list[0].text, entry.list[1].list);
          }
        }
      }
      // The rooms with news, and the new mirrors.
      std::vector<std::string> command = {"XREAD", "COUNT", std::to_string(kReadAtOnce), "STREAMS"};
      std::vector<std::string> from;
      {
        std::lock_guard lock(mutex_);
        for (auto& [generation, mirror] : mirrors_) {
          if (!mirror.fresh && !told.contains(generation)) continue;
          mirror.fresh = false;
          command.push_back(RoomStream(generation));
          from.push_back(mirror.lastEntry);
        }
      }
      if (from.empty()) continue;
      command.insert(command.end(), from.begin(), from.end());
      for (const RedisReply& stream : tail->Command(command).list) {
        if (stream.list.size() < 2) continue;
        for (const RedisReply& entry : stream.list[1].list) {
          if (entry.list.size() < 2) continue;
          try {
            HandleEntry(stream.list[0].text, entry.list[0].text, entry.list[1].list);
          } catch (const std::logic_error&) {
            Report("redis: an entry that does not read in " + stream.list[0].text);
          }
        }
        if (stream.list[1].list.size() >= static_cast<std::size_t>(kReadAtOnce)) {
          std::lock_guard lock(mutex_);
          const auto mirror = mirrors_.find(std::stoll(stream.list[0].text.substr(prefix_.size() + 5)));
          if (mirror != mirrors_.end()) mirror->second.fresh = true;
        }
      }
    } catch (const RedisError& error) {
      if (error.what() != lastError) Report(error.what());
      lastError = error.what();
      tail.reset();
      // Whatever was told while the connection was down is read again.
      std::lock_guard lock(mutex_);
      for (auto& [generation, mirror] : mirrors_) mirror.fresh = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
}

void RedisRooms::HandleEntry(const std::string& stream, const std::string& id,
                             const std::vector<RedisReply>& fields) {
  if (stream == prefix_ + "zone") {
    zoneLast_ = id;
    return zone_->ListChanged(RoomSummary{Field(fields, "room"), std::stoi(Field(fields, "count")),
                                          std::stoi(Field(fields, "max"))});
  }
  const long long generation = std::stoll(stream.substr(prefix_.size() + 5));
  RoomEntry entry;
  std::shared_ptr<RelayRoom> room;
  std::shared_ptr<RelaySession> swept;
  {
    std::lock_guard lock(mutex_);
    const auto mirror = mirrors_.find(generation);
    if (mirror == mirrors_.end()) return;
    mirror->second.lastEntry = id;
    room = mirror->second.room;
    const std::string op = Field(fields, "op");
    entry.userId = std::stoi(Field(fields, "id"));
    if (op == "join") {
      entry.kind = RoomEntry::Kind::kJoin;
      entry.userName = Field(fields, "name");
      const auto joining = pending_.find(Field(fields, "token"));
      if (joining != pending_.end()) {
        entry.session = joining->second;
        pending_.erase(joining);
      }
    } else if (op == "leave") {
      entry.kind = RoomEntry::Kind::kLeave;
      // This relay's record lapsed (a stall, or Redis out of reach) and it was swept as lost: its
      // clients go too, rather than stay in rooms that no longer hold them.
      const auto member = members_.find(entry.userId);
      if (!Field(fields, "swept").empty() && member != members_.end() &&
          member->second.generation == generation)
        swept = member->second.session.lock();
    } else {
      entry.kind = RoomEntry::Kind::kVariables;
      const std::string encoded = Field(fields, "vars");
      FrameReader reader(std::string_view(encoded).substr(kHeaderBytes));
      auto variables = ReadVariables(reader);
      if (!variables) return;
      entry.variables = std::move(*variables);
    }
  }
  room->Apply(std::move(entry));
  if (swept) swept->Close();
}

}  // namespace tabuleiro::server
