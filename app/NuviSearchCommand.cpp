/*
 * Reads a position of a Nuvi round from the arguments, checks that its parts agree, searches it
 * once and prints the choice. The options may come in any order, so checks that need several of
 * them wait until the last is read. Bad input leaves by a UsageError before the search starts.
 */
#include "app/NuviSearchCommand.h"

#include <numeric>
#include <ostream>

#include "app/CommandLine.h"
#include "app/SearchLines.h"
#include "opponents/NuviSearch.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage =
    R"(Usage: tabuleiro search nuvi --board V0,...,V11 --conquista C --boardseeds S --level L

Prints the Nuvi computer opponent's choice for a position of a round as one line of JSON:
  {"limite":D,"melhor":M,"melhores":[...]}
(the depth searched, the best root value, and the root moves it draws from at random, in the
order the search kept them). Player 1, the computer, is to move.

Options:
  --board V0,...,V11   12 comma-separated seed counts by ring index: row 0 pits 0..5, then row 1
  --conquista C        pits player 0 owns, 1 to 11: the first C of 5,4,3,2,1,0,6,7,...,11
  --boardseeds S       seeds in play in the round: the board's seeds
  --level L            0 beginner, 1 amateur, 2 semi-professional
  --help               print this help
)";

}  // namespace

int RunNuviSearchCommand(std::vector<std::string> arguments, std::ostream& out) {
  ArgumentReader reader(std::move(arguments));
  NuviSearchRequest request;
  // All four options are required, and these flags record which were given, as a value in the
  // request alone would not show that.
  bool board = false, conquista = false, boardSeeds = false, level = false;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    // Help ends the command at once, so options still missing or unread do not matter.
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--board") {
      const std::vector<int> counts = reader.CountsValue(argument, 12, 0, 48);
      for (std::size_t i = 0; i < 12; ++i) request.clonevalores[i] = counts[i];
      board = true;
    } else if (argument == "--conquista") {
      request.conquista = reader.IntValue(argument, 1, 11);
      conquista = true;
    } else if (argument == "--boardseeds") {
      request.cloneboardSeeds = reader.IntValue(argument, 8, 48);
      boardSeeds = true;
    } else if (argument == "--level") {
      request.limite = NuviSearchRequest::LimiteFor(reader.IntValue(argument, 0, 2));
      level = true;
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  if (!board || !conquista || !boardSeeds || !level)
    throw UsageError("search nuvi needs --board, --conquista, --boardseeds and --level");
  // Twelve pits of 4 make 48, so --boardseeds 48 passes and 44 is refused. The option's lower
  // limit of 8 also rules out a board of 4 seeds here.
  const int seeds = std::accumulate(request.clonevalores.begin(), request.clonevalores.end(), 0);
  if (seeds != request.cloneboardSeeds)
    throw UsageError("--boardseeds must be the board's seeds (" + std::to_string(seeds) + "), not " +
                     std::to_string(request.cloneboardSeeds));
  // A board of 46 given with --boardseeds 46 passes the check above but stops here, as 46 leaves
  // 2.
  if (seeds % 4 != 0)
    throw UsageError("a round's seeds in play are a multiple of 4, not " + std::to_string(seeds));
  // With --conquista 6 player 0 owns pits 0 to 5 and the computer 6 to 11. If those six are empty
  // the computer has no move to choose, so the position is refused.
  const NuviOwnership ownership(request.conquista);
  if (NuviRound::CamposVazio(request.clonevalores, ownership, 1))
    throw UsageError("player 1 (the computer) has no seed in its pits");

  const NuviSearchResult result = NuviSearch().Search(request);
  PrintChoice(out, result.limite, result.melhor, result.melhores);
  return 0;
}

}  // namespace tabuleiro::app
