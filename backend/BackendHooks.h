#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tabuleiro {

// What the back-end client hands to the screens and services around it (menu header and coins,
// profile, challenge cards, rooms, cloud set-up, friends screen, connection warning, social
// share). The scene that holds them connects what it has; an unset hook is skipped.
struct BackendHooks {
  std::function<void()> cloudSetUp;                                        // the cloud service's set-up
  std::function<void(bool socialPicture)> updateInfoPlayer;                // menu header: picture and name
  std::function<void()> updateInfoMainMenu;                                // main menu's coin display
  std::function<void(int variant)> managerProfile;                         // profile panel of a variant
  std::function<void(const std::string& record)> apanharDesafio;           // a received challenge
  std::function<void(const std::string& friendId)> desafioRejeitado;       // my challenge refused
  std::function<void(const std::string& gameRecords)> splitDados;          // room set-up of a challenge
  std::function<void()> waitFriend;                                        // waiting sub-panel
  std::function<void(const std::string& playerId)> notifyChallenge;        // push to the challenged
  std::function<void(const std::vector<std::string>& states)> putOnlines;  // friends' dots
  std::function<void(const std::vector<std::string>& levels)> putLevels;   // friends' levels
  std::function<void(bool on)> connectionWarning;                          // online texts' warning
  std::function<void(const std::string& image)> shareLevelUp;  // social-network share of an uploaded picture
  std::function<bool()> socialLoggedIn;                        // unset: not logged in
  // A login the back end refused because the player belongs to another device: this device holds
  // no secret of it (a second phone, or a reinstall).
  std::function<void()> loginRefused;
  std::function<void(const std::string& url)> openLink;  // the browser; unset: the link is logged
  // Offered for callers; no flow of the game starts the requests behind them.
  std::function<void()> anotherLogged;                         // log out, open the log-off panel
  std::function<void(const std::string& text)> playersOnline;  // shown for 3 seconds
  std::function<void()> amigosNuvi;                            // a finished friends' challenge
  std::function<void(const std::vector<std::string>& offers)> chatOffers;
  std::function<void(const std::string& bought)> chatBought;
};

}  // namespace tabuleiro
