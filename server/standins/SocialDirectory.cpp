/*
 * Keeps the accounts, friendships, token hashes and sent items of a make-believe social network in
 * memory and mirrors them to a JSON file. The constructor fills the lists from that file or, when
 * there is none, with test accounts. After that each change is made in memory under mutex_ and
 * written out by Save before the lock is released. Readers get copies, so nothing they hold points
 * into the lists. The mutex is not recursive: a method that holds it may call Save, but not a
 * public method that locks it again.
 */
#include "server/standins/SocialDirectory.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace tabuleiro::server {

namespace {

using json = nlohmann::json;

// Older requests and shares are dropped past this many: the pages show the recent ones.
constexpr std::size_t kKeptSent = 500;

json SentToJson(const SocialDirectory::Sent& sent) {
  return {{"id", sent.id}, {"from", sent.from}, {"to", sent.to}, {"fields", sent.fields}, {"at", sent.at}};
}

// at() throws when a key is missing, and Load turns that into its own error. A key added to
// SentToJson therefore needs a default here, or files already written stop loading.
SocialDirectory::Sent SentFromJson(const json& j) {
  // The values fill Sent in the order its fields are declared; swapping id and from in the struct
  // would still compile and mix them up.
  return {j.at("id").get<std::string>(), j.at("from").get<std::string>(),
          j.at("to").get<std::vector<std::string>>(),
          j.at("fields").get<std::map<std::string, std::string>>(), j.at("at").get<std::int64_t>()};
}

}  // namespace

SocialDirectory::SocialDirectory(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code error;
  if (std::filesystem::exists(file_, error)) {
    Load();
  } else {
    // Seed locks mutex_ inside AddAccount and AddFriendship, so the lock can only be taken once it
    // has returned.
    Seed();
    std::lock_guard lock(mutex_);
    Save();
  }
}

bool SocialDirectory::ValidHandle(const std::string& handle) {
  if (handle.empty() || handle.size() > 32) return false;
  for (char c : handle) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Runs while nextId_ is still 100001, so ana gets that id and edu, added last, gets 100005. The
// lookups are dereferenced without a check because each handle was added just before.
void SocialDirectory::Seed() {
  AddAccount("ana", "Ana", "Tavares");
  AddAccount("bea", "Bea", "Lopes");
  AddAccount("cid", "Cid", "Monteiro");
  AddFriendship(ByHandle("ana")->id, ByHandle("bea")->id);
  for (const auto& [handle, first, last] :
       {std::tuple("dina", "Dina", "Fortes"), std::tuple("edu", "Edu", "Semedo")}) {
    AddAccount(handle, first, last, false);
    AddFriendship(ByHandle("ana")->id, ByHandle(handle)->id);
  }
}

// Takes no lock because it runs inside the constructor, before another thread can know the object.
// An empty or cut-off file fails in json::parse and a missing key in at(); both come out as one
// runtime_error that names the file.
void SocialDirectory::Load() {
  std::ifstream in(file_);
  std::stringstream text;
  text << in.rdbuf();
  try {
    const json j = json::parse(text.str());
    for (const json& a : j.at("accounts")) {
      accounts_.push_back({a.at("id").get<std::string>(), a.at("handle").get<std::string>(),
                           a.at("first_name").get<std::string>(), a.at("last_name").get<std::string>(),
                           a.at("colour").get<std::uint32_t>(), a.at("plays").get<bool>()});
    }
    for (const json& f : j.at("friendships"))
      friendships_.insert(std::pair(f.at(0).get<std::string>(), f.at(1).get<std::string>()));
    for (const auto& [hash, t] : j.at("tokens").items()) {
      tokens_[hash] = {t.at("account").get<std::string>(), t.at("scopes").get<std::set<std::string>>(),
                       t.at("expires").get<std::int64_t>()};
    }
    for (const json& r : j.at("requests")) requests_.push_back(SentFromJson(r));
    for (const json& s : j.at("shares")) shares_.push_back(SentFromJson(s));
    // Restored so that ids given out in an earlier run are not given out again, even those of sent
    // items already dropped.
    nextId_ = j.at("next_id").get<std::int64_t>();
  } catch (const json::exception& error) {
    throw std::runtime_error("the social stand-in's file " + file_.string() +
                             " cannot be read: " + error.what());
  }
}

void SocialDirectory::Save() const {
  json accounts = json::array();
  for (const Account& a : accounts_) {
    accounts.push_back({{"id", a.id},
                        {"handle", a.handle},
                        {"first_name", a.firstName},
                        {"last_name", a.lastName},
                        {"colour", a.colour},
                        {"plays", a.playsGame}});
  }
  json friendships = json::array();
  for (const auto& [a, b] : friendships_) friendships.push_back({a, b});
  json tokens = json::object();
  for (const auto& [hash, t] : tokens_)
    tokens[hash] = {{"account", t.accountId}, {"scopes", t.scopes}, {"expires", t.expires}};
  json requests = json::array(), shares = json::array();
  for (const Sent& r : requests_) requests.push_back(SentToJson(r));
  for (const Sent& s : shares_) shares.push_back(SentToJson(s));
  const json j = {{"accounts", accounts}, {"friendships", friendships}, {"tokens", tokens},
                  {"requests", requests}, {"shares", shares},           {"next_id", nextId_}};
  const std::filesystem::path fresh = file_.string() + ".new";
  {
    std::ofstream out(fresh, std::ios::trunc);
    out << j.dump(1);
    out.flush();
    // The flush makes a failed write show in the stream's state here. Throwing before the rename
    // leaves the old file in place.
    if (!out) throw std::runtime_error("cannot write " + fresh.string());
  }
  std::filesystem::rename(fresh, file_);
}

std::vector<SocialDirectory::Account> SocialDirectory::Accounts() const {
  std::lock_guard lock(mutex_);
  return accounts_;
}

std::optional<SocialDirectory::Account> SocialDirectory::ById(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (const Account& a : accounts_) {
    if (a.id == id) return a;
  }
  return std::nullopt;
}

std::optional<SocialDirectory::Account> SocialDirectory::ByHandle(const std::string& handle) const {
  std::lock_guard lock(mutex_);
  for (const Account& a : accounts_) {
    if (a.handle == handle) return a;
  }
  return std::nullopt;
}

std::optional<SocialDirectory::Account> SocialDirectory::AddAccount(const std::string& handle,
                                                                    const std::string& firstName,
                                                                    const std::string& lastName,
                                                                    bool playsGame) {
  if (!ValidHandle(handle)) return std::nullopt;
  // A few distinct colours for the pictures, by the account's number.
  static constexpr std::uint32_t kColours[] = {0xd9534f, 0x3a7bd5, 0x5cb85c, 0xf0ad4e, 0x8e44ad, 0x16a085};
  // The search for the handle and the insertion share one lock, so two threads cannot both add the
  // same handle.
  std::lock_guard lock(mutex_);
  for (const Account& a : accounts_) {
    if (a.handle == handle) return std::nullopt;
  }
  // The colour follows the id round the six entries: 100001 % 6 is 5, the last one, and 100002 % 6
  // is 0, the first.
  Account account{std::to_string(nextId_),
                  handle,
                  firstName.empty() ? handle : firstName,
                  lastName,
                  kColours[static_cast<std::size_t>(nextId_) % std::size(kColours)],
                  playsGame};
  ++nextId_;
  accounts_.push_back(account);
  Save();
  return account;
}

bool SocialDirectory::AddFriendship(const std::string& a, const std::string& b) {
  // ById locks mutex_ itself, so these checks come before the lock below. No method here removes
  // an account, so both still exist once it is taken.
  if (a == b || !ById(a) || !ById(b)) return false;
  std::lock_guard lock(mutex_);
  // The ids are compared as text, as in FriendsOf, so a pair is found whichever way round it was
  // given. Adding it twice leaves one entry.
  friendships_.insert(a < b ? std::pair(a, b) : std::pair(b, a));
  Save();
  return true;
}

std::vector<SocialDirectory::Account> SocialDirectory::FriendsOf(const std::string& id) const {
  std::lock_guard lock(mutex_);
  std::vector<Account> friends;
  for (const Account& a : accounts_) {
    // For the account itself this gives the pair (id, id), which AddFriendship refuses to store,
    // so nobody is listed as their own friend.
    const auto pair = a.id < id ? std::pair(a.id, id) : std::pair(id, a.id);
    if (friendships_.count(pair) != 0) friends.push_back(a);
  }
  return friends;
}

std::vector<std::pair<std::string, std::string>> SocialDirectory::Friendships() const {
  std::lock_guard lock(mutex_);
  return {friendships_.begin(), friendships_.end()};
}

void SocialDirectory::MarkPlaying(const std::string& id) {
  std::lock_guard lock(mutex_);
  for (Account& a : accounts_) {
    if (a.id == id && !a.playsGame) {
      a.playsGame = true;
      Save();
    }
  }
}

void SocialDirectory::AddToken(const std::string& tokenHash, Token token) {
  std::lock_guard lock(mutex_);
  tokens_[tokenHash] = std::move(token);
  Save();
}

// An expired token is returned too until DropExpiredTokens removes it, so the caller has to
// compare expires.
std::optional<SocialDirectory::Token> SocialDirectory::TokenByHash(const std::string& tokenHash) const {
  std::lock_guard lock(mutex_);
  auto found = tokens_.find(tokenHash);
  if (found == tokens_.end()) return std::nullopt;
  return found->second;
}

void SocialDirectory::DropExpiredTokens(std::int64_t now) {
  std::lock_guard lock(mutex_);
  const std::size_t before = tokens_.size();
  std::erase_if(tokens_, [now](const auto& entry) { return entry.second.expires <= now; });
  if (tokens_.size() != before) Save();
}

std::string SocialDirectory::AddSent(bool isRequest, Sent sent) {
  std::lock_guard lock(mutex_);
  std::vector<Sent>& list = isRequest ? requests_ : shares_;
  // Replaces any id the caller set. The counter is shared with the accounts, so a sent item never
  // has the id of an account.
  sent.id = std::to_string(nextId_++);
  list.push_back(sent);
  // New items go to the end, so the front is the oldest: the 501st pushes out the first.
  if (list.size() > kKeptSent) list.erase(list.begin());
  Save();
  return sent.id;
}

std::vector<SocialDirectory::Sent> SocialDirectory::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<SocialDirectory::Sent> SocialDirectory::Shares() const {
  std::lock_guard lock(mutex_);
  return shares_;
}

}  // namespace tabuleiro::server
