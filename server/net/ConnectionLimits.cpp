#include "server/net/ConnectionLimits.h"

namespace tabuleiro::server {

std::unique_ptr<ConnectionLimits::Ticket> ConnectionLimits::Admit(const boost::asio::ip::address& address) {
  std::lock_guard lock(mutex_);
  if (total_ != 0 && open_ >= total_) return nullptr;
  if (perAddress_ != 0) {
    const auto known = byAddress_.find(address);
    if (known != byAddress_.end() && known->second >= perAddress_) return nullptr;
  }
  ++byAddress_[address];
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
