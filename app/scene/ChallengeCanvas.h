#pragma once

namespace tabuleiro::scene {

struct MenuScene;

// The menu's challenges between friends: the card of a received challenge (accept, refuse), the
// notice that a challenged friend cannot play now, the waiting screen of a challenge, and the
// friend rows' challenge and invite buttons; wires the back end's challenge answers to the social
// side. Goes after AddSocialAndAds.
void AddChallenges(MenuScene& scene);

}  // namespace tabuleiro::scene
