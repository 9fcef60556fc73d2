/*
 * Fills a text with the latest saved match results each time the component is enabled. The records
 * are read anew and joined to one line after a heading in the player's language; with no records
 * the text is emptied, heading included.
 */
#include "menu/RecentMatches.h"

#include <string>

#include "core/MatchRecord.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

namespace {

// Indexed by a record's variant number, so the order must not change.
constexpr const char* kVariantNames[] = {"Pia", "Seca", "Nuvi"};

}  // namespace

void RecentMatches::OnEnable() {
  files::DataFolder* folder = engine().services().dataFolder;
  if (!list || !folder) return;
  const std::vector<MatchRecord> records = MatchRecord::Recent(*folder, kShown, engine().log());
  if (records.empty()) {
    list->text.clear();
    return;
  }
  std::string text =
      language ? language->GetValue(engine().preferences().GetString(keys::kIdLanguage), "LastMatches") : "";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const MatchRecord& record = records[i];
    // A record of variant 1 with totals 25 and 23 adds "Seca 25-23".
    text += (i == 0 ? "  " : "  \xC2\xB7  ") + std::string(kVariantNames[record.variant]) + " " +
            std::to_string(record.totals[0]) + "-" + std::to_string(record.totals[1]);
  }
  list->text = text;
}

}  // namespace tabuleiro
