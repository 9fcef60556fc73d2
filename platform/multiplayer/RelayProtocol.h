#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The relay's wire format, spoken by tabuleiro-server's relay and the game's client.
//
// A frame is a 4-byte big-endian length, then that many bytes: the protocol version (1 byte), the
// message type (1 byte) and the message's fields. Fields are big-endian integers (u8, u16, i32)
// and texts (a u16 length, then the bytes). A frame whose version, type or fields do not read
// exactly is a protocol error, and the reader drops the connection.
namespace tabuleiro::multiplayer::relay {

inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kHeaderBytes = 4;
// The body of a frame (version, type, fields) is at least this long.
inline constexpr std::size_t kMinimumBodyBytes = 2;
inline constexpr std::size_t kDefaultFrameLimit = 16 * 1024;

enum class MessageType : std::uint8_t {
  // Server to client.
  kWelcome = 1,          // i32 idle timeout in milliseconds (the client pings well within it)
  kLoginDone = 2,        // i32 user id, text user name, u16 n, n x room summary
  kLoginError = 3,       // text message
  kRoomJoin = 4,         // text room, i32 max users, u16 n, n x user
  kRoomJoinError = 5,    // text message
  kUserCountChange = 6,  // text room, i32 count
  kUserExitRoom = 7,     // text room, i32 user id, text user name
  kUserVariables = 8,    // text room, user (the sender; only the variables it set)
  kRoomListChange = 9,   // room summary (count 0: the room is gone)
  kUserEnterRoom = 10,   // text room, user
  kRoomList = 11,        // u16 n, n x room summary: the whole list, again
  // Client to server.
  kLogin = 64,             // text zone, text user name, text device secret (the proof of the user)
  kJoinRoom = 65,          // text room
  kCreateRoom = 66,        // text room, i32 max users, u8 game room, i32 max spectators
  kSetUserVariables = 67,  // u16 n, n x variable
  kPing = 68,              // nothing
};
// room summary: text name, i32 user count, i32 max users
// user: i32 id, text name, u16 n, n x variable
// variable: text name, u8 type (0 int: i32; 1 string: text)

inline constexpr std::uint8_t kIntVariable = 0;
inline constexpr std::uint8_t kStringVariable = 1;

// Builds one frame.
class FrameWriter {
 public:
  explicit FrameWriter(MessageType type);
  FrameWriter& U8(std::uint8_t value);
  FrameWriter& U16(std::uint16_t value);
  FrameWriter& I32(std::int32_t value);
  // Texts longer than 65535 bytes are cut; callers keep theirs within the frame limit.
  FrameWriter& Text(std::string_view text);
  // The frame with its length written in.
  std::string Finish();

 private:
  std::string bytes_;
};

// Reads the fields of one frame's body (after the length). Every read fails once one has failed.
class FrameReader {
 public:
  explicit FrameReader(std::string_view body);
  // False for a body too short or of another version.
  bool Valid() const { return ok_; }
  MessageType type() const { return type_; }
  std::optional<std::uint8_t> U8();
  std::optional<std::uint16_t> U16();
  std::optional<std::int32_t> I32();
  std::optional<std::string> Text();
  // True when every byte was read and no read failed.
  bool AtEnd() const { return ok_ && rest_.empty(); }

 private:
  bool Take(std::size_t count, std::string_view& taken);

  std::string_view rest_;
  MessageType type_ = MessageType::kPing;
  bool ok_ = true;
};

// The body length in a frame's header.
std::uint32_t ReadLength(const unsigned char* header);

}  // namespace tabuleiro::multiplayer::relay
