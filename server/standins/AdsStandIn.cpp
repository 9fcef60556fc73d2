/*
 * Plays the advertising service for the game over HTTP, with its state in memory. Handle sorts the
 * calls: the page, the switches that only this machine may use, and the game's calls, which must
 * carry the game id. A rewarded video starts in Show, which hands out a view id, and closes in
 * End, which removes the view and, when it was finished, has ReportReward send a signed report to
 * the back end. mutex_ guards the ready flags, the failure marks and the views.
 */
#include "server/standins/AdsStandIn.h"

#include <nlohmann/json.hpp>

#include "platform/http/UrlEscape.h"
#include "server/net/Form.h"
#include "server/service/Awards.h"
#include "server/service/DeviceSecret.h"
#include "server/service/RequestTable.h"
#include "server/service/Signature.h"
#include "server/standins/SocialStandIn.h"
#include "server/standins/StandInPages.h"

namespace tabuleiro::server {

namespace {

using json = nlohmann::json;

// A view not ended within this is forgotten.
constexpr std::int64_t kViewSeconds = 60 * 60;

WebAnswer Refused(int status, const std::string& why) {
  return JsonAnswer(json{{"error", why}}.dump(), status);
}

std::optional<std::int64_t> PlayerOf(const Form& form) {
  const std::string text = form.Field("player").value_or("");
  // Digits only, so no sign passes, and at most 18 of them: the largest, 999999999999999999, fits
  // in 64 bits and stoll cannot overflow.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(text);
}

}  // namespace

const std::map<std::string, bool>& AdsStandIn::Placements() {
  static const std::map<std::string, bool> placements = {{"videoMenu100Moedas", true},
                                                         {"ganhar100Moedas", true},
                                                         {"videoMoedaMultiplayer", true},
                                                         {"aftermultiplayer", false}};
  return placements;
}

AdsStandIn::AdsStandIn(AdsSettings settings, BackEndCall backEnd)
    : settings_(std::move(settings)), backEnd_(std::move(backEnd)) {
  // ready_ gets exactly the names of Placements(), and Handle changes only names it already has,
  // so Placements().at() on them cannot throw.
  for (const auto& [name, rewarded] : Placements()) ready_[name] = true;
}

WebAnswer AdsStandIn::Handle(const WebRequest& request) {
  const std::string_view path = request.path;
  if (path == "/ads" || path == "/ads/") return Page();
  const std::optional<Form> form = request.method == "POST"
                                       ? Form::Parse(request.Header("content-type"), request.body)
                                       : std::optional<Form>(Form::FromQuery(request.query));
  if (!form) return Refused(400, "the form cannot be read");
  // These come before the game id check, since the page's own forms send no game id.
  if (path == "/ads/placements" || path == "/ads/test/fail-next") {
    if (request.method != "POST") return Refused(405, "POST only");
    if (!FromLoopback(request)) return Refused(403, "changed from this machine only");
    std::lock_guard lock(mutex_);
    if (path == "/ads/test/fail-next") {
      const auto player = PlayerOf(*form);
      if (!player) return Refused(400, "player must be a number");
      failNext_.insert(*player);
      return JsonAnswer(R"({"ok":true})");
    }
    const std::string placement = form->Field("placement").value_or("");
    if (ready_.count(placement) == 0) return Refused(404, "no such placement");
    // A missing field turns the placement on; any value but "1" turns it off.
    ready_[placement] = form->Field("ready").value_or("1") == "1";
    return SeeOther("/ads/");
  }
  if (form->Field("game").value_or("") != settings_.gameId) return Refused(403, "unknown game");
  if (path == "/ads/ready") {
    std::lock_guard lock(mutex_);
    return JsonAnswer(json(ready_).dump());
  }
  if (request.method != "POST") return Refused(405, "POST only");
  if (path == "/ads/show") {
    const auto player = PlayerOf(*form);
    if (!player) return Refused(400, "player must be a number");
    return Show(form->Field("placement").value_or(""), *player);
  }
  if (path == "/ads/finish" || path == "/ads/skip")
    return End(form->Field("view").value_or(""), path == "/ads/finish");
  return Refused(404, "no such page");
}

WebAnswer AdsStandIn::Show(const std::string& placement, std::int64_t player) {
  std::lock_guard lock(mutex_);
  auto ready = ready_.find(placement);
  if (ready == ready_.end()) return Refused(404, "no such placement");
  if (!ready->second) return Refused(409, "no video is ready for " + placement);
  // erase both tests and clears the mark, so just one show fails. It comes after the ready check,
  // so a placement that is off does not use the mark up.
  if (failNext_.erase(player) != 0) return Refused(503, "the video failed to load");
  // A banner has no end to report, so no view is kept for it.
  if (!Placements().at(placement))
    return JsonAnswer(json{{"banner", "Tabuleiro: play a friend tonight"}}.dump());
  const std::int64_t now = settings_.clock();
  // Old views are swept here, when a new one starts: one started at 1000 goes once the clock
  // reaches 4600.
  std::erase_if(views_, [now](const auto& entry) { return entry.second.started + kViewSeconds <= now; });
  const std::string view = RandomHex(16);
  views_[view] = {player, placement, now};
  return JsonAnswer(json{{"view", view},
                         {"seconds", settings_.videoSeconds},
                         {"title", "Seeds of the week"},
                         {"advertiser", "Cooperativa Semente"}}
                        .dump());
}

// Takes the view out under the lock but reports after releasing it, so a slow back end does not
// hold up other calls. As the view is gone by then, a second finish gets 404 and a failed report
// is not sent again.
WebAnswer AdsStandIn::End(const std::string& viewId, bool finished) {
  View view;
  {
    std::lock_guard lock(mutex_);
    auto found = views_.find(viewId);
    if (found == views_.end()) return Refused(404, "no such video shown");
    view = found->second;
    views_.erase(found);  // a view ends once
  }
  if (!finished) return JsonAnswer(R"({"result":"skipped"})");
  const bool rewarded = ReportReward(viewId, view);
  return JsonAnswer(json{{"result", "finished"}, {"rewarded", rewarded}}.dump());
}

bool AdsStandIn::ReportReward(const std::string& viewId, const View& view) {
  const std::string player = std::to_string(view.player);
  const std::string amount = std::to_string(kVideoReward);
  // The plain values are signed; escaping is for the form only, so the signature has to be checked
  // against the decoded fields.
  const std::string signature =
      SignatureOf(settings_.rewardKey, AdRewardMessage(view.player, viewId, view.placement, kVideoReward));
  WebRequest report;
  report.method = "POST";
  report.path = "/Zuvani/nuvi/Registar.php";
  report.query = "functionName=AdReward";
  report.peer = "ads-stand-in";
  report.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
  report.body = "player=" + player + "&view=" + http::UrlEscape(viewId) +
                "&placement=" + http::UrlEscape(view.placement) + "&amount=" + amount +
                "&signature=" + signature;
  // False when no back end is set or it answers anything but 200.
  return backEnd_ && backEnd_(report).status == 200;
}

WebAnswer AdsStandIn::Page() const {
  std::lock_guard lock(mutex_);
  std::string body = "<table><tr><th>placement</th><th>kind</th><th>ready</th><th></th></tr>";
  for (const auto& [name, ready] : ready_) {
    // The hidden field holds the opposite of the present state: a ready placement posts "0" and is
    // turned off.
    body += "<tr><td>" + HtmlEscape(name) + "</td><td>" +
            (Placements().at(name) ? "rewarded video" : "banner") + "</td><td>" + (ready ? "yes" : "no") +
            "</td><td><form method=\"post\" action=\"/ads/placements\"><input type=\"hidden\" "
            "name=\"placement\" value=\"" +
            HtmlEscape(name) + "\"><input type=\"hidden\" name=\"ready\" value=\"" + (ready ? "0" : "1") +
            "\"><button>" + (ready ? "Turn off" : "Turn on") + "</button></form></td></tr>";
  }
  body += "</table><p>" + std::to_string(views_.size()) + " video(s) showing now.</p>";
  return HtmlPage("Ads service stand-in", body);
}

}  // namespace tabuleiro::server
