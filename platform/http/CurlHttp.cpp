/*
 * Runs HTTP requests side by side on one curl multi handle. The request methods build a
 * CurlTransfer, fill it in and pass it to Start, which returns the shared WebRequest while the
 * transfer itself stays in transfers_. Poll has to be called repeatedly: it moves the data along,
 * matches curl's completion messages to their transfers and settles the requests. A transfer added
 * to the multi handle is taken out of it before being destroyed.
 */
#include "platform/http/CurlHttp.h"

#include <algorithm>

#include "platform/http/CurlTransfer.h"

namespace tabuleiro::http {

// curl counts its global set-ups, so every client can make and release its own.
CurlHttp::CurlHttp(HttpTimeouts timeouts)
    : timeouts_(timeouts),
      curlReady_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK),
      multi_(curlReady_ ? curl_multi_init() : nullptr) {}

CurlHttp::~CurlHttp() {
  for (auto& transfer : transfers_) {
    curl_multi_remove_handle(multi_, transfer->Handle());
    transfer->Fail("cancelled: the HTTP client was closed");
  }
  // The order counts: the easy handles go with their transfers, then the multi handle, then curl's
  // global state beneath them both.
  transfers_.clear();
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  if (curlReady_) curl_global_cleanup();
}

std::shared_ptr<WebRequest> CurlHttp::Get(const std::string& url) {
  return Start(std::make_unique<CurlTransfer>(url, timeouts_, kAnswerLimit));
}

std::shared_ptr<WebRequest> CurlHttp::GetWithHeaders(const std::string& url, const Headers& headers) {
  auto transfer = std::make_unique<CurlTransfer>(url, timeouts_, kAnswerLimit);
  transfer->AddHeaders(headers);
  return Start(std::move(transfer));
}

std::shared_ptr<WebRequest> CurlHttp::PostForm(const std::string& url, const FormFields& fields,
                                               const Headers& headers) {
  auto transfer = std::make_unique<CurlTransfer>(url, timeouts_, kAnswerLimit);
  transfer->SetForm(fields);
  transfer->AddHeaders(headers);
  return Start(std::move(transfer));
}

std::shared_ptr<WebRequest> CurlHttp::Upload(const std::string& url, const FormFields& fields,
                                             const std::string& fileField, const std::string& fileName,
                                             const std::string& fileBytes, const Headers& headers) {
  auto transfer = std::make_unique<CurlTransfer>(url, timeouts_, kAnswerLimit);
  transfer->SetMultipart(fields, fileField, fileName, fileBytes);
  transfer->AddHeaders(headers);
  return Start(std::move(transfer));
}

std::shared_ptr<WebRequest> CurlHttp::Start(std::unique_ptr<CurlTransfer> transfer) {
  // Taken before the transfer can be destroyed. A request that fails to start is still returned,
  // already done and carrying its error, so callers handle one kind of result.
  std::shared_ptr<WebRequest> request = transfer->Request();
  if (multi_ == nullptr) {
    transfer->Fail("the HTTP client could not be set up");
  } else if (!transfer->SetupError().empty()) {
    transfer->Fail(transfer->SetupError());
  } else if (CURLMcode added = curl_multi_add_handle(multi_, transfer->Handle()); added != CURLM_OK) {
    transfer->Fail(std::string("could not start the request: ") + curl_multi_strerror(added));
  } else {
    // Stored before Perform, which on a broken multi handle fails the requests it finds in
    // transfers_. One that completes at once is still settled only by the next Poll.
    transfers_.push_back(std::move(transfer));
    Perform();  // sends the request now rather than at the next frame
  }
  return request;
}

void CurlHttp::Poll() {
  // Covers a null multi_ as well, since Start stores transfers only when the multi handle exists.
  if (transfers_.empty()) return;
  Perform();
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto finished = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& transfer) {
      return transfer->Handle() == message->easy_handle;
    });
    if (finished == transfers_.end()) continue;
    CURLcode result = message->data.result;  // the message is invalid once its handle is removed
    curl_multi_remove_handle(multi_, (*finished)->Handle());
    (*finished)->Finish(result);
    // Destroys the transfer and its easy handle, which Finish still queries, so it comes last.
    transfers_.erase(finished);
  }
}

void CurlHttp::Perform() {
  int running = 0;
  if (CURLMcode performed = curl_multi_perform(multi_, &running); performed != CURLM_OK) {
    // The multi handle itself is broken: nothing in flight can finish any more.
    for (auto& transfer : transfers_) {
      curl_multi_remove_handle(multi_, transfer->Handle());
      transfer->Fail(std::string("the HTTP client failed: ") + curl_multi_strerror(performed));
    }
    transfers_.clear();
  }
}

}  // namespace tabuleiro::http
