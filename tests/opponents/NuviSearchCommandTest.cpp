/*
 * Runs the search command on `nuvi` positions and compares everything it prints. A good argument
 * list must give status 0 and one line of JSON; a bad one must throw a usage error and leave the
 * stream empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SearchCommand.h"
#include "tests/opponents/SearchCommandRun.h"

namespace tabuleiro::app {
namespace {

using tests::ExpectUsageError;
using tests::Search;

TEST(NuviSearchCommandTest, PrintsTheChoiceAsOneLineOfJson) {
  // The seeds on the board add up to --boardseeds: 12 x 4 = 48 here, 1 + 3 + 3 + 1 = 8 below. The
  // two calls also cover both spellings of an option, with a space and with an equals sign.
  EXPECT_EQ(Search({"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "6", "--boardseeds", "48",
                    "--level", "2"}),
            "{\"limite\":10,\"melhor\":-4,\"melhores\":[6]}\n");
  // Rings 6 and 7 both take the round's last eight seeds: only the first is kept.
  EXPECT_EQ(
      Search({"nuvi", "--board=0,0,0,0,0,0,1,3,0,0,3,1", "--conquista=6", "--boardseeds=8", "--level=1"}),
      "{\"limite\":4,\"melhor\":8,\"melhores\":[6]}\n");
}

TEST(NuviSearchCommandTest, BadArgumentsAreUsageErrors) {
  // Totals agree wherever the total is not the point, so that another rule must refuse the list:
  // 4,4,4 sums to 12, the board with -4 to 40, the board starting with 1 to 45.
  const std::vector<std::vector<std::string>> bad = {
      {"nuvi", "--board", "4,4,4", "--conquista", "6", "--boardseeds", "12", "--level", "2"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "6", "--boardseeds", "44", "--level",
       "2"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "0", "--boardseeds", "48", "--level",
       "2"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "12", "--boardseeds", "48", "--level",
       "2"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "6", "--boardseeds", "48", "--level",
       "3"},
      {"nuvi", "--board", "4,4,4,4,4,4,0,0,0,0,0,0", "--conquista", "6", "--boardseeds", "24", "--level",
       "2"},
      {"nuvi", "--board", "1,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "6", "--boardseeds", "45", "--level",
       "2"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,4", "--conquista", "6", "--level", "2"},
      {"nuvi", "--board", "4,4,4,4,4,4,4,4,4,4,4,-4", "--conquista", "6", "--boardseeds", "40", "--level",
       "2"},
      {"nuvi", "--table", "x"},
  };
  // The third argument labels a failure, so a list needs at least three entries; the shortest has
  // exactly three.
  for (const std::vector<std::string>& arguments : bad) ExpectUsageError(arguments, arguments[2]);
}

}  // namespace
}  // namespace tabuleiro::app
