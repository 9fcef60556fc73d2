/*
 * Drives the menu scene as a player would and reports each outcome as a line of JSON. The steps
 * find scene objects by name, queue clicks on their buttons and step the engine until the expected
 * state shows or a patience runs out. SignIn comes first for the steps that need an account, since
 * it waits for the player id and the friends list that they read. Challenge and AnswerChallenge
 * are the two sides of one invitation, and both end in EnterMatch. The paced_ flag, once set,
 * stays set and slows later frames to real time.
 */
#include "app/AccountScript.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "ads/ManagerAds.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/scene/MenuOnline.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "social/CanvasManager.h"
#include "social/FBManager.h"
#include "social/FirebaseManager.h"

namespace tabuleiro::app {

namespace {

using Json = nlohmann::json;
constexpr double kFrame = 1.0 / 60;
constexpr double kAnswerPatience = 120;     // seconds a challenge may wait for its answer
constexpr double kChallengePatience = 120;  // seconds a friend may take to challenge
constexpr double kRoomPatience = 60;        // from an acceptance to the match
constexpr int kInstantAnimations = 2;

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // plain char can give for bytes of accented names.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A missing object and an object without a Text both give an empty string, so the reports can be
// built without checks.
std::string TextOf(engine::SceneObject* object) {
  auto* text = object == nullptr ? nullptr : object->GetComponentInChildren<engine::Text>();
  return text == nullptr ? std::string() : text->text;
}

}  // namespace

AccountScript::Video AccountScript::ParseVideo(const std::string& text) {
  if (text == "finished") return Video::kFinished;
  if (text == "skipped") return Video::kSkipped;
  if (text == "failed") return Video::kFailed;
  throw UsageError("--watch-video must be finished, skipped or failed, not '" + text + "'");
}

// The patience is wall-clock time, while each frame advances the engine by a fixed 1/60 second.
// Unpaced frames sleep just 1 ms, so game time can run well ahead of the clock. The condition is
// tested before the deadline, so a state already reached succeeds even with 0 seconds. A condition
// that is never true turns the call into a plain wait that keeps the game running.
bool AccountScript::StepUntil(const std::function<bool()>& done, double seconds) {
  engine::Engine& engine = session_.engine();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.Step(kFrame);
    if (paced_)
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Returns false when the sign-in itself does not succeed. The later waits are not checked: if one
// runs out, the report is printed with whatever has arrived by then.
bool AccountScript::SignIn(const std::string& account) {
  engine::Engine& engine = session_.engine();
  auto result = session_.social().LogInAsTestAccount(account);
  StepUntil([&result] { return result->done; }, 10);
  if (!result->Ok()) {
    out_ << Json{{"error", "sign-in as " + account + " refused: " + result->error}}.dump() << '\n';
    return false;
  }
  FBManager* fb = engine.Find("FBManager")->GetComponent<FBManager>();
  CanvasManager* screens = engine.Find("FBManager")->GetComponent<CanvasManager>();
  // The menu's own check finds the account logged in and runs the login completion.
  StepUntil([fb] { return fb->LoggedBefore; }, 5);
  // If the menu's check has not run within its 5 seconds, the completion is called directly, so
  // that the back-end login below still starts.
  if (!fb->LoggedBefore) fb->LoginCompletion();
  preferences::Preferences& stored = engine.preferences();
  // The back-end login, the friends list, their levels and their online dots.
  StepUntil([&] { return stored.GetInt(keys::kIdPlayer) != 0 && fb->friendsLoaded; }, 10);
  // A signed-in game asks the back end on its own clock (its presence, another login of the
  // account): frames in real time keep those requests at a real device's rate, within the back
  // end's limit for one device.
  paced_ = true;
  // The cloud record the login writes, and the friends' levels and online dots.
  if (FirebaseManager* cloud = FirebaseManager::instance) StepUntil([cloud] { return cloud->recordSent; }, 5);
  // A plain wait, longer when there are rows whose levels and dots are still to be filled in.
  StepUntil([] { return false; }, screens->FriendRows().empty() ? 0.2 : 0.5);
  Json friends = Json::array();
  for (engine::SceneObject* row : screens->FriendRows()) {
    // The row's children are read by position: 1 is the online dot, 3 the name, 4 the level. A
    // change in the row's layout must be followed here and in Challenge. The dot counts as online
    // when its green exceeds its red.
    auto* dot = row->Child(1)->GetComponent<engine::Image>();
    friends.push_back({{"id", row->name()},
                       {"name", TextOf(row->Child(3))},
                       {"level", TextOf(row->Child(4))},
                       {"online", dot != nullptr && dot->color.g > dot->color.r}});
  }
  out_ << Json{{"account", account},
               {"id", FBManager::GetFBId(engine)},
               {"name", stored.GetString(keys::kCompleteName)},
               {"IdPlayer", stored.GetInt(keys::kIdPlayer)},
               {"Moeda", stored.GetInt(keys::kMoeda)},
               {"friends", friends}}
              .dump()
       << '\n';
  return true;
}

void AccountScript::Stay(double seconds) {
  engine::SceneObject* notice = session_.engine().Find("PanelLoggedOff");
  // Running out of time is the normal end of a stay and prints nothing.
  if (StepUntil([notice] { return notice->activeInHierarchy(); }, seconds))
    out_ << Json{{"loggedOff", TextOf(notice->FindDescendant("Title"))}}.dump() << '\n';
}

// Returns true once the video has ended in any way, even another way than asked; the caller learns
// which from the printed "video" value. False means that no video was offered or that none ended
// in time.
bool AccountScript::WatchVideo(Video video) {
  engine::Engine& engine = session_.engine();
  preferences::Preferences& stored = engine.preferences();
  ManagerAds* ads = engine.Find("ManagerAds")->GetComponent<ManagerAds>();
  // The player id comes with the back-end login, and the request for a failing video below is made
  // for that id.
  StepUntil([&stored] { return stored.GetInt(keys::kIdPlayer) != 0; }, 10);
  if (video == Video::kFailed) {
    // Arranged before the offer is clicked, because it applies to the next video shown.
    auto failing = session_.ads().FailNextVideo(stored.GetInt(keys::kIdPlayer));
    StepUntil([&failing] { return failing->done; }, 5);
  }
  engine::SceneObject* offer = engine.Find("ButtonVideo");
  if (!StepUntil([offer] { return offer->activeInHierarchy(); }, 5)) {
    out_ << Json{{"error", "the menu offered no video"}}.dump() << '\n';
    return false;
  }
  engine.QueueClick(*offer->GetComponent<engine::Button>());
  out_ << Json{{"menu", "ButtonVideo"}}.dump() << '\n';
  engine::SceneObject* panel = engine.Find("PanelVideo");
  if (video == Video::kSkipped) {
    // ManagerAds clears its skip flag right before it shows the panel, so a skip pressed sooner
    // would be lost.
    StepUntil([panel] { return panel->activeInHierarchy(); }, 10);
    StepUntil([] { return false; }, 0.2);
    engine.QueueClick(*engine.Find("ButtonSkipVideo")->GetComponent<engine::Button>());
    out_ << Json{{"menu", "ButtonSkipVideo"}}.dump() << '\n';
  }
  // Empties what an earlier video left, or the wait below would end at once with the old result.
  ads->lastResult.clear();
  if (!StepUntil([ads] { return !ads->lastResult.empty(); }, 30)) {
    out_ << Json{{"error", "the video never ended"}}.dump() << '\n';
    return false;
  }
  // The back end's answer to the reward, when there is one: the forged report a test may send
  // next must find the video's record paid already.
  if (const QueryManager* query = QueryManager::Of(engine))
    StepUntil([query] { return !query->IsRunning("UpdateMoeda"); }, 10);
  out_ << Json{{"video", ads->lastResult}, {"Moeda", stored.GetInt(keys::kMoeda)}}.dump() << '\n';
  return true;
}

}  // namespace tabuleiro::app

namespace tabuleiro::app {

// A null button fails at once, without the 10-second wait for it to show.
bool AccountScript::Press(engine::SceneObject* button, const std::string& name) {
  if (button == nullptr || !StepUntil([button] { return button->activeInHierarchy(); }, 10)) {
    out_ << Json{{"error", "the menu did not show " + name}}.dump() << '\n';
    return false;
  }
  session_.engine().QueueClick(*button->GetComponent<engine::Button>());
  out_ << Json{{"menu", name}}.dump() << '\n';
  // One frame lets the click take effect before the caller looks for the next button.
  session_.engine().Step(kFrame);
  return true;
}

bool AccountScript::EnterMatch(double seconds) {
  engine::Engine& engine = session_.engine();
  if (!StepUntil([&engine] { return engine.sceneName() == "Multiplayer"; }, seconds)) {
    out_ << Json{{"error", "the scene Multiplayer did not load"}}.dump() << '\n';
    return false;
  }
  engine.Step(kFrame);  // the scene's components start
  out_ << Json{{"scene", "Multiplayer"}}.dump() << '\n';
  return true;
}

// On a refusal it returns false and sets `refused`; on other failures it leaves `refused`
// untouched, so the caller must start it as false to tell the two apart.
bool AccountScript::Challenge(const std::string& friendName, int variant, bool& refused) {
  engine::Engine& engine = session_.engine();
  paced_ = true;
  preferences::Preferences& stored = engine.preferences();
  // A scripted match is watched by no one: its animations take no time.
  stored.SetInt(keys::kAnimationSpeed, kInstantAnimations);
  // The menu's online play: the variant, the lowest stake, a friend.
  const char* variants[] = {"ButtonOnlinePia", "ButtonOnlineSeca", "ButtonOnlineNuvi"};
  const std::string stake = "ButtonBet" + std::to_string(scene::kStakes.front());
  // The order is the menu's own path: Press waits for each button to be active in the scene before
  // it clicks, so a later button cannot be taken first.
  for (const std::string& name : {std::string("ButtonPlayOnline"), std::string(variants[variant]), stake,
                                  std::string("ButtonVsFriend")}) {
    if (!Press(engine.Find(name), name)) return false;
  }
  CanvasManager* screens = engine.Find("FBManager")->GetComponent<CanvasManager>();
  engine::SceneObject* row = nullptr;
  for (engine::SceneObject* candidate : screens->FriendRows()) {
    const std::string name = Lower(TextOf(candidate->Child(3)));
    // "Ana Silva" is lowered and cut at the first space to "ana", so "ANA" matches; a name without
    // a space is compared whole. The id must match exactly. The loop does not stop at a match, so
    // with two friends of the same first name the last row wins; the id avoids that.
    if (candidate->name() == friendName || name.substr(0, name.find(' ')) == Lower(friendName))
      row = candidate;
  }
  if (row == nullptr) {
    out_ << Json{{"error", friendName + " is not among the friends who play"}}.dump() << '\n';
    return false;
  }
  out_ << Json{{"challenge", friendName}, {"id", row->name()}}.dump() << '\n';
  if (!Press(row->FindDescendant("ButtonChallenge"), "ButtonChallenge")) return false;
  FBManager* fb = engine.Find("FBManager")->GetComponent<FBManager>();
  engine::SceneObject* notice = fb->GmObjChallengeVisto;
  const bool answered = StepUntil(
      [&] {
        // Either sign ends the wait: the match scene for an acceptance, the notice for a refusal.
        return engine.sceneName() == "Multiplayer" || (notice != nullptr && notice->activeInHierarchy());
      },
      kAnswerPatience);
  if (!answered) {
    out_ << Json{{"error", "the challenge had no answer"}}.dump() << '\n';
    return false;
  }
  if (engine.sceneName() != "Multiplayer") {
    refused = true;
    out_ << Json{{"refused", TextOf(notice->FindDescendant("Notice"))}}.dump() << '\n';
    return false;
  }
  // The scene is already loaded here, so no patience is needed; the call steps the frame that
  // starts its components and prints the scene line.
  return EnterMatch(0);
}

bool AccountScript::AnswerChallenge(bool accept) {
  engine::Engine& engine = session_.engine();
  paced_ = true;
  engine.preferences().SetInt(keys::kAnimationSpeed, kInstantAnimations);
  FBManager* fb = engine.Find("FBManager")->GetComponent<FBManager>();
  engine::SceneObject* card = fb->GmObjChallenge;
  if (!StepUntil([card] { return card->activeInHierarchy(); }, kChallengePatience)) {
    out_ << Json{{"error", "no challenge came"}}.dump() << '\n';
    return false;
  }
  const int variant = engine.preferences().GetInt(keys::kModalprovisor);
  // The push notice of the challenge, which the running game takes within a few seconds.
  FirebaseManager* cloud = FirebaseManager::instance;
  // Without a cloud manager this ends at once, and a notice that does not come within 5 seconds is
  // no failure: the report then carries an empty one.
  StepUntil([cloud] { return cloud == nullptr || !cloud->lastNotice.empty(); }, 5);
  out_ << Json{{"challenged",
                {{"by", TextOf(card->FindDescendant("Nome"))},
                 {"id", fb->idfc},
                 {"variant", variant == 0   ? "pia"
                             : variant == 1 ? "seca"
                                            : "nuvi"},
                 {"notice", cloud ? cloud->lastNotice : ""}}}}
              .dump()
       << '\n';
  if (!accept) {
    if (!Press(card->FindDescendant("ButtonRefuseChallenge"), "ButtonRefuseChallenge")) return false;
    // The refusal reaches the back end.
    StepUntil([] { return false; }, 2);
    // A refusal counts as success here, since it is what the caller asked for.
    return true;
  }
  if (!Press(card->FindDescendant("ButtonAcceptChallenge"), "ButtonAcceptChallenge")) return false;
  return EnterMatch(kRoomPatience);
}

}  // namespace tabuleiro::app
