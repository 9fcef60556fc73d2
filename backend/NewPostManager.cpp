/*
 * Shows a news picture once per post version. CheckNewPost starts a routine that compares the
 * stored version with versaoDb, fetches the picture through the QueryManager, reads its size from
 * the raw bytes and then opens the panel. The version is stored only after the picture proved
 * readable, so a failed fetch is tried again at the next check.
 */
#include "backend/NewPostManager.h"

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// The caller must make sure that `length` bytes exist from `at`. The cast keeps bytes above 127
// from counting as negative where char is signed; 00 00 02 80 gives 640.
int BigEndian(const std::string& bytes, std::size_t at, int length) {
  int value = 0;
  for (int i = 0; i < length; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void SetShown(engine::SceneObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

}  // namespace

PictureSize PictureSize::Of(const std::string& bytes) {
  // A PNG's width sits at byte 16 and its height at byte 20, four bytes each, hence the minimum of
  // 24.
  if (bytes.starts_with("\x89PNG\r\n\x1a\n") && bytes.size() >= 24) {
    return {BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4)};
  }
  // JPEG: walk the segments to the first start of frame.
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xff ||
      static_cast<unsigned char>(bytes[1]) != 0xd8)
    return {};
  // The bound keeps the size fields, which end at at + 8, inside the data.
  for (std::size_t at = 2; at + 9 < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) != 0xff) return {};
    const int marker = static_cast<unsigned char>(bytes[at + 1]);
    // C4, C8 and CC lie in the range of frame markers but do not start a frame, so they are
    // skipped like other segments.
    if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
      return {BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2)};
    }
    // The segment length counts its own two bytes but not the two of the marker: at 2 with length
    // 16, the next marker is at 20.
    at += 2 + static_cast<std::size_t>(BigEndian(bytes, at + 2, 2));
  }
  return {};
}

void NewPostManager::Awake() {
  if (instance == nullptr) instance = this;
}

NewPostManager::~NewPostManager() {
  // Only the registered component clears the pointer, so destroying a later one leaves the first
  // in place.
  if (instance == this) instance = nullptr;
}

engine::Routine NewPostManager::UpdateAvailablePelto() {
  QueryManager* query = QueryManager::Of(engine());
  if (query == nullptr) co_return;
  http::FormFields fields = {{"versao", std::to_string(engine().preferences().GetInt(keys::kPostPelto))}};
  std::string base = url.empty() ? query->Playerurl : url;
  co_await query->PostRequest(std::move(base), "UpdateAvailablePelto", std::move(fields));
}

void NewPostManager::OpenLink() {
  if (QueryManager* query = QueryManager::Of(engine())) query->OpenLink(linkPelto);
  SetShown(objPanelNewPost, false);
}

void NewPostManager::CheckNewPost() {
  engine().log().Write("Checking new post");
  // The work runs as a routine over later frames, so this returns before anything is decided.
  StartRoutine(NewPostAvailable(), "NewPostAvailable");
}

engine::Routine NewPostManager::NewPostAvailable() {
  co_await engine::WaitForSeconds{kFirstWait};
  preferences::Preferences& stored = engine().preferences();
  // An equal or newer stored version counts as seen, and the panel is hidden without a request.
  if (stored.GetInt(keys::kPostPelto) >= versaoDb) {
    engine().log().Write("Mesma versao");
    SetShown(objPanelNewPost, false);
    co_return;
  }
  engine().log().Write("Nova versao");
  co_await engine::WaitForSeconds{kFetchWait};
  QueryManager* query = QueryManager::Of(engine());
  if (query == nullptr) {
    engine().log().Write("Error");
    showPost = false;
    co_return;
  }
  const std::string address = QueryManager::Address(url.empty() ? query->Playerurl : url, "GetImage");
  std::string picture;
  bool fetched = false;
  // The handler writes to locals of this routine, which stay alive while it is suspended here. On
  // failure it is not called, and `fetched` stays false.
  co_await query->GetRequest(
      address, "GetImage",
      [&](const std::string& bytes) {
        picture = bytes;
        fetched = true;
      },
      QueryManager::OnFailure::Ignore);
  const PictureSize size = PictureSize::Of(picture);
  if (!fetched || size.width == 0) {
    engine().log().Write("Error");
    showPost = false;
    co_return;
  }
  const engine::Screen& screen = engine().screen();
  engine().log().Write("Screen " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                       ", picture " + std::to_string(size.width) + "x" + std::to_string(size.height));
  // The comparison with the screen affects only the log; a larger picture is shown too.
  engine().log().Write(size.width > screen.width || size.height > screen.height ? "Img fora do limite"
                                                                                : "Img dentro limite");
  // `picture` is not to be read after this move; the view gets its own copy of the bytes.
  img = std::move(picture);
  if (imgView != nullptr) imgView->picture = std::make_shared<const std::string>(img);
  stored.SetInt(keys::kPostPelto, versaoDb);
  SetShown(objPanelNewPost, true);
  showPost = true;
}

}  // namespace tabuleiro
