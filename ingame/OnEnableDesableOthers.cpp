/*
 * On being enabled, records its place among its siblings, logs it and hides the other active
 * children of father.
 */
#include "ingame/OnEnableDesableOthers.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

void OnEnableDesableOthers::OnEnable() {
  index = static_cast<int>(object().SiblingIndex());
  engine().log().Write("Enable. Name: " + object().name() + " - Index: " + std::to_string(index));
  if (!father) return;
  for (std::size_t i = 0; i < father->ChildCount(); ++i) {
    engine::SceneObject* child = father->Child(i);
    // The positions correspond only while father is this object's own parent.
    if (static_cast<int>(i) != index && child->activeSelf()) child->SetActive(false);
  }
}

}  // namespace tabuleiro
