/*
 * Checks a request's fields and its sender before a handler acts on them. Text is the base of the
 * field checks: Int, Id and IdList call it first and then apply their own rules to its result. For
 * the sender, RequirePlayerByFb finds the player and passes it to RequirePlayer, which needs the
 * device from RequireDevice. Device looks the secret up once per context and keeps the answer for
 * later calls.
 */
#include "server/service/RequestContext.h"

#include <charconv>

#include "server/service/DevicePlayers.h"
#include "server/service/DeviceSecret.h"
#include "server/service/Refusal.h"

namespace tabuleiro::server {

namespace {

constexpr std::size_t kMaxListedIds = 500;

// Whether the bytes are well-formed UTF-8 (PostgreSQL stores nothing else as text).
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xc3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 fits no case and gets 0.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xe  ? 3
                               : (lead >> 3) == 0x1e ? 4
                                                     : 0;
    // Checked before the loop below, so a sequence cut off at the end is not read past the text.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

bool IsPlainId(std::string_view text, std::string_view alsoAllowed) {
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == ':' || alsoAllowed.find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

std::string CleanName(std::string_view name) {
  std::string clean;
  for (char c : name) {
    // Unsigned, since the bytes of a multi-byte character may be negative as char and would then
    // count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    clean += (c == '_' || c == '+' || byte < 0x20 || byte == 0x7f) ? ' ' : c;
  }
  const std::size_t first = clean.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // "_Ana+Li_" becomes " Ana Li ", so first is 1, the last non-space is at 6 and six characters
  // remain.
  return clean.substr(first, clean.find_last_not_of(' ') - first + 1);
}

// The clock is read once, so the whole request works with one time. The four arguments are kept by
// reference and must outlive the context.
RequestContext::RequestContext(const WebRequest& givenRequest, const Form& givenForm, Transaction& givenDb,
                               const ServiceSettings& givenSettings)
    : request(givenRequest),
      form(givenForm),
      db(givenDb),
      settings(givenSettings),
      now(givenSettings.clock()) {}

std::string RequestContext::Text(std::string_view field, std::size_t maxBytes) const {
  auto value = form.Field(field);
  if (!value) throw Refusal::BadField("missing field " + std::string(field));
  if (value->size() > maxBytes) throw Refusal::BadField("field " + std::string(field) + " is too long");
  for (char c : *value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f)
      throw Refusal::BadField("field " + std::string(field) + " has control characters");
  }
  if (!IsUtf8(*value)) throw Refusal::BadField("field " + std::string(field) + " is not UTF-8 text");
  return *value;
}

std::int64_t RequestContext::Int(std::string_view field, std::int64_t min, std::int64_t max) const {
  const std::string text = Text(field, 24);
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character it cannot use, so "12a" is caught by end; a number too
  // large for 64 bits is caught by error.
  if (error != std::errc() || end != text.data() + text.size() || number < min || number > max) {
    throw Refusal::BadField("field " + std::string(field) + " must be a whole number from " +
                            std::to_string(min) + " to " + std::to_string(max));
  }
  return number;
}

std::string RequestContext::Id(std::string_view field, std::size_t maxBytes,
                               std::string_view alsoAllowed) const {
  std::string id = Text(field, maxBytes);
  // IsPlainId is true for an empty text, so emptiness is tested on its own.
  if (id.empty() || !IsPlainId(id, alsoAllowed))
    throw Refusal::BadField("field " + std::string(field) + " is not an id");
  return id;
}

std::vector<std::string> RequestContext::IdList(std::string_view field) const {
  // 500 ids of 64 bytes, each with a separator, come to 32500 bytes.
  const std::string text = Text(field, kMaxListedIds * 65);
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = std::min(text.find_first_of("-_", start), text.size());
    std::string id = text.substr(start, end - start);
    start = end + 1;
    if (id.empty()) continue;
    if (!IsPlainId(id) || id.size() > 64)
      throw Refusal::BadField("field " + std::string(field) + " has a bad id");
    ids.push_back(std::move(id));
    if (ids.size() > kMaxListedIds)
      throw Refusal::BadField("field " + std::string(field) + " lists too many ids");
  }
  return ids;
}

std::optional<std::int64_t> RequestContext::Device() const {
  // The outer optional says whether the lookup was made, the inner one what it found, so an
  // unknown secret is not looked up again either.
  if (!device_) device_ = DeviceOfSecret(db, request.Header(kSecretHeader));
  return *device_;
}

std::int64_t RequestContext::RequireDevice() const {
  auto device = Device();
  if (!device) throw Refusal::NotYours("this request needs a registered device's secret");
  return *device;
}

void RequestContext::RequirePlayer(std::int64_t playerId) const {
  if (!DeviceHoldsPlayer(db, RequireDevice(), playerId))
    throw Refusal::NotYours("this player does not belong to this device");
}

std::optional<std::int64_t> RequestContext::PlayerByFb(const std::string& fbId) const {
  SqlRows rows = db.Query("SELECT id FROM players WHERE fb_id = ?", {fbId});
  if (rows.empty()) return std::nullopt;
  return rows[0].Int(0);
}

std::int64_t RequestContext::RequirePlayerByFb(const std::string& fbId) const {
  auto player = PlayerByFb(fbId);
  if (!player) throw Refusal::NotYours("no player has this social-network id");
  RequirePlayer(*player);
  return *player;
}

}  // namespace tabuleiro::server
