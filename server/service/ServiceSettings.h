#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tabuleiro::server {

// The header in which the game sends the social network's access token of its signed-in account.
inline constexpr std::string_view kSocialTokenHeader = "x-tabuleiro-social-token";

struct ServiceSettings {
  std::filesystem::path dataDir;  // uploaded pictures in images/, the news picture in news/
  int latestVersion = 5;          // the newest game version, answered to the update check
  int newsVersion = 0;            // the version of the news post in news/
  std::int64_t startingCoins = 500;
  std::size_t uploadBytes = 2 * 1024 * 1024;
  // Requests a second from one client address (0: no limit, as behind a load balancer, where
  // every request comes from its address); the registrations an address may make and the requests
  // of one device follow from it.
  double requestsPerAddress = 100;
  // The key the ads service signs its reports of watched videos with; empty: none is taken.
  std::string adRewardKey;
  // Sends a push notice to the device of a player's cloud record; false when it has none.
  std::function<bool(std::int64_t player, const std::string& title, const std::string& body)> pushNotice;
  // The social-network account of an access token that is valid and unexpired, asked of the
  // network that issued it; nullopt for any other token, and when unset.
  std::function<std::optional<std::string>(const std::string& token)> socialAccountOfToken;
  // Seconds since the epoch; a setting so that tests can move time.
  std::function<std::int64_t()> clock;
};

}  // namespace tabuleiro::server
