/*
 * Offers rewarded videos and pays for them through the platform's ads service. Start initialises
 * the service and, on the main menu, runs a loop that shows or hides the offer button. The Play
 * methods go through one readiness check into the ShowVideo routine, which asks for the video,
 * runs the timed panel, reports the end to the service and pays according to its answer. SkipVideo
 * reaches that routine through the shared skipRequested flag, and lastResult tells outsiders how
 * the video ended.
 */
#include "ads/ManagerAds.h"

#include <cmath>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenu.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

void SetText(engine::SceneObject* panel, std::string_view child, const std::string& text) {
  engine::SceneObject* object = panel == nullptr ? nullptr : panel->FindDescendant(child);
  if (auto* widget = object == nullptr ? nullptr : object->GetComponent<engine::Text>()) widget->text = text;
}

}  // namespace

void ManagerAds::Start() {
  ads::Ads* service = engine().services().ads;
  if (service == nullptr) return;
  service->Initialize(gameId);
  if (mainMenu) StartRoutine(OfferLoop(), "OfferLoop");
}

// A missing service, one not yet initialised and a placement with no video loaded all read as not
// ready, so callers need no null check of their own.
bool ManagerAds::Ready(const std::string& placement) {
  ads::Ads* service = engine().services().ads;
  return service != nullptr && service->IsInitialized() && service->IsReady(placement);
}

bool ManagerAds::VerifyGanhar100Moedas() {
  return Ready("ganhar100Moedas");
}

bool ManagerAds::Verify100MoedasMenu() {
  return Ready("videoMenu100Moedas");
}

bool ManagerAds::VerifyVideoMultiplayer() {
  return Ready("videoMoedaMultiplayer");
}

engine::Routine ManagerAds::OfferLoop() {
  while (true) {
    // The first check runs at once and the next ones two real seconds apart, so the button can lag
    // behind the service; Play therefore checks again.
    if (offerButton != nullptr) offerButton->SetActive(Verify100MoedasMenu());
    co_await engine::WaitForSecondsRealtime{kOfferPeriod};
  }
}

void ManagerAds::PlayAdsMenu() {
  Play("videoMenu100Moedas");
}

void ManagerAds::PlayVideoContinue() {
  Play("ganhar100Moedas");
}

void ManagerAds::PlayMultiplayerAds() {
  Play("videoMoedaMultiplayer");
}

void ManagerAds::Play(const std::string& placement) {
  if (!Ready(placement)) return;
  StartRoutine(ShowVideo(placement), "ShowVideo");
}

void ManagerAds::MultiplayerAdsAfterGame() {
  if (!Ready("aftermultiplayer")) {
    engine().log().Write("Banner not available");
    return;
  }
  engine().services().ads->Show("aftermultiplayer", engine().preferences().GetInt(keys::kIdPlayer));
  engine().log().Write("After trying to call Banner Ads");
}

// The placement is taken by value because the routine outlives the caller's temporary string.
engine::Routine ManagerAds::ShowVideo(std::string placement) {
  ads::Ads* service = engine().services().ads;
  auto show = service->Show(placement, engine().preferences().GetInt(keys::kIdPlayer));
  co_await engine::WaitUntil{[p = show.get()] { return p->done; }};
  if (!show->error.empty()) {
    lastResult = "failed";
    engine().log().Write("Video " + placement + " failed: " + show->error);
    co_return;
  }
  // Cleared just before the panel shows, so a skip pressed earlier cannot end this video.
  skipRequested = false;
  if (videoPanel != nullptr) {
    SetText(videoPanel, "Advertiser", show->advertiser);
    SetText(videoPanel, "Title", show->title);
    videoPanel->SetActive(true);
  }
  engine::Image* progress = nullptr;
  if (engine::SceneObject* bar = videoPanel == nullptr ? nullptr : videoPanel->FindDescendant("Progress"))
    progress = bar->GetComponent<engine::Image>();
  const double start = engine().time().realtime;
  while (!skipRequested && engine().time().realtime - start < show->seconds) {
    const double elapsed = engine().time().realtime - start;
    if (progress != nullptr) progress->fillAmount = static_cast<float>(elapsed / show->seconds);
    // Rounded up: with 15 seconds and 14.2 elapsed, 0.8 remains and the label shows 1.
    SetText(videoPanel, "Seconds", std::to_string(static_cast<int>(std::ceil(show->seconds - elapsed))));
    co_await engine::NextFrame{};
  }
  if (videoPanel != nullptr) videoPanel->SetActive(false);
  auto end = service->End(show->view, !skipRequested);
  co_await engine::WaitUntil{[p = end.get()] { return p->done; }};
  // The service's answer decides the reward, not the local countdown.
  switch (end->result) {
    case ads::AdResult::kFinished:
      lastResult = "finished";
      Reward(placement);
      break;
    case ads::AdResult::kSkipped:
      lastResult = "skipped";
      break;
    case ads::AdResult::kFailed:
      lastResult = "failed";
      engine().log().Write("Video " + placement + " failed: " + end->error);
      break;
  }
  engine().log().Write("Video " + placement + ": " + lastResult);
}

void ManagerAds::Reward(const std::string& placement) {
  preferences::Preferences& stored = engine().preferences();
  stored.SetInt(keys::kMoeda, stored.GetInt(keys::kMoeda) + kReward);
  // The back end gets the change, not the total: a balance of 250 is stored as 350 while 100 is
  // sent.
  if (QueryManager* query = QueryManager::Of(engine())) query->SetPlayerMoeda(kReward);
  if (placement != "videoMoedaMultiplayer" && managerMenu != nullptr) managerMenu->UpdateInfoMainMenu();
}

}  // namespace tabuleiro
