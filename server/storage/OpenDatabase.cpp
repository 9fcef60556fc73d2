/*
 * Picks the storage engine by whether an address is given; `dataDir` matters only without one,
 * while `connections` is passed to either engine.
 */
#include "server/storage/OpenDatabase.h"

#include "server/storage/PostgresDatabase.h"
#include "server/storage/SqliteDatabase.h"

namespace tabuleiro::server {

std::unique_ptr<Database> OpenDatabase(const std::string& address, const std::filesystem::path& dataDir,
                                       int connections) {
  if (!address.empty()) return std::make_unique<PostgresDatabase>(address, connections);
  return std::make_unique<SqliteDatabase>(dataDir / "backend.db", connections);
}

}  // namespace tabuleiro::server
