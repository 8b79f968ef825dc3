#pragma once

namespace platform {

// Numbers of the activation protocol shared by the tray icon and a second start
// of the program. The message number tells the main window "show yourself or
// your tray menu"; the mouse code says which.
inline constexpr int ActivationMessage = 1025;

// Mouse codes carried with ActivationMessage. Only LeftButtonDown and
// RightButtonDown trigger an action; the others are reported and ignored.
inline constexpr int LeftButtonDown = 513;
inline constexpr int LeftButtonDoubleClick = 515;
inline constexpr int RightButtonDown = 516;
inline constexpr int MiddleButtonDown = 519;

} // namespace platform
