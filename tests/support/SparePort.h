#pragma once

namespace tabuleiro::tests {

// A loopback port that was free a moment ago, for a server the tests start; 0 when none is.
int SparePort();

}  // namespace tabuleiro::tests
