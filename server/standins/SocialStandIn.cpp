/*
 * Answers the web requests of a make-believe social network: an OAuth sign-in with a code, and a
 * small graph API for profiles, friends, app requests and shares. Handle picks the method by path.
 * A sign-in runs from LoginPage through ConsentPage to Grant, which sends the browser back to the
 * application with a code; ExchangeCode trades that code for a token, and Graph asks for the token
 * on each call. Pending codes are held in codes_ under codesMutex_, while accounts, tokens and
 * sent items live in directory_, which does its own locking. TestLogin goes straight to
 * IssueToken, without pages or code.
 */
#include "server/standins/SocialStandIn.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/http/UrlEscape.h"
#include "platform/social/StandInSocialNetwork.h"
#include "server/net/Form.h"
#include "server/service/DeviceSecret.h"
#include "server/standins/AccountPicture.h"
#include "server/standins/StandInPages.h"

namespace tabuleiro::server {

namespace {

using json = nlohmann::json;

// Bounds the width and height a caller can ask for, and with them the size of the bitmap built for
// one request.
constexpr int kMaxPictureSide = 1024;
constexpr int kMaxFriendsListed = 5000;
// In Graph, "user_friends" opens the two friend lists and "publish_actions" the feed;
// "public_profile" is what CleanScopes falls back to. A name missing from this set makes the whole
// sign-in request fail.
const std::set<std::string> kKnownScopes = {"public_profile", "user_friends", "publish_actions"};

// CRYPTO_memcmp takes the same time wherever the first difference lies. It reads a.size() bytes
// from both texts, so the sizes must be compared first.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Desktop applications receive their code on a loopback address of their own, any port.
bool LoopbackRedirect(const std::string& uri) {
  for (const char* prefix : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"}) {
    if (!uri.starts_with(prefix)) continue;
    const std::string rest = uri.substr(std::string_view(prefix).size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    // Looks at the first character after the port's digits. In "5000/cb" that is the '/' at
    // position 4, which is accepted; "5000@host" is refused, since the '@' would make the real
    // host the one behind it, and "/cb" is refused because position 0 is no digit.
    return digits != 0 && (digits == std::string::npos || rest[digits] == '/');
  }
  return false;
}

// A missing field and an empty one look the same to the callers, which refuse or replace both
// alike.
std::string Field(const Form& form, std::string_view name) {
  return form.Field(name).value_or("");
}

// The type and code are the same for every error, so a client can tell the cases apart only by the
// status and the message.
WebAnswer GraphError(int status, const std::string& message) {
  return JsonAnswer(json{{"error", {{"message", message}, {"type", "OAuthException"}, {"code", 190}}}}.dump(),
                    status);
}

// The scopes asked for, each one known: "public_profile,user_friends"; empty when any is not.
std::string CleanScopes(const std::string& asked) {
  std::string clean;
  std::size_t start = 0;
  while (start <= asked.size()) {
    const std::size_t end = std::min(asked.find(',', start), asked.size());
    const std::string scope = asked.substr(start, end - start);
    start = end + 1;
    if (scope.empty()) continue;
    if (kKnownScopes.count(scope) == 0) return {};
    if (!clean.empty()) clean += ',';
    clean += scope;
  }
  // Asking for nothing, or only for commas, gives "public_profile", so an empty result always
  // means an unknown scope. "public_profile,,user_friends" comes out as
  // "public_profile,user_friends", while "user_friends,other" comes out empty.
  return clean.empty() ? "public_profile" : clean;
}

// Carries the sign-in request from one page to the next, since the server stores nothing about it
// before Grant. The values come from the browser and are escaped to stay inside their attribute; a
// missing field is passed on as an empty value.
std::string HiddenFields(const Form& form, std::initializer_list<const char*> names) {
  std::string html;
  for (const char* name : names) {
    html += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
            HtmlEscape(Field(form, name)) + "\">";
  }
  return html;
}

std::string FullName(const SocialDirectory::Account& a) {
  return a.lastName.empty() ? a.firstName : a.firstName + " " + a.lastName;
}

std::optional<Form> ReadForm(const WebRequest& request) {
  if (request.method == "GET") return Form::FromQuery(request.query);
  return Form::Parse(request.Header("content-type"), request.body);
}

// Reads a side length in pixels; text that is missing, zero or not all digits gives the fallback.
int SideOf(const Form& query, std::string_view name, int fallback) {
  const std::string text = Field(query, name);
  int value = 0;
  for (char c : text) {
    // Testing the value before each further digit keeps it at 10249 or less, so it cannot
    // overflow. "2000" is read to its end and cut to 1024 below, while "20000" stops at its fifth
    // digit and gives the fallback.
    if (c < '0' || c > '9' || value > kMaxPictureSide) return fallback;
    value = value * 10 + (c - '0');
  }
  return text.empty() || value < 1 ? fallback : std::min(value, kMaxPictureSide);
}

}  // namespace

bool FromLoopback(const WebRequest& request) {
  // The last form is the IPv4 loopback address as an IPv6 socket reports it.
  return request.peer == "127.0.0.1" || request.peer == "::1" || request.peer == "::ffff:127.0.0.1";
}

// Building directory_ reads or seeds the data file, so this throws std::runtime_error when the
// file cannot be read.
SocialStandIn::SocialStandIn(const std::filesystem::path& dataFile, SocialSettings settings)
    : directory_(dataFile), settings_(std::move(settings)) {}

WebAnswer SocialStandIn::Handle(const WebRequest& request) {
  std::string_view path = request.path;
  if (path == "/social" || path == "/social/") {
    if (request.method != "GET") return WebAnswer::Error(405, "GET only");
    std::string body =
        "<h2>Accounts</h2><table><tr><th>sign-in</th><th>name</th><th>id</th><th>friends</th></tr>";
    for (const auto& a : directory_.Accounts()) {
      std::string friends;
      for (const auto& f : directory_.FriendsOf(a.id)) friends += (friends.empty() ? "" : ", ") + f.handle;
      // Names and handles were typed in by people, so each is escaped before it goes into the
      // page.
      body += "<tr><td>" + HtmlEscape(a.handle) + "</td><td>" + HtmlEscape(FullName(a)) + "</td><td>" +
              HtmlEscape(a.id) + "</td><td>" + HtmlEscape(friends) + "</td></tr>";
    }
    body +=
        "</table><h2>Add an account</h2><form method=\"post\" action=\"/social/accounts\">"
        "sign-in <input name=\"handle\" size=\"10\"> first name <input name=\"first_name\" size=\"10\"> "
        "last name <input name=\"last_name\" size=\"10\"> <button>Add</button></form>"
        "<h2>Add a friendship</h2><form method=\"post\" action=\"/social/friendships\">"
        "<input name=\"a\" size=\"10\"> and <input name=\"b\" size=\"10\"> (sign-ins) "
        "<button>Add</button></form>"
        "<h2>App requests</h2><ul>";
    for (const auto& r : directory_.Requests()) {
      std::string to;
      for (const auto& id : r.to) to += (to.empty() ? "" : ", ") + id;
      body += "<li>" + HtmlEscape(r.from) + " to " + HtmlEscape(to) + ": " +
              HtmlEscape(r.fields.count("message") ? r.fields.at("message") : "") + "</li>";
    }
    body += "</ul><h2>Shares</h2><ul>";
    for (const auto& s : directory_.Shares())
      body += "<li>" + HtmlEscape(s.from) + ": " +
              HtmlEscape(s.fields.count("link") ? s.fields.at("link") : "") + "</li>";
    return HtmlPage("Social network stand-in", body + "</ul>");
  }
  // The list above can be read from anywhere, but changes need a POST from this machine.
  if (path == "/social/accounts" || path == "/social/friendships") {
    if (request.method != "POST") return WebAnswer::Error(405, "POST only");
    if (!FromLoopback(request)) return WebAnswer::Error(403, "accounts are changed from this machine only");
    return AddFromPage(request, path == "/social/friendships");
  }
  if (path == "/social/dialog/oauth") return LoginPage(request);
  if (path == "/social/dialog/consent") return ConsentPage(request);
  if (path == "/social/dialog/grant") return Grant(request);
  if (path == "/social/oauth/access_token") return ExchangeCode(request);
  if (path == "/social/test/login") return TestLogin(request);
  if (path.starts_with("/social/picture/")) {
    const auto account =
        directory_.ById(std::string(path.substr(std::string_view("/social/picture/").size())));
    if (!account) return WebAnswer::Error(404, "no such account");
    const Form query = Form::FromQuery(request.query);
    return {200,
            "image/bmp",
            AccountPicture(account->colour, SideOf(query, "width", 50), SideOf(query, "height", 50)),
            {}};
  }
  // The prefix is cut without its last slash, so "/social/graph/me/friends" reaches Graph as
  // "/me/friends". Graph relies on that leading slash when it drops the first character of the
  // path.
  if (path.starts_with("/social/graph/"))
    return Graph(request, path.substr(std::string_view("/social/graph").size()));
  return WebAnswer::Error(404, "no such page");
}

// Adds a friendship or an account, depending on the flag. Either way the directory makes the final
// checks, and its refusal becomes a page with status 400; success leads back to the list, which
// then shows the new entry.
WebAnswer SocialStandIn::AddFromPage(const WebRequest& request, bool friendship) {
  const auto form = Form::Parse(request.Header("content-type"), request.body);
  if (!form) return WebAnswer::Error(400, "the form cannot be read");
  if (friendship) {
    const auto a = directory_.ByHandle(Field(*form, "a"));
    const auto b = directory_.ByHandle(Field(*form, "b"));
    if (!a || !b || !directory_.AddFriendship(a->id, b->id))
      return HtmlPage(
          "Not added",
          "<p>Name two different accounts by their sign-in.</p><p><a href=\"/social/\">Back</a></p>", 400);
  } else {
    auto clean = [](std::string text) {
      // Control characters are removed. The parameter is unsigned because bytes of accented
      // letters are negative in a signed char and would be removed as well.
      text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return c < 0x20; }),
                 text.end());
      return text.substr(0, 40);
    };
    if (!directory_.AddAccount(Field(*form, "handle"), clean(Field(*form, "first_name")),
                               clean(Field(*form, "last_name")))) {
      return HtmlPage("Not added",
                      "<p>A sign-in is a new word of lower-case letters and digits.</p><p><a "
                      "href=\"/social/\">Back</a></p>",
                      400);
    }
  }
  return SeeOther("/social/");
}

WebAnswer SocialStandIn::LoginPage(const WebRequest& request) {
  const Form query = Form::FromQuery(request.query);
  // The application and its return address are checked first, and each refusal is shown as a page
  // here rather than sent to an address that may not be the application's.
  if (Field(query, "client_id") != settings_.clientId)
    return HtmlPage("Sign-in refused", "<p>Unknown application.</p>", 400);
  if (!LoopbackRedirect(Field(query, "redirect_uri")))
    return HtmlPage("Sign-in refused", "<p>The application must receive the answer on this machine.</p>",
                    400);
  // An S256 challenge is a 32-byte SHA-256 hash in base64url, which takes 43 characters without
  // padding, so a shorter one cannot be complete. The state is required because Grant hands it
  // back for the application to match the answer to its request.
  if (Field(query, "response_type") != "code" || Field(query, "code_challenge_method") != "S256" ||
      Field(query, "code_challenge").size() < 43 || Field(query, "state").empty() ||
      CleanScopes(Field(query, "scope")).empty()) {
    return HtmlPage("Sign-in refused", "<p>The sign-in request is incomplete.</p>", 400);
  }
  std::string body = "<p>Choose the account to sign in to Tabuleiro with.</p>";
  for (const auto& a : directory_.Accounts()) {
    // Each account gets a form of its own with one button, so the button pressed decides which
    // handle is sent on.
    body += "<form method=\"post\" action=\"/social/dialog/consent\">" +
            HiddenFields(query, {"redirect_uri", "state", "code_challenge", "scope"}) +
            "<input type=\"hidden\" name=\"account\" value=\"" + HtmlEscape(a.handle) + "\"><button>" +
            HtmlEscape(FullName(a)) + " (" + HtmlEscape(a.handle) + ")</button></form>";
  }
  return HtmlPage("Sign in", body);
}

// Checks account, scopes and return address again, because the form comes from the browser and
// need not be the one LoginPage produced.
WebAnswer SocialStandIn::ConsentPage(const WebRequest& request) {
  const auto form = Form::Parse(request.Header("content-type"), request.body);
  if (request.method != "POST" || !form) return WebAnswer::Error(400, "the form cannot be read");
  const auto account = directory_.ByHandle(Field(*form, "account"));
  const std::string scopes = CleanScopes(Field(*form, "scope"));
  if (!account || scopes.empty() || !LoopbackRedirect(Field(*form, "redirect_uri")))
    return HtmlPage("Sign-in refused", "<p>Unknown account or request.</p>", 400);
  std::string asks = "<ul><li>your name and profile picture</li>";
  // A plain text search is enough here: CleanScopes lets only known scopes through, and none of
  // their names contains another.
  if (scopes.find("user_friends") != std::string::npos) asks += "<li>your friends who also play</li>";
  if (scopes.find("publish_actions") != std::string::npos) asks += "<li>posting on your feed</li>";
  const std::string fields =
      HiddenFields(*form, {"redirect_uri", "state", "code_challenge", "scope", "account"});
  return HtmlPage("Tabuleiro asks",
                  "<p>" + HtmlEscape(FullName(*account)) + ", Tabuleiro would like:</p>" + asks +
                      "</ul><form method=\"post\" action=\"/social/dialog/grant\">" + fields +
                      "<button name=\"allow\" value=\"1\">Allow</button><button name=\"allow\" "
                      "value=\"0\">Cancel</button></form>");
}

// Ends the browser's part of the sign-in. Both answers, allowed or cancelled, go to the
// application's own address and carry its state.
WebAnswer SocialStandIn::Grant(const WebRequest& request) {
  const auto form = Form::Parse(request.Header("content-type"), request.body);
  if (request.method != "POST" || !form) return WebAnswer::Error(400, "the form cannot be read");
  const std::string redirect = Field(*form, "redirect_uri");
  const auto account = directory_.ByHandle(Field(*form, "account"));
  const std::string scopes = CleanScopes(Field(*form, "scope"));
  if (!LoopbackRedirect(redirect) || !account || scopes.empty() || Field(*form, "code_challenge").size() < 43)
    return HtmlPage("Sign-in refused", "<p>Unknown account or request.</p>", 400);
  // A return address that already has a query is extended with "&": "/cb" becomes "/cb?code=...",
  // and "/cb?x=1" becomes "/cb?x=1&code=...".
  const std::string separator = redirect.find('?') == std::string::npos ? "?" : "&";
  const std::string state = "state=" + http::UrlEscape(Field(*form, "state"));
  if (Field(*form, "allow") != "1") return SeeOther(redirect + separator + "error=access_denied&" + state);
  const std::string code = RandomHex(24);
  {
    std::lock_guard lock(codesMutex_);
    const std::int64_t now = settings_.clock();
    // Codes that were never exchanged are cleared out here, so they do not pile up.
    std::erase_if(codes_, [now](const auto& entry) { return entry.second.expires <= now; });
    // The return address and the challenge are stored with the code because ExchangeCode compares
    // them with what the application sends.
    codes_[code] = {account->id, scopes, redirect, Field(*form, "code_challenge"),
                    now + settings_.codeSeconds};
  }
  return SeeOther(redirect + separator + "code=" + code + "&" + state);
}

// Trades a code for an access token. The code is looked up and removed under one lock, so of two
// requests with the same code only one can go on.
WebAnswer SocialStandIn::ExchangeCode(const WebRequest& request) {
  const auto form = Form::Parse(request.Header("content-type"), request.body);
  if (request.method != "POST" || !form) return GraphError(400, "the form cannot be read");
  Code code;
  {
    std::lock_guard lock(codesMutex_);
    auto found = codes_.find(Field(*form, "code"));
    if (found == codes_.end()) return GraphError(400, "unknown or used code");
    // Copied before the erase, which destroys the entry, and so that the checks below can run
    // without the lock.
    code = found->second;
    codes_.erase(found);  // used once, whatever comes of it
  }
  // Still needed although Grant clears expired codes, since that happens only when another grant
  // is made. A code with expires 1000 is already refused at 1000.
  if (code.expires <= settings_.clock()) return GraphError(400, "the code has expired");
  if (Field(*form, "client_id") != settings_.clientId || Field(*form, "redirect_uri") != code.redirectUri)
    return GraphError(400, "the code was issued to another application");
  // The verifier is sent only now, while the challenge came with the sign-in request. A match
  // shows that the same application is asking, even if something else saw the code on its way.
  if (!SameText(social::CodeChallenge(Field(*form, "code_verifier")), code.challenge))
    return GraphError(400, "the code verifier does not match");
  return IssueToken(code.accountId, code.scopes);
}

// Signs in an account by its handle alone, which is why it is limited to this machine. The fields
// may come in the query of a GET or in a form, and without a scope the token gets
// "public_profile".
WebAnswer SocialStandIn::TestLogin(const WebRequest& request) {
  if (!FromLoopback(request)) return GraphError(403, "the test sign-in is offered on this machine only");
  const auto form = ReadForm(request);
  if (!form) return GraphError(400, "the form cannot be read");
  const auto account = directory_.ByHandle(Field(*form, "account"));
  if (!account) return GraphError(404, "no such account");
  const std::string scopes = CleanScopes(Field(*form, "scope"));
  if (scopes.empty()) return GraphError(400, "unknown permission");
  return IssueToken(account->id, scopes);
}

// Expects scopes as CleanScopes returns them: known names, at least one, joined by single commas.
// The directory gets only the hash, so this answer is the one place where the token itself
// appears.
WebAnswer SocialStandIn::IssueToken(const std::string& accountId, const std::string& scopes) {
  const std::string token = RandomHex(32);
  const std::int64_t now = settings_.clock();
  directory_.DropExpiredTokens(now);
  SocialDirectory::Token stored{accountId, {}, now + settings_.tokenSeconds};
  std::size_t start = 0;
  while (start <= scopes.size()) {
    const std::size_t end = std::min(scopes.find(',', start), scopes.size());
    stored.scopes.insert(scopes.substr(start, end - start));
    start = end + 1;
  }
  directory_.AddToken(HashDeviceSecret(token), stored);
  // From here on the account counts as a player, so its friends find it under "/me/friends" and no
  // longer under "/me/invitable_friends".
  directory_.MarkPlaying(accountId);
  return JsonAnswer(json{
      {"access_token", token},
      {"token_type", "bearer"},
      {"expires_in", settings_.tokenSeconds},
      {"user_id", accountId},
      {"granted_scopes",
       scopes}}.dump());
}

// Gives the stored token, or nullopt with the reason in why, which is left alone on success. Only
// the first 128 characters are hashed, so an overlong header costs no extra work.
std::optional<SocialDirectory::Token> SocialStandIn::ValidToken(const std::string& token, std::string& why) {
  auto stored = directory_.TokenByHash(HashDeviceSecret(std::string_view(token).substr(0, 128)));
  if (!stored) {
    why = "invalid access token";
    return std::nullopt;
  }
  if (stored->expires <= settings_.clock()) {
    why = "the access token has expired";
    return std::nullopt;
  }
  if (!directory_.ById(stored->accountId)) {
    why = "the account is gone";
    return std::nullopt;
  }
  return stored;
}

std::optional<std::string> SocialStandIn::AccountOfToken(const std::string& token) {
  std::string why;
  auto stored = ValidToken(token, why);
  if (!stored) return std::nullopt;
  return stored->accountId;
}

WebAnswer SocialStandIn::Graph(const WebRequest& request, std::string_view path) {
  const std::string authorization = request.Header("authorization");
  if (!authorization.starts_with("Bearer ")) return GraphError(401, "an access token is required");
  std::string why;
  const auto token = ValidToken(authorization.substr(7), why);
  if (!token) return GraphError(401, why);
  const auto me = directory_.ById(token->accountId);
  if (!me) return GraphError(401, "the account is gone");
  const Form query = Form::FromQuery(request.query);
  // The picture links use the host name the client itself reached the server by, so they work for
  // that client too.
  const std::string host = request.Header("host").empty() ? "127.0.0.1" : request.Header("host");
  auto pictureUrl = [&host](const std::string& id, int width, int height) {
    return "http://" + host + "/social/picture/" + id + "?width=" + std::to_string(width) +
           "&height=" + std::to_string(height);
  };

  // "/me/feed" and "/apprequests" send; the rest read.
  if (path == "/apprequests" || path == "/me/feed") {
    if (request.method != "POST") return GraphError(405, "POST only");
    const auto form = Form::Parse(request.Header("content-type"), request.body);
    if (!form) return GraphError(400, "the form cannot be read");
    SocialDirectory::Sent sent;
    // Sender and time come from the token and the clock, so a form cannot set them.
    sent.from = me->id;
    sent.at = settings_.clock();
    for (const auto& [name, value] : form->Fields()) sent.fields[name] = value.substr(0, 1000);
    if (path == "/me/feed") {
      if (token->scopes.count("publish_actions") == 0)
        return GraphError(403, "publish_actions was not granted");
      // The post's id joins the two numbers: share 100007 by account 100001 becomes
      // "100001_100007".
      return JsonAnswer(json{{"id", me->id + "_" + directory_.AddSent(false, sent)}}.dump());
    }
    // Recipients named, or else every friend the filter lets through.
    const std::string to = Field(*form, "to");
    const std::vector<SocialDirectory::Account> friends = directory_.FriendsOf(me->id);
    for (const auto& f : friends) {
      // The commas on both sides make only whole ids match: ",100002," is found in
      // ",100002,100004,", but ",10000," is not. The loop runs over friends only, so a named
      // account that is not a friend is left out.
      const bool named = ("," + to + ",").find("," + f.id + ",") != std::string::npos;
      const bool filtered = Field(*form, "filters") == "app_non_users" ? !f.playsGame : true;
      // The filter counts only when no recipient is named; any value other than "app_non_users"
      // lets every friend through.
      if (to.empty() ? filtered : named) sent.to.push_back(f.id);
    }
    if (sent.to.empty()) return GraphError(400, "no recipient");
    const std::string id = directory_.AddSent(true, sent);
    return JsonAnswer(json{{"request", id}, {"to", sent.to}}.dump());
  }
  if (request.method != "GET") return GraphError(405, "GET only");
  if (path == "/me/friends" || path == "/me/invitable_friends") {
    const bool playing = path == "/me/friends";
    if (token->scopes.count("user_friends") == 0) return GraphError(403, "user_friends was not granted");
    int limit = 25;
    // At most five digits are accepted, so std::stoi cannot overflow. "0" becomes 1 and "99999"
    // becomes 5000, while "abc" or a longer number leaves the 25.
    if (const std::string text = Field(query, "limit");
        !text.empty() && text.size() < 6 && text.find_first_not_of("0123456789") == std::string::npos)
      limit = std::clamp(std::stoi(text), 1, kMaxFriendsListed);
    json data = json::array();
    for (const auto& f : directory_.FriendsOf(me->id)) {
      // Friends on the other list are skipped without counting towards the limit.
      if (f.playsGame != playing || static_cast<int>(data.size()) >= limit) continue;
      json entry = {{"id", f.id}, {"picture", {{"data", {{"url", pictureUrl(f.id, 192, 192)}}}}}};
      if (playing) {
        entry["name"] = FullName(f);
      } else {
        entry["first_name"] = f.firstName;
        entry["last_name"] = f.lastName;
      }
      data.push_back(entry);
    }
    return JsonAnswer(json{{"data", data}}.dump());
  }
  // "/{id}" and "/{id}/picture", where the id may be "me".
  std::string_view rest = path.substr(1);
  const bool picture = rest.ends_with("/picture");
  if (picture) rest.remove_suffix(std::string_view("/picture").size());
  // Only one path segment may be left by now: "/me/picture" leaves "me", while "/me/albums" still
  // holds a slash and is unknown.
  if (rest.empty() || rest.find('/') != std::string_view::npos) return GraphError(404, "unknown graph path");
  const auto who = rest == "me" ? me : directory_.ById(std::string(rest));
  if (!who) return GraphError(404, "no such user");
  if (picture) {
    // Without a height of its own the picture is square: width 80 alone gives 80 by 80.
    const int width = SideOf(query, "width", 50), height = SideOf(query, "height", width);
    // With redirect=false the client gets the link and size as JSON instead of the image itself.
    if (Field(query, "redirect") == "false") {
      return JsonAnswer(
          json{{"data", {{"url", pictureUrl(who->id, width, height)}, {"width", width}, {"height", height}}}}
              .dump());
    }
    return {200, "image/bmp", AccountPicture(who->colour, width, height), {}};
  }
  json profile = {{"id", who->id}};
  const std::string fields = Field(query, "fields").empty() ? "name" : Field(query, "fields");
  // The commas keep one name from matching inside another: "first_name" becomes ",first_name,",
  // which does not contain ",name,". Unknown names are ignored, and the id is in the answer
  // whatever was asked for.
  if (("," + fields + ",").find(",first_name,") != std::string::npos) profile["first_name"] = who->firstName;
  if (("," + fields + ",").find(",last_name,") != std::string::npos) profile["last_name"] = who->lastName;
  if (("," + fields + ",").find(",name,") != std::string::npos) profile["name"] = FullName(*who);
  return JsonAnswer(profile.dump());
}

}  // namespace tabuleiro::server
