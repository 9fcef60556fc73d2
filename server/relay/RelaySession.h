#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "server/net/ConnectionLimits.h"
#include "server/relay/RelaySettings.h"

namespace tabuleiro::multiplayer::relay {
class FrameReader;
}

namespace tabuleiro::server {

class RelayRoom;
class RelayZone;

using Frame = std::shared_ptr<const std::string>;

// One client of the relay. Its reads, timers and requests run on the socket's strand; Send and
// Close may be called from any thread (its room's strand, the zone).
class RelaySession : public std::enable_shared_from_this<RelaySession> {
 public:
  RelaySession(boost::asio::ip::tcp::socket socket, std::unique_ptr<ConnectionLimits::Ticket> ticket,
               std::shared_ptr<RelayZone> zone, const RelaySettings& settings, int id);

  void Start();
  // Queues a frame; a client whose queue is over its bound is disconnected instead.
  void Send(Frame frame);
  void Close();

  int id() const { return id_; }
  // Whether it hears of changes to the room list: the zone's, under the zone's lock.
  bool listening = true;
  // Set once, at login, before the session reaches any room.
  const std::string& name() const { return name_; }
  // The answers to a join: the room took this session, or did not (it may then try another).
  void Entered(const std::shared_ptr<RelayRoom>& room);
  void RefuseJoin(const std::string& message);
  // The answer to a login: empty when the session is logged in, otherwise why not.
  void LoginAnswered(const std::string& error);

 private:
  void ReadHeader();
  void ReadBody(std::size_t length);
  void ArmTimer(std::chrono::milliseconds after);
  // False for a frame that is not the protocol: the session is then closed.
  bool Handle(multiplayer::relay::FrameReader& reader);
  bool HandleLogin(multiplayer::relay::FrameReader& reader);
  bool HandleJoin(multiplayer::relay::FrameReader& reader);
  bool HandleCreate(multiplayer::relay::FrameReader& reader);
  bool HandleVariables(multiplayer::relay::FrameReader& reader);
  void SendJoinError(const std::string& message);
  void SendLoginError(const std::string& message);
  void WriteNext();
  void DoClose();

  using Clock = std::chrono::steady_clock;
  struct Queued {
    Frame frame;
    Clock::time_point at;
  };

  boost::asio::ip::tcp::socket socket_;
  // Its place under the connection caps, given back when the session is gone.
  std::unique_ptr<ConnectionLimits::Ticket> ticket_;
  boost::asio::steady_timer timer_;
  // Runs out when the oldest frame not yet written has waited the send lag.
  boost::asio::steady_timer lagTimer_;
  std::shared_ptr<RelayZone> zone_;
  const RelaySettings& settings_;
  const int id_;
  std::string name_;
  bool loggedIn_ = false;
  bool closed_ = false;
  // The answer to a frame is on its way (a login being checked, variables the room has not taken):
  // the next frame is read once it is in.
  bool waiting_ = false;
  // Sets the client may still send now (the flood rule), as of `setsCounted_`.
  double setsAllowed_ = 0;
  std::chrono::steady_clock::time_point setsCounted_;
  // A join asked for and not yet answered.
  bool joining_ = false;
  unsigned char header_[4] = {};
  std::string body_;
  // The room joined: a client is in one room at most.
  std::shared_ptr<RelayRoom> room_;

  std::mutex sendMutex_;
  std::deque<Queued> queue_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool sendClosed_ = false;
};

}  // namespace tabuleiro::server
