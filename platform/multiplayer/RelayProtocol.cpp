/*
 * Packs relay messages into length-prefixed byte strings and takes them apart again. The writer
 * reserves the header first, appends the fields behind it, and Finish fills the header in once the
 * size is known. The reader walks a view over the body and consumes bytes through Take alone,
 * whose failure flag sticks. Fields must be read in the order they were written, since the
 * integers carry no tag.
 */
#include "platform/multiplayer/RelayProtocol.h"

#include <algorithm>

namespace tabuleiro::multiplayer::relay {

FrameWriter::FrameWriter(MessageType type) {
  bytes_.assign(kHeaderBytes, '\0');
  U8(kProtocolVersion);
  U8(static_cast<std::uint8_t>(type));
}

FrameWriter& FrameWriter::U8(std::uint8_t value) {
  bytes_.push_back(static_cast<char>(value));
  return *this;
}

FrameWriter& FrameWriter::U16(std::uint16_t value) {
  U8(static_cast<std::uint8_t>(value >> 8));
  return U8(static_cast<std::uint8_t>(value & 0xff));
}

// The cast to unsigned keeps the two's complement bits, so -2 goes out as ff ff ff fe.
FrameWriter& FrameWriter::I32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  U16(static_cast<std::uint16_t>(bits >> 16));
  return U16(static_cast<std::uint16_t>(bits & 0xffff));
}

FrameWriter& FrameWriter::Text(std::string_view text) {
  const std::size_t size = std::min<std::size_t>(text.size(), 0xffff);
  U16(static_cast<std::uint16_t>(size));
  bytes_.append(text.substr(0, size));
  return *this;
}

// The length leaves out the header itself: a 300-byte body gives 00 00 01 2c. The bytes are moved
// out, so a writer builds one frame.
std::string FrameWriter::Finish() {
  const auto length = static_cast<std::uint32_t>(bytes_.size() - kHeaderBytes);
  for (std::size_t i = 0; i < kHeaderBytes; ++i)
    bytes_[i] = static_cast<char>((length >> (8 * (kHeaderBytes - 1 - i))) & 0xff);
  return std::move(bytes_);
}

// Keeps a view, not a copy, so the bytes behind body must outlive the reader.
FrameReader::FrameReader(std::string_view body) : rest_(body) {
  const auto version = U8();
  const auto type = U8();
  ok_ = version && type && *version == kProtocolVersion;
  if (ok_) type_ = static_cast<MessageType>(*type);
}

// A failed take consumes nothing, but clears ok_ for good.
bool FrameReader::Take(std::size_t count, std::string_view& taken) {
  if (!ok_ || rest_.size() < count) {
    ok_ = false;
    return false;
  }
  taken = rest_.substr(0, count);
  rest_.remove_prefix(count);
  return true;
}

std::optional<std::uint8_t> FrameReader::U8() {
  std::string_view taken;
  if (!Take(1, taken)) return std::nullopt;
  return static_cast<std::uint8_t>(taken[0]);
}

std::optional<std::uint16_t> FrameReader::U16() {
  std::string_view taken;
  if (!Take(2, taken)) return std::nullopt;
  return static_cast<std::uint16_t>((static_cast<unsigned char>(taken[0]) << 8) |
                                    static_cast<unsigned char>(taken[1]));
}

std::optional<std::int32_t> FrameReader::I32() {
  const auto high = U16();
  const auto low = U16();
  if (!high || !low) return std::nullopt;
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(*high) << 16) | *low);
}

std::optional<std::string> FrameReader::Text() {
  const auto size = U16();
  std::string_view taken;
  if (!size || !Take(*size, taken)) return std::nullopt;
  return std::string(taken);
}

std::uint32_t ReadLength(const unsigned char* header) {
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < kHeaderBytes; ++i) length = (length << 8) | header[i];
  return length;
}

}  // namespace tabuleiro::multiplayer::relay
