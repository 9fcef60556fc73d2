/*
 * Asks the ads service over HTTP and turns its JSON answers into cached readiness flags and shared
 * result objects. Show, End and FailNextVideo hand back an object that the request's callback
 * fills in, setting `done` whether it succeeded or not. Readiness is kept per placement and
 * renewed whenever somebody asks, so IsReady reports what the latest answer said. No readiness is
 * requested until Initialize has supplied a non-empty game id.
 */
#include "platform/ads/StandInAds.h"

#include <nlohmann/json.hpp>

namespace tabuleiro::ads {

namespace {

using json = nlohmann::json;
constexpr std::size_t kAnswerLimit = 16 * 1024;

// The answer as a JSON object, or a null json for one that is not.
json Parsed(const http::WebRequest& answer) {
  // The size is checked before parsing; a text of exactly 16384 bytes still passes.
  if (answer.tooLarge || answer.text.size() > kAnswerLimit) return json();
  // With exceptions turned off, unreadable text gives a discarded value, which is not an object
  // and so becomes null below.
  json parsed = json::parse(answer.text, nullptr, false);
  return parsed.is_object() ? parsed : json();
}

std::string WhyFailed(const http::WebRequest& answer) {
  const json parsed = Parsed(answer);
  // The service's own reason wins over the transport's. A null json contains nothing, so an
  // unreadable answer falls through to the next line.
  if (parsed.contains("error") && parsed["error"].is_string()) return parsed["error"];
  return answer.error.empty() ? "the ads service's answer cannot be read" : answer.error;
}

}  // namespace

void StandInAds::Initialize(const std::string& gameId) {
  gameId_ = gameId;
  Refresh();
}

void StandInAds::Refresh() {
  // IsReady may be called every frame; calls made while a request is under way add no second one.
  if (refreshing_ || gameId_.empty()) return;
  refreshing_ = true;
  pending_.Add(http_.Get(base_ + "ready?game=" + gameId_), [this](const http::WebRequest& answer) {
    refreshing_ = false;
    // Cleared before the answer is examined, so after a failed or unreadable one no placement
    // counts as ready.
    ready_.clear();
    const json parsed = answer.ok ? Parsed(answer) : json();
    if (!parsed.is_object()) return;
    // Only a JSON true counts: {"a": true, "b": 1} leaves a ready and b not.
    for (const auto& [name, ready] : parsed.items()) ready_[name] = ready.is_boolean() && ready.get<bool>();
  });
}

bool StandInAds::IsReady(const std::string& placement) {
  Refresh();
  auto found = ready_.find(placement);
  return found != ready_.end() && found->second;
}

std::shared_ptr<AdShow> StandInAds::Show(const std::string& placement, int player) {
  auto show = std::make_shared<AdShow>();
  pending_.Add(
      http_.PostForm(base_ + "show",
                     {{"game", gameId_}, {"placement", placement}, {"player", std::to_string(player)}}),
      [show](const http::WebRequest& answer) {
        show->done = true;
        const json parsed = Parsed(answer);
        if (!answer.ok || parsed.is_null()) {
          show->error = WhyFailed(answer);
          return;
        }
        show->banner = parsed.value("banner", "");
        show->view = parsed.value("view", "");
        show->seconds =
            parsed.contains("seconds") && parsed["seconds"].is_number() ? parsed["seconds"].get<double>() : 0;
        show->title = parsed.value("title", "");
        show->advertiser = parsed.value("advertiser", "");
        // A banner needs nothing more. Without one, a view and a length above 0 and up to 120
        // seconds are required: 30 passes, while 121 and 0 (also used for a missing or non-numeric
        // length) do not.
        if (show->banner.empty() && (show->view.empty() || show->seconds <= 0 || show->seconds > 120))
          show->error = "the ads service's video cannot be shown";
      });
  return show;
}

std::shared_ptr<AdEnd> StandInAds::End(const std::string& view, bool watchedToTheEnd) {
  auto end = std::make_shared<AdEnd>();
  pending_.Add(
      http_.PostForm(base_ + (watchedToTheEnd ? "finish" : "skip"), {{"game", gameId_}, {"view", view}}),
      [end](const http::WebRequest& answer) {
        end->done = true;
        const json parsed = Parsed(answer);
        // A failed request leaves this empty, which matches neither name below and ends as kFailed
        // with a reason.
        const std::string result = answer.ok && parsed.is_object() ? parsed.value("result", "") : "";
        if (result == "finished") {
          end->result = AdResult::kFinished;
        } else if (result == "skipped") {
          end->result = AdResult::kSkipped;
        } else {
          end->result = AdResult::kFailed;
          end->error = WhyFailed(answer);
        }
      });
  return end;
}

std::shared_ptr<AdEnd> StandInAds::FailNextVideo(int player) {
  auto end = std::make_shared<AdEnd>();
  pending_.Add(http_.PostForm(base_ + "test/fail-next", {{"player", std::to_string(player)}}),
               [end](const http::WebRequest& answer) {
                 end->done = true;
                 if (!answer.ok) end->error = WhyFailed(answer);
               });
  return end;
}

}  // namespace tabuleiro::ads
