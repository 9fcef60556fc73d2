#pragma once

#include <string>

namespace tabuleiro::device {

// Opens an http or https address in the system browser (xdg-open, started directly, never
// through a shell); false when it cannot be started.
bool OpenInBrowser(const std::string& url);

}  // namespace tabuleiro::device
