#pragma once

#include <QRect>
#include <optional>

// Where the desktop window opens: where the user left it when that still lies on the screen (at
// least its top strip reachable, shrunk to the screen when the screen got smaller), else centred at
// nine tenths of the available area, so the settings panel shows whole. Pure, for a table test.
namespace WindowPlacement {

inline constexpr int kMinimumWidth = 320;
inline constexpr int kMinimumHeight = 400;

QRect initial(const QRect& available, const std::optional<QRect>& remembered);

} // namespace WindowPlacement
