/*
 * Keeps one room's members and their variables, and tells the clients in it what changed. Changes
 * run in handlers posted to the room's strand, one at a time, so the code takes no lock. Without
 * Redis, a session's call posts its change directly; with Redis, Leave and SetVariables hand it to
 * RedisRooms, and Apply carries out the entries of the room's stream. Both ways meet in Enter,
 * Remove and ChangeVariables, which alter the members and send the frames.
 */
#include "server/relay/RelayRoom.h"

#include <algorithm>
#include <boost/asio/post.hpp>

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RedisRooms.h"
#include "server/relay/RelaySession.h"
#include "server/relay/RelayZone.h"

namespace tabuleiro::server {

namespace asio = boost::asio;
using namespace multiplayer::relay;
using multiplayer::User;
using multiplayer::UserVariable;

RelayRoom::RelayRoom(asio::io_context& io, std::shared_ptr<RelayZone> zone, std::string name, int maxUsers)
    : strand_(asio::make_strand(io)), zone_(std::move(zone)), name_(std::move(name)), maxUsers_(maxUsers) {}

RelayRoom::RelayRoom(asio::io_context& io, std::shared_ptr<RelayZone> zone, std::string name, int maxUsers,
                     std::shared_ptr<RedisRooms> redis, long long generation)
    : strand_(asio::make_strand(io)),
      zone_(std::move(zone)),
      name_(std::move(name)),
      maxUsers_(maxUsers),
      redis_(std::move(redis)),
      generation_(generation) {}

void RelayRoom::Join(std::shared_ptr<RelaySession> session) {
  // The check for a free place and the entry share one handler, so two joins cannot both take the
  // last place: with maxUsers_ 4 and 3 members, the second finds 4 and is refused.
  asio::post(strand_, [self = shared_from_this(), session = std::move(session)] {
    std::string refusal;
    if (self->closed_) {
      refusal = "Room not found: " + self->name_;
    } else if (static_cast<int>(self->members_.size()) >= self->maxUsers_) {
      refusal = "Room is full: " + self->name_;
    }
    if (!refusal.empty()) return session->RefuseJoin(refusal);
    self->Enter(session->id(), session->name(), session);
  });
}

void RelayRoom::Leave(std::shared_ptr<RelaySession> session) {
  // Nothing changes here yet: the member goes when the leave comes back through Apply, in the
  // stream's order.
  if (redis_) return redis_->Leave(shared_from_this(), session);
  asio::post(strand_,
             [self = shared_from_this(), session = std::move(session)] { self->Remove(session->id()); });
}

void RelayRoom::SetVariables(std::shared_ptr<RelaySession> session, std::vector<UserVariable> variables,
                             std::function<void()> done) {
  if (redis_) return redis_->SetVariables(shared_from_this(), session, std::move(variables), std::move(done));
  asio::post(strand_, [self = shared_from_this(), session = std::move(session),
                       variables = std::move(variables), done = std::move(done)] {
    self->ChangeVariables(session->id(), variables);
    // Runs even when the set was dropped, so the caller is not left waiting.
    done();
  });
}

void RelayRoom::Apply(RoomEntry entry) {
  asio::post(strand_, [self = shared_from_this(), entry = std::move(entry)] {
    switch (entry.kind) {
      case RoomEntry::Kind::kJoin:
        return self->Enter(entry.userId, entry.userName, entry.session);
      case RoomEntry::Kind::kLeave:
        return self->Remove(entry.userId);
      case RoomEntry::Kind::kVariables:
        return self->ChangeVariables(entry.userId, entry.variables);
    }
  });
}

// The pointer is into members_, so use it before a member is added or erased.
RelayRoom::Member* RelayRoom::Find(int userId) {
  for (Member& member : members_) {
    if (member.user.id == userId) return &member;
  }
  return nullptr;
}

void RelayRoom::SendToAll(const std::string& frame) {
  const auto shared = std::make_shared<const std::string>(frame);
  for (const Member& member : members_) {
    if (member.session) member.session->Send(shared);
  }
}

void RelayRoom::CountChanged() {
  const int count = static_cast<int>(members_.size());
  SendToAll(FrameWriter(MessageType::kUserCountChange).Text(name_).I32(count).Finish());
  // With Redis the list's changes come from Redis, to every relay.
  if (!redis_) zone_->Publish(*this, count);
  for (const Member& member : members_) {
    // The entry that fills the room passes false for every local member, and the next leave passes
    // true again.
    if (member.session) zone_->SetListening(*member.session, count < maxUsers_);
  }
  // Nothing here reopens a room, so a Join already queued behind the last leave is refused.
  if (count == 0) closed_ = true;
}

void RelayRoom::Enter(int userId, const std::string& userName, const std::shared_ptr<RelaySession>& session) {
  // A repeated entry for the same user sends no frames and leaves the count alone.
  if (Find(userId)) return;
  const User entering{userId, userName, {}};
  FrameWriter entered(MessageType::kUserEnterRoom);
  entered.Text(name_);
  WriteUser(entered, entering);
  // Sent before the newcomer is added, who instead gets the whole member list, itself included, in
  // kRoomJoin.
  SendToAll(entered.Finish());
  members_.push_back(Member{session, entering});
  if (session) {
    // The session knows its room before its client hears of it.
    session->Entered(shared_from_this());
    FrameWriter joined(MessageType::kRoomJoin);
    joined.Text(name_).I32(maxUsers_).U16(static_cast<std::uint16_t>(members_.size()));
    for (const Member& member : members_) WriteUser(joined, member.user);
    session->Send(std::make_shared<const std::string>(joined.Finish()));
  }
  CountChanged();
}

void RelayRoom::Remove(int userId) {
  const auto gone = std::find_if(members_.begin(), members_.end(),
                                 [&](const Member& member) { return member.user.id == userId; });
  if (gone == members_.end()) return;
  // Copied because the exit frame still needs the id and name after the erase.
  const User user = gone->user;
  members_.erase(gone);
  SendToAll(FrameWriter(MessageType::kUserExitRoom).Text(name_).I32(user.id).Text(user.name).Finish());
  CountChanged();
}

void RelayRoom::ChangeVariables(int userId, const std::vector<UserVariable>& variables) {
  Member* member = Find(userId);
  if (!member) return;
  // Merging into a copy leaves the member untouched if the set is refused.
  User merged = member->user;
  merged.Merge(variables);
  // The limit is on the merged total: with a limit of 10, a set that takes 8 variables to 11 is
  // dropped whole.
  if (merged.variables.size() > zone_->settings().maxVariables) {
    // Only a hostile client piles up names; it goes, and its room goes on. Every relay of the
    // room leaves the set out alike.
    if (member->session) member->session->Close();
    return;
  }
  member->user = std::move(merged);
  FrameWriter update(MessageType::kUserVariables);
  update.Text(name_);
  // Carries only the variables of this set, not the merged ones; the sender gets it too.
  WriteUser(update, User{userId, member->user.name, variables});
  SendToAll(update.Finish());
}

}  // namespace tabuleiro::server
