#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/Http.h"
#include "platform/http/HttpTimeouts.h"

namespace tabuleiro::http {

// One curl easy handle with everything it points into (request body, form parts, header list,
// the answer being received), and the request it fills in when it finishes. An answer longer than
// `answerLimit` bytes stops the transfer and fails the request, so a server that never stops
// sending cannot take all the memory.
class CurlTransfer {
 public:
  CurlTransfer(const std::string& url, const HttpTimeouts& timeouts, std::size_t answerLimit);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // A form POST with the fields url-escaped into an application/x-www-form-urlencoded body.
  void SetForm(const FormFields& fields);
  // A multipart/form-data POST with the fields and one file part.
  void SetMultipart(const FormFields& fields, const std::string& fileField, const std::string& fileName,
                    const std::string& fileBytes);

  // Headers sent with the request.
  void AddHeaders(const Headers& headers);

  // Empty while the transfer can run; otherwise why it cannot.
  const std::string& SetupError() const { return setupError_; }
  CURL* Handle() const { return easy_; }
  const std::shared_ptr<WebRequest>& Request() const { return request_; }

  // Fills in the request from curl's result code and the answer received.
  void Finish(CURLcode result);
  // Completes the request as failed without an answer.
  void Fail(const std::string& error);

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  // Keeps a "Name: value" line of the answer in the request's headers.
  void KeepHeader(std::string_view line);
  // fileName is null for a plain field.
  void AddPart(const std::string& name, const std::string& bytes, const std::string* fileName);
  void DisableExpectContinue();
  // Appends "name: value" to the header list; false when curl could not.
  bool AppendHeader(const std::string& line);
  // Keeps the first failure of setting the transfer up.
  void Check(CURLcode code, const char* what);

  CURL* easy_;
  std::shared_ptr<WebRequest> request_;
  std::string url_;
  std::string postBody_;
  curl_mime* mime_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::size_t answerLimit_;
  bool tooLarge_ = false;
  std::string received_;
  std::string reason_;  // reason phrase of the last status line
  std::string setupError_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace tabuleiro::http
