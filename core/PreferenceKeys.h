#pragma once

#include <string>
#include <string_view>

// The names under which the game keeps its state in the preference store. Each key is always used
// with one type; the type is noted beside it.
namespace tabuleiro::keys {

// Match set-up, written before a game scene loads and read when it starts.
inline constexpr std::string_view kTipoJogo = "tipoJogo";  // int: 0 Pia, 1 Seca, 2 Nuvi
inline constexpr std::string_view kNumPlayer =
    "numPlayer";                                       // int: 0 computer, 1 same device, 2 remote, 3 tutorial
inline constexpr std::string_view kGLevel = "gLevel";  // int: 0 beginner, 1 amateur, 2 semi-professional
inline constexpr std::string_view kTutorial = "tutorial";                  // int: 0 a match, else variant + 1
inline constexpr std::string_view kFirstPlayer = "firstPlayer";            // int: 0 local player, 1 opponent
inline constexpr std::string_view kFirstPlayerMulti = "firstPlayerMulti";  // int
inline constexpr std::string_view kVez = "vez";                            // int
inline constexpr std::string_view kOpponent = "Opponent";              // int: 0 a friend, 1 a random player
inline constexpr std::string_view kAposta = "Aposta";                  // int: stake in coins
inline constexpr std::string_view kTipoJogoTemp = "tipoJogoTemp";      // int
inline constexpr std::string_view kNumPlayerTemp = "numPlayerTemp";    // int
inline constexpr std::string_view kGLevelTemp = "gLevelTemp";          // int
inline constexpr std::string_view kGameOrtutorial = "gameOrtutorial";  // int
inline constexpr std::string_view kIdTabuleiro = "idTabuleiro";        // int
inline constexpr std::string_view kIdSemente = "idSemente";            // int

// Words of the per-variant keys; compose them with PerVariant or LocalResult below.
inline constexpr std::string_view kPontos = "pontos";          // int: points in the variant
inline constexpr std::string_view kLevel = "level";            // int: level in the variant
inline constexpr std::string_view kPontoLevel = "PontoLevel";  // int: points needed for the next level
inline constexpr std::string_view kVitoria = "vitoria";        // int: wins
inline constexpr std::string_view kEmpate = "empate";          // int: draws
inline constexpr std::string_view kDerrota = "derrota";        // int: losses
// kTipoJogo followed by a variant: int, 1 once the back end holds a record of that variant.

// Progress, results and coins.
inline constexpr std::string_view kMoeda = "Moeda";             // int: coin balance
inline constexpr std::string_view kSemente = "Semente";         // int: seeds for chat phrase packs
inline constexpr std::string_view kPontosPorTrocar = "Pontos";  // int: points waiting to become coins
inline constexpr std::string_view kTips = "Tips";               // int: hint credits
inline constexpr std::string_view kTipsDay =
    "tipsDay";  // int: the day (since 1970, UTC) tips were last given
inline constexpr std::string_view kSementes = "Sementes";    // int: seed counter of the menu
inline constexpr std::string_view kLevelPartilha = "Level";  // int: level quoted by the level-up share
inline constexpr std::string_view kJogofinalizado =
    "jogofinalizado";  // int: outcome of the last online match
inline constexpr std::string_view kPrimeiroTutorial = "PrimeiroTutorial";  // int

// Identity and accounts.
inline constexpr std::string_view kIdPlayer = "IdPlayer";                        // int
inline constexpr std::string_view kCompleteName = "completeName";                // text
inline constexpr std::string_view kP1Name = "p1Name";                            // text
inline constexpr std::string_view kDevicelogged = "devicelogged";                // int
inline constexpr std::string_view kFbORappleID = "fbORappleID";                  // text
inline constexpr std::string_view kAppleUserId = "AppleUserId";                  // text
inline constexpr std::string_view kIdfbFriends = "idfbFriends";                  // text, ids joined by "_"
inline constexpr std::string_view kFirebaseInitialized = "firebaseInitialized";  // int
inline constexpr std::string_view kTokenFirebase = "tokenFirebase";              // text
inline constexpr std::string_view kVersaoJogo = "versaoJogo";                    // int
inline constexpr std::string_view kPostPelto = "postPelto";                      // int
inline constexpr std::string_view kDeviceSecret =
    "deviceSecret";  // text: what the back end knows this device by

// The opponent.
inline constexpr std::string_view kNameAdvers = "nameAdvers";            // text
inline constexpr std::string_view kIdAdversario = "IdAdversario";        // int
inline constexpr std::string_view kLevelAdversario = "LevelAdversario";  // int
inline constexpr std::string_view kIdfbadversa = "idfbadversa";          // text, "nulo" when none
inline constexpr std::string_view kIdFBAdversario = "IdFBAdversario";    // text
inline constexpr std::string_view kModalprovisor = "modalprovisor";      // int

// The interface.
inline constexpr std::string_view kIdLanguage =
    "idLanguage";  // text: "English", "Portugues", "Francais", "Kriolu"
inline constexpr std::string_view kIdLangague = "idLangague";    // text: "en", "pt" or "fr"
inline constexpr std::string_view kMuteMusic = "muteMusic";      // int
inline constexpr std::string_view kMuteFx = "muteFx";            // int
inline constexpr std::string_view k1Vez = "1Vez";                // int
inline constexpr std::string_view kPanelBack = "panelBack";      // int
inline constexpr std::string_view kOfflinePlay = "offlinePlay";  // int
inline constexpr std::string_view kOnlinePlay = "onlinePlay";    // int
inline constexpr std::string_view kIsMenu = "isMenu";            // int
inline constexpr std::string_view kRestart = "restart";          // int

// int: the animation speed of the settings, 0 normal, 1 fast, 2 instant.
inline constexpr std::string_view kAnimationSpeed = "animationSpeed";
// int: 1 when two people sharing the device sit face to face (a phone or a tablet flat between
// them), so the far player's scoreboard reads from the far side; 0 (the default) when both read
// from one side, as at a desktop monitor.
inline constexpr std::string_view kFaceToFace = "faceToFace";

// A per-variant key: the word, then the variant number in decimal ("level", 1 -> "level1").
inline std::string PerVariant(std::string_view word, int variant) {
  return std::string(word) + std::to_string(variant);
}

// A counter of results against the computer on this device ("vitoria", 2 -> "vitoria2off").
inline std::string LocalResult(std::string_view word, int variant) {
  return PerVariant(word, variant) + "off";
}

}  // namespace tabuleiro::keys
