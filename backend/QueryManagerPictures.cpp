// The update check and its store links, and the picture upload with its level-up share.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

constexpr const char* kUploadName = "ganhaponto.jpg";

// The screen as picture bytes, through a file of its own that is removed at once; empty when the
// front end captures nothing (a headless run).
std::string CaptureScreen(const engine::Screen& screen) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::temp_directory_path(error) /
                                     ("tabuleiro-shot-" + std::to_string(std::random_device{}()) + ".png");
  if (error || !screen.Capture(file.string())) return {};
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(file, error);
  return bytes;
}

}  // namespace

engine::Routine QueryManager::UpdateAvailable() {
  const int versao = Stored(keys::kVersaoJogo);
  http::FormFields fields = {{"versao", std::to_string(versao)}};
  co_await PostRequest(Playerurl, "UpdateAvailable", std::move(fields),
                       [this, versao](const std::string& answer) {
                         const std::optional<int> newest = answer::ToInt(answer);
                         if (!newest || PanelUpdate == nullptr) return;  // an empty answer included
                         PanelUpdate->SetActive(versao < *newest);
                       });
}

void QueryManager::GoToStore() {
  OpenLink(link);
}

void QueryManager::ButtonUpdate() {
  OpenLink(shortLink);
}

void QueryManager::OpenLink(const std::string& url) {
  if (url.empty()) {
    engine().log().Write("Open link: no link is set");
  } else if (hooks.openLink) {
    hooks.openLink(url);
  } else {
    engine().log().Write("Open link: " + url);
  }
}

void QueryManager::ScreenShot() {
  StartRoutine(Shot(), "Shot");
}

engine::Routine QueryManager::Shot() {
  // The control is kept out of the picture and comes back once the capture is over.
  const bool buttonShown = buttonShareLevelUp != nullptr && buttonShareLevelUp->activeSelf();
  auto showButton = [this, buttonShown] {
    if (buttonShown) buttonShareLevelUp->SetActive(true);
  };
  if (buttonShareLevelUp != nullptr) buttonShareLevelUp->SetActive(false);
  co_await engine::EndOfFrame{};
  std::string bytes = CaptureScreen(engine().screen());
  if (bytes.empty()) {
    image = "nothing captured";
    engine().log().Write("ScreenShot: nothing captured");
    showButton();
    co_return;
  }
  image = kUploadName;
  http::FormFields fields = {{"frameCount", std::to_string(engine().time().frameCount)}};
  co_await engine::NextFrame{};
  co_await engine::EndOfFrame{};
  AnswerHandler onAnswer = [this](const std::string& answer) {
    image = answer::Trim(answer);
    if (hooks.shareLevelUp) hooks.shareLevelUp(image);
  };
  AnswerHandler onError = [this](const std::string& error) { image = answer::ErrorTail(error); };
  co_await UploadRequest(screenShotURL, "upload", std::move(fields), "theFile", kUploadName, std::move(bytes),
                         std::move(onAnswer), std::move(onError));
  showButton();
}

std::string QueryManager::PictureUrl(const std::string& name) const {
  return host_ + "Zuvani/nuvi/images/" + name;
}

}  // namespace tabuleiro
