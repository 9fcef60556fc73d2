/*
 * Keeps a picture of the zone from the events that pass through and hands each event on to the
 * listeners of its type. Dispatch changes the rooms, this player and the joined room's users
 * first, so a listener that reads them already sees the event's effect. Event types without a case
 * of their own change nothing here and go straight to the listeners.
 */
#include "platform/multiplayer/Multiplayer.h"

#include <algorithm>

namespace tabuleiro::multiplayer {

void Multiplayer::AddEventListener(EventType type, EventListener listener) {
  listeners_[type].push_back(std::move(listener));
}

void Multiplayer::RemoveAllEventListeners() {
  listeners_.clear();
  ++listenerGeneration_;
}

void Multiplayer::Forget() {
  rooms_.clear();
  myself_ = User{};
  joinedRoom_.clear();
  roomUsers_.clear();
}

void Multiplayer::Dispatch(Event event) {
  switch (event.type) {
    case EventType::kLogin:
      myself_ = event.user;
      rooms_ = event.rooms;
      break;
    case EventType::kConnectionLost:
      Forget();
      break;
    case EventType::kRoomJoin:
      joinedRoom_ = event.room;
      roomUsers_ = event.roomUsers;
      break;
    case EventType::kRoomListChange:
      if (event.wholeList) rooms_.clear();
      for (const RoomSummary& room : event.rooms) {
        const auto known = std::find_if(rooms_.begin(), rooms_.end(),
                                        [&](const RoomSummary& r) { return r.name == room.name; });
        // A room with no users leaves the list; one that is both empty and unknown is not added.
        if (room.userCount <= 0) {
          if (known != rooms_.end()) rooms_.erase(known);
        } else if (known != rooms_.end()) {
          *known = room;
        } else {
          rooms_.push_back(room);
        }
      }
      break;
    case EventType::kUserEnterRoom:
      roomUsers_.push_back(event.user);
      break;
    case EventType::kUserExitRoom:
      std::erase_if(roomUsers_, [&](const User& user) { return user.id == event.user.id; });
      break;
    case EventType::kUserVariablesUpdate: {
      // The names are taken before the merge, while the user holds just what the event carried.
      event.changedVariables.clear();
      for (const UserVariable& variable : event.user.variables)
        event.changedVariables.push_back(variable.name);
      auto known = std::find_if(roomUsers_.begin(), roomUsers_.end(),
                                [&](const User& user) { return user.id == event.user.id; });
      if (known == roomUsers_.end()) {
        roomUsers_.push_back(User{event.user.id, event.user.name, {}});
        // push_back may move the vector's storage, so the iterator is taken anew.
        known = roomUsers_.end() - 1;
      }
      known->Merge(event.user.variables);
      if (event.user.id == myself_.id) myself_.Merge(event.user.variables);
      // Listeners get the user with its earlier variables too, not just the changed ones.
      event.user = *known;
      break;
    }
    default:
      break;
  }
  const auto found = listeners_.find(event.type);
  if (found == listeners_.end()) return;
  // A listener may change the listeners: call the ones registered now, while they stay.
  const std::vector<EventListener> listeners = found->second;
  const unsigned generation = listenerGeneration_;
  for (const EventListener& listener : listeners) {
    // The copy still holds removed listeners; the raised generation is what keeps them from being
    // called.
    if (generation != listenerGeneration_) break;
    listener(event);
  }
}

}  // namespace tabuleiro::multiplayer
