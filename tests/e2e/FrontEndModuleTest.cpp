// The executable without its front ends' module: the tools still run, the front ends say what is
// missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Copies the executable alone into an empty folder, so that the front ends' shared object is not
// beside it, and runs the copy. The version and search commands must still succeed, while each
// front end must fail with a message naming the absent file.
TEST(FrontEndModule, WithoutItTheToolsRunAndTheFrontEndsNameWhatIsMissing) {
  tests::TempDir dir;
  const std::filesystem::path alone = dir / "tabuleiro";
  std::filesystem::copy_file(TABULEIRO_BINARY, alone);
  const std::string data = " --data-dir " + (dir / "data").string();
  const auto run = [&](const std::string& arguments) {
    return tests::RunTabuleiro(arguments, true, "", alone.string());
  };

  EXPECT_EQ(run("--version").status, 0);
  const tests::Outcome search =
      run("search seca --board 4,4,4,4,4,4,4,4,4,4,4,4 --captured 0,0 --moves 0 --level 1");
  EXPECT_EQ(search.status, 0) << search.output;
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(search.output.rfind("{\"limite\":", 0), 0u) << search.output;

  const std::string missing =
      "tabuleiro: the front ends cannot be loaded: " + (dir / "tabuleiro-front-ends.so").string() +
      ": cannot open shared object file";
  for (const std::string& arguments :
       std::vector<std::string>{"--terminal", "--desktop", "screenshot --out x.png"}) {
    SCOPED_TRACE(arguments);
    const tests::Outcome frontEnd = run(arguments + data);
    // Status 1, not 2: the arguments are valid, but the module they need cannot be loaded.
    EXPECT_EQ(frontEnd.status, 1);
    EXPECT_EQ(frontEnd.output.rfind(missing, 0), 0u) << frontEnd.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "refused before the data folder was made";
}

}  // namespace
}  // namespace tabuleiro
