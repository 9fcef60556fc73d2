#include "server/relay/ConnectionLimits.h"

namespace tabuleiro::server {

std::unique_ptr<ConnectionLimits::Ticket> ConnectionLimits::Admit(const boost::asio::ip::address& address) {
  std::lock_guard lock(mutex_);
  if (open_ >= total_) return nullptr;
  int& fromAddress = byAddress_[address];
  if (fromAddress >= perAddress_) return nullptr;
  ++fromAddress;
  ++open_;
  return std::make_unique<Ticket>(shared_from_this(), address);
}

void ConnectionLimits::Release(const boost::asio::ip::address& address) {
  std::lock_guard lock(mutex_);
  --open_;
  // Addresses gone quiet are forgotten, so that many of them do not grow the map.
  if (const auto entry = byAddress_.find(address); entry != byAddress_.end() && --entry->second == 0)
    byAddress_.erase(entry);
}

}  // namespace tabuleiro::server
