/*
 * Finds files compiled into the binary by walking a table up to its null name; the views returned
 * point straight at the table's data and names, so nothing is copied.
 */
#include "platform/files/Resources.h"

#include "platform/files/EmbeddedResource.h"

namespace tabuleiro::files {

std::optional<std::string_view> Resource(std::string_view name) {
  for (const EmbeddedResource* entry = kEmbeddedResources; entry->name != nullptr; ++entry) {
    if (name == entry->name) return std::string_view(reinterpret_cast<const char*>(entry->data), entry->size);
  }
  return std::nullopt;
}

std::vector<std::string_view> ResourceNames() {
  std::vector<std::string_view> names;
  for (const EmbeddedResource* entry = kEmbeddedResources; entry->name != nullptr; ++entry) {
    names.emplace_back(entry->name);
  }
  return names;
}

}  // namespace tabuleiro::files
