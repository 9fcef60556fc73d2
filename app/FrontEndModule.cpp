#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/FrontEnd.h"

namespace tabuleiro::app {

namespace {

constexpr const char* kModuleName = "tabuleiro-front-ends.so";
constexpr const char* kEntryName = "tabuleiro_front_end_entry_points";

}  // namespace

// The module is taken from the executable's own folder, never from the library search path, so that
// it always matches the executable. Once loaded it stays for the life of the process.
const FrontEndEntryPoints& FrontEndModule() {
  const std::string problem = "the front ends cannot be loaded: ";
  std::error_code code;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) throw FrontEndUnavailable(problem + "the executable's folder is unknown: " + code.message());
  const std::filesystem::path path = executable.parent_path() / kModuleName;
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw FrontEndUnavailable(problem + ::dlerror());
  using Entry = const FrontEndEntryPoints* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, kEntryName));
  if (entry == nullptr) throw FrontEndUnavailable(problem + path.string() + " has no " + kEntryName);
  return *entry();
}

}  // namespace tabuleiro::app
