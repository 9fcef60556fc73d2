#pragma once

#include <string_view>

// Names of the parts of the in-game panels that the components look up below a panel, so that
// the scene builder and the components agree. Where the components use child positions instead
// (scoreboards, result blocks, information panels), the positions are documented beside them.
namespace tabuleiro::panel {

inline constexpr std::string_view kTitle = "Title";
inline constexpr std::string_view kText = "Text";
inline constexpr std::string_view kCaption = "Caption";  // a result panel's "Win" / "Lose" / "Draw"
inline constexpr std::string_view kBlocks = "Blocks";    // a result panel's three blocks
inline constexpr std::string_view kHow = "How";          // a result panel's line on how the totals came
inline constexpr std::string_view kLabel = "Label";      // the text on a button

inline constexpr std::string_view kButtonYes = "ButtonYes";
inline constexpr std::string_view kButtonNo = "ButtonNo";
inline constexpr std::string_view kButtonClose = "ButtonClose";
inline constexpr std::string_view kButtonContinue = "ButtonContinue";
inline constexpr std::string_view kButtonResume = "ButtonResume";
inline constexpr std::string_view kButtonRestart = "ButtonRestart";
inline constexpr std::string_view kButtonExit = "ButtonExit";
inline constexpr std::string_view kButtonShare = "ButtonShare";  // a result panel's share, while logged in
inline constexpr std::string_view kButtonHint = "ButtonHint";    // among the match controls

// Result block children: 0 the picture (the level badge's text is its first descendant text),
// 1 the name, 2 the total. The middle block's child 0 is the variant's name.
inline constexpr int kBlockPicture = 0;
inline constexpr int kBlockName = 1;
inline constexpr int kBlockTotal = 2;

}  // namespace tabuleiro::panel
