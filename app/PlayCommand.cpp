/*
 * Turns the arguments of `tabuleiro play` into one scripted run and returns its exit status. The
 * arguments are first read into optionals and then checked against each other, and a combination
 * refused here leaves as a UsageError before a game session exists. An online run goes to
 * RunOnlineMatch with a session of its own. Other runs may sign in to an account, then reach their
 * match through a challenge, the menu, a record or the direct options. The variant stored in the
 * preferences decides which script plays the taps, so the set-up has to be stored before the match
 * starts.
 */
#include "app/PlayCommand.h"

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/AccountScript.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/MatchOptions.h"
#include "app/MenuScript.h"
#include "app/NuviScriptedMatch.h"
#include "app/OnlineMatchRun.h"
#include "app/PitName.h"
#include "app/RecordFile.h"
#include "app/ScriptedMatch.h"
#include "backend/BackendSettings.h"
#include "core/Master.h"
#include "core/PreferenceKeys.h"
#include "online/BotCountdown.h"
#include "online/RelayAddress.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::app {

namespace {

// Printed exactly as typed, so its line breaks and columns are what the user sees. The defaults it
// quotes are plain text: changing one in the code, such as the seed of 1, needs the same change
// here.
constexpr const char* kUsage = R"(Usage: tabuleiro play [--headless] --taps R-P,R-P,... [OPTIONS]
       tabuleiro play [--headless] --menu PATH [--taps R-P,R-P,...] [OPTIONS]
       tabuleiro play [--headless] --record FILE [OPTIONS]
       tabuleiro play [--headless] --online --variant V --taps R-P,... [--relay HOST:PORT]
                      [--backend URL] [--no-bot] [--rematch] [OPTIONS]
       tabuleiro play [--headless] --account NAME [--watch-video finished|skipped|failed] [--stay S]
       tabuleiro play [--headless] --account NAME --challenge FRIEND|--accept-challenge
                      [--variant V] --taps R-P,... [--relay HOST:PORT] [--backend URL]

Plays a match by taps with no window, as fast as the engine can run, and prints one JSON line per
completed move: {"move":N,"vez":V,"board":[12 counts],"captured":[C0,C1]}, then
{"result":{"totals":[T0,T1],"panel":"win"|"lose"|"draw"}} when the match ends, or
{"result":null} when the taps run out first. Other lines are JSON objects too: panels answered,
and taps not played, {"skipped":"R-P","reason":...}, because the rules ignored them or because the
match was over; the result is always the last line. Panels that only wait for an answer are answered
"play on"; the false-fire panel is answered with its continue control, which counts the match.

With --menu the match is started from the main menu, by its buttons, exactly as a player starts
it (the same choices stored); each button pressed is reported as {"menu":"ButtonSeca"} and the
scene reached as {"scene":"Game"}. PATH is one of:
  offline,VARIANT,1,LEVEL   against the computer at LEVEL 0, 1 or 2 ("offline,seca,1,0")
  offline,VARIANT,2         two people on one device
  offline,again             the menu's bar that repeats the last offline choice
  tutorial,VARIANT          the variant's tutorial: without --taps the marked pit is tapped each
                            time, and each speech bubble is reported as {"bubble":N,"text":"..."}
                            and closed with its button
  resume,yes                the menu's offer to go on with the match kept in the data folder
                            (match.json) answered Yes: the taps go on with it, and the run keeps
                            the match there after every move, as the game does
  resume,no                 the offer answered No: the kept match is given up (no --taps)

With --online the match is played against another player through the multiplayer relay: the run
registers this device with the back end when its data folder has no player yet (reported as
{"registered":ID}), goes through the menu's online play (the variant, the lowest stake, anyone),
waits for another player, and plays its taps on its own turns, in real time and with instant
animations. It prints the same lines as offline from its own side (it is player 0, the near row):
two such runs against one tabuleiro-server print mirror images of one match. A repeated position
is put to the opponent ({"panel":"repetition","answer":"ask to end"}), and the opponent's request to
end one is agreed to ({"panel":"repetition request","answer":"agree"}). When nobody comes, the
waiting screen's countdown hands the run to a bot of the back end ({"scene":"MultiplayerBot"}), and
the bot's match is played and printed the same way, without waiting in real time. With --rematch,
once the match with a person is over the run asks for a rematch
({"panel":"result","answer":"rematch"}), agrees to the opponent's request
({"panel":"rematch request","answer":"agree"}) and plays the taps left in the new match: its lines
follow the first match's result, with the moves counted from 1 again.

Each tap is R-P: row 0 (the near row) or 1, and pit 0 to 5, as the pit objects are named. A tap
waits until the game takes touches again, also while the computer thinks and moves. One --seed and
one state of the data folder (its learned table and preferences) give the same run every time.

In Nuvi a tap is played when the rules accept it (a pit the player to move owns, not empty), and a
move's line comes once the move and all it set off (the sweep and the next round's set-up) are
done: {"move":N,"vez":V,"board":[12 counts by ring index],"captured":[C0,C1],"round":R,
"conquista":C}, where N counts the match's moves across rounds and C is the pits player 0 owns.

With --record the set-up (variant, players, level, who moves first) and the taps come from a match
record (see `tabuleiro replay --help`): against the computer only the player's taps, and the
computer chooses its moves again; with two players all of them. A match its players ended early
is ended at the question that follows the last tap.

With --account the run signs in, on the main menu, as the account NAME of the social-network
stand-in of the back end (TABULEIRO_BACKEND_URL; the stand-in offers this sign-in without a browser
to its own machine only) and prints {"account":NAME,"id":..,"name":..,"IdPlayer":..,"Moeda":..,
"friends":[{"id":..,"name":..,"level":..,"online":true|false}]}. --watch-video then takes the main menu's video
offer and lets the video end as asked (the stand-in fails it on request), printing
{"video":"finished"|"skipped"|"failed","Moeda":N}: only a finished video pays 100 coins, on the
device and on the back end. --stay S then keeps the game on the menu for S seconds, signed in: when
the account signs in on another device meanwhile, this one is signed out, and the run prints the
title of the notice the menu shows, {"loggedOff":"Signed out"} in English, and ends. Without --taps or --menu the run ends
there.

With --challenge FRIEND the signed-in run challenges that friend (the account's name, like bea, or
its id) from the friends' list to a match of --variant at the lowest stake, printing
{"challenge":FRIEND,"id":ID} and {"menu":"ButtonChallenge"}, and waits for the answer: accepted,
both games meet in the room the back end chose and the match is played by the taps as with
--online ({"scene":"Multiplayer"}, then the moves); refused, it prints the notice the menu shows,
{"refused":"Bea Nao Pode jogar agora"}, and ends with status 0. --accept-challenge waits for a
challenge, prints {"challenged":{"by":NAME,"id":ID,"variant":V,"notice":PUSH}} (the challenger's
name, the variant and the push notice the game received), answers the card's Accept and plays
the match; --refuse-challenge answers Refuse instead and ends. Two such runs (ana challenging,
bea accepting) against one tabuleiro-server print mirror images of the match, as --online does.

Options:
  --account NAME          sign in as the social-network stand-in's account NAME (ana, bea, cid...)
  --watch-video END       take the menu's video offer: finished, skipped or failed
  --stay S                stay signed in on the menu for S seconds, or until signed out (above)
  --challenge FRIEND      challenge the friend FRIEND and play the match when accepted (above)
  --accept-challenge      wait for a challenge, accept it and play the match
  --refuse-challenge      wait for a challenge and refuse it
  --taps LIST             the taps, comma-separated (at least one)
  --record FILE           the set-up and the taps of a match record
  --menu PATH             start the match from the main menu (above) instead of the three options
                          below
  --variant pia|seca|nuvi the variant (default seca)
  --players 1|2           1: against the computer, 2: two people on one device (default 1)
  --level 0|1|2           the computer's level (default 0)
  --face-to-face on|off   turn the far player's scoreboard to them (kept; default off)
  --data-dir DIR          the data folder (preferences, learned table, log)
  --seed N                seed of the random generator (default 1)
  --online                play online (above)
  --relay HOST:PORT       the multiplayer relay (default TABULEIRO_RELAY, else 127.0.0.1:9933)
  --backend URL           the web back end (default TABULEIRO_BACKEND_URL, else
                          http://127.0.0.1:8080/)
  --no-bot                wait for a person only, never for a bot
  --bot-after SECONDS     how long the waiting screen counts down before a bot (default 20)
  --rematch               online: play a rematch after the match (above)
  --headless              accepted for clarity: the run never opens a window
  --verbose               copy the debug log to standard error
  --help                  print this help
)";

// Checks the whole list before anything is played, so one bad tap stops the run at the start and
// not in the middle of a match. The taps stay as names and the ring index is used only as a test:
// "0-3,1-5" gives two strings, while "2-0" or "0-6" throws.
std::vector<std::string> ParseTaps(const std::string& text) {
  if (text.empty()) throw UsageError("--taps needs at least one tap, like 0-3");
  std::vector<std::string> taps = SplitList(text);
  for (const std::string& tap : taps) {
    if (!RingOfPitName(tap))
      throw UsageError("--taps: '" + tap + "' is not a pit: row 0 or 1, '-', pit 0 to 5 (like 0-3)");
  }
  return taps;
}

}  // namespace

// Works in stages whose order matters: read the arguments, refuse bad combinations, export the
// addresses, create the session, sign in, bring up the match, play. UsageError is not caught here
// and goes to the caller. Failures of the run itself come back as a status of 1.
int RunPlayCommand(std::vector<std::string> arguments) {
  ArgumentReader reader(std::move(arguments));
  MatchOptions options;
  // Set before the arguments are read, so a run without --seed is repeatable and a given one still
  // replaces it.
  options.seed = 1;
  // Empty means the option was not given, which the checks after the loop rely on. A plain empty
  // list could not be told from a missing --taps.
  std::optional<std::vector<std::string>> taps;
  std::optional<MenuScript::Path> menu;
  std::optional<MatchRecord> record;
  bool online = false, rematch = false;
  std::optional<std::string> relay, backend;
  std::optional<std::string> account;
  std::optional<AccountScript::Video> video;
  std::optional<double> stay;
  // Starts as the normal countdown, and empty means that no bot ever comes. --no-bot and
  // --bot-after both write it, so the later one wins: "--no-bot --bot-after 5" waits 5 seconds for
  // a bot.
  std::optional<double> botAfter = online::BotCountdown::kSeconds;
  std::optional<std::string> challenge;
  // Has three states: empty for neither option, true to accept, false to refuse. Test whether it
  // is set before reading its value, since a set false is still a request to answer a challenge.
  std::optional<bool> acceptChallenge;
  while (!reader.Done()) {
    std::string argument = reader.Next();
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // The shared options get the first look at each argument. Whatever they take never reaches the
    // chain below, so a new option there must not reuse one of their names.
    if (options.Read(reader, argument)) continue;
    if (argument == "--taps") {
      taps = ParseTaps(reader.Value(argument));
    } else if (argument == "--account") {
      account = reader.Value(argument);
    } else if (argument == "--watch-video") {
      video = AccountScript::ParseVideo(reader.Value(argument));
    } else if (argument == "--stay") {
      stay = reader.NumberValue(argument, 0, 3600);
    } else if (argument == "--challenge") {
      challenge = reader.Value(argument);
    } else if (argument == "--accept-challenge" || argument == "--refuse-challenge") {
      // The optional is already set when either option was seen, so giving the same one twice is
      // refused as well.
      if (acceptChallenge) throw UsageError("--accept-challenge and --refuse-challenge: one of the two");
      acceptChallenge = argument == "--accept-challenge";
    } else if (argument == "--menu") {
      menu = MenuScript::Parse(reader.Value(argument));
    } else if (argument == "--record") {
      // The file is read while the arguments are still being parsed. A record that cannot be used
      // therefore ends the command with status 1 and a message at once, ahead of any complaint
      // about later arguments.
      try {
        record = ReadRecordFile(reader.Value(argument));
      } catch (const RecordFileError& error) {
        std::cerr << "tabuleiro play: " << error.what() << "\n";
        return 1;
      }
    } else if (argument == "--online") {
      online = true;
    } else if (argument == "--relay") {
      relay = reader.Value(argument);
      // Parsed only to check the form. The text itself is kept, because it is handed on through an
      // environment variable.
      if (!online::RelayAddress::Parse(*relay))
        throw UsageError("--relay must be HOST:PORT, not '" + *relay + "'");
    } else if (argument == "--backend") {
      backend = reader.Value(argument);
      if (backend->rfind("http://", 0) != 0 && backend->rfind("https://", 0) != 0)
        throw UsageError("--backend must be an http:// or https:// address, not '" + *backend + "'");
    } else if (argument == "--rematch") {
      rematch = true;
    } else if (argument == "--no-bot") {
      botAfter.reset();
    } else if (argument == "--bot-after") {
      // Reuses the list parser for one whole number between 1 and 3600. The value is an int that
      // widens to the double botAfter holds.
      botAfter = ParseIntList("--bot-after", reader.Value(argument), 1, 3600).front();
    } else if (argument != "--headless") {
      // --headless falls through without effect, since the run has no window in any case. Anything
      // else that got this far is unknown.
      ArgumentReader::Unknown(argument);
    }
  }
  // Must run before the record's taps are copied into `taps`, or every record would look as if
  // --taps had been given too.
  if (record && (taps || menu || options.choiceGiven))
    throw UsageError(
        "--record sets the match up and its taps: leave out --taps, --menu, --variant, --players, --level");
  // From here on a record run has taps like any other, so the later checks and the final Play need
  // no separate case for it.
  if (record) taps = PersonTaps(*record);
  // Looks at whether acceptChallenge is set, not at its value, so --refuse-challenge counts as a
  // challenge too.
  const bool challenges = challenge || acceptChallenge;
  if ((relay || backend) && !online && !challenges)
    throw UsageError("--relay and --backend go with --online or a challenge");
  if (rematch && !online) throw UsageError("--rematch goes with --online");
  if (challenges) {
    if (!account) throw UsageError("a challenge is between accounts: give --account");
    if (challenge && acceptChallenge) throw UsageError("--challenge and --accept-challenge: one of the two");
    if (menu || record || online || video)
      throw UsageError(
          "a challenge goes through the menu itself: leave out --menu, --record, --online, --watch-video");
    // Only a refusal may go without taps, because it plays no match. Passing this check is what
    // makes the later `*taps` in the challenge branch valid.
    if (!taps && !(acceptChallenge && !*acceptChallenge)) throw UsageError("a challenge match needs --taps");
    // Only the accepting or refusing side is stopped here. The challenger may give --variant, and
    // that value goes out with the challenge.
    if (acceptChallenge && options.choiceGiven)
      throw UsageError("the challenger chooses the variant: leave out --variant");
    if (options.choice.players != 1)
      throw UsageError("a challenge is against one other player: leave out --players");
  }
  // The game's components read both addresses from their settings.
  if (backend) ::setenv(BackendSettings::kHostVariable, backend->c_str(), 1);
  // The final 1 overwrites a value inherited from the shell, so the option wins over the
  // environment. Both variables are set before either GameSession below is constructed.
  if (relay) ::setenv(online::RelayAddress::kVariable, relay->c_str(), 1);
  if (menu && menu->scene == "Multiplayer") throw UsageError("an online match is played with --online");
  if (online && account) throw UsageError("--account signs in on the menu: leave out --online");
  // This branch always returns or throws, so the menu, account and record handling further down
  // never sees an online run.
  if (online) {
    if (menu || record)
      throw UsageError("--online goes through the menu itself: leave out --menu and --record");
    if (!taps) throw UsageError("play --online needs --taps");
    if (options.choice.players != 1)
      throw UsageError("--online plays against one other player: leave out --players");
    GameSession session(options.dataDir, options.verbose, options.seed);
    return RunOnlineMatch(session, options.choice.variant, *taps, botAfter, rematch, std::cout);
  }
  // Both flags come from the scene the menu path leads to. A tutorial can choose its own taps, and
  // a path that stays on "Menu" starts no match, so neither needs --taps.
  const bool tutorial = menu && menu->scene == "Tutorial";
  const bool staysInMenu = menu && menu->scene == "Menu";
  if (video && !account) throw UsageError("--watch-video needs --account");
  // A stay is the last thing its run does, so it is refused with anything that would go on to a
  // match. `taps` also covers a record here, since its taps were copied above.
  if (stay && (!account || challenges || taps || menu))
    throw UsageError("--stay goes with --account alone (and --watch-video)");
  // An account run is let through without taps because it may end after signing in, the video or
  // the stay.
  if (!taps && !tutorial && !staysInMenu && !account) throw UsageError("play needs --taps");
  if (taps && staysInMenu) throw UsageError("--menu resume,no starts no match: leave out --taps");
  if (menu && options.choiceGiven)
    throw UsageError("--menu chooses the match: leave out --variant, --players and --level");

  GameSession session(options.dataDir, options.verbose, options.seed);
  if (account) {
    // Signing in happens on the main menu, so that scene has to be loaded before the script is
    // used.
    session.engine().LoadScene("Menu");
    AccountScript script(session, std::cout);
    if (!script.SignIn(*account)) return 1;
    if (challenges) {
      if (challenge) {
        bool refused = false;
        // A false return covers both a refusal and a failure, and `refused` tells them apart. The
        // friend saying no is a normal end with status 0, while anything else that prevents the
        // match gives 1.
        if (!script.Challenge(*challenge, options.choice.variant, refused)) return refused ? 0 : 1;
      } else if (!script.AnswerChallenge(*acceptChallenge)) {
        // This call waits for the challenge and gives the answer. Only an accepted one gets past
        // the two returns to the match below.
        return 1;
      } else if (!*acceptChallenge) {
        return 0;
      }
      // The variant is read from the preferences and not from the options, because the accepting
      // side has none of its own: the challenger chose it. The rematch argument is fixed at false,
      // as --rematch is allowed only with --online.
      return PlayOnlineTaps(session.engine(), session.engine().preferences().GetInt(keys::kTipoJogo), *taps,
                            false, std::cout);
    }
    // The video comes before the stay, so its outcome is printed first and a failed script skips
    // the stay.
    if (video && !script.WatchVideo(*video)) return 1;
    if (stay) script.Stay(*stay);
    // A sign-in without a match ends here. With taps, a menu path or a record the same session
    // goes on, still signed in.
    if (!taps && !menu) return 0;
  }
  if (menu) {
    // Switched on before the menu is loaded and run, so it is already in force when the kept match
    // is offered and continued.
    if (menu->resume) session.KeepMatchesInProgress();
    session.engine().LoadScene("Menu");
    if (!MenuScript(session.engine(), std::cout).Run(*menu)) return 1;
    // The kept match was given up, so there is no board for the taps code below to work on.
    if (staysInMenu) return 0;
  } else if (record) {
    // Passes on the record's own player count, so a computer opponent chooses its moves again. A
    // replay passes 1 at this point to play both sides from the record.
    WriteRecordSetUp(session.engine(), *record, record->players);
    session.engine().LoadScene("Game");
  } else if (taps) {
    // Stored before the scene is loaded, so that Game starts with this choice and not with one
    // left in the data folder.
    session.WriteMatchChoice(options.choice);
    session.engine().LoadScene("Game");
  }
  // Without taps a tutorial taps the pit it marks.
  const ScriptedRun::TapSource markedPit = []() -> std::optional<std::string> {
    // Reads Master::sugestao anew on each call, so the tap follows the mark as the tutorial moves
    // it: 3 gives "0-3". It always returns a name and so never runs dry, which leaves the end of
    // the run to the match.
    return PitNameOfRing(Master::sugestao);
  };
  // True only for the accepted offer, because the path that gives the kept match up has returned
  // already.
  const bool resumed = menu && menu->resume;
  // The stored variant is used because a menu path or a record may have set it, in which case
  // options.choice still holds its default. The value 2 is Nuvi, which is played across rounds and
  // has its own script.
  if (session.engine().preferences().GetInt(keys::kTipoJogo) == 2) {
    NuviScriptedMatch match(session.engine(), std::cout);
    // The kept match already has moves behind it, so the script is given Master::iteracoes before
    // the first tap.
    if (resumed) match.ResumedAfter(Master::iteracoes);
    return taps ? match.Play(*taps) : match.Play(markedPit);
  }
  ScriptedMatch match(session.engine(), std::cout);
  if (resumed) match.ResumedAfter(Master::iteracoes);
  // Has to be set before Play, which runs the match through to its end. Without it the script
  // would not know that the question after the last tap is to be answered by ending the match.
  if (record && record->endedByChoice) match.EndAfterTheTaps();
  // Play takes either a fixed list, which can run out, or a source that is asked for each tap.
  return taps ? match.Play(*taps) : match.Play(markedPit);
}

}  // namespace tabuleiro::app
