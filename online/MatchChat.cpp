/*
 * Passes ready-made phrases between the two players as numbers, so no text travels. In a relay
 * match Send sets a user variable, and the listener that Update adds hands the change to
 * OnUserVariables, which picks the bubble; otherwise Send calls Show directly. Show turns the
 * number back into text and starts the routine that hides the bubble again.
 */
#include "online/MatchChat.h"

#include <algorithm>

#include "core/PreferenceKeys.h"
#include "ingame/PanelParts.h"
#include "online/ChatInfo.h"
#include "online/ConnectionHolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/multiplayer/Multiplayer.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::online {

using multiplayer::Event;
using multiplayer::EventType;
using multiplayer::Multiplayer;
using multiplayer::UserVariable;

namespace {

// One routine name per player, so that restarting one bubble's timer leaves the other's running.
constexpr const char* kBubbleRoutines[2] = {"Bubble0", "Bubble1"};

// Looked up at each use instead of being kept; null without a holder, which the callers check.
Multiplayer* Connection(engine::Engine& engine) {
  ConnectionHolder* holder = engine.FindComponent<ConnectionHolder>();
  return holder ? holder->Connection() : nullptr;
}

}  // namespace

void MatchChat::Start() {
  for (engine::SceneObject* bubble : bubbles) SetShown(bubble, false);
  if (!phraseButtons) return;
  const ChatInfo info = ChatInfo::Load(engine().services().dataFolder, &engine().log());
  const std::string language = engine().preferences().GetString(keys::kIdLanguage);
  for (int k = 0; k < ChatInfo::kPhrases; ++k)
    SetText(phraseButtons->Child(k), info.Phrase(kOfferedPackage, k, language));
}

void MatchChat::Update() {
  // The match scene takes the connection over when it starts; the chat listens beside it.
  if (!throughRelay || self_) return;
  Multiplayer* connection = Connection(engine());
  if (!connection || !connection->IsConnected()) return;
  // A filled self_ also marks the listener as added, so later frames return early; until the
  // connection is up, each frame tries again.
  self_ = std::make_shared<MatchChat*>(this);
  // The listener holds a weak pointer: lock fails once the component is freed, and the null test
  // covers the time between OnDestroy and that.
  connection->AddEventListener(EventType::kUserVariablesUpdate,
                               [alive = std::weak_ptr<MatchChat*>(self_)](const Event& event) {
                                 if (auto chat = alive.lock(); chat && *chat) (*chat)->OnUserVariables(event);
                               });
}

void MatchChat::OnDestroy() {
  if (self_) *self_ = nullptr;
}

void MatchChat::Send(int phrase) {
  if (phrase < 0 || phrase >= ChatInfo::kPhrases) return;
  const int value = kOfferedPackage * ChatInfo::kPhrases + phrase;
  SetShown(panelChat, false);
  if (!throughRelay) {
    Show(0, value);
    return;
  }
  Multiplayer* connection = Connection(engine());
  if (!connection || !connection->IsConnected()) return;
  // Shown when the relay hands it back, in the order both devices see.
  connection->SetUserVariables({UserVariable::Int(kVariable, value)});
}

void MatchChat::OnUserVariables(const Event& event) {
  // Without this test, a change to some other variable of the user would show their last phrase
  // again.
  if (std::find(event.changedVariables.begin(), event.changedVariables.end(), kVariable) ==
      event.changedVariables.end())
    return;
  const UserVariable* variable = event.user.Variable(kVariable);
  // A peer's value names a phrase or nothing; never a text of its own.
  if (!variable || variable->isText) return;
  Multiplayer* connection = Connection(engine());
  const bool mine = connection && event.user.id == connection->MySelf().id;
  Show(mine ? 0 : 1, variable->intValue);
}

void MatchChat::Show(int player, int value) {
  // The range check comes before the division, as the number may come from the other device. With
  // ten phrases a pack, 23 splits into pack 2 and phrase 3.
  if (player < 0 || player > 1 || value < 0 || value >= ChatInfo::kPackages * ChatInfo::kPhrases) return;
  const std::string phrase = ChatInfo::Load(engine().services().dataFolder, &engine().log())
                                 .Phrase(value / ChatInfo::kPhrases, value % ChatInfo::kPhrases,
                                         engine().preferences().GetString(keys::kIdLanguage));
  if (phrase.empty()) return;
  SetText(bubbles[static_cast<std::size_t>(player)], phrase);
  SetShown(bubbles[static_cast<std::size_t>(player)], true);
  // The old timer must stop first, or it would cut the new phrase short: with phrases at 0 s and 3
  // s, the bubble hides at 7 s, not at 4 s.
  StopRoutine(kBubbleRoutines[player]);
  StartRoutine(HideBubble(player), kBubbleRoutines[player]);
}

engine::Routine MatchChat::HideBubble(int player) {
  co_await engine::WaitForSecondsRealtime{kBubbleSeconds};
  SetShown(bubbles[static_cast<std::size_t>(player)], false);
}

}  // namespace tabuleiro::online
