#pragma once

#include <QIcon>

// The program's icon (window and notification area): the application's window icon when one
// is set, else a drawn calendar leaf. Needs a QGuiApplication.
[[nodiscard]] QIcon applicationIcon();
