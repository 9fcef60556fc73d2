/*
 * Sets up one curl easy handle, collects its answer through two callbacks and settles the
 * WebRequest that the caller shares. The body is set first, then extra headers, and SetupError
 * must be looked at before the handle is run; Finish or Fail then ends the request. Set-up
 * failures gather in setupError_ instead of being returned. Curl holds raw pointers to this
 * object, its error buffer and its form body, so the object must stay at one address until the
 * handle is cleaned up.
 */
#include "platform/http/CurlTransfer.h"

#include <cctype>
#include <string_view>

namespace tabuleiro::http {

CurlTransfer::CurlTransfer(const std::string& url, const HttpTimeouts& timeouts, std::size_t answerLimit)
    : easy_(curl_easy_init()),
      request_(std::make_shared<WebRequest>()),
      url_(url),
      answerLimit_(answerLimit) {
  // request_ exists even so, which lets the failure reach the caller through Fail. The methods
  // that add a body or headers return at once on a null handle.
  if (easy_ == nullptr) {
    setupError_ = "could not create a transfer for " + url_;
    return;
  }
  Check(curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str()), "address");
  Check(curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_), "error buffer");
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  Check(curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L), "signals");
  Check(curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
  Check(curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count())),
        "connect timeout");
  Check(curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count())), "timeout");
  // An answer that announces its length is refused before any of it arrives.
  Check(curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(answerLimit_)),
        "answer size limit");
  Check(curl_easy_setopt(easy_, CURLOPT_USERAGENT, "tabuleiro/" TABULEIRO_VERSION), "user agent");
  Check(curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody), "body callback");
  // The callbacks are static because curl is a C library; this pointer is how they get back to the
  // object.
  Check(curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this), "body callback");
  Check(curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader), "header callback");
  Check(curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this), "header callback");
}

CurlTransfer::~CurlTransfer() {
  // The handle goes first: it still points into the form parts and the header list.
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  // Both calls accept null, so a transfer without form parts or headers needs no test.
  curl_mime_free(mime_);
  curl_slist_free_all(headers_);
}

void CurlTransfer::SetForm(const FormFields& fields) {
  if (easy_ == nullptr) return;
  for (const auto& [name, value] : fields) {
    // The fields {a, "x y"} and {b, "1&2"} become "a=x%20y&b=1%262&", and the last '&' is dropped
    // after the loop. Comparing addresses tells name from value even when their texts are equal.
    for (const std::string* part : {&name, &value}) {
      char* escaped = curl_easy_escape(easy_, part->data(), static_cast<int>(part->size()));
      if (escaped == nullptr) {
        setupError_ = "could not encode the form for " + url_;
        return;
      }
      postBody_ += escaped;
      curl_free(escaped);
      postBody_ += part == &name ? '=' : '&';
    }
  }
  if (!postBody_.empty()) postBody_.pop_back();  // the last '&'
  Check(curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size())),
        "form size");
  // Curl does not copy this body, so postBody_ must not change from here on.
  Check(curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, postBody_.c_str()), "form");
  DisableExpectContinue();
}

void CurlTransfer::SetMultipart(const FormFields& fields, const std::string& fileField,
                                const std::string& fileName, const std::string& fileBytes) {
  if (easy_ == nullptr) return;
  mime_ = curl_mime_init(easy_);
  if (mime_ == nullptr) {
    setupError_ = "could not create the upload form for " + url_;
    return;
  }
  for (const auto& [name, value] : fields) AddPart(name, value, nullptr);
  AddPart(fileField, fileBytes, &fileName);
  Check(curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_), "upload form");
  DisableExpectContinue();
}

void CurlTransfer::AddPart(const std::string& name, const std::string& bytes, const std::string* fileName) {
  curl_mimepart* part = curl_mime_addpart(mime_);
  if (part == nullptr) {
    if (setupError_.empty()) setupError_ = "could not create the upload form for " + url_;
    return;
  }
  Check(curl_mime_name(part, name.c_str()), "form field name");
  if (fileName != nullptr) Check(curl_mime_filename(part, fileName->c_str()), "file name");
  // Curl copies the bytes, so the caller's strings may go away afterwards. The explicit size lets
  // file contents include zero bytes.
  Check(curl_mime_data(part, bytes.data(), bytes.size()), "form field");
}

void CurlTransfer::DisableExpectContinue() {
  // Without this curl may stop before a larger body and wait for the server's go-ahead.
  AppendHeader("Expect:");
}

void CurlTransfer::AddHeaders(const Headers& headers) {
  if (easy_ == nullptr) return;
  for (const auto& [name, value] : headers) {
    // A line break would let a value add headers or a body of its own.
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
      if (setupError_.empty()) setupError_ = "a header of " + url_ + " cannot be sent";
      return;
    }
    // Stopping early loses nothing: the failure is in setupError_, and with that set the request
    // is not sent.
    if (!AppendHeader(name + ": " + value)) return;
  }
}

bool CurlTransfer::AppendHeader(const std::string& line) {
  // On failure the old list stays valid and owned by headers_, so the result goes into a local
  // first; assigning null directly would leak the list.
  curl_slist* headers = curl_slist_append(headers_, line.c_str());
  if (headers == nullptr) {
    if (setupError_.empty()) setupError_ = "could not set the headers of " + url_;
    return false;
  }
  headers_ = headers;
  Check(curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_), "headers");
  return true;
}

void CurlTransfer::Finish(CURLcode result) {
  WebRequest& request = *request_;
  long status = 0;
  // Stays 0 when no answer arrived, for instance after a failed connection.
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  request.status = status;
  // Tested first because an abort by OnBody reaches here as a plain write error, while an
  // announced length over the limit has its own code.
  if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
    request.ok = false;
    request.tooLarge = true;
    request.error = "the answer is larger than " + std::to_string(answerLimit_) + " bytes; transfer stopped";
  } else if (result != CURLE_OK) {
    request.ok = false;
    request.error = curl_easy_strerror(result);
    if (errorBuffer_[0] != '\0') request.error += std::string(": ") + errorBuffer_;
  } else {
    request.ok = status >= 200 && status < 300;
    if (!request.ok)
      request.error = "HTTP " + std::to_string(status) + (reason_.empty() ? "" : " " + reason_);
    // The body is kept for a status such as 404 too, so the caller can read what the server said.
    request.text = std::move(received_);
  }
  request.done = true;
}

void CurlTransfer::Fail(const std::string& error) {
  request_->ok = false;
  request_->status = 0;
  request_->error = error;
  request_->done = true;
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  // Returning short makes curl abort the transfer.
  auto& transfer = *static_cast<CurlTransfer*>(self);
  // Subtracting avoids an overflow in the sum, and cannot wrap because received_ never exceeds the
  // limit. With a limit of 1048576 and 1048000 bytes held, 576 more are accepted and 577 are
  // refused. This also catches answers that announce no length.
  if (size * count > transfer.answerLimit_ - transfer.received_.size()) {
    transfer.tooLarge_ = true;
    transfer.received_.clear();
    transfer.received_.shrink_to_fit();
    return 0;
  }
  // An exception must not cross curl's C frames.
  try {
    transfer.received_.append(data, size * count);
    return size * count;
  } catch (...) {
    return 0;
  }
}

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  std::string_view line(data, size * count);
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (!line.starts_with("HTTP/")) {
    try {
      transfer->KeepHeader(line);
      return size * count;
    } catch (...) {
      return 0;
    }
  }
  // "HTTP/1.1 404 Not Found\r\n": the reason follows the second space.
  try {
    transfer->request_->headers.clear();  // a later status line starts the answer over
    auto& reason = transfer->reason_;
    reason.clear();
    size_t codeStart = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13. A line
    // without a second space leaves the reason empty.
    size_t reasonStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
    if (reasonStart != std::string_view::npos) {
      std::string_view rest = line.substr(reasonStart + 1);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
      reason.assign(rest);
    }
    return size * count;
  } catch (...) {
    return 0;
  }
}

void CurlTransfer::KeepHeader(std::string_view line) {
  // A server sending header after header gets the first ones kept, not the client's memory.
  constexpr std::size_t kMaxHeaders = 64;
  const std::size_t colon = line.find(':');
  // The blank line that ends the headers has no colon and is dropped here.
  if (colon == std::string_view::npos || request_->headers.size() >= kMaxHeaders) return;
  std::string name(line.substr(0, colon));
  // Header names are case-insensitive, so they are stored in lower case: "Content-Type:
  // text/plain" becomes {"content-type", "text/plain"}.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
    value.remove_suffix(1);
  }
  request_->headers.emplace_back(std::move(name), std::string(value));
}

void CurlTransfer::Check(CURLcode code, const char* what) {
  // Keeps the earliest failure, since later ones may merely follow from it.
  if (code != CURLE_OK && setupError_.empty()) {
    setupError_ = std::string("could not set the ") + what + " of " + url_ + ": " + curl_easy_strerror(code);
  }
}

}  // namespace tabuleiro::http
