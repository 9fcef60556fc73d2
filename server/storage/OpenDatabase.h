#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/storage/Database.h"

namespace tabuleiro::server {

// The engine the address names: PostgreSQL for "postgresql://...", otherwise SQLite in the file
// backend.db of the data folder. Throws UnusableDatabase when it cannot be used.
std::unique_ptr<Database> OpenDatabase(const std::string& address, const std::filesystem::path& dataDir,
                                       int connections);

}  // namespace tabuleiro::server
