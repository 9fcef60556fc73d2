/*
 * Makes random hex strings and device secrets with OpenSSL's generator, and hashes secrets with
 * SHA-256. A failing OpenSSL call throws, so no caller gets a partial value.
 */
#include "server/service/DeviceSecret.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace tabuleiro::server {

namespace {

// High half of each byte first: 0x3f becomes "3f".
std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace

// The argument counts bytes, not digits: 16 gives 32 characters.
std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  return Hex(random.data(), random.size());
}

std::string NewDeviceSecret() {
  return RandomHex(32);
}

// The same secret gives the same text, which lets DeviceOfSecret find it by equality.
std::string HashDeviceSecret(std::string_view secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("cannot hash a device secret");
  }
  return Hex(digest, length);
}

}  // namespace tabuleiro::server
