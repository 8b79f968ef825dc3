#pragma once

#include <QString>

namespace platform {
class SpecialFolders;
}

namespace admin {

// Numbers of the shell special folders the program asks for.
namespace Csidl {
inline constexpr int Personal = 5;       // the user's documents ("Eigene Dateien")
inline constexpr int AppData = 26;       // the user's own application data
inline constexpr int CommonAppData = 35; // application data of all users
} // namespace Csidl

// Finds and creates the special folders the data folder may live in. Paths use the native
// separator. The folders come from a platform::SpecialFolders, which must outlive this object.
// Nothing here throws.
//
// The all-users profile fall-back of NT systems has no counterpart on this platform: when the
// shared application-data folder is unknown, the user's own application data takes its place.
class FolderTools {
public:
    explicit FolderTools(const platform::SpecialFolders &folders);

    // The path of the special folder with that number, without trailing separator; empty when
    // the folder is unknown (also for numbers other than those in Csidl).
    [[nodiscard]] QString GetSpecialFolder(int csidl) const;

    // The special folder followed by the separator. An unknown folder gives the separator alone.
    [[nodiscard]] QString UserAppDataDir() const;
    [[nodiscard]] QString PersonalDir() const;
    // Falls back to UserAppDataDir() when the shared folder is unknown.
    [[nodiscard]] QString CommonAppDataDir() const;

    // Creates base folder + subPath with every missing parent folder. subPath carries no
    // separator at its start. False when the base folder is unknown or the folder does not exist
    // afterwards; true when it exists (also when it existed before).
    bool ForceUserAppDataDir(const QString &subPath) const;
    bool ForcePersonalDir(const QString &subPath) const;
    bool ForceCommonAppDataDir(const QString &subPath) const;

    // Whether a base folder returned by the *Dir functions names a known folder.
    [[nodiscard]] static bool isKnownBase(const QString &baseDir);

private:
    [[nodiscard]] QString withSeparator(int csidl) const;
    static bool forceFolder(const QString &baseDir, const QString &subPath);

    const platform::SpecialFolders &m_folders;
};

} // namespace admin
