/*
 * Keeps integer values under text keys in two stores and streams them to and from JSON.
 * SecaPositionKey::PackText decides for each key whether it goes to the packed map or to the text
 * map, and lookups, changes and reading all use that same test, so a key is sought where it was
 * put. Reading pulls characters through an iterator into an event handler that stores each member
 * as it arrives, without building a JSON tree. Writing sends the text keys first, then the packed
 * keys in sorted order, through one reused buffer.
 */
#include "opponents/SecaTableEntries.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "opponents/SecaPositionKey.h"

namespace tabuleiro {
namespace {

// The size at which WriteJson hands its buffer over; pieces being read may have any length.
constexpr std::size_t kPieceSize = 1 << 20;

// The characters of the pieces one after the other, as the JSON reader pulls them.
class Pieces {
 public:
  // Only a reference is kept, so the function must outlive this object.
  explicit Pieces(const std::function<std::string_view()>& next) : next_(next) {}
  // Whether a character is left, pulling the next piece when this one is used up.
  bool Ready() {
    // Both pointers start null, so the first call pulls a piece. An empty piece leaves them equal,
    // which reads as the end; a later call asks next_ again, so the source must go on giving empty
    // pieces. The characters are not copied and must stay valid until the next pull.
    if (at_ == end_) {
      const std::string_view piece = next_();
      at_ = piece.data();
      end_ = at_ + piece.size();
    }
    return at_ != end_;
  }
  char Current() const { return *at_; }
  void Advance() { ++at_; }

 private:
  const std::function<std::string_view()>& next_;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
};

// Single pass: copies share one Pieces, so advancing one moves them all.
class PiecesIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  PiecesIterator() = default;  // the end
  explicit PiecesIterator(Pieces* pieces) : pieces_(pieces) {}
  char operator*() const { return pieces_->Current(); }
  PiecesIterator& operator++() {
    pieces_->Advance();
    return *this;
  }
  PiecesIterator operator++(int) {
    PiecesIterator before = *this;
    pieces_->Advance();
    return before;
  }
  // Tells only whether both sides are at the end, which is enough for a loop against the end
  // iterator. Comparing may pull the next piece, and it must come before a dereference.
  bool operator==(const PiecesIterator& other) const { return AtEnd() == other.AtEnd(); }

 private:
  bool AtEnd() const { return pieces_ == nullptr || !pieces_->Ready(); }
  Pieces* pieces_ = nullptr;
};

// Takes the reader's events straight into the entries: one object, whose members are all integers.
class ObjectOfIntegers : public nlohmann::json_sax<nlohmann::json> {
 public:
  ObjectOfIntegers(SecaTableEntries& entries, std::string& error) : entries_(entries), error_(error) {}

  bool null() override { return NotAnInteger(); }
  bool boolean(bool) override { return NotAnInteger(); }
  bool number_integer(number_integer_t value) override {
    if (!inObject_) return Fail("not a JSON object");
    // Checked before the cast, which would otherwise change the value: -2147483648 passes,
    // -2147483649 is refused.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
      return OutOfRange();
    return Store(static_cast<int>(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (!inObject_) return Fail("not a JSON object");
    // The reader reports non-negative numbers here, so 2147483648 is caught by this test and not
    // by the signed one.
    if (value > static_cast<number_unsigned_t>(std::numeric_limits<int>::max())) return OutOfRange();
    return Store(static_cast<int>(value));
  }
  bool number_float(number_float_t, const string_t&) override { return NotAnInteger(); }
  bool string(string_t&) override { return NotAnInteger(); }
  bool binary(binary_t&) override { return NotAnInteger(); }
  bool start_object(std::size_t) override {
    // A second object can only be a member's value, so {"a":{}} fails with a message naming a.
    if (inObject_) return NotAnInteger();
    inObject_ = true;
    return true;
  }
  bool key(string_t& key) override {
    // The reader reuses the key's text for the value that follows: the key is taken now.
    packedKey_ = SecaPositionKey::PackText(key);
    // textKey_ may hold an older key after a packed one; packedKey_ is therefore tested first
    // wherever the key is used.
    if (!packedKey_) textKey_ = key;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return NotAnInteger(); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return Fail("not JSON");
  }

 private:
  bool Fail(std::string why) {
    // The first reason is kept, and returning false makes the parser stop.
    if (error_.empty()) error_ = std::move(why);
    return false;
  }
  std::string KeyText() const { return packedKey_ ? SecaPositionKey::TextOfPacked(*packedKey_) : textKey_; }
  bool NotAnInteger() {
    if (!inObject_) return Fail("not a JSON object");
    return Fail("the value of \"" + KeyText() + "\" is not an integer");
  }
  bool OutOfRange() { return Fail("the value of \"" + KeyText() + "\" is out of range"); }
  bool Store(int value) {
    if (packedKey_) {
      entries_.packed.Set(*packedKey_, value);
    } else {
      // A repeated key takes its last value.
      entries_.verbatim[textKey_] = value;
    }
    return true;
  }

  SecaTableEntries& entries_;
  std::string& error_;
  bool inObject_ = false;
  std::optional<std::uint64_t> packedKey_;
  std::string textKey_;
};

void AppendInt(std::string& text, int value) {
  // Enough for a 32-bit int, whose longest text, -2147483648, has 11 characters, so the status
  // needs no check.
  char digits[16];
  const auto [end, status] = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, end);
}

}  // namespace

std::optional<int> SecaTableEntries::Find(std::string_view key) const {
  if (const auto key64 = SecaPositionKey::PackText(key)) {
    const int* value = packed.Find(*key64);
    return value == nullptr ? std::nullopt : std::optional<int>(*value);
  }
  const auto found = verbatim.find(key);
  return found == verbatim.end() ? std::nullopt : std::optional<int>(found->second);
}

void SecaTableEntries::Set(std::string_view key, int value) {
  if (const auto key64 = SecaPositionKey::PackText(key)) {
    packed.Set(*key64, value);
  } else if (const auto found = verbatim.find(key); found != verbatim.end()) {
    found->second = value;
  } else {
    verbatim.emplace(key, value);
  }
}

void SecaTableEntries::Clear() {
  packed.Clear();
  verbatim.clear();
}

std::map<std::string, int> SecaTableEntries::ByText() const {
  std::map<std::string, int> entries(verbatim.begin(), verbatim.end());
  packed.ForEach([&](std::uint64_t key, int value) { entries[SecaPositionKey::TextOfPacked(key)] = value; });
  return entries;
}

bool SecaTableEntries::ReadJson(const std::function<std::string_view()>& next, std::string* error) {
  Pieces pieces(next);
  std::string why;
  ObjectOfIntegers reader(*this, why);
  // Members are stored as they are read, so those before an error stay in the table when this
  // returns false. Text after the closing brace also counts as an error.
  if (nlohmann::json::sax_parse(PiecesIterator(&pieces), PiecesIterator(), &reader)) return true;
  if (error != nullptr) *error = why.empty() ? "not JSON" : why;
  return false;
}

bool SecaTableEntries::WriteJson(const std::function<bool(std::string_view)>& write) const {
  std::string text = "{";
  // The extra room lets the member that crosses the limit usually fit without a reallocation.
  text.reserve(kPieceSize + 128);
  // Ends a member; a full piece goes out.
  const auto next = [&] {
    // Tested only after a whole member, so a piece can run a little past the limit but never
    // splits a member.
    if (text.size() < kPieceSize) return true;
    const bool written = write(text);
    text.clear();
    return written;
  };
  bool first = true;
  // The flag is shared by both loops, so the comma between the last text key and the first packed
  // key comes out right.
  const auto separate = [&] {
    if (!first) text += ',';
    first = false;
  };
  for (const auto& [key, value] : verbatim) {
    separate();
    text += nlohmann::json(key).dump();
    text += ':';
    AppendInt(text, value);
    if (!next()) return false;
  }
  std::vector<PackedPositionMap::Entry> boards;
  boards.reserve(packed.Size());
  packed.ForEach([&](std::uint64_t key, int value) { boards.push_back({key, value}); });
  std::sort(boards.begin(), boards.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  for (const auto& [key, value] : boards) {
    // Board keys need no escaping.
    separate();
    text += '"';
    text += SecaPositionKey::TextOfPacked(key);
    text += "\":";
    AppendInt(text, value);
    if (!next()) return false;
  }
  // This last piece is sent whatever its size: an empty table gives {}, and a buffer just emptied
  // gives the brace alone.
  text += '}';
  return write(text);
}

}  // namespace tabuleiro
