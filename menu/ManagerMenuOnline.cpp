// The menu's online set-up: the variant, the stake, the kind of opponent and the waiting screen.
#include <string>

#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/PanelParts.h"
#include "menu/ManagerMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {
namespace {

// Online sub-panels.
constexpr int kVariant = 0, kBet = 1, kOpponent = 2, kFriends = 3, kWaiting = 4, kNoCoins = 7;
// Bound for CloseAllMenuOnline, which hides indices 0 to 7 and so also covers 5 and 6, which have
// no constant here.
constexpr int kOnlineSubPanels = 8;

int Stored(engine::Engine& engine, std::string_view key) {
  return ReadStoredInt(engine, key, stored::kCount);
}

}  // namespace

// The first of three steps, variant, stake and opponent; each stores its choice and swaps its own
// sub-panel for the next one.
void ManagerMenu::ChooseRoles(int idMode) {
  engine().preferences().SetInt(keys::kTipoJogo, idMode);
  for (engine::SceneObject* bar : panelBottomOnline) SetShown(bar, false);
  SetShown(SubPanel(kMenuOnline, kVariant), false);
  SetShown(SubPanel(kMenuOnline, kBet), true);
}

void ManagerMenu::EscolherAposta(int aposta) {
  // A refused stake is not stored, so the earlier one stays in the preferences and the stake panel
  // stays shown. Having exactly the stake is enough: 50 coins allow a stake of 50.
  if (Stored(engine(), keys::kMoeda) < aposta) {
    // This platform has no rewarded video to offer.
    SetShown(SubPanel(kMenuOnline, kNoCoins), true);
    return;
  }
  engine().preferences().SetInt(keys::kAposta, aposta);
  SetShown(SubPanel(kMenuOnline, kBet), false);
  SetShown(SubPanel(kMenuOnline, kOpponent), true);
}

void ManagerMenu::ChooseVsFriend() {
  SetShown(SubPanel(kMenuOnline, kOpponent), false);
  SetShown(SubPanel(kMenuOnline, kFriends), true);
  // 0 stands for a friend and 1 for a random opponent; PlayAtalhoOnline, TouchToPlay and
  // FillOnlineShortcut branch on this value.
  engine().preferences().SetInt(keys::kOpponent, 0);
}

void ManagerMenu::ChooseVsWorld() {
  SetShown(SubPanel(kMenuOnline, kOpponent), false);
  SetShown(SubPanel(kMenuOnline, kWaiting), true);
  engine().preferences().SetInt(keys::kOpponent, 1);
}

void ManagerMenu::WaitSecundPlayer() {
  SetShown(SubPanel(kMenuOnline, kFriends), false);
  SetShown(SubPanel(kMenuOnline, kWaiting), true);
  engine::SceneObject* card = SubPanel(kMenuOnline, kWaiting);
  engine::SceneObject* level = card ? card->FindDescendant("Level") : nullptr;
  // The level is kept per variant, so the variant is read first and PerVariant picks the key that
  // belongs to it.
  const int tipo = ReadStoredInt(engine(), keys::kTipoJogo, stored::kVariant);
  SetText(level, std::to_string(Stored(engine(), keys::PerVariant(keys::kLevel, tipo))));
}

void ManagerMenu::WaitFriend() {
  SetShown(SubPanel(kMenuOnline, kOpponent), false);
  SetShown(SubPanel(kMenuOnline, kFriends), false);
  SetShown(SubPanel(kMenuOnline, kWaiting), true);
}

void ManagerMenu::PlayAtalhoOnline() {
  // The shortcut replays the stored choices without passing through EscolherAposta, so the coins
  // are compared with the stored stake again; they may have dropped since it was chosen.
  if (Stored(engine(), keys::kMoeda) < Stored(engine(), keys::kAposta)) {
    SetShown(SubPanel(kMenuOnline, kNoCoins), true);
    return;
  }
  SetShown(SubPanel(kMenuOnline, kOpponent), false);
  for (engine::SceneObject* bar : panelBottomOnline) SetShown(bar, false);
  switch (engine().preferences().GetInt(keys::kOpponent)) {
    case 1:
      // Called for the level it writes on the waiting card; ChooseVsWorld then shows the same card
      // and stores the opponent kind.
      WaitSecundPlayer();
      ChooseVsWorld();
      SaveBack("0-3");
      // The menu stays open while the search runs.
      engine().preferences().SetInt(keys::kPanelBack, 1);
      // An optional hook: when none is set, the waiting card still shows but no search starts from
      // here.
      if (startRandomSearch) startRandomSearch();
      break;
    case 0:
      // Matches between friends start from the friends' list.
      ChooseVsFriend();
      SaveBack("0-3");
      break;
    default:
      return;
  }
  SetShown(SubPanel(kMenuOnline, kVariant), false);
}

void ManagerMenu::TouchToPlay() {
  CloseAllMenuOnline();
  // Every kind other than 0 leads to the waiting card, after all the other online sub-panels have
  // been hidden.
  SetShown(SubPanel(kMenuOnline, engine().preferences().GetInt(keys::kOpponent) == 0 ? kFriends : kWaiting),
           true);
}

void ManagerMenu::CloseAllMenuOnline() {
  for (int s = 0; s < kOnlineSubPanels; ++s) SetShown(SubPanel(kMenuOnline, s), false);
}

void ManagerMenu::CancelWaiting() {
  // The search is stopped before the panels change, so the player is back at the opponent choice
  // with nothing left running from this hook.
  if (stopSearch) stopSearch();
  // A sent challenge's answer is no longer waited for, or a late acceptance would still take the
  // player into its room; challenges to this player are looked for again.
  if (QueryManager* query = QueryManager::Of(engine()); query && query->IsRunning("ProcurarConviteVisto")) {
    query->StopVerificaDesafioVisto();
    query->ResetarConvitesVisto();
  }
  // Takes back the 1 that PlayAtalhoOnline stored for the time of the search.
  engine().preferences().SetInt(keys::kPanelBack, 0);
  SetShown(SubPanel(kMenuOnline, kWaiting), false);
  SetShown(SubPanel(kMenuOnline, kOpponent), true);
}

void ManagerMenu::FillOnlineShortcut() {
  const preferences::Preferences& prefs = engine().preferences();
  const bool played = prefs.GetInt(keys::kOnlinePlay) == 1;
  const int tipoJogo = prefs.GetInt(keys::kTipoJogo);
  // A number outside 0 to 2 gives a blank instead of a name. Only "Seca" goes through MenuText;
  // the other two names are the same in each language.
  const std::string variant = tipoJogo == 2   ? "Nuvi"
                              : tipoJogo == 1 ? MenuText("Seca")
                              : tipoJogo == 0 ? "Pia"
                                              : " ";
  const int aposta = prefs.GetInt(keys::kAposta);
  const int opponent = prefs.GetInt(keys::kOpponent);
  for (engine::SceneObject* bar : panelBottomOnline) {
    // The bars stay hidden until kOnlinePlay is 1, and then there is no need to fill them.
    SetShown(bar, played);
    if (!played || !bar) continue;
    SetText(bar->Child(0), variant);
    // The stake and opponent elements need a positive stake to show. Their texts are set either
    // way, while the variant in child 0 does not depend on the stake.
    for (std::size_t element = 1; element <= 3; ++element) SetShown(bar->Child(element), aposta > 0);
    SetText(bar->Child(1), std::to_string(aposta));
    SetText(bar->Child(2), "Vs. " + MenuText(opponent == 0 ? "Friend" : "Random"));
  }
}

}  // namespace tabuleiro
