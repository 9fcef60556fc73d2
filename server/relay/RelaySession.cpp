#include "server/relay/RelaySession.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "platform/multiplayer/RelayMessages.h"
#include "server/relay/RelayRoom.h"
#include "server/relay/RelayZone.h"

namespace tabuleiro::server {

namespace asio = boost::asio;
using boost::system::error_code;
using namespace multiplayer::relay;

RelaySession::RelaySession(asio::ip::tcp::socket socket, std::unique_ptr<ConnectionLimits::Ticket> ticket,
                           std::shared_ptr<RelayZone> zone, const RelaySettings& settings, int id)
    : socket_(std::move(socket)),
      ticket_(std::move(ticket)),
      timer_(socket_.get_executor()),
      lagTimer_(socket_.get_executor()),
      zone_(std::move(zone)),
      settings_(settings),
      id_(id),
      setsAllowed_(settings.setsBurst),
      setsCounted_(Clock::now()) {}

void RelaySession::Start() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    self->Send(
        std::make_shared<const std::string>(FrameWriter(MessageType::kWelcome)
                                                .I32(static_cast<std::int32_t>(self->settings_.idle.count()))
                                                .Finish()));
    self->ArmTimer(self->settings_.handshake);
    self->ReadHeader();
  });
}

void RelaySession::ArmTimer(std::chrono::milliseconds after) {
  timer_.expires_after(after);
  timer_.async_wait([self = shared_from_this()](error_code error) {
    if (!error) self->DoClose();
  });
}

void RelaySession::ReadHeader() {
  asio::async_read(socket_, asio::buffer(header_),
                   [self = shared_from_this()](error_code error, std::size_t) {
                     if (error || self->closed_) return self->DoClose();
                     const std::uint32_t length = ReadLength(self->header_);
                     if (length < kMinimumBodyBytes || length > self->settings_.frameLimit)
                       return self->DoClose();
                     self->ReadBody(length);
                   });
}

void RelaySession::ReadBody(std::size_t length) {
  body_.resize(length);
  asio::async_read(socket_, asio::buffer(body_), [self = shared_from_this()](error_code error, std::size_t) {
    if (error || self->closed_) return self->DoClose();
    FrameReader reader(self->body_);
    if (!reader.Valid() || !self->Handle(reader)) return self->DoClose();
    if (!self->waiting_) self->ReadHeader();
  });
}

bool RelaySession::Handle(FrameReader& reader) {
  // Before the login only the login counts, and it does not put the handshake time off.
  if (!loggedIn_) return reader.type() == MessageType::kLogin && HandleLogin(reader);
  ArmTimer(settings_.idle);
  switch (reader.type()) {
    case MessageType::kJoinRoom:
      return HandleJoin(reader);
    case MessageType::kCreateRoom:
      return HandleCreate(reader);
    case MessageType::kSetUserVariables:
      return HandleVariables(reader);
    case MessageType::kPing:
      return reader.AtEnd();
    default:
      return false;
  }
}

bool RelaySession::HandleLogin(FrameReader& reader) {
  const auto zone = reader.Text();
  auto name = reader.Text();
  const auto secret = reader.Text();
  if (!zone || !name || !secret || !reader.AtEnd()) return false;
  if (*zone != settings_.zone) {
    SendLoginError("Zone not found: " + *zone);
  } else if (!IsValidName(*name)) {
    SendLoginError("Not a valid user name");
  } else {
    name_ = std::move(*name);
    waiting_ = true;
    zone_->Login(shared_from_this(), *secret);
  }
  return true;
}

void RelaySession::LoginAnswered(const std::string& error) {
  asio::post(socket_.get_executor(), [self = shared_from_this(), error] {
    self->waiting_ = false;
    // A client that went while its login was on its way gives its name back.
    if (self->closed_) {
      if (error.empty()) self->zone_->Logout(*self);
      return;
    }
    if (error.empty()) {
      self->loggedIn_ = true;
      self->ArmTimer(self->settings_.idle);
    } else {
      self->name_.clear();
      self->SendLoginError(error);
    }
    self->ReadHeader();
  });
}

void RelaySession::SendLoginError(const std::string& message) {
  Send(std::make_shared<const std::string>(FrameWriter(MessageType::kLoginError).Text(message).Finish()));
}

void RelaySession::SendJoinError(const std::string& message) {
  Send(std::make_shared<const std::string>(FrameWriter(MessageType::kRoomJoinError).Text(message).Finish()));
}

bool RelaySession::HandleJoin(FrameReader& reader) {
  const auto name = reader.Text();
  if (!name || !reader.AtEnd()) return false;
  if (room_ || joining_) {
    SendJoinError("Already in a room");
  } else {
    joining_ = true;
    zone_->Join(shared_from_this(), *name);
  }
  return true;
}

bool RelaySession::HandleCreate(FrameReader& reader) {
  const auto name = reader.Text();
  const auto maxUsers = reader.I32();
  const auto game = reader.U8();
  const auto maxSpectators = reader.I32();
  if (!name || !maxUsers || !game || !maxSpectators || !reader.AtEnd()) return false;
  if (room_ || joining_) {
    SendJoinError("Already in a room");
  } else if (!IsValidName(*name)) {
    SendJoinError("Not a valid room name");
  } else if (*maxUsers < 1 || *maxUsers > settings_.maxRoomUsers) {
    SendJoinError("A room holds 1 to " + std::to_string(settings_.maxRoomUsers) + " users");
  } else {
    joining_ = true;
    zone_->Create(shared_from_this(), *name, *maxUsers);
  }
  return true;
}

bool RelaySession::HandleVariables(FrameReader& reader) {
  auto variables = ReadVariables(reader);
  if (!variables || !reader.AtEnd()) return false;
  const Clock::time_point now = Clock::now();
  setsAllowed_ =
      std::min(settings_.setsBurst, setsAllowed_ + std::chrono::duration<double>(now - setsCounted_).count() *
                                                       settings_.setsPerSecond);
  setsCounted_ = now;
  if (setsAllowed_ < 1) return false;
  setsAllowed_ -= 1;
  // Outside a room there is nobody to tell.
  if (!room_) return true;
  // The next frame is read once the room has taken this one: a client that floods its room
  // waits for it instead of piling work up in the server.
  waiting_ = true;
  room_->SetVariables(shared_from_this(), std::move(*variables), [self = shared_from_this()] {
    asio::post(self->socket_.get_executor(), [self] {
      self->waiting_ = false;
      if (!self->closed_) self->ReadHeader();
    });
  });
  return true;
}

void RelaySession::Entered(const std::shared_ptr<RelayRoom>& room) {
  asio::post(socket_.get_executor(), [self = shared_from_this(), room] {
    self->joining_ = false;
    // A client that went while its join was on its way leaves again.
    if (self->closed_) return room->Leave(self);
    self->room_ = room;
  });
}

void RelaySession::RefuseJoin(const std::string& message) {
  SendJoinError(message);
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->joining_ = false; });
}

void RelaySession::Send(Frame frame) {
  std::lock_guard lock(sendMutex_);
  if (sendClosed_) return;
  if (queuedBytes_ + frame->size() > settings_.sendQueueBytes) {
    // Too much for one client, however young: let it go rather than hold the memory.
    sendClosed_ = true;
    queue_.clear();
    Close();
    return;
  }
  queuedBytes_ += frame->size();
  queue_.push_back(Queued{std::move(frame), Clock::now()});
  if (!writing_) {
    writing_ = true;
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->WriteNext(); });
  }
}

void RelaySession::WriteNext() {
  // Everything queued goes out in one write: a busy client costs one system call, not one a frame.
  auto batch = std::make_shared<std::vector<Frame>>();
  Clock::time_point oldest;
  {
    std::lock_guard lock(sendMutex_);
    if (queue_.empty() || closed_) {
      writing_ = false;
      lagTimer_.cancel();
      return;
    }
    oldest = queue_.front().at;
    batch->reserve(queue_.size());
    for (Queued& queued : queue_) batch->push_back(std::move(queued.frame));
    queue_.clear();
  }
  // Frames queued later are younger than this batch's first: while it is being written, it is
  // the one that shows how far behind its room the client is.
  lagTimer_.expires_at(oldest + settings_.sendLag);
  lagTimer_.async_wait([self = shared_from_this()](error_code error) {
    // A timer re-armed after it ran out still calls this: only a deadline that holds counts.
    if (!error && self->lagTimer_.expiry() <= Clock::now()) self->DoClose();
  });
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(batch->size());
  for (const Frame& frame : *batch) buffers.push_back(asio::buffer(*frame));
  asio::async_write(socket_, buffers, [self = shared_from_this(), batch](error_code error, std::size_t) {
    if (error || self->closed_) return self->DoClose();
    {
      std::lock_guard lock(self->sendMutex_);
      for (const Frame& frame : *batch) self->queuedBytes_ -= frame->size();
    }
    self->WriteNext();
  });
}

void RelaySession::Close() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->DoClose(); });
}

void RelaySession::DoClose() {
  if (closed_) return;
  closed_ = true;
  {
    std::lock_guard lock(sendMutex_);
    sendClosed_ = true;
    queue_.clear();
    queuedBytes_ = 0;
  }
  timer_.cancel();
  lagTimer_.cancel();
  error_code ignored;
  // Nothing is owed to a client that is let go: what the kernel still holds for it is dropped
  // at once rather than trickled out to a reader that may never read it.
  socket_.set_option(asio::socket_base::linger(true, 0), ignored);
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  if (room_) room_->Leave(shared_from_this());
  room_.reset();
  if (loggedIn_) zone_->Logout(*this);
}

}  // namespace tabuleiro::server
