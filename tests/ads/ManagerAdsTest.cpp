// The menu's rewarded video: the offer follows the service's readiness, and only a video watched to
// its end pays, once, on the device and to the back end.
#include <gtest/gtest.h>

#include "ads/ManagerAds.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScriptedHttp.h"

namespace tabuleiro::tests {
namespace {

// An ads service whose videos end as the test says.
class ScriptedAds : public ads::Ads {
 public:
  bool ready = true;
  bool failToShow = false;
  ads::AdResult end = ads::AdResult::kFinished;
  int shown = 0;

  void Initialize(const std::string&) override { initialized = true; }
  bool IsInitialized() const override { return initialized; }
  bool IsReady(const std::string&) override { return ready; }
  // The show is done as soon as it is returned, so the test needs no polling; a failure is told by
  // a non-empty error. The view lasts 5 seconds, which the 6 seconds the tests run outlast.
  std::shared_ptr<ads::AdShow> Show(const std::string&, int) override {
    ++shown;
    auto show = std::make_shared<ads::AdShow>();
    show->done = true;
    if (failToShow) show->error = "the video failed to load";
    show->view = "v1";
    show->seconds = 5;
    return show;
  }
  std::shared_ptr<ads::AdEnd> End(const std::string&, bool watched) override {
    auto result = std::make_shared<ads::AdEnd>();
    result->done = true;
    // The scripted end counts only for a video watched through; a skip gives kSkipped even while
    // end is kFinished, as in the "skipped" case.
    result->result = watched ? end : ads::AdResult::kSkipped;
    return result;
  }
  void Poll() override {}

 private:
  bool initialized = false;
};

class ManagerAdsTest : public ::testing::Test {
 protected:
  // The balance, the player id and the scripted answer are in place before the scene loads, so its
  // components find them when they start. The builder sets manager and offer, which are null until
  // the scene is loaded.
  void SetUp() override {
    preferences.SetInt(keys::kMoeda, 500);
    preferences.SetInt(keys::kIdPlayer, 11);
    http.Answer("UpdateMoeda", "600");
    engine.scenes().Register("Menu", [this](engine::Engine&, engine::SceneObject& root) {
      root.AddChild("QueryObject").AddComponent<QueryManager>();
      manager = &root.AddChild("ManagerAds").AddComponent<ManagerAds>();
      manager->mainMenu = true;
      offer = &root.AddChild("ButtonVideo");
      manager->offerButton = offer;
      manager->videoPanel = &root.AddChild("PanelVideo");
      manager->videoPanel->SetActive(false);
    });
    engine.LoadScene("Menu");
    engine.Step(0);
  }

  preferences::MemoryPreferences preferences;
  ScriptedHttp http;
  ScriptedAds ads;
  // Declared after the preferences, http and ads it points to, so it is destroyed before them.
  engine::Engine engine{{.preferences = &preferences, .http = &http, .ads = &ads}};
  ManagerAds* manager = nullptr;
  engine::SceneObject* offer = nullptr;
};

TEST_F(ManagerAdsTest, TheOfferIsHiddenWithinTwoSecondsOnceNoVideoIsReady) {
  engine.RunFor(0.1);
  EXPECT_TRUE(offer->activeSelf());
  ads.ready = false;
  // Just over the two seconds within which the offer has to follow the service.
  engine.RunFor(2.1);
  EXPECT_FALSE(offer->activeSelf());
  manager->PlayAdsMenu();
  engine.RunFor(6);
  EXPECT_EQ(ads.shown, 0);
}

TEST_F(ManagerAdsTest, OnlyAVideoWatchedToItsEndPaysAHundredOnce) {
  struct Case {
    const char* what;
    bool failToShow;
    bool skip;
    ads::AdResult end;
    int moeda;
    std::size_t reports;
  };
  // The cases share one scene and one balance, so order matters: the three that pay nothing come
  // first and leave 500, and the paying one comes last, 500 + 100 = 600. The report count also
  // runs on from case to case.
  const Case cases[] = {
      {"skipped", false, true, ads::AdResult::kFinished, 500, 0},
      {"failed to show", true, false, ads::AdResult::kFinished, 500, 0},
      {"failed at its end", false, false, ads::AdResult::kFailed, 500, 0},
      {"finished", false, false, ads::AdResult::kFinished, 600, 1},
  };
  for (const Case& c : cases) {
    ads.failToShow = c.failToShow;
    ads.end = c.end;
    manager->PlayAdsMenu();
    engine.RunFor(1);
    // One second in, the 5-second video is still running, so the panel is open unless the show
    // failed.
    EXPECT_EQ(manager->videoPanel->activeSelf(), !c.failToShow) << c.what;
    if (c.skip) manager->SkipVideo();
    engine.RunFor(6);
    EXPECT_FALSE(manager->videoPanel->activeSelf()) << c.what;
    EXPECT_EQ(preferences.GetInt(keys::kMoeda), c.moeda) << c.what;
    EXPECT_EQ(http.Count("UpdateMoeda"), c.reports) << c.what;
  }
  // The report carries the amount gained, 100, not the new balance of 600.
  EXPECT_EQ(http.SentNamed("UpdateMoeda").at(0).Field("valor"), "100");
}

}  // namespace
}  // namespace tabuleiro::tests
