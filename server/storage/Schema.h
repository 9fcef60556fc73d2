#pragma once

#include "server/storage/Database.h"

namespace tabuleiro::server {

// The version of the schema this server writes.
int CurrentSchemaVersion();

// Brings the database to the `target` version of the schema (the current one unless a test asks
// for an older one), one version step per transaction, and records the version reached. Throws
// UnusableDatabase for a database of a newer server.
void MigrateSchema(Database& database, int target = CurrentSchemaVersion());

}  // namespace tabuleiro::server
