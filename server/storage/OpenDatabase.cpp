#include "server/storage/OpenDatabase.h"

#include "server/storage/SqliteDatabase.h"

namespace tabuleiro::server {

std::unique_ptr<Database> OpenDatabase(const std::string& address, const std::filesystem::path& dataDir,
                                       int connections) {
  if (!address.empty()) throw UnusableDatabase("PostgreSQL is not supported by this build");
  return std::make_unique<SqliteDatabase>(dataDir / "backend.db", connections);
}

}  // namespace tabuleiro::server
