#pragma once

#include <stdexcept>
#include <string>

namespace tabuleiro::server {

// A request the service will not carry out: it is answered with `status` and the reason as text,
// and nothing it did is kept.
class Refusal : public std::runtime_error {
 public:
  Refusal(int status, const std::string& why) : std::runtime_error(why), status_(status) {}
  int Status() const { return status_; }

  static Refusal BadField(const std::string& why) { return Refusal(400, why); }
  static Refusal NotYours(const std::string& why) { return Refusal(403, why); }
  static Refusal NotFound(const std::string& why) { return Refusal(404, why); }
  static Refusal NotAwardable(const std::string& why) { return Refusal(409, why); }

 private:
  int status_;
};

}  // namespace tabuleiro::server
