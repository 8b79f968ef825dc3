#pragma once

#include <QString>

namespace platform {

// The user's and the system's standard folders the data folder can live in.
// Paths use the native separator, have no trailing separator, and are empty
// when the system does not know the folder. Nothing is created.
class SpecialFolders {
public:
    virtual ~SpecialFolders() = default;

    // The user's own application data.
    [[nodiscard]] virtual QString userAppData() const = 0;
    // The user's documents folder ("Eigene Dateien").
    [[nodiscard]] virtual QString personal() const = 0;
    // Application data shared by all users; falls back to userAppData().
    [[nodiscard]] virtual QString commonAppData() const = 0;
};

// "Velcora/Termello/DB" with the native separator, the data folder below a special folder.
[[nodiscard]] QString databaseSubPath();

} // namespace platform
