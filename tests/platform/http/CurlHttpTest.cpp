/*
 * Drives CurlHttp against a loopback server over real sockets and checks what each request reports
 * once it has ended. A typical test scripts an answer, starts a request with Get, PostForm or
 * Upload, and polls the client until the shared WebRequest is done. It then reads the outcome from
 * the request, and often compares what the server recorded with what was sent. Hold and Release
 * keep an answer back, so that a request can be watched in flight, overtaken or timed out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/http/CurlHttp.h"
#include "tests/support/LoopbackHttpServer.h"

namespace tabuleiro::http {
namespace {

using tests::LoopbackHttpServer;

// Real sockets answer in real time; the limit only keeps a broken client from hanging the run.
constexpr auto kSafetyLimit = std::chrono::seconds(10);

// Tests the predicate first, so a condition that already holds returns true without a single Poll.
// Running out of time gives false rather than a test failure, which is why callers wrap the call
// in ASSERT_TRUE: going on would check a request that is still unfinished.
template <typename Predicate>
bool PollUntil(CurlHttp& client, Predicate done) {
  auto deadline = std::chrono::steady_clock::now() + kSafetyLimit;
  while (!done()) {
    // The clock is read between polls only, so this limit cannot interrupt a Poll that blocks.
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Poll();
    // Without the pause the loop would keep a core busy for as long as the answer takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool PollUntilDone(CurlHttp& client, const WebRequest& request) {
  return PollUntil(client, [&] { return request.done; });
}

TEST(CurlHttp, GetSendsExactTargetAndReturnsTheText) {
  LoopbackHttpServer server;
  server.Answer("/Zuvani/nuvi/Registar.php?functionName=GetRandomsOnline", "7");
  CurlHttp client;

  auto request = client.Get(server.Url("/Zuvani/nuvi/Registar.php?functionName=GetRandomsOnline"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_TRUE(request->ok) << request->error;
  EXPECT_EQ(request->status, 200);
  EXPECT_EQ(request->text, "7");
  EXPECT_TRUE(request->error.empty());
  auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/Zuvani/nuvi/Registar.php");
  // The server records the target split at the question mark, so path and query are compared
  // separately.
  EXPECT_EQ(received[0].query, "functionName=GetRandomsOnline");
  EXPECT_TRUE(received[0].body.empty());
  // A request that is done must no longer count as in flight.
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST(CurlHttp, GetReturnsBinaryAnswersWhole) {
  LoopbackHttpServer server;
  // The explicit length matters: taken from the bare literal, the string would end at the NUL
  // after "PNG" and hold 4 bytes instead of 9.
  const std::string bytes("\x89PNG\0\r\n\x1a\xff", 9);
  server.Answer("/images/17.png", bytes);
  CurlHttp client;

  auto request = client.Get(server.Url("/images/17.png"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_TRUE(request->ok) << request->error;
  EXPECT_EQ(request->text, bytes);
}

TEST(CurlHttp, PostFormSendsEveryFieldEscapedAndInOrder) {
  LoopbackHttpServer server;
  server.Answer("/Registar.php?functionName=RegisterUser", "17_250\n");
  CurlHttp client;
  // These names and values would corrupt a form body if sent raw: & and = separate fields, +
  // decodes to a space and % starts an escape. Accented letters, a line feed, a name with spaces
  // and an empty value have to survive too, so the form the server decodes is compared with this
  // same list.
  const FormFields fields = {
      {"nome", "Zé Maria"}, {"playerfb", "10223344"}, {"sinais", "a&b=c+d%e?f/g"}, {"vazio", ""},
      {"valor", "-40"},     {"linhas", "um\ndois"},   {"campo com espaço", "sim"},
  };

  auto request = client.PostForm(server.Url("/Registar.php?functionName=RegisterUser"), fields);
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_TRUE(request->ok) << request->error;
  EXPECT_EQ(request->text, "17_250\n");
  auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].path, "/Registar.php");
  EXPECT_EQ(received[0].query, "functionName=RegisterUser");
  // Only the start is compared, because parameters such as a charset may follow the media type.
  EXPECT_TRUE(received[0].contentType.starts_with("application/x-www-form-urlencoded"))
      << received[0].contentType;
  EXPECT_EQ(received[0].form, fields);
}

// An empty field list must not turn the request into a GET: the method stays POST while the body
// and the decoded form are both empty.
TEST(CurlHttp, PostFormWithoutFieldsSendsAnEmptyBody) {
  LoopbackHttpServer server;
  server.Answer("/ping.php", "pong");
  CurlHttp client;

  auto request = client.PostForm(server.Url("/ping.php"), {});
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_TRUE(request->ok) << request->error;
  auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_TRUE(received[0].body.empty());
  EXPECT_TRUE(received[0].form.empty());
}

TEST(CurlHttp, UploadSendsTheFieldsAndTheFilePart) {
  LoopbackHttpServer server;
  server.Answer("/Zuvani/nuvi/upload.php", "ok");
  CurlHttp client;
  // The length of 15 counts both NUL bytes and the closing 0xFF. The file part has to arrive with
  // every one of them, so the upload cannot treat its content as a C string.
  const std::string picture("\x89PNG\r\n\0\0binary\xff", 15);

  auto request = client.Upload(server.Url("/Zuvani/nuvi/upload.php"), {{"idPlayer", "17"}, {"nome", "Zé"}},
                               "fileToUpload", "17.png", picture);
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_TRUE(request->ok) << request->error;
  EXPECT_EQ(request->text, "ok");
  auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  // A multipart type carries its boundary as a parameter after the name, so an exact comparison
  // would fail.
  EXPECT_TRUE(received[0].contentType.starts_with("multipart/form-data")) << received[0].contentType;
  EXPECT_EQ(received[0].Field("idPlayer"), "17");
  EXPECT_EQ(received[0].Field("nome"), "Zé");
  ASSERT_EQ(received[0].uploads.size(), 1u);
  EXPECT_EQ(received[0].uploads[0].field, "fileToUpload");
  EXPECT_EQ(received[0].uploads[0].fileName, "17.png");
  EXPECT_EQ(received[0].uploads[0].bytes, picture);
}

// Pairs the status the server is told to send with the exact error text the request must then
// report, number and reason phrase included.
struct ErrorStatusCase {
  int status;  // 0: leave the target unscripted
  const char* expectedError;
};

class CurlHttpErrorStatus : public ::testing::TestWithParam<ErrorStatusCase> {};

TEST_P(CurlHttpErrorStatus, FailsWithTheStatusInTheError) {
  const ErrorStatusCase& param = GetParam();
  LoopbackHttpServer server;
  // The answer is scripted for the bare path, yet the requests below add a query and must still
  // get it. With status 0 nothing is scripted, and the server is expected to answer 404 by itself.
  if (param.status != 0) server.Answer("/Registar.php", "server says no", param.status);
  CurlHttp client;

  auto get = client.Get(server.Url("/Registar.php?functionName=X"));
  auto post = client.PostForm(server.Url("/Registar.php?functionName=X"), {{"player", "17"}});
  // Both requests run on one client at the same time, so the wait ends only when the slower one is
  // done.
  ASSERT_TRUE(PollUntil(client, [&] { return get->done && post->done; }));

  for (const auto& request : {get, post}) {
    EXPECT_FALSE(request->ok);
    EXPECT_EQ(request->status, param.status == 0 ? 404 : param.status);
    EXPECT_EQ(request->error, param.expectedError);
  }
}

// A 302 counts as a failure just like the 4xx and 5xx answers: ok is false and the status stays
// 302.
INSTANTIATE_TEST_SUITE_P(Statuses, CurlHttpErrorStatus,
                         ::testing::Values(ErrorStatusCase{0, "HTTP 404 Not Found"},
                                           ErrorStatusCase{500, "HTTP 500 Internal Server Error"},
                                           ErrorStatusCase{503, "HTTP 503 Service Unavailable"},
                                           ErrorStatusCase{302, "HTTP 302 Found"},
                                           ErrorStatusCase{400, "HTTP 400 Bad Request"}));

TEST(CurlHttp, SendsHeadersAndRefusesOnesThatWouldBreakTheRequest) {
  LoopbackHttpServer server;
  server.Answer("/r.php", "ok");
  CurlHttp client;
  auto sent = client.PostForm(server.Url("/r.php"), {{"a", "1"}}, {{"x-tabuleiro-secret", "abc123"}});
  // The CR LF in this value would end the header line and start a second header, X-Admin, so the
  // client has to fail the request instead of sending it.
  auto injected = client.PostForm(server.Url("/r.php"), {}, {{"x-tabuleiro-secret", "abc\r\nX-Admin: 1"}});
  ASSERT_TRUE(PollUntil(client, [&] { return sent->done && injected->done; }));
  EXPECT_TRUE(sent->ok);
  EXPECT_FALSE(injected->ok);
  // Two calls but one recorded request: the refused one never reached the server.
  ASSERT_EQ(server.RequestCount(), 1u);
  const auto requests = server.Requests();
  bool found = false;
  for (const auto& [name, value] : requests[0].headers) {
    if (name == "x-tabuleiro-secret" && value == "abc123") found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(sent->Header("content-length").empty());
}

TEST(CurlHttp, DeadServerFailsWithoutAnAnswer) {
  std::string deadUrl;
  {
    // This server exists only long enough to supply an address. Once the block ends nothing
    // listens there, so the URL is well formed but the connection fails.
    LoopbackHttpServer closed;
    deadUrl = closed.Url("/Registar.php?functionName=RegisterUser");
  }
  CurlHttp client;

  auto get = client.Get(deadUrl);
  auto post = client.PostForm(deadUrl, {{"nome", "Ana"}});
  auto upload = client.Upload(deadUrl, {}, "file", "a.png", "bytes");
  ASSERT_TRUE(PollUntil(client, [&] { return get->done && post->done && upload->done; }));

  for (const auto& request : {get, post, upload}) {
    EXPECT_FALSE(request->ok);
    // Status 0 means that no HTTP answer came at all, which sets a dead connection apart from an
    // error status such as 500.
    EXPECT_EQ(request->status, 0);
    EXPECT_FALSE(request->error.empty());
    EXPECT_TRUE(request->text.empty());
  }
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST(CurlHttp, AddressesItCannotFetchFail) {
  LoopbackHttpServer server;
  CurlHttp client;
  // The list mixes other schemes, text that is no URL, an empty address and port 99999, which is
  // above the highest TCP port, 65535. Each must still end as a failed request with an error, and
  // the file address must not deliver the file's contents.
  for (const std::string url :
       {"file:///etc/hostname", "not an address", "", "gopher://127.0.0.1/", "http://127.0.0.1:99999/"}) {
    auto request = client.Get(url);
    ASSERT_TRUE(PollUntilDone(client, *request)) << url;
    EXPECT_FALSE(request->ok) << url;
    EXPECT_FALSE(request->error.empty()) << url;
    EXPECT_TRUE(request->text.empty()) << url;
  }
}

TEST(CurlHttp, PollReturnsWhileTheServerHasNotAnswered) {
  LoopbackHttpServer server;
  server.Answer("/slow.php", "late");
  server.Hold("/slow.php");
  CurlHttp client;

  auto request = client.Get(server.Url("/slow.php"));
  // Waits until the request has reached the server. Otherwise all the polls below could run before
  // it was even sent, and would show nothing about waiting for an answer.
  ASSERT_TRUE(PollUntil(client, [&] { return server.RequestCount() == 1; }));
  // The answer is released only after this loop, so a Poll that waited for it would stall here.
  for (int frame = 0; frame < 100; ++frame) client.Poll();
  EXPECT_FALSE(request->done);
  EXPECT_EQ(client.InFlight(), 1u);

  server.Release();
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_TRUE(request->ok) << request->error;
  EXPECT_EQ(request->text, "late");
}

TEST(CurlHttp, RequestsSideBySideEachGetTheirOwnAnswer) {
  LoopbackHttpServer server;
  server.Answer("/r.php?functionName=GetPlayerModalidade&m=0", "0_1_0_0_0");
  server.Answer("/r.php?functionName=GetPlayerModalidade&m=1", "40_3_5_1_2");
  server.Answer("/r.php?functionName=GetPlayerModalidade&m=2", "unsuccessful");
  // Only the m=0 answer is held back, so the requests started later have to overtake the first
  // one.
  server.Hold("/r.php?functionName=GetPlayerModalidade&m=0");
  CurlHttp client;

  auto first = client.PostForm(server.Url("/r.php?functionName=GetPlayerModalidade&m=0"), {});
  auto second = client.PostForm(server.Url("/r.php?functionName=GetPlayerModalidade&m=1"), {});
  auto third = client.Get(server.Url("/r.php?functionName=GetPlayerModalidade&m=2"));
  client.Get(server.Url("/r.php?functionName=GetPlayerModalidade&m=1"));  // nobody keeps this one
  // The count falls to 1 only after the request whose handle was dropped has finished as well, so
  // the client has to carry it through without an outside owner.
  ASSERT_TRUE(PollUntil(client, [&] { return second->done && third->done && client.InFlight() == 1; }));
  EXPECT_FALSE(first->done);

  server.Release();
  ASSERT_TRUE(PollUntilDone(client, *first));
  EXPECT_EQ(first->text, "0_1_0_0_0");
  EXPECT_EQ(second->text, "40_3_5_1_2");
  EXPECT_EQ(third->text, "unsuccessful");
}

TEST(CurlHttp, TimeoutFailsTheRequest) {
  LoopbackHttpServer server;
  server.Answer("/slow.php", "late");
  server.Hold("/slow.php");
  // The total limit of 200 ms is shorter than the 500 ms for connecting, and the answer is held,
  // so the total limit is what ends this request.
  CurlHttp client({.connect = std::chrono::milliseconds(500), .total = std::chrono::milliseconds(200)});

  auto request = client.Get(server.Url("/slow.php"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_FALSE(request->ok);
  EXPECT_NE(request->error.find("Timeout"), std::string::npos) << request->error;
  server.Release();
}

TEST(CurlHttp, NewTimeoutsApplyToLaterRequestsOnly) {
  LoopbackHttpServer server;
  server.Answer("/slow.php", "late");
  server.Hold("/slow.php");
  CurlHttp client;

  // Started under the default limits, which must stay in force for this request after SetTimeouts
  // is called.
  auto patient = client.Get(server.Url("/slow.php"));
  client.SetTimeouts({.connect = std::chrono::milliseconds(500), .total = std::chrono::milliseconds(200)});
  auto hasty = client.Get(server.Url("/slow.php"));
  ASSERT_TRUE(PollUntilDone(client, *hasty));
  EXPECT_FALSE(hasty->ok);
  // When hasty has used up its 200 ms, patient has been running for longer still. It would have
  // failed by now if the new limits applied to it.
  EXPECT_FALSE(patient->done);

  server.Release();
  ASSERT_TRUE(PollUntilDone(client, *patient));
  EXPECT_TRUE(patient->ok) << patient->error;
}

// States whether an answer of this many bytes has to arrive whole; if not, it must be dropped and
// flagged as tooLarge.
struct SizeCase {
  std::size_t bytes;
  bool fits;
};

class CurlHttpAnswerSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CurlHttpAnswerSize, AnAnswerPastTheCapFailsAsTooLarge) {
  LoopbackHttpServer server;
  server.Answer("/big.php", std::string(GetParam().bytes, 'a'));
  CurlHttp client;

  auto request = client.Get(server.Url("/big.php"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_EQ(request->ok, GetParam().fits) << request->error;
  EXPECT_EQ(request->tooLarge, !GetParam().fits);
  // A refused answer leaves no partial text behind: the size is either the full count or 0.
  EXPECT_EQ(request->text.size(), GetParam().fits ? GetParam().bytes : 0u);
}

// The limit is inclusive: exactly kAnswerLimit bytes pass and one more byte fails.
INSTANTIATE_TEST_SUITE_P(Cap, CurlHttpAnswerSize,
                         ::testing::Values(SizeCase{CurlHttp::kAnswerLimit, true},
                                           SizeCase{CurlHttp::kAnswerLimit + 1, false},
                                           SizeCase{8 * CurlHttp::kAnswerLimit, false}));

using Send = std::function<std::shared_ptr<WebRequest>(CurlHttp&, const std::string&)>;

// The parameter is a function that starts the request, so the same checks cover Get, PostForm and
// Upload.
class CurlHttpEndlessAnswer : public ::testing::TestWithParam<Send> {};

// "HTTP/1.1 200 OK" and then bytes without end, with no length announced: the transfer stops at
// the cap instead of growing its buffer until the memory runs out.
TEST_P(CurlHttpEndlessAnswer, IsCutAtTheCapAndReported) {
  LoopbackHttpServer server;
  server.AnswerEndlessly("/endless.php");
  CurlHttp client;

  auto request = GetParam()(client, server.Url("/endless.php"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_FALSE(request->ok);
  EXPECT_TRUE(request->tooLarge);
  EXPECT_NE(request->error.find("larger than " + std::to_string(CurlHttp::kAnswerLimit)), std::string::npos)
      << request->error;
  EXPECT_TRUE(request->text.empty());
  EXPECT_EQ(client.InFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Methods, CurlHttpEndlessAnswer,
                         ::testing::Values(Send([](CurlHttp& client, const std::string& url) {
                                             return client.Get(url);
                                           }),
                                           Send([](CurlHttp& client, const std::string& url) {
                                             return client.PostForm(url, {{"a", "1"}});
                                           }),
                                           Send([](CurlHttp& client, const std::string& url) {
                                             return client.Upload(url, {{"a", "1"}}, "file", "x.png", "png");
                                           })));

TEST(CurlHttp, AnAnswerThatTricklesForeverEndsAtTheTotalTimeout) {
  LoopbackHttpServer server;
  // The 50 ms interval keeps the data coming too slowly to reach the size cap within the 300 ms
  // allowed. Bytes that keep arriving must not extend the total limit, so the error is a timeout
  // and tooLarge stays false.
  server.AnswerEndlessly("/trickle.php", std::chrono::milliseconds(50));
  CurlHttp client({.connect = std::chrono::milliseconds(500), .total = std::chrono::milliseconds(300)});

  auto request = client.Get(server.Url("/trickle.php"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  EXPECT_FALSE(request->ok);
  EXPECT_FALSE(request->tooLarge);
  EXPECT_NE(request->error.find("Timeout"), std::string::npos) << request->error;
}

TEST(CurlHttp, ClosingTheClientFailsRequestsInFlight) {
  LoopbackHttpServer server;
  server.Answer("/slow.php", "late");
  server.Hold("/slow.php");
  // Both handles are declared outside the block so that they outlive the client. Its destructor
  // has to finish them with an error, or code that waits for done would wait forever.
  std::shared_ptr<WebRequest> get;
  std::shared_ptr<WebRequest> upload;
  {
    CurlHttp client;
    get = client.Get(server.Url("/slow.php"));
    upload = client.Upload(server.Url("/slow.php"), {{"a", "b"}}, "file", "x.png", std::string(100000, 'x'));
    // Both requests must have reached the server first, so that the client is closed while they
    // are in flight and not merely queued.
    ASSERT_TRUE(PollUntil(client, [&] { return server.RequestCount() == 2; }));
  }
  for (const auto& request : {get, upload}) {
    EXPECT_TRUE(request->done);
    EXPECT_FALSE(request->ok);
    EXPECT_NE(request->error.find("cancelled"), std::string::npos) << request->error;
  }
  server.Release();
}

}  // namespace
}  // namespace tabuleiro::http
