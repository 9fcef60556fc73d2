// Uploaded pictures and the news post's picture.

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "server/service/DeviceSecret.h"
#include "server/service/PictureFiles.h"
#include "server/service/Refusal.h"
#include "server/service/RequestTable.h"

namespace tabuleiro::server {

namespace {

// Shared by Upload, which draws half as many random bytes, and by IsPictureName, so new names and
// the check on them stay in step.
constexpr std::size_t kPictureNameDigits = 32;

std::filesystem::path PictureFolder(const ServiceSettings& settings) {
  return settings.dataDir / "images";
}

std::string ContentTypeOf(std::string_view type) {
  return type == "png" ? "image/png" : "image/jpeg";
}

// Reads the whole file into memory; one that cannot be opened becomes a 404 answer.
WebAnswer FileAnswer(const std::filesystem::path& file, std::string_view type) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return WebAnswer::Error(404, "no such picture");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {200, ContentTypeOf(type), std::move(bytes), {}};
}

// Writes the bytes to a new file beside `target` and renames it into place, so that a picture is
// either whole or absent.
void WriteWhole(const std::filesystem::path& target, const std::string& bytes) {
  // The added ".part" makes the name fail IsPictureName, so ServePicture does not hand out a
  // half-written file.
  const std::filesystem::path temporary = target.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the stream's state below; the
    // destructor would swallow that error.
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw StorageError("cannot write " + temporary.string());
    }
  }
  // The block above has closed the stream by now. Both names lie in the same folder, so the rename
  // need not copy between file systems.
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw StorageError("cannot store " + target.string());
  }
}

// The game's upload: "frameCount" and the picture in "theFile". The picture is stored under a
// fresh random name whose extension follows what the bytes are, whatever name and type were sent.
WebAnswer Upload(RequestContext& c) {
  const std::int64_t device = c.RequireDevice();
  // The value is read and not used further.
  c.Int("frameCount", 0, INT64_MAX);
  const FormFile* file = nullptr;
  // If several parts are named theFile, the last one is taken.
  for (const FormFile& part : c.form.Files()) {
    if (part.field == "theFile") file = &part;
  }
  if (file == nullptr) throw Refusal::BadField("missing file theFile");
  if (file->bytes.size() > c.settings.uploadBytes) throw Refusal(413, "the picture is too large");
  auto type = PictureType(file->bytes);
  if (!type) throw Refusal(415, "only PNG and JPEG pictures are taken");
  // A device may hold several players; the picture is booked to the one with the highest id.
  SqlRows owner = c.db.Query(
      "SELECT player_id FROM device_players WHERE device_id = ? ORDER BY player_id DESC LIMIT 1", {device});
  if (owner.empty()) throw Refusal::NotYours("this device has no player");
  const std::string name = RandomHex(kPictureNameDigits / 2) + "." + *type;
  c.db.Query("INSERT INTO pictures(name, player_id, bytes, at) VALUES(?, ?, ?, ?)",
             {name, owner[0].Int(0), static_cast<std::int64_t>(file->bytes.size()), c.now});
  std::error_code error;
  // The error is not looked at here: without the folder, WriteWhole cannot open its file and
  // throws StorageError.
  std::filesystem::create_directories(PictureFolder(c.settings), error);
  const std::filesystem::path target = PictureFolder(c.settings) / name;
  WriteWhole(target, file->bytes);
  // A database rollback does not undo a file, so this removes it if the request fails later. It is
  // registered once the file exists, since WriteWhole cleans up after its own failures.
  c.onRollback.push_back([target] {
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
  });
  return WebAnswer::Text(name);
}

}  // namespace

// The fixed length and alphabet leave no room for a slash or "..", so a name that passes stays
// inside the images folder when joined to it.
bool IsPictureName(std::string_view name) {
  if (name.size() != kPictureNameDigits + 4) return false;
  for (std::size_t i = 0; i < kPictureNameDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  const std::string_view extension = name.substr(kPictureNameDigits);
  return extension == ".png" || extension == ".jpg";
}

// The name is checked before the disk is touched, and a file system error counts as not stored.
bool PictureStored(const ServiceSettings& settings, std::string_view name) {
  std::error_code error;
  return IsPictureName(name) &&
         std::filesystem::is_regular_file(PictureFolder(settings) / std::string(name), error);
}

std::optional<std::string> PictureType(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
  // The length is tested before the bytes are read. The casts matter where char is signed: 0xff
  // would otherwise compare as -1.
  if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
      static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff) {
    return "jpg";
  }
  return std::nullopt;
}

WebAnswer ServePicture(const ServiceSettings& settings, std::string_view name) {
  if (!IsPictureName(name)) return WebAnswer::Error(404, "no such picture");
  // Skips the 32 digits and the dot, leaving "png" or "jpg" for the content type.
  return FileAnswer(PictureFolder(settings) / std::string(name), name.substr(kPictureNameDigits + 1));
}

WebAnswer ServeNewsPicture(const ServiceSettings& settings) {
  // The PNG wins when both files exist.
  for (std::string_view type : {"png", "jpg"}) {
    const std::filesystem::path file = settings.dataDir / "news" / ("post." + std::string(type));
    if (std::filesystem::is_regular_file(file)) return FileAnswer(file, type);
  }
  return WebAnswer::Error(404, "no news post");
}

void AddPictureRequests(RequestTable& table) {
  table.Add(Script::kUpload, "upload", Upload);
}

}  // namespace tabuleiro::server
