#pragma once

#include <cstddef>

namespace tabuleiro::files {

// One entry of the table the build generates from assets/; the table ends with a null name.
struct EmbeddedResource {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedResource kEmbeddedResources[];

}  // namespace tabuleiro::files
