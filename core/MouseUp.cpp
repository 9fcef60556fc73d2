/*
 * Logs a tapped object's name split at its first dash; without a dash the name is logged whole,
 * and later dashes stay in the second part.
 */
#include "core/MouseUp.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

void MouseUp::OnTap() {
  const std::string& name = object().name();
  const auto dash = name.find('-');
  engine().log().Write(dash == std::string::npos ? name
                                                 : name.substr(0, dash) + " -- " + name.substr(dash + 1));
}

}  // namespace tabuleiro
