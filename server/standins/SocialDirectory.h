#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tabuleiro::server {

// The social-network stand-in's own data: its accounts and friendships, which accounts use the
// game, the access tokens it issued (by hash), and the app requests and shares sent through it.
// Kept in one JSON file, written new and renamed over the old one after each change, so a kill
// never leaves it half written. A fresh file starts with the test accounts "ana", "bea" (friends
// of each other) and "cid" (nobody's friend), and two friends of ana's who do not play yet, "dina"
// and "edu", whom she can invite. Safe to use from several threads.
class SocialDirectory {
 public:
  struct Account {
    std::string id;      // the network's user id (digits)
    std::string handle;  // what a person signs in with
    std::string firstName;
    std::string lastName;
    std::uint32_t colour = 0x3a7bd5;  // of the account's picture
    bool playsGame = true;
  };
  struct Token {
    std::string accountId;
    std::set<std::string> scopes;
    std::int64_t expires = 0;  // seconds since the epoch
  };
  struct Sent {  // an app request or a share
    std::string id;
    std::string from;
    std::vector<std::string> to;  // empty for a share
    std::map<std::string, std::string> fields;
    std::int64_t at = 0;
  };

  // Reads the file, or seeds a new one; throws std::runtime_error for a file that cannot be read.
  explicit SocialDirectory(std::filesystem::path file);

  std::vector<Account> Accounts() const;
  std::optional<Account> ById(const std::string& id) const;
  std::optional<Account> ByHandle(const std::string& handle) const;
  // The new account, or nullopt when the handle is taken or not a plain lower-case word.
  std::optional<Account> AddAccount(const std::string& handle, const std::string& firstName,
                                    const std::string& lastName, bool playsGame = true);
  // False when either account is missing or they are the same.
  bool AddFriendship(const std::string& a, const std::string& b);
  std::vector<Account> FriendsOf(const std::string& id) const;
  std::vector<std::pair<std::string, std::string>> Friendships() const;
  void MarkPlaying(const std::string& id);

  // Stores the token's hash; the token itself is never kept.
  void AddToken(const std::string& tokenHash, Token token);
  std::optional<Token> TokenByHash(const std::string& tokenHash) const;
  void DropExpiredTokens(std::int64_t now);

  std::string AddSent(bool isRequest, Sent sent);
  std::vector<Sent> Requests() const;
  std::vector<Sent> Shares() const;

  static bool ValidHandle(const std::string& handle);

 private:
  void Seed();
  void Load();
  void Save() const;  // with mutex_ held

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::vector<Account> accounts_;
  std::set<std::pair<std::string, std::string>> friendships_;  // smaller id first
  std::map<std::string, Token> tokens_;
  std::vector<Sent> requests_;
  std::vector<Sent> shares_;
  std::int64_t nextId_ = 100001;
};

}  // namespace tabuleiro::server
