/*
 * Builds the back end's addresses from environment variables, treating an empty variable like an
 * unset one.
 */
#include "backend/BackendSettings.h"

#include <cstdlib>

namespace tabuleiro {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

// The host is settled first because the other two fall back to values derived from it.
BackendSettings BackendSettings::FromEnvironment() {
  BackendSettings settings;
  if (std::string host = Environment(kHostVariable); !host.empty()) settings.host = AsHost(std::move(host));
  std::string aiLearner = Environment(kAILearnerVariable);
  settings.aiLearnerUrl = aiLearner.empty() ? DefaultAILearnerUrl(settings.host) : aiLearner;
  std::string sharePages = Environment(kSharePagesVariable);
  settings.sharePagesHost = sharePages.empty() ? settings.host : AsHost(std::move(sharePages));
  return settings;
}

std::string BackendSettings::DefaultAILearnerUrl(const std::string& host) {
  return AsHost(host) + "Zuvani/nuvi/AILearner.php?";
}

// Script paths are appended directly to the result, so the closing '/' has to be there; an
// existing one is not doubled.
std::string BackendSettings::AsHost(std::string address) {
  if (address.empty() || address.back() != '/') address += '/';
  return address;
}

}  // namespace tabuleiro
