#pragma once

namespace tabuleiro::scene {

struct MenuScene;

// The menu scene's invitations and shares: the invite list (opened from the friends who play,
// each row asking its friend to play, and a control inviting them all), the success and message
// panels, and the share controls of the main menu, the rankings and the profile's level (the
// screen is uploaded first). The share controls show only while logged in to the social network.
void AddSharesAndInvites(MenuScene& scene);

}  // namespace tabuleiro::scene
