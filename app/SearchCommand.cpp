/*
 * Answers one position with one line of JSON, without setting up a game. The first argument can
 * hand the whole call to the Nuvi command; otherwise the options fill a SecaSearchRequest, whose
 * board and level also serve the Pia search. Both paths check the seed count, then whether row 1
 * can move, and only then search, printing either the candidates or the searched choice. Bad
 * arguments are thrown as UsageError, while a position without a move is an ordinary JSON answer
 * with status 1.
 */
#include "app/SearchCommand.h"

#include <iostream>
#include <numeric>

#include "app/CommandLine.h"
#include "app/NuviSearchCommand.h"
#include "app/SearchLines.h"
#include "core/PiaSowing.h"
#include "core/SecaSowing.h"
#include "opponents/PiaSearch.h"
#include "opponents/SecaLearnedTable.h"
#include "opponents/SecaSearch.h"

namespace tabuleiro::app {
namespace {

constexpr const char* kUsage =
    R"(Usage: tabuleiro search seca --board B --captured C0,C1 --moves N --level L [--table FILE]
       tabuleiro search pia --board B --level L
       tabuleiro search nuvi --help   (the Nuvi opponent)

Prints the computer opponent's choice for a position as one line of JSON:
  {"limite":D,"melhor":M,"melhores":[...],"value":V}
(the depth searched, the best root value, the best columns in ascending order, and the value the
opponent would record; Pia records nothing, so its line has no "value"), or at level 0
{"candidates":[...]}, the columns it draws from at random. Row 1 is the side to move. Nothing is
learned or sent.

When row 1 has no move (it has no seeds, or in Seca row 0 has none and no pit of row 1 reaches it:
the match is over), prints {"error":"row 1 has no move: ..."} instead and exits with status 1.

Options:
  --board B          12 comma-separated seed counts: row 0 pits 0..5, then row 1 pits 0..5
                     (Pia: at most 48 in all)
  --captured C0,C1   Seca: seeds captured so far by row 0 and by row 1; with the board, 48 in all
  --moves N          Seca: moves played in the match so far
  --level L          0 beginner, 1 amateur, 2 semi-professional
  --table FILE       Seca: learned position values to search with (a transpositiontable.json)
  --help             print this help
)";

// Why row 1 may play no pit of `board`, or nullptr when it may play one.
const char* WhyNoMove(const SecaGrid& board) {
  // Asked first, so a board with both rows empty is reported as row 1 having no seeds.
  if (SecaSowing::siCampoVazio(board, 1)) return "it has no seeds";
  if (SecaSowing::siCampoVazio(board, 0) && !SecaSowing::podepassar(board, 1))
    return "row 0 has no seeds and no pit of row 1 reaches it";
  return nullptr;
}

// Returns only when the file was read. A missing file is an error here too, since the caller named
// it and a search without its values could give another answer.
void ReadTable(const std::string& path, SecaLearnedTable& table) {
  std::string error;
  switch (table.ReadFile(path, &error)) {
    case SecaLearnedTable::FileRead::kRead:
      return;
    case SecaLearnedTable::FileRead::kMissing:
      throw UsageError("--table: cannot read '" + path + "': it does not exist");
    case SecaLearnedTable::FileRead::kUnreadable:
      throw UsageError("--table: cannot read '" + path + "': " + error);
    case SecaLearnedTable::FileRead::kMalformed:
      throw UsageError("--table: '" + path + "' is malformed: " + error);
  }
}

int SeedsOn(const SecaGrid& board) {
  int seeds = 0;
  // Each row's sum starts from the total so far, so the last one covers both rows.
  for (const auto& row : board) seeds = std::accumulate(row, row + 6, seeds);
  return seeds;
}

int SearchPia(const SecaGrid& board, int nivel, std::ostream& out) {
  // The option parser limits each pit to 48 but not their sum. Fewer than 48 is accepted, as
  // captured seeds are not given for Pia.
  if (SeedsOn(board) > 48)
    throw UsageError("a Pia board holds at most 48 seeds, not " + std::to_string(SeedsOn(board)));
  if (PiaSowing::RowEmpty(board, 1)) {
    out << "{\"error\":\"row 1 has no move: it has no seeds\"}\n";
    return 1;
  }
  const PiaSearchResult result = PiaSearch().Search(board, nivel);
  if (!result.searched) {
    PrintCandidates(out, result.candidates);
  } else {
    // No value is passed, so PrintChoice leaves "value" out of the line.
    PrintChoice(out, result.limite, result.melhor, result.melhores);
  }
  return 0;
}

}  // namespace

int RunSearchCommand(std::vector<std::string> arguments) {
  return RunSearchCommand(std::move(arguments), std::cout);
}

int RunSearchCommand(std::vector<std::string> arguments, std::ostream& out) {
  // Only the first word is looked at. It is removed so that the Nuvi command sees just its own
  // options.
  if (!arguments.empty() && arguments.front() == "nuvi") {
    arguments.erase(arguments.begin());
    return RunNuviSearchCommand(std::move(arguments), out);
  }
  ArgumentReader reader(std::move(arguments));
  SecaSearchRequest request;
  // These record which options were given. The values cannot tell, since 0 is a valid level, move
  // count or captured count.
  bool variant = false, board = false, captured = false, moves = false, level = false, tableGiven = false;
  int variantNumber = 1;
  SecaLearnedTable table;
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--board") {
      const std::vector<int> counts = reader.CountsValue(argument, 12, 0, 48);
      // The list runs row by row: item 8 goes to row 8 / 6 = 1, pit 8 % 6 = 2.
      for (int i = 0; i < 12; ++i) request.saveNumOru[i / 6][i % 6] = counts[static_cast<std::size_t>(i)];
      board = true;
    } else if (argument == "--captured") {
      const std::vector<int> counts = reader.CountsValue(argument, 2, 0, 48);
      request.numPedras[0] = counts[0];
      request.numPedras[1] = counts[1];
      captured = true;
    } else if (argument == "--moves") {
      request.iteracoes = reader.IntValue(argument, 0, 1000000);
      moves = true;
    } else if (argument == "--level") {
      request.nivel = reader.IntValue(argument, 0, 2);
      level = true;
    } else if (argument == "--table") {
      ReadTable(reader.Value(argument), table);
      tableGiven = true;
    } else if (!variant && !argument.starts_with("-")) {
      variantNumber = ParseVariant(argument);
      // Reached when nuvi follows other options, as in "--level 1 nuvi": those were already read
      // by this command's rules, so the call cannot be handed over any more.
      if (variantNumber == 2) throw UsageError("search: name nuvi first: tabuleiro search nuvi ...");
      variant = true;
    } else {
      ArgumentReader::Unknown(argument);
    }
  }
  if (!variant) throw UsageError("search: name the variant: tabuleiro search seca ...");
  // Variant 0 is Pia. Options it has no use for are refused rather than ignored, and before
  // missing ones are reported.
  if (variantNumber == 0) {
    if (captured || moves || tableGiven) throw UsageError("search pia takes only --board and --level");
    if (!board || !level) throw UsageError("search pia needs --board and --level");
    return SearchPia(request.saveNumOru, request.nivel, out);
  }
  if (!board || !captured || !moves || !level)
    throw UsageError("search needs --board, --captured, --moves and --level");
  const int seeds = SeedsOn(request.saveNumOru);
  // For example, 30 seeds on the board with 10 and 8 captured make 48 and pass; with 10 and 7 the
  // sum is 47 and the position is refused.
  if (seeds + request.numPedras[0] + request.numPedras[1] != 48) {
    throw UsageError("the board and the captured seeds must add up to 48, not " +
                     std::to_string(seeds + request.numPedras[0] + request.numPedras[1]));
  }
  request.totaloru = seeds;  // the live board is the searched one
  // Must come before the search, which is asked for a move of row 1. The reason goes to `out` as
  // JSON, so whoever reads the output still gets one object.
  if (const char* why = WhyNoMove(request.saveNumOru)) {
    out << "{\"error\":\"row 1 has no move: " << why << "\"}\n";
    return 1;
  }

  SecaSearch search;
  // The search runs inside the callback, where the table's entries are at hand as a const map; its
  // result is passed back out through WithEntries.
  const SecaSearchResult result =
      table.WithEntries([&](const PackedPositionMap& learned) { return search.Choose(request, learned); });
  if (!result.searched) {
    PrintCandidates(out, result.candidates);
  } else {
    // Unlike Pia, the value is passed on here, so the line ends with "value".
    PrintChoice(out, result.limite, result.melhor, result.melhores, result.value);
  }
  return 0;
}

}  // namespace tabuleiro::app
