/*
 * Speaks the relay's framed protocol over TCP and turns what arrives into events. Operations on
 * the main thread build a frame and post it to the link, whose own thread writes the frames one at
 * a time. That thread also reads frames in a loop, decodes them and queues the events, which
 * ProcessEvents later takes and dispatches on the caller's thread. The relay's welcome must come
 * before any other frame; a frame that breaks this order or does not decode ends the connection.
 */
#include "platform/multiplayer/RelayClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/multiplayer/RelayMessages.h"

namespace tabuleiro::multiplayer {

namespace asio = boost::asio;
using boost::system::error_code;
using namespace relay;

namespace {

// Frames from the server may hold a long room list.
constexpr std::size_t kServerFrameLimit = 8 * 1024 * 1024;

// The event a frame from the server stands for; empty when it does not read.
std::optional<Event> Decode(FrameReader& reader) {
  Event event;
  bool ok = true;
  switch (reader.type()) {
    case MessageType::kLoginDone: {
      event.type = EventType::kLogin;
      const auto id = reader.I32();
      auto name = reader.Text();
      const auto count = reader.U16();
      // The fields are optionals, so they are dereferenced only after all of them are known to be
      // there. The loop below relies on the same flag and stops at the first room that does not
      // read.
      ok = id && name && count;
      if (ok) event.user = User{*id, std::move(*name), {}};
      for (std::uint16_t i = 0; ok && i < *count; ++i) {
        auto room = ReadRoom(reader);
        ok = room.has_value();
        if (ok) event.rooms.push_back(std::move(*room));
      }
      break;
    }
    case MessageType::kLoginError:
    case MessageType::kRoomJoinError: {
      event.type =
          reader.type() == MessageType::kLoginError ? EventType::kLoginError : EventType::kRoomJoinError;
      auto message = reader.Text();
      ok = message.has_value();
      if (ok) event.message = std::move(*message);
      break;
    }
    case MessageType::kRoomJoin: {
      event.type = EventType::kRoomJoin;
      auto room = reader.Text();
      // Read to get past it to the user count; the event has no place for it.
      const auto maxUsers = reader.I32();
      const auto count = reader.U16();
      ok = room && maxUsers && count;
      if (ok) event.room = std::move(*room);
      for (std::uint16_t i = 0; ok && i < *count; ++i) {
        auto user = ReadUser(reader);
        ok = user.has_value();
        if (ok) event.roomUsers.push_back(std::move(*user));
      }
      break;
    }
    case MessageType::kUserCountChange: {
      event.type = EventType::kUserCountChange;
      auto room = reader.Text();
      const auto count = reader.I32();
      ok = room && count;
      if (ok) event.room = std::move(*room), event.userCount = *count;
      break;
    }
    case MessageType::kUserExitRoom: {
      event.type = EventType::kUserExitRoom;
      auto room = reader.Text();
      const auto id = reader.I32();
      auto name = reader.Text();
      ok = room && id && name;
      if (ok) event.room = std::move(*room), event.user = User{*id, std::move(*name), {}};
      break;
    }
    case MessageType::kRoomList: {
      event.type = EventType::kRoomListChange;
      // Makes Dispatch empty its list first, so rooms missing from this frame disappear.
      event.wholeList = true;
      const auto count = reader.U16();
      ok = count.has_value();
      for (std::uint16_t i = 0; ok && i < *count; ++i) {
        auto room = ReadRoom(reader);
        ok = room.has_value();
        if (ok) event.rooms.push_back(std::move(*room));
      }
      break;
    }
    case MessageType::kUserEnterRoom: {
      event.type = EventType::kUserEnterRoom;
      auto room = reader.Text();
      auto user = ReadUser(reader);
      ok = room && user;
      if (ok) event.room = std::move(*room), event.user = std::move(*user);
      break;
    }
    case MessageType::kUserVariables: {
      event.type = EventType::kUserVariablesUpdate;
      auto room = reader.Text();
      // The user may hold only the variables just set; Dispatch completes it and fills in
      // changedVariables.
      auto user = ReadUser(reader);
      ok = room && user;
      if (ok) event.room = std::move(*room), event.user = std::move(*user);
      break;
    }
    case MessageType::kRoomListChange: {
      event.type = EventType::kRoomListChange;
      auto room = ReadRoom(reader);
      ok = room.has_value();
      // wholeList stays false, so Dispatch changes this one room and leaves the others; a user
      // count of 0 removes it.
      if (ok) event.rooms.push_back(std::move(*room));
      break;
    }
    default:
      ok = false;
  }
  // Bytes left over after the last field make the frame as bad as a missing field does.
  if (!ok || !reader.AtEnd()) return std::nullopt;
  return event;
}

}  // namespace

// One connection: the socket, its thread and the events it has read. Everything but Take and
// Post runs on its thread.
class RelayClient::Link {
 public:
  // The timer and the name lookup are started before the thread exists, so no handler runs until
  // the constructor has set them up.
  Link(const ConnectionSettings& settings, std::chrono::milliseconds connectTimeout)
      : resolver_(io_), socket_(io_), timer_(io_), work_(asio::make_work_guard(io_)) {
    // The timer first guards the connection's start, then paces the pings.
    timer_.expires_after(connectTimeout);
    // Ping sets the timer anew, which cancels this wait with an error. The check of welcomed_
    // covers a wait that had already expired when the welcome was handled.
    timer_.async_wait([this](error_code error) {
      if (!error && !welcomed_) Fail("timed out connecting");
    });
    resolver_.async_resolve(settings.host, std::to_string(settings.tcpPort),
                            [this](error_code error, const asio::ip::tcp::resolver::results_type& endpoints) {
                              if (error) return Fail(error.message());
                              // Tries the resolved addresses in turn until one accepts.
                              asio::async_connect(
                                  socket_, endpoints,
                                  [this](error_code connectError, const asio::ip::tcp::endpoint&) {
                                    if (connectError) return Fail(connectError.message());
                                    error_code ignored;
                                    // Small frames go out at once instead of being held back to
                                    // fill a packet. A failure here costs only delay, so it is
                                    // ignored.
                                    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
                                    // Set before WriteNext, which does nothing while the link is
                                    // not open; that call sends the frames posted during
                                    // connecting.
                                    open_ = true;
                                    ReadHeader();
                                    WriteNext();
                                  });
                            });
    thread_ = std::thread([this] { io_.run(); });
  }

  // Joining waits for a handler that is still running, so none can touch the members while they
  // are destroyed. Frames not yet written are dropped.
  ~Link() {
    work_.reset();
    io_.stop();
    thread_.join();
  }

  // From the main thread: a frame to send (kept until the connection is open).
  void Post(std::string frame) {
    // Moves the work to the link's thread, so writes_ and the state flags need no lock.
    asio::post(io_, [this, frame = std::move(frame)]() mutable {
      if (ended_) return;
      // A queue that is not empty either has a write running, whose completion goes on to this
      // frame, or waits for the connection to open. Starting a second write beside the first could
      // mix the bytes of two frames.
      const bool idle = writes_.empty();
      writes_.push_back(std::move(frame));
      if (idle && open_) WriteNext();
    });
  }

  // Swaps the queue out under the lock, so the link's thread waits only for the swap and not for
  // the listeners.
  std::vector<Event> Take() {
    std::lock_guard lock(mutex_);
    std::vector<Event> taken;
    taken.swap(events_);
    return taken;
  }

 private:
  void Queue(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }

  // Cancelled operations still call their handlers; ended_ is what makes those return without
  // reporting anything.
  void End() {
    ended_ = true;
    open_ = false;
    error_code ignored;
    timer_.cancel();
    resolver_.cancel();
    socket_.close(ignored);
  }

  // The connection broke: before the relay's welcome a failed connection, after it a lost one.
  void Fail(const std::string& reason) {
    // The first failure is the one reported; errors from operations that End cancelled stop here.
    if (ended_) return;
    End();
    Event event;
    event.type = welcomed_ ? EventType::kConnectionLost : EventType::kConnection;
    event.success = false;
    event.message = reason;
    Queue(std::move(event));
  }

  // Reads one frame, handles it, then calls itself for the next, so a single read is under way at
  // a time. header_ and body_ are members because the buffers must outlive this call.
  void ReadHeader() {
    asio::async_read(socket_, asio::buffer(header_), [this](error_code error, std::size_t) {
      if (ended_) return;
      if (error)
        return Fail(error == asio::error::eof ? "the server closed the connection" : error.message());
      const std::uint32_t length = ReadLength(header_);
      // Checked before the resize, so an announced length of 8388609 bytes, one over the limit,
      // fails without memory being taken for it.
      if (length < kMinimumBodyBytes || length > kServerFrameLimit) return Fail("bad frame from the server");
      body_.resize(length);
      asio::async_read(socket_, asio::buffer(body_), [this](error_code bodyError, std::size_t) {
        if (ended_) return;
        if (bodyError) return Fail(bodyError.message());
        if (!Handle()) return Fail("bad frame from the server");
        ReadHeader();
      });
    });
  }

  // False means a frame that breaks the protocol, and the caller then fails the connection. The
  // welcome is accepted once, and a second one is an error.
  bool Handle() {
    FrameReader reader(body_);
    if (!reader.Valid()) return false;
    if (reader.type() == MessageType::kWelcome) {
      const auto idle = reader.I32();
      if (welcomed_ || !idle || !reader.AtEnd()) return false;
      welcomed_ = true;
      // Pings well within the relay's idle time keep a quiet connection open.
      pingEvery_ = std::max(std::chrono::milliseconds(*idle / 3), std::chrono::milliseconds(10));
      // Takes over the timer, which ends the connect timeout.
      Ping();
      Event event;
      event.type = EventType::kConnection;
      event.success = true;
      Queue(std::move(event));
      return true;
    }
    if (!welcomed_) return false;
    auto event = Decode(reader);
    if (!event) return false;
    Queue(std::move(*event));
    return true;
  }

  // Each expiry queues one ping and sets the timer again, until End cancels it.
  void Ping() {
    timer_.expires_after(pingEvery_);
    timer_.async_wait([this](error_code error) {
      if (error || ended_) return;
      // The same rule as in Post: with a write under way, its completion sends the ping.
      const bool idle = writes_.empty();
      writes_.push_back(FrameWriter(MessageType::kPing).Finish());
      if (idle) WriteNext();
      Ping();
    });
  }

  // The frame stays at the front until it is fully written, since the buffer points into it.
  // Appending to a deque leaves references to its elements valid, so Post and Ping may add frames
  // meanwhile.
  void WriteNext() {
    if (writes_.empty() || !open_) return;
    asio::async_write(socket_, asio::buffer(writes_.front()), [this](error_code error, std::size_t) {
      if (ended_) return;
      if (error) return Fail(error.message());
      writes_.pop_front();
      WriteNext();
    });
  }

  // Declared first so that it is destroyed last, after the resolver, socket and timer that use it.
  asio::io_context io_;
  asio::ip::tcp::resolver resolver_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
  bool open_ = false;
  bool welcomed_ = false;
  bool ended_ = false;
  std::chrono::milliseconds pingEvery_{1000};
  unsigned char header_[kHeaderBytes] = {};
  std::string body_;
  std::deque<std::string> writes_;

  // Guards events_, the one member that both threads use once the link is running.
  std::mutex mutex_;
  std::vector<Event> events_;
};

RelayClient::RelayClient(std::chrono::milliseconds connectTimeout) : connectTimeout_(connectTimeout) {}

RelayClient::~RelayClient() = default;

void RelayClient::Connect(const ConnectionSettings& settings) {
  // The old link goes first, with its thread and its undelivered events, before the known state is
  // cleared and the new link starts.
  link_.reset();
  connected_ = false;
  Forget();
  // Kept for Login, whose frame names the zone.
  zone_ = settings.zone;
  link_ = std::make_unique<Link>(settings, connectTimeout_);
}

void RelayClient::Disconnect() {
  // What the connection had queued goes with it.
  link_.reset();
  // The rooms and users known so far stay readable until the next Connect clears them.
  connected_ = false;
}

void RelayClient::Send(std::string frame) {
  // Without a link the frame is dropped and no event tells of it.
  if (link_) link_->Post(std::move(frame));
}

void RelayClient::Login(const std::string& userName, const std::string& secret) {
  Send(FrameWriter(MessageType::kLogin).Text(zone_).Text(userName).Text(secret).Finish());
}

void RelayClient::JoinRoom(const std::string& name) {
  Send(FrameWriter(MessageType::kJoinRoom).Text(name).Finish());
}

void RelayClient::CreateRoom(const RoomSettings& settings) {
  Send(FrameWriter(MessageType::kCreateRoom)
           .Text(settings.name)
           .I32(settings.maxUsers)
           .U8(settings.isGame ? 1 : 0)
           .I32(settings.maxSpectators)
           .Finish());
}

// Changes nothing locally: MySelf follows when an update event for this player is dispatched.
void RelayClient::SetUserVariables(const std::vector<UserVariable>& variables) {
  FrameWriter writer(MessageType::kSetUserVariables);
  WriteVariables(writer, variables);
  Send(writer.Finish());
}

void RelayClient::ProcessEvents() {
  if (!link_) return;
  Link* const link = link_.get();
  // The events are held by this loop and not by the link, so a listener may destroy the link while
  // they are being handed out.
  for (Event& event : link->Take()) {
    // Set before the dispatch, so a listener that asks IsConnected gets the new state.
    if (event.type == EventType::kConnection) connected_ = event.success;
    if (event.type == EventType::kConnectionLost) connected_ = false;
    Dispatch(std::move(event));
    // A listener that disconnected or connected anew ends this connection's events.
    if (link_.get() != link) break;
  }
}

}  // namespace tabuleiro::multiplayer
