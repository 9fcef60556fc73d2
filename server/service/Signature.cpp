/*
 * Makes and checks hex signatures with OpenSSL's HMAC. SignatureMatches signs the message again
 * with SignatureOf and compares the two texts, so both sides need the same key and the same
 * message bytes.
 */
#include "server/service/Signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace tabuleiro::server {

std::string SignatureOf(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
           &length) == nullptr) {
    throw std::runtime_error("cannot sign a message");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xa7 becomes "a7", and the 32 bytes of SHA-256 become 64 digits.
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 0x0f];
  }
  return text;
}

bool SignatureMatches(std::string_view key, std::string_view message, std::string_view signature) {
  if (key.empty()) return false;
  const std::string expected = SignatureOf(key, message);
  // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both.
  return signature.size() == expected.size() &&
         CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

}  // namespace tabuleiro::server
