// What every command does with arguments it cannot use: a one-line message and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/RunTabuleiro.h"
#include "tests/support/TempDir.h"

namespace tabuleiro {
namespace {

// Runs the executable with arguments it has to turn down and checks the exit status and the first
// line printed. One test walks a table of bad flag values and tap names; the other reads the scene
// list from the help and expects the same list in the message for an unknown scene, so the two
// texts cannot drift apart.
TEST(CommandLine, ValuesForFlagsAndBadTapNamesGetAMessageAndStatusTwo) {
  tests::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  const std::string picture = " --out " + (dir / "shot.png").string();
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      // The variant no game can start with keeps a run that takes the value from going on.
      {"--headless --verbose=garbage --variant pia", "tabuleiro: --verbose takes no value, not 'garbage'\n"},
      {"--terminal=yes --variant pia", "tabuleiro: --terminal takes no value, not 'yes'\n"},
      {"train --games 1 --verbose=1", "tabuleiro: --verbose takes no value, not '1'\n"},
      {"screenshot" + picture + " --verbose=", "tabuleiro: --verbose takes no value, not ''\n"},
      {"screenshot" + picture + " --after-taps 9-9",
       "tabuleiro: --after-taps: '9-9' is not a pit: row 0 or 1, '-', pit 0 to 5 (like 0-3)\n"},
      {"screenshot" + picture + " --after-taps 0-3,ButonPause",
       "tabuleiro: --after-taps: the scene has no object named 'ButonPause'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const tests::Outcome run = tests::RunTabuleiro(c.arguments + data, true);
    EXPECT_EQ(run.status, 2);
    // Keeps the first line with its newline. With no newline in the output, npos + 1 wraps to 0
    // and the empty string fails the comparison.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.message);
  }
}

TEST(CommandLine, ScreenshotNamesTheScenesItCanDrawInItsHelpAndWhenOneIsUnknown) {
  tests::TempDir dir;
  const tests::Outcome help = tests::RunTabuleiro("screenshot --help", true);
  EXPECT_EQ(help.status, 0);
  const std::size_t listed = help.output.find("\nScenes: ");
  ASSERT_NE(listed, std::string::npos) << help.output;
  // "\nScenes: " is 9 characters long, so the names start at listed + 9. The search for the line's
  // end starts at listed + 1, or it would find the newline that opens the match.
  const std::string scenes = help.output.substr(listed + 9, help.output.find('\n', listed + 1) - listed - 9);
  EXPECT_NE(scenes.find("Game"), std::string::npos) << scenes;

  const tests::Outcome unknown = tests::RunTabuleiro(
      "screenshot --scene Nope --out " + (dir / "shot.png").string() + " --data-dir " + dir.Path().string(),
      true);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.output.substr(0, unknown.output.find('\n')),
            "tabuleiro: there is no scene 'Nope'; the scenes are: " + scenes);
  // The refusal has to come before anything is written to the --out path.
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}

}  // namespace
}  // namespace tabuleiro
