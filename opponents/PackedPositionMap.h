#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabuleiro {

// Position values by packed key (SecaPositionKey::Pack), in one flat array with linear probing, so
// that a look-up during the search is a hash, a few compares and no allocation.
class PackedPositionMap {
 public:
  // No board packs to all ones: every packed key has twelve zero bits.
  static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

  struct Entry {
    std::uint64_t key = kNoKey;
    int value = 0;
  };

  std::size_t Size() const { return size_; }
  // No stored value is lower than this (nor than 0; it may be lower than every value still stored).
  int Lowest() const { return lowest_; }
  // No stored value is higher than this.
  int Highest() const { return highest_; }
  bool Empty() const { return size_ == 0; }

  const int* Find(std::uint64_t key) const {
    if (size_ == 0) return nullptr;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
      const Entry& entry = entries_[i];
      if (entry.key == key) return &entry.value;
      if (entry.key == kNoKey) return nullptr;
    }
  }

  // Inserts the key or replaces its value.
  void Set(std::uint64_t key, int value) {
    if (value < lowest_) lowest_ = value;
    if (value > highest_) highest_ = value;
    if ((size_ + 1) * 4 > entries_.size() * 3) Grow();
    for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
      Entry& entry = entries_[i];
      if (entry.key == key) {
        entry.value = value;
        return;
      }
      if (entry.key == kNoKey) {
        entry = {key, value};
        ++size_;
        return;
      }
    }
  }

  void Clear() {
    entries_.clear();
    mask_ = 0;
    size_ = 0;
    lowest_ = 0;
    highest_ = 0;
  }

  // Every stored entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Entry& entry : entries_) {
      if (entry.key != kNoKey) visit(entry.key, entry.value);
    }
  }

 private:
  std::size_t Slot(std::uint64_t key) const {
    // A 64-bit finaliser spreads the unary-coded keys over the table.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & mask_;
  }

  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    mask_ = entries_.size() - 1;
    size_ = 0;
    for (const Entry& entry : old) {
      if (entry.key != kNoKey) Set(entry.key, entry.value);
    }
  }

  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
  int lowest_ = 0;
  int highest_ = 0;
};

}  // namespace tabuleiro
