#pragma once

#include <boost/asio/ip/address.hpp>
#include <map>
#include <memory>
#include <mutex>

namespace tabuleiro::server {

// Caps on the relay's connections: in all, and from one address. A connection holds its place
// for as long as its ticket lives.
class ConnectionLimits : public std::enable_shared_from_this<ConnectionLimits> {
 public:
  ConnectionLimits(int total, int perAddress) : total_(total), perAddress_(perAddress) {}

  class Ticket {
   public:
    Ticket(std::shared_ptr<ConnectionLimits> limits, boost::asio::ip::address address)
        : limits_(std::move(limits)), address_(std::move(address)) {}
    ~Ticket() { limits_->Release(address_); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

   private:
    std::shared_ptr<ConnectionLimits> limits_;
    boost::asio::ip::address address_;
  };

  // Null when either cap is reached: the connection must be refused.
  std::unique_ptr<Ticket> Admit(const boost::asio::ip::address& address);

 private:
  void Release(const boost::asio::ip::address& address);

  const int total_;
  const int perAddress_;
  std::mutex mutex_;
  int open_ = 0;
  std::map<boost::asio::ip::address, int> byAddress_;
};

}  // namespace tabuleiro::server
