#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SearchCommand.h"

namespace tabuleiro::tests {

// What `tabuleiro search` prints for `arguments`, which must succeed.
inline std::string Search(std::vector<std::string> arguments) {
  std::ostringstream out;
  EXPECT_EQ(app::RunSearchCommand(std::move(arguments), out), 0);
  return out.str();
}

// `arguments` are a usage error that prints nothing; `label` names the case in a failure.
inline void ExpectUsageError(const std::vector<std::string>& arguments, const std::string& label) {
  std::ostringstream out;
  EXPECT_THROW(app::RunSearchCommand(arguments, out), app::UsageError) << label;
  EXPECT_EQ(out.str(), "") << label;
}

}  // namespace tabuleiro::tests
