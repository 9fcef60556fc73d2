/*
 * Signs the player in through the system browser, or directly with a test account, and sends graph
 * requests with the token gained. A browser sign-in starts in StartBrowserSignIn, waits in signIn_
 * for the redirect that Poll picks up, and trades the code for a token. Both ways end in
 * AcceptTokenAnswer, which stores the account only after the network has confirmed the token. The
 * stored preferences are the one record of who is logged in, so a login outlasts the object.
 * Callers hold shared results whose done flag is set when the work ends, so Poll must keep being
 * called.
 */
#include "platform/social/StandInSocialNetwork.h"

#include <openssl/evp.h>

#include <algorithm>
#include <random>

#include "platform/http/UrlEscape.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::social {

namespace {

using json = nlohmann::json;

// Where the token is kept between runs.
constexpr std::string_view kTokenKey = "socialAccessToken";
constexpr std::string_view kUserKey = "socialUserId";
// Holds the granted scopes as the single text the network sent; CurrentAccessToken splits it at
// commas.
constexpr std::string_view kPermissionsKey = "socialPermissions";

// Draws from letters and digits only, so the text can go into an address unescaped. The -1 leaves
// out the array's closing NUL.
std::string RandomText(std::size_t length) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += kLetters[entropy() % (sizeof kLetters - 1)];
  return text;
}

std::string Joined(const std::vector<std::string>& items, char separator) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : std::string(1, separator)) + item;
  return text;
}

// Empty parts are dropped: "a,,b" gives "a" and "b", and an empty text gives no parts. With no
// separator left, end becomes the text's size and the next start passes it, which ends the loop.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The "=" is part of the match, so asking for "state" does not find "state2=x". The first match
// wins, and a missing name reads the same as an empty value.
std::string QueryValue(const std::string& query, const std::string& name) {
  for (const std::string& pair : SplitAt(query, '&')) {
    if (pair.starts_with(name + "=")) return pair.substr(name.size() + 1);
  }
  return {};
}

// Goes by the leading signature of BMP, PNG or JPEG data; the rest of the picture is not decoded.
bool LooksLikePicture(const std::string& bytes) {
  return bytes.starts_with("BM") || bytes.starts_with("\x89PNG") || bytes.starts_with("\xff\xd8\xff");
}

}  // namespace

// An empty return means the answer is a JSON object within the limit, so callers can parse the
// same text again without a throw. Parsing here has exceptions turned off and reports bad input as
// a discarded value.
std::string GraphAnswerProblem(const http::WebRequest& answer, std::size_t limit) {
  if (answer.tooLarge || answer.text.size() > limit)
    return "too large (" + std::to_string(answer.text.size()) + " bytes or more)";
  const json parsed = json::parse(answer.text, nullptr, false);
  if (parsed.is_discarded()) return "not JSON";
  if (!parsed.is_object()) return "not a JSON object";
  return {};
}

// The S256 challenge of PKCE: SHA-256 of the verifier in URL-safe base64 without padding. The
// 32-byte digest encodes to 44 characters, and dropping the one "=" leaves 43.
std::string CodeChallenge(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
  unsigned char encoded[2 * EVP_MAX_MD_SIZE];
  const int size = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
  std::string text(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(size));
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  text.erase(std::remove(text.begin(), text.end(), '='), text.end());
  return text;
}

// One browser sign-in from the opened dialog to its redirect. The state goes out in the address
// and must come back unchanged; the verifier is held here until the code is exchanged.
// Constructing it opens the listener, which can throw.
struct StandInSocialNetwork::SignIn {
  LoopbackRedirect redirect;
  std::string verifier = RandomText(64);
  std::string state = RandomText(24);
  double deadline = 0;
  std::shared_ptr<SocialResult> result;
};

// The base must end in a slash, since paths such as "graph" and "oauth/access_token" are appended
// to it directly.
StandInSocialNetwork::StandInSocialNetwork(http::Http& http, preferences::Preferences& stored,
                                           std::string base, Browser browser, std::function<double()> clock)
    : http_(http),
      stored_(stored),
      base_(std::move(base)),
      browser_(std::move(browser)),
      clock_(std::move(clock)) {}

StandInSocialNetwork::~StandInSocialNetwork() = default;

// There is nothing to wait for, so the result is already done when it is returned.
std::shared_ptr<SocialResult> StandInSocialNetwork::Init() {
  initialized_ = true;
  auto result = std::make_shared<SocialResult>();
  result->done = true;
  return result;
}

// Asks the stored token, not the network: a token that has expired still counts as logged in until
// a Graph call gets a 401 and logs out.
bool StandInSocialNetwork::IsLoggedIn() const {
  return !stored_.GetString(kTokenKey).empty();
}

AccessToken StandInSocialNetwork::CurrentAccessToken() const {
  return {stored_.GetString(kUserKey), SplitAt(stored_.GetString(kPermissionsKey), ','),
          stored_.GetString(kTokenKey)};
}

std::shared_ptr<SocialResult> StandInSocialNetwork::LogInWithReadPermissions(
    const std::vector<std::string>& permissions) {
  return StartBrowserSignIn(permissions);
}

// Asks again for the permissions already granted along with the new ones, because the scopes of
// the new sign-in replace the stored list.
std::shared_ptr<SocialResult> StandInSocialNetwork::LogInWithPublishPermissions(
    const std::vector<std::string>& permissions) {
  std::vector<std::string> all = CurrentAccessToken().permissions;
  all.insert(all.end(), permissions.begin(), permissions.end());
  return StartBrowserSignIn(all);
}

// At most one sign-in waits at a time. Failures to listen or to open the browser come back as a
// finished result with an error, not as an exception.
std::shared_ptr<SocialResult> StandInSocialNetwork::StartBrowserSignIn(
    const std::vector<std::string>& permissions) {
  auto result = std::make_shared<SocialResult>();
  if (signIn_) {  // a sign-in already waiting for the browser is given up for this one
    // The old result must be finished before its SignIn goes, or whoever waits on it would wait
    // forever.
    signIn_->result->cancelled = signIn_->result->done = true;
    signIn_.reset();
  }
  try {
    signIn_ = std::make_unique<SignIn>();
  } catch (const std::exception& error) {
    result->error = error.what();
    result->done = true;
    return result;
  }
  signIn_->result = result;
  signIn_->deadline = clock_() + kSignInSeconds;
  // Only the challenge made from the verifier is sent here; the verifier itself follows with the
  // code, which lets the network tie the two requests together. The address and scopes need
  // escaping, while state and challenge are made of URL-safe characters.
  const std::string url = base_ + "dialog/oauth?client_id=tabuleiro&response_type=code&redirect_uri=" +
                          http::UrlEscape(signIn_->redirect.Address()) + "&state=" + signIn_->state +
                          "&code_challenge_method=S256&code_challenge=" + CodeChallenge(signIn_->verifier) +
                          "&scope=" + http::UrlEscape(Joined(permissions, ','));
  if (!browser_ || !browser_(url)) {
    result->error = "the browser could not be opened for the sign-in";
    result->done = true;
    // Dropping the sign-in closes the listener and keeps Poll from later marking this failed
    // result as cancelled.
    signIn_.reset();
  }
  return result;
}

// Needs no browser or redirect: the token answer comes straight from the post and goes through the
// same checks as a browser sign-in.
std::shared_ptr<SocialResult> StandInSocialNetwork::LogInAsTestAccount(const std::string& handle) {
  auto result = std::make_shared<SocialResult>();
  pending_.Add(
      http_.PostForm(base_ + "test/login", {{"account", handle}, {"scope", "public_profile,user_friends"}}),
      [this, result](const http::WebRequest& answer) { AcceptTokenAnswer(answer, result); });
  return result;
}

// Works in two steps: checks the token answer's form, then asks the network whose token it is. The
// result stays unfinished between the two, and a failure in either leaves the stored account as it
// was.
void StandInSocialNetwork::AcceptTokenAnswer(const http::WebRequest& answer,
                                             std::shared_ptr<SocialResult> result) {
  auto fail = [result](const std::string& why) {
    result->error = why;
    result->done = true;
  };
  // The answer's body is preferred as the reason; the transport's error stands in when the body is
  // empty.
  if (!answer.ok)
    return fail("the sign-in was refused: " + (answer.text.empty() ? answer.error : answer.text));
  if (std::string problem = GraphAnswerProblem(answer, kGraphAnswerLimit); !problem.empty())
    return fail("the sign-in's answer was refused: " + problem);
  const json token = json::parse(answer.text);
  if (!token.contains("access_token") || !token["access_token"].is_string() ||
      !token.contains("granted_scopes") || !token["granted_scopes"].is_string())
    return fail("the sign-in's answer was refused: no token in it");
  const std::string accessToken = token["access_token"];
  const std::string scopes = token["granted_scopes"];
  // The network must know the token and say whose it is before it is kept.
  pending_.Add(
      http_.GetWithHeaders(base_ + "graph/me?fields=id", {{"Authorization", "Bearer " + accessToken}}),
      [this, result, accessToken, scopes](const http::WebRequest& me) {
        std::string problem = me.ok ? GraphAnswerProblem(me, kGraphAnswerLimit) : me.text + me.error;
        // With a problem already found the profile stays null, and the check below skips it.
        const json profile = problem.empty() ? json::parse(me.text) : json();
        if (problem.empty() && (!profile.contains("id") || !profile["id"].is_string()))
          problem = "no account in the answer";
        if (!problem.empty()) {
          result->error = "the sign-in's token was refused: " + problem;
        } else {
          // Token, user and scopes are written together, so they describe the same sign-in.
          stored_.SetString(kTokenKey, accessToken);
          stored_.SetString(kUserKey, profile["id"].get<std::string>());
          stored_.SetString(kPermissionsKey, scopes);
        }
        // Set after the account is stored, so a routine that sees done also finds the new login.
        result->done = true;
      });
}

// Forgets the account locally; no request is sent to the network.
void StandInSocialNetwork::LogOut() {
  for (std::string_view key : {kTokenKey, kUserKey, kPermissionsKey}) stored_.DeleteKey(key);
}

http::Headers StandInSocialNetwork::Authorization() const {
  return {{"Authorization", "Bearer " + stored_.GetString(kTokenKey)}};
}

// Fills either picture or both rawText and dictionary, depending on what the path asks for. On an
// error none of them is set.
std::shared_ptr<GraphResult> StandInSocialNetwork::Graph(const std::string& pathAndQuery) {
  auto result = std::make_shared<GraphResult>();
  // "/me/picture?width=50" expects image bytes, while "/me/picture?redirect=false" expects JSON
  // that describes the picture.
  const bool picture = pathAndQuery.find("/picture") != std::string::npos &&
                       pathAndQuery.find("redirect=false") == std::string::npos;
  if (!IsLoggedIn()) {
    result->error = "not logged in";
    result->done = true;
    return result;
  }
  pending_.Add(http_.GetWithHeaders(base_ + "graph" + pathAndQuery, Authorization()),
               [this, result, picture, pathAndQuery](const http::WebRequest& answer) {
                 // Set first so that each early return below leaves the result finished.
                 result->done = true;
                 if (answer.status == 401) {
                   // The network no longer takes the token (expired, or never its own): signed out.
                   LogOut();
                   result->error = "graph " + pathAndQuery + ": the access token was refused, signed out";
                   return;
                 }
                 if (!answer.ok) {
                   result->error = "graph " + pathAndQuery +
                                   " failed: " + (answer.text.empty() ? answer.error : answer.text);
                   return;
                 }
                 if (picture) {
                   if (!LooksLikePicture(answer.text) || answer.tooLarge)
                     result->error = "graph answer refused: " + pathAndQuery + ": not a picture";
                   else
                     result->picture = answer.text;
                   return;
                 }
                 if (std::string problem = GraphAnswerProblem(answer, kGraphAnswerLimit); !problem.empty()) {
                   result->error = "graph answer refused: " + pathAndQuery + ": " + problem;
                   return;
                 }
                 result->rawText = answer.text;
                 result->dictionary = json::parse(answer.text);
               });
  return result;
}

std::shared_ptr<GraphResult> StandInSocialNetwork::Picture(const std::string& url) {
  auto result = std::make_shared<GraphResult>();
  // Pictures come from the network's own host only.
  const std::size_t hostEnd = base_.find('/', base_.find("//") + 2);
  if (!url.starts_with(base_.substr(0, hostEnd + 1))) {
    result->error = "picture refused: " + url + " is not on the network's host";
    result->done = true;
    return result;
  }
  // Sent without the Authorization header, so the access token does not travel with picture
  // downloads.
  pending_.Add(http_.Get(url), [result, url](const http::WebRequest& answer) {
    result->done = true;
    if (!answer.ok) {
      result->error = "picture " + url + " failed: " + answer.error;
    } else if (answer.tooLarge || !LooksLikePicture(answer.text)) {
      result->error = "picture refused: " + url + ": not a picture";
    } else {
      result->picture = answer.text;
    }
  });
  return result;
}

// Posts with the stored token. Only success or failure is kept; the body of a successful answer is
// not read.
std::shared_ptr<SocialResult> StandInSocialNetwork::Send(const std::string& path,
                                                         const http::FormFields& fields) {
  auto result = std::make_shared<SocialResult>();
  pending_.Add(http_.PostForm(base_ + "graph" + path, fields, Authorization()),
               [result](const http::WebRequest& answer) {
                 result->done = true;
                 if (!answer.ok) result->error = answer.text.empty() ? answer.error : answer.text;
               });
  return result;
}

std::shared_ptr<SocialResult> StandInSocialNetwork::AppRequest(const std::string& message,
                                                               const std::vector<std::string>& to,
                                                               const std::string& filters, int maxRecipients,
                                                               const std::string& data,
                                                               const std::string& title) {
  return Send("/apprequests", {{"message", message},
                               {"to", Joined(to, ',')},
                               {"filters", filters},
                               {"max_recipients", std::to_string(maxRecipients)},
                               {"data", data},
                               {"title", title}});
}

std::shared_ptr<SocialResult> StandInSocialNetwork::FeedShare(const std::string& link,
                                                              const std::string& linkName,
                                                              const std::string& caption,
                                                              const std::string& description,
                                                              const std::string& picture) {
  return Send("/me/feed", {{"link", link},
                           {"name", linkName},
                           {"caption", caption},
                           {"description", description},
                           {"picture", picture}});
}

// Moves the queued requests on first, then the waiting sign-in. The redirect is looked at before
// the deadline, so an answer that is there in the same call still wins over the timeout.
void StandInSocialNetwork::Poll() {
  pending_.Poll();
  if (!signIn_) return;
  if (const std::optional<std::string> query = signIn_->redirect.Poll()) {
    // Taking the sign-in out of signIn_ ends the waiting at once. The local copy keeps the
    // listener and verifier alive for the exchange below and closes the port when this call
    // returns.
    std::unique_ptr<SignIn> signIn = std::move(signIn_);
    std::shared_ptr<SocialResult> result = signIn->result;
    // A state that differs means the redirect does not belong to the dialog opened here, so its
    // code is not used.
    if (QueryValue(*query, "state") != signIn->state) {
      result->error = "the sign-in's answer is not this game's: refused";
      result->done = true;
    } else if (const std::string code = QueryValue(*query, "code"); code.empty()) {
      // An answer without a code counts as cancelled, with the error left empty.
      result->cancelled = result->done = true;
    } else {
      // OAuth wants the same redirect address here as in the dialog, so it is read from the
      // listener that is still open. The result is finished later, by AcceptTokenAnswer.
      pending_.Add(http_.PostForm(base_ + "oauth/access_token", {{"client_id", "tabuleiro"},
                                                                 {"redirect_uri", signIn->redirect.Address()},
                                                                 {"code", code},
                                                                 {"code_verifier", signIn->verifier}}),
                   [this, result](const http::WebRequest& answer) { AcceptTokenAnswer(answer, result); });
    }
  } else if (clock_() > signIn_->deadline) {
    signIn_->result->cancelled = signIn_->result->done = true;
    signIn_.reset();
  }
}

}  // namespace tabuleiro::social
