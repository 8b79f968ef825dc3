#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace engine {

// The files a backup takes from a data folder and a restore from a backup folder: the Paradox
// table, memo, index and validity files and the settings files beside them.
inline constexpr char16_t kBackupFileMask[] = u"*.db;*.mb;*.px;*.val;*.ini;*.dat;*.env";
// The files the database manager copies or moves with the address table.
inline constexpr char16_t kTableFileMask[] = u"*.db;*.mb;*.px;*.val";

// Copies a set of files into one folder so that the folder holds either all of the new files
// or none of them, also when the copy fails, is cancelled or the process is killed midway:
//
//   1. Every table (.db) among the sources is held for reading (TableHold::forReading): a
//      pending journal is rolled back and no writer changes it until its files are copied.
//   2. Each file is copied to a temporary name in the target folder and synced.
//   3. Every table among the targets, old and new, is held for replacing, so no other process
//      has it open; then all temporary files are renamed to their names together, a stale
//      journal of a replaced table is deleted, and the folder is synced.
//
// A failure or cancel before step 3 removes the temporary files and leaves the folder as it
// was. Step 3 first writes and syncs a list of the renames (manifestPath()); a process that dies
// during the renames leaves that list, and finishInterrupted() completes them (the next copy into
// the folder does so first; so does the program before it opens the data folder). The files keep
// their names; a source whose target is the source itself is refused.
class FileSetCopy {
public:
    enum class Outcome {
        Done,       // every file is in place
        Cancelled,  // the progress callback asked to stop
        MediumFull, // no space, quota exceeded or a read-only medium
        InUse,      // another process holds a table of the set open (or a writer keeps it)
        Failed,     // any other failure
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString message;    // what failed, naming the file; empty on success
        QStringList copied; // the target paths put in place (empty unless Done)
    };
    // Called while copying; currentFile is the source being copied. Returning false cancels.
    using Progress = std::function<bool(qint64 bytesDone, qint64 bytesTotal, const QString &currentFile)>;

    FileSetCopy(QStringList sources, QString targetFolder);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The target path of each source, in the order of the sources.
    [[nodiscard]] QStringList targets() const;
    // Total size of the sources in bytes (missing files count 0).
    [[nodiscard]] qint64 totalBytes() const;

    // Runs the copy. Never throws.
    [[nodiscard]] Result run();

    // Whether a file is a table file that is held while copied (".db", any letter case).
    [[nodiscard]] static bool isTableFile(const QString &path);
    // The files of folder that match a mask such as kBackupFileMask (letter case ignored), by
    // name without letter case, as full paths.
    [[nodiscard]] static QStringList matchingFiles(const QString &folder, const QString &mask);
    // The list of pending renames in a target folder.
    [[nodiscard]] static QString manifestPath(const QString &folder);
    // Completes the renames of a copy into folder that was interrupted in step 3 (a list of
    // "temporary<TAB>target" file names, one per line, at manifestPath()), under the same holds.
    // True when nothing is left to finish; false when a table is held by another process or the
    // renames fail (the list stays for the next attempt). Never throws.
    static bool finishInterrupted(const QString &folder);
    // The temporary name a target is copied to first.
    [[nodiscard]] static QString temporaryPath(const QString &target);

private:
    struct Failure;
    void copyAll(QStringList &temporaries);
    void copyOne(const QString &source, const QString &temporary, qint64 &done, qint64 total);
    void putInPlace(const QStringList &temporaries);
    bool reportProgress(qint64 done, qint64 total, const QString &file);

    QStringList m_sources;
    QString m_targetFolder;
    bool m_committed = false; // the rename list is on disk: the copy is finished, not undone
    Progress m_progress;
};

} // namespace engine
