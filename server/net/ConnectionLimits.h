#pragma once

#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace tabuleiro::server {

// Caps on a server's connections open at once: in all, and from one address; 0 for no cap. A
// connection holds its place for as long as its ticket lives, and gives it back on whichever
// thread that ends.
class ConnectionLimits : public std::enable_shared_from_this<ConnectionLimits> {
 public:
  ConnectionLimits(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}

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

  const std::size_t total_;
  const std::size_t perAddress_;
  std::mutex mutex_;
  std::size_t open_ = 0;
  std::map<boost::asio::ip::address, std::size_t> byAddress_;
};

}  // namespace tabuleiro::server
