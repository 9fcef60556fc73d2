#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Http.h"
#include "platform/http/HttpTimeouts.h"

namespace tabuleiro::http {

class CurlTransfer;

// The HTTP client over libcurl's multi interface. Nothing here blocks: a request is handed to curl
// as soon as it is made, and Poll lets curl do whatever work is ready and completes the finished
// requests. Only http and https addresses are fetched, and redirects are not followed. Requests
// still in flight when the client goes away complete as failed.
class CurlHttp final : public Http {
 public:
  // The back end answers in short plain texts; anything longer is a broken or hostile server. (A
  // picture download would hand its own, larger cap to its transfer.)
  static constexpr std::size_t kAnswerLimit = std::size_t{1} << 20;

  explicit CurlHttp(HttpTimeouts timeouts = {});
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  // Applies to requests started afterwards; those in flight keep their limits.
  void SetTimeouts(HttpTimeouts timeouts) { timeouts_ = timeouts; }

  std::shared_ptr<WebRequest> Get(const std::string& url) override;
  std::shared_ptr<WebRequest> GetWithHeaders(const std::string& url, const Headers& headers) override;
  std::shared_ptr<WebRequest> PostForm(const std::string& url, const FormFields& fields,
                                       const Headers& headers = {}) override;
  std::shared_ptr<WebRequest> Upload(const std::string& url, const FormFields& fields,
                                     const std::string& fileField, const std::string& fileName,
                                     const std::string& fileBytes, const Headers& headers = {}) override;
  void Poll() override;

  std::size_t InFlight() const { return transfers_.size(); }

 private:
  std::shared_ptr<WebRequest> Start(std::unique_ptr<CurlTransfer> transfer);
  // Lets curl do the work that is ready, without waiting for any socket.
  void Perform();

  HttpTimeouts timeouts_;
  bool curlReady_;
  CURLM* multi_;
  std::vector<std::unique_ptr<CurlTransfer>> transfers_;
};

}  // namespace tabuleiro::http
