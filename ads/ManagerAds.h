#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {

class ManagerMenu;

// Wraps the ads service: tells the menus whether a rewarded video is ready, shows one on the
// player's request as a timed panel the player may skip, and pays 100 "Moeda" on the device and
// on the back end when the service reports it watched to the end.
class ManagerAds : public engine::Component {
 public:
  static constexpr int kReward = 100;
  static constexpr double kOfferPeriod = 2;  // seconds of real time between two readiness checks

  std::string gameId = "tabuleiro";
  bool mainMenu = false;
  ManagerMenu* managerMenu = nullptr;
  engine::SceneObject* offerButton = nullptr;  // the main panel's video offer
  // The video panel: children "Advertiser", "Title", "Progress" (a filled image), "Seconds", and
  // the skip button.
  engine::SceneObject* videoPanel = nullptr;
  bool skipRequested = false;
  // The last video's end, for the log and scripted runs: "finished", "skipped" or "failed".
  std::string lastResult;

  void Start() override;
  bool VerifyGanhar100Moedas();
  bool Verify100MoedasMenu();
  bool VerifyVideoMultiplayer();
  bool MultiplayerAdsAvailable() { return VerifyVideoMultiplayer(); }
  void PlayAdsMenu();
  void PlayVideoContinue();
  void PlayMultiplayerAds();
  void MultiplayerAdsAfterGame();
  void SkipVideo() { skipRequested = true; }

 private:
  bool Ready(const std::string& placement);
  void Play(const std::string& placement);
  engine::Routine OfferLoop();
  engine::Routine ShowVideo(std::string placement);
  void Reward(const std::string& placement);
};

}  // namespace tabuleiro
