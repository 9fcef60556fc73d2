#include "server/relay/RelayRoom.h"

#include <algorithm>
#include <boost/asio/post.hpp>

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RelaySession.h"
#include "server/relay/RelayZone.h"

namespace tabuleiro::server {

namespace asio = boost::asio;
using namespace multiplayer::relay;
using multiplayer::User;
using multiplayer::UserVariable;

RelayRoom::RelayRoom(asio::io_context& io, std::shared_ptr<RelayZone> zone, std::string name, int maxUsers)
    : strand_(asio::make_strand(io)), zone_(std::move(zone)), name_(std::move(name)), maxUsers_(maxUsers) {}

void RelayRoom::Join(std::shared_ptr<RelaySession> session) {
  asio::post(strand_, [self = shared_from_this(), session = std::move(session)] { self->DoJoin(session); });
}

void RelayRoom::Leave(std::shared_ptr<RelaySession> session) {
  asio::post(strand_, [self = shared_from_this(), session = std::move(session)] { self->DoLeave(session); });
}

void RelayRoom::SetVariables(std::shared_ptr<RelaySession> session, std::vector<UserVariable> variables,
                             std::function<void()> done) {
  asio::post(strand_, [self = shared_from_this(), session = std::move(session),
                       variables = std::move(variables), done = std::move(done)] {
    self->DoSetVariables(session, variables);
    done();
  });
}

RelayRoom::Member* RelayRoom::Find(const RelaySession& session) {
  for (Member& member : members_) {
    if (member.session.get() == &session) return &member;
  }
  return nullptr;
}

void RelayRoom::SendToAll(const std::string& frame) {
  const auto shared = std::make_shared<const std::string>(frame);
  for (const Member& member : members_) member.session->Send(shared);
}

void RelayRoom::CountChanged() {
  const int count = static_cast<int>(members_.size());
  SendToAll(FrameWriter(MessageType::kUserCountChange).Text(name_).I32(count).Finish());
  zone_->Publish(*this, count);
  for (const Member& member : members_) zone_->SetListening(*member.session, count < maxUsers_);
  if (count == 0) closed_ = true;
}

void RelayRoom::DoJoin(const std::shared_ptr<RelaySession>& session) {
  std::string refusal;
  if (closed_) {
    refusal = "Room not found: " + name_;
  } else if (static_cast<int>(members_.size()) >= maxUsers_) {
    refusal = "Room is full: " + name_;
  }
  if (!refusal.empty()) {
    session->Send(
        std::make_shared<const std::string>(FrameWriter(MessageType::kRoomJoinError).Text(refusal).Finish()));
    session->JoinRefused(shared_from_this());
    return;
  }
  const User entering{session->id(), session->name(), {}};
  FrameWriter entered(MessageType::kUserEnterRoom);
  entered.Text(name_);
  WriteUser(entered, entering);
  SendToAll(entered.Finish());
  members_.push_back(Member{session, entering});
  FrameWriter joined(MessageType::kRoomJoin);
  joined.Text(name_).I32(maxUsers_).U16(static_cast<std::uint16_t>(members_.size()));
  for (const Member& member : members_) WriteUser(joined, member.user);
  session->Send(std::make_shared<const std::string>(joined.Finish()));
  CountChanged();
}

void RelayRoom::DoLeave(const std::shared_ptr<RelaySession>& session) {
  const auto gone = std::find_if(members_.begin(), members_.end(),
                                 [&](const Member& member) { return member.session == session; });
  if (gone == members_.end()) return;
  const User user = gone->user;
  members_.erase(gone);
  SendToAll(FrameWriter(MessageType::kUserExitRoom).Text(name_).I32(user.id).Text(user.name).Finish());
  CountChanged();
}

void RelayRoom::DoSetVariables(const std::shared_ptr<RelaySession>& session,
                               const std::vector<UserVariable>& variables) {
  Member* member = Find(*session);
  if (!member) return;
  User changed{member->user.id, member->user.name, variables};
  member->user.Merge(variables);
  if (member->user.variables.size() > zone_->settings().maxVariables) {
    // Only a hostile client piles up names; it goes, and its room goes on.
    session->Close();
    return;
  }
  FrameWriter update(MessageType::kUserVariables);
  update.Text(name_);
  WriteUser(update, changed);
  SendToAll(update.Finish());
}

}  // namespace tabuleiro::server
