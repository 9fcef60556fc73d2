#pragma once

namespace tabuleiro::engine {
class SceneObject;
}  // namespace tabuleiro::engine

namespace tabuleiro::scene {

struct MenuScene;

// The menu scene's social network and ads: "FBManager" (the social network and the friends and
// profile screens), "ManagerAds" and "LoginApple", the back-end client "QueryObject" when the scene
// has none yet, and their panels on the canvas: the friends who play, the video panel, and the
// login and logout buttons of the profile and of the no-social-network panel. Wires the profile's
// friends button and the main panel's video offer to them.
void AddSocialAndAds(engine::SceneObject& root, MenuScene& scene);

}  // namespace tabuleiro::scene
