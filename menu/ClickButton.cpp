/*
 * Turns a press on a friend row into a challenge or an install invitation, passing on the row
 * object's name; without the manager concerned, nothing happens.
 */
#include "menu/ClickButton.h"

#include "backend/QueryManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "social/FBManager.h"

namespace tabuleiro {

void ClickButton::ChallengeToPlay() {
  if (QueryManager* query = QueryManager::Of(engine())) query->Convidar(object().name());
}

void ClickButton::InviteToInstall() {
  engine::SceneObject* holder = engine().Find("FBManager");
  if (FBManager* fb = holder == nullptr ? nullptr : holder->GetComponent<FBManager>())
    fb->InviteToInstall(object().name());
}

}  // namespace tabuleiro
