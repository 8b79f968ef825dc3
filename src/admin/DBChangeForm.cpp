/*
 * Lets the user copy, move, re-create or connect the address table, with the current folder on a
 * locked source side and the new one on a browsable target side. FormShow loads both sides from
 * m_state.gDBPath and keeps that path in OldDBPath. An action compares the two folders, asks
 * before overwriting, tests for write access, does its file work, closes the address data and then
 * records the result in gDBPath, Done and LastAction. UpdateButtons turns Done into the state of
 * OK and Cancel. When the dialog closes, done() decides from LastAction and the dialog result
 * whether the new gDBPath stays.
 */
#include "admin/DBChangeForm.h"

#include "admin/DirectoryList.h"
#include "admin/DriveBox.h"
#include "admin/FileList.h"
#include "admin/FolderNotWritable.h"
#include "admin/FolderSide.h"
#include "admin/FolderTools.h"
#include "admin/NewFolderForm.h"
#include "calendar/ExtrWork.h"
#include "engine/FileSetCopy.h"
#include "engine/TableCheck.h"
#include "platform/FileOperation.h"
#include "platform/Prompts.h"
#include "platform/SpecialFolders.h"
#include "state/AppState.h"
#include "state/Hints.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptKind;

namespace {

// The presence of this one file decides whether a folder counts as holding a table; see
// targetHoldsTable.
const QString kTableFile = u"KXAdressen.db"_s;
// FormShow gives this mask to both file lists. copyToTarget takes its file names from the source
// list, so the mask also bounds what a copy or move carries over.
const QString kMask = QString::fromUtf16(engine::kTableFileMask);

QString inFolder(const QString &folder, const QString &name)
{
    // A separator goes in even when folder already ends in one, so the final form of the path is
    // left to CleanPath. BBDBShiftClick looks up a path in CopyList by string comparison, which
    // works because both strings are built here from the same parts.
    return ExtrWork::CleanPath(folder + QDir::separator() + name);
}

// The button belongs to parent, which deletes it. An empty hint sets none, and an empty caption is
// filled in later by createActionGroup or FormShow.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        setHint(b, hint);
    return b;
}

// Button captions break their line at "\r".
QString lines(const QString &caption)
{
    return QString(caption).replace(u'\r', u'\n');
}

} // namespace

// m_host is a copy of host, but the objects its pointers lead to (prompts, specialFolders,
// fileOperation) are shared and must live as long as the dialog.
TDBChangeF::TDBChangeF(AppState &state, const admin::AddressTableHost &host, QWidget *parent)
    : QDialog(parent), m_state(state), m_host(host)
{
    setObjectName(u"TDBChangeF"_s);
    setHelpContext(this, 175);
    // Must come before connectNavigation, which dereferences m_target and SPNewFolderZiel; both
    // are null until createTargetGroup has run.
    createControls();
    connectNavigation();
    // FormCreate
    Done = false;
    LastAction = NoAction;
    BBOk->setEnabled(false);
}

TDBChangeF::~TDBChangeF() = default;

void TDBChangeF::createControls()
{
    BBOk = button(this, "BBOk", u"    &OK     "_s, {});
    BBOk->setDefault(true);
    BBCancel = button(this, "BBCancel", u" &Abbrechen"_s, {});
    BBHelp = button(this, "BBHelp", u"  &Hilfe...     "_s, u"Hilfedialog starten"_s);
    auto *groups = new QHBoxLayout;
    // The two folder groups share the width equally, and their row takes the spare height; the
    // action group and the button row get no stretch.
    groups->addWidget(createSourceGroup(), 1);
    groups->addWidget(createTargetGroup(), 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BBOk);
    bottom->addWidget(BBCancel);
    bottom->addWidget(BBHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(createActionGroup());
    layout->addLayout(bottom);
    resize(760, 560);
    connect(BBOk, &QPushButton::clicked, this, &TDBChangeF::BBOkClick);
    // reject() ends in the overridden done(), so Cancel and the close box take the same way back
    // to the old path.
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BBHelp, &QPushButton::clicked, this,
            [this] { admin::callIfSet(m_host.showHelpTopic, HelpContext); });
}

// The source side only displays the folder in use: the folder is fixed, the file list disabled and
// the up button hidden. The group title is set in FormShow, which finds the group by its object
// name.
QGroupBox *TDBChangeF::createSourceGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(u"GBSource"_s);
    m_source = new admin::FolderSide(group, u"Q"_s, u"SPDirBackQuelle"_s);
    m_source->fixFolder();
    m_source->fileList->setEnabled(false);
    m_source->upButton->hide();
    createPathMenu(u"PMSource"_s, u"Verzeichnispfadkopieren1"_s, *m_source);
    return group;
}

QGroupBox *TDBChangeF::createTargetGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(u"GBTarget"_s);
    m_target = new admin::FolderSide(group, u"Z"_s, u"SPDirBackZiel"_s);
    SPNewFolderZiel = new QToolButton(group);
    SPNewFolderZiel->setObjectName(u"SPNewFolderZiel"_s);
    SPNewFolderZiel->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    setHint(SPNewFolderZiel, u"Neuen Ordner erstellen"_s);
    setHint(m_target->upButton, u"Eine Ebene nach oben"_s);
    m_target->buttonRow->addWidget(SPNewFolderZiel);
    createPathMenu(u"PMZiel"_s, u"Verzeichnispfadkopieren2"_s, *m_target);
    auto *folders = new QGroupBox(group);
    folders->setObjectName(u"GBOrdner"_s);
    // The captions of the three folder buttons stay empty here and are set at the end of
    // createActionGroup.
    BBPersAW =
        button(folders, "BBPersAW", {}, u"Ordner für persönliche Anwendungsdaten als Zielordner zuweisen"_s);
    BBPersED = button(folders, "BBPersED", {}, u"\"Eigene Dateien\" als Zielordner zuweisen"_s);
    BBAllAW = button(folders, "BBAllAW", {}, u"Anwendungsdaten aller Benutzer als Zielordner zuweisen"_s);
    auto *row = new QHBoxLayout(folders);
    for (QPushButton *b : {BBPersAW, BBPersED, BBAllAW})
        row->addWidget(b);
    // Nothing in this method installs a layout on group, so it must come from the FolderSide
    // constructor. Calling group->layout() before m_target exists would give null.
    group->layout()->addWidget(folders);
    connect(BBPersAW, &QPushButton::clicked, this, &TDBChangeF::BBPersAWClick);
    connect(BBPersED, &QPushButton::clicked, this, &TDBChangeF::BBPersEDClick);
    connect(BBAllAW, &QPushButton::clicked, this, &TDBChangeF::BBAllAWClick);
    return group;
}

QGroupBox *TDBChangeF::createActionGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(u"GBAction"_s);
    BBDBCopy = button(
        group, "BBDBCopy", {},
        u"Kopie der bisherigen Datenbank im neuen Datenbankverzeichnis erstellen und damit verbinden"_s);
    BBDBShift = button(group, "BBDBShift", {},
                       u"Datenbank ins neue Datenbankverzeichnis verschieben, damit verbinden und bisherige "
                       u"Datenbank löschen"_s);
    BBNewDB = button(group, "BBNewDB", {},
                     u"Neue Datenbank im neuen Datenbankverzeichnis erstellen und damit verbinden"_s);
    BBDBConnect = button(group, "BBDBConnect", {},
                         u"Mit bereits bestehender Datenbank im neuen Datenbankverzeichnis verbinden"_s);
    auto *row = new QHBoxLayout(group);
    for (QPushButton *b : {BBDBCopy, BBDBShift, BBNewDB, BBDBConnect})
        row->addWidget(b);
    connect(BBDBCopy, &QPushButton::clicked, this, &TDBChangeF::CopyDatabase);
    connect(BBDBShift, &QPushButton::clicked, this, &TDBChangeF::BBDBShiftClick);
    connect(BBNewDB, &QPushButton::clicked, this, &TDBChangeF::BBNewDBClick);
    connect(BBDBConnect, &QPushButton::clicked, this, &TDBChangeF::ConnectDatabase);
    // FormCreate's captions of the two-line buttons
    BBDBConnect->setText(lines(u"Mit neuer Datenbank\rverbinden"_s));
    // These three buttons are made in createTargetGroup, so createControls has to call that method
    // before this one; otherwise the pointers would still be null.
    BBPersAW->setText(lines(u"Persönliche\rAnwendungsdaten"_s));
    BBPersED->setText(u"\"Eigene Dateien\""_s);
    BBAllAW->setText(lines(u"Anwendungsdaten\raller Benutzer"_s));
    return group;
}

// One menu serves the path label, the folder list and the file list of a side. The action refers
// to side itself and reads directory() when it is triggered, so it copies the folder shown at that
// moment; side must therefore live as long as the menu can be used.
QMenu *TDBChangeF::createPathMenu(const QString &name, const QString &itemName, admin::FolderSide &side)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    QAction *copyPath = menu->addAction(u"Verzeichnispfad kopieren"_s);
    copyPath->setObjectName(itemName);
    connect(copyPath, &QAction::triggered, this,
            [&side] { QGuiApplication::clipboard()->setText(side.directory()); });
    for (QWidget *w : {static_cast<QWidget *>(side.pathLabel), static_cast<QWidget *>(side.dirList),
                       static_cast<QWidget *>(side.fileList)}) {
        // Without this policy Qt does not emit customContextMenuRequested, and the menu would not
        // open.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the context object of the connection, so the lambda, which holds a bare
        // pointer to it, is disconnected when the menu is destroyed.
        connect(w, &QWidget::customContextMenuRequested, menu,
                [menu, w](const QPoint &pos) { menu->popup(w->mapToGlobal(pos)); });
    }
    return menu;
}

void TDBChangeF::connectNavigation()
{
    connect(m_target->drives, &admin::DriveBox::driveChanged, this, &TDBChangeF::DCBZChange);
    // Another folder may or may not hold a table, so a click in the folder list has to work out
    // the connect button again.
    connect(m_target->dirList, &admin::DirectoryList::mouseUp, this, [this] {
        m_target->UpdateDirBack();
        UpdateButtons();
    });
    connect(SPNewFolderZiel, &QToolButton::clicked, this, &TDBChangeF::SPNewFolderZielClick);
}

// ---- Showing and closing ----------------------------------------------------------------------

void TDBChangeF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow for them would throw away the chosen target folder and overwrite
    // OldDBPath, possibly with the path an action has just set.
    if (!event->spontaneous())
        FormShow();
}

void TDBChangeF::FormShow()
{
    BBDBCopy->setText(u"Datenbank kopieren"_s);
    BBDBShift->setText(u"Datenbank verschieben"_s);
    BBNewDB->setText(u"Datenbank neu erstellen"_s);
    BBDBConnect->setText(lines(u"Mit neuer Datenbank\rverbinden"_s));
    // The four groups are not kept as members and are found by the object names given in the
    // create methods. A name changed in only one of the two places makes findChild return null and
    // the setTitle call fail.
    findChild<QGroupBox *>(u"GBSource"_s)->setTitle(u" Aktuelles Datenbankverzeichnis  "_s);
    findChild<QGroupBox *>(u"GBTarget"_s)->setTitle(u" Neues Datenbankverzeichnis  "_s);
    findChild<QGroupBox *>(u"GBOrdner"_s)->setTitle(u" Vordefinierte Ordner  "_s);
    findChild<QGroupBox *>(u"GBAction"_s)->setTitle(u" Aktionen  "_s);
    setWindowTitle(u" Datenbank verwalten:   "_s + m_state.gDBPath);
    m_source->fileList->setMask(kMask);
    m_target->fileList->setMask(kMask);
    for (QWidget *w :
         {static_cast<QWidget *>(BBOk), static_cast<QWidget *>(BBCancel), static_cast<QWidget *>(BBHelp)})
        showHintAsToolTip(w, m_state.gShowHints);
    (void)m_source->showFolder(m_state.gDBPath);
    (void)m_target->showFolder(m_state.gDBPath);
    // Taken before an action can change gDBPath. done() and replaceTable go back to this value, so
    // it must stay the folder that was in use when the dialog opened.
    OldDBPath = m_state.gDBPath;
    UpdateButtons();
}

void TDBChangeF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        admin::callIfSet(m_host.showHelpTopic, HelpContext);
        return;
    }
    // Esc is the Cancel button's key: nothing while that button is disabled.
    if (event->key() == Qt::Key_Escape && !BBCancel->isEnabled())
        return;
    // Keys not handled above keep their usual dialog meaning; Esc, for one, reaches reject() while
    // Cancel is enabled.
    QDialog::keyPressEvent(event);
}

void TDBChangeF::done(int result)
{
    CopyList.clear();
    // After a move the old folder has lost its files, so going back to it would leave the program
    // without its table. Example: the dialog starts with D:\Old and the target is E:\New. After a
    // copy, the close box puts D:\Old back while OK keeps E:\New; after a move, E:\New stays in
    // both cases.
    if (result != QDialog::Accepted && LastAction != Moved)
        m_state.gDBPath = OldDBPath;
    // The base class hides the dialog and announces the result, so gDBPath has to be settled
    // before this call.
    QDialog::done(result);
}

void TDBChangeF::BBOkClick()
{
    accept();
}

// OK and Cancel exclude each other: before a successful action only Cancel works, after it only
// OK. The connect button depends on the target folder alone, which is read from disk at each call.
void TDBChangeF::UpdateButtons()
{
    BBOk->setEnabled(Done);
    BBCancel->setEnabled(!Done);
    BBDBConnect->setEnabled(targetHoldsTable());
}

// ---- Navigation -------------------------------------------------------------------------------

void TDBChangeF::DCBZChange(const QString &root)
{
    // The result is kept so that the buttons can be brought up to date before the error message
    // opens. They are worked out once more after it closes, since the check reads the disk and its
    // answer may have changed in the meantime.
    const bool ready = m_target->changeDrive(root);
    UpdateButtons();
    if (!ready) {
        fail(u"Fehlercode <7840>: Das angewählte Laufwerk ist nicht bereit\n\rbzw. es ist kein Datenträger "
             u"eingelegt!"_s);
        UpdateButtons();
    }
}

void TDBChangeF::SPNewFolderZielClick()
{
    TNewFolderF dialog(*m_host.prompts, this);
    // Must be set before exec(), as it tells the dialog where the new folder belongs.
    dialog.ParentDir = targetDir();
    dialog.exec();
    // The folder list is read again whatever the outcome; only a non-empty path moves the target
    // side.
    m_target->dirList->refresh();
    if (!dialog.newFolderPath().isEmpty())
        (void)m_target->showFolder(dialog.newFolderPath());
}

// ---- Predefined folders -----------------------------------------------------------------------

void TDBChangeF::predefinedFolder(int which)
{
    // The parameter which must be 0, 1 or 2: it indexes this array and picks both the lookup and
    // the matching Force call. Example: 1 takes PersonalDir(), creates with ForcePersonalDir and
    // reports a failure under code 7820.
    static const QString failures[] = {
        u"Fehlercode <7810>: Fehler beim Einstellen des Ordners für persönliche Anwendungsdaten."_s,
        u"Fehlercode <7820>: Fehler beim Einstellen des Ordners \"Eigene Dateien\"."_s,
        u"Fehlercode <7830>: Fehler beim Einstellen des Ordners für Anwendungsdaten aller Benutzer."_s};
    try {
        const admin::FolderTools tools(*m_host.specialFolders);
        const QString base = which == 0   ? tools.UserAppDataDir()
                             : which == 1 ? tools.PersonalDir()
                                          : tools.CommonAppDataDir();
        const QString candidate = base + platform::databaseSubPath();
        // A plain string comparison; when the folder is already the target, the user is told so
        // and nothing is created or reloaded.
        if (candidate == targetDir()) {
            inform(u"Der ausgewählte Ordner ist im neuen Datenbankverzeichnis bereits eingestellt."_s);
        } else {
            // The Force call runs only when the folder does not exist yet. If it cannot be made,
            // the target side stays where it was.
            const bool made = QFileInfo(candidate).isDir() ||
                              (which == 0   ? tools.ForceUserAppDataDir(platform::databaseSubPath())
                               : which == 1 ? tools.ForcePersonalDir(platform::databaseSubPath())
                                            : tools.ForceCommonAppDataDir(platform::databaseSubPath()));
            if (made)
                (void)m_target->showFolder(candidate);
        }
        UpdateButtons();
    } catch (const std::exception &) {
        fail(failures[which]);
    }
}

// ---- Helpers ----------------------------------------------------------------------------------

QString TDBChangeF::sourceDir() const
{
    return m_source->directory();
}

QString TDBChangeF::targetDir() const
{
    return m_target->directory();
}

bool TDBChangeF::targetHoldsTable() const
{
    // Only the main table file is looked for, and on disk rather than in the file list, so the
    // answer is current even when the list has not been refreshed.
    return QFileInfo::exists(inFolder(targetDir(), kTableFile));
}

void TDBChangeF::inform(const QString &text)
{
    m_host.prompts->message({PromptKind::Information, {}, text});
}

void TDBChangeF::fail(const QString &text)
{
    m_host.prompts->message({PromptKind::Error, {}, text});
}

bool TDBChangeF::askTwice(const QString &first, const QString &second)
{
    // Only Yes to both questions counts. No and Cancel are treated alike, and a refusal of the
    // first question skips the second.
    return m_host.prompts->message({PromptKind::Information, {}, first, PromptButtons::YesNoCancel}) ==
               PromptAnswer::Yes &&
           m_host.prompts->message({PromptKind::Confirmation, {}, second, PromptButtons::YesNoCancel}) ==
               PromptAnswer::Yes;
}

bool TDBChangeF::writeTestFails()
{
    // True means that the action must stop, and the user has been told by then. The actions call
    // this before they change gDBPath, so an early return leaves the path in force untouched.
    if (!admin::FolderNotWritable(targetDir()))
        return false;
    inform(
        u"Sie verfügen nicht über die notwendeigen Schreibrechte im neuen Datenbankordner.\rEs wird deshalb "
        u"auf den bisherigen Datenbankordner zurückgesetzt."_s);
    return true;
}

int TDBChangeF::copyToTarget()
{
    CopyList.clear();
    // Entry 0 is the destination folder and the entries from 1 on are the source files. Example:
    // with KXAdressen.db and KXAdressen.mb listed, CopyList has three entries and mid(1) gives the
    // two files. BBDBShiftClick deletes by the same layout, so the order must not change.
    CopyList << ExtrWork::CleanPath(targetDir() + QDir::separator());
    for (const QString &name : m_source->fileList->fileNames())
        CopyList << inFolder(sourceDir(), name);
    platform::FileCopyRequest request;
    request.owner = this;
    request.sources = CopyList.mid(1);
    request.destination = CopyList.first();
    request.title = u"Datenbankkopie erstellen"_s;
    // The callers have already asked twice when the target holds a table, so the copy itself does
    // not ask again.
    request.confirmReplace = false;
    const int result = m_host.fileOperation->copyFiles(request);
    // Done for failed and cancelled copies too, since some files may have arrived before the copy
    // stopped.
    m_target->fileList->refresh();
    return result;
}

// Callers close the address data first, so that the path does not change under an open table.
// UpdateButtons has to follow, because Done alone does not enable OK.
void TDBChangeF::succeeded(Action action)
{
    m_state.gDBPath = targetDir();
    Done = true;
    LastAction = action;
}

// ---- Copy, move, connect ----------------------------------------------------------------------

void TDBChangeF::CopyDatabase()
{
    try {
        // Checked before anything else: with equal folders the files would be copied onto
        // themselves.
        if (sourceDir() == targetDir()) {
            inform(
                u"Aktuelles und neues Datenbankverzeichnis sind identisch.\rDie Datenbank kann deshalb nicht "
                u"kopiert werden."_s);
            UpdateButtons();
            return;
        }
        // The overwrite questions come only when a table is really there, and before the write
        // test, so a refusal leaves the target untouched.
        if (targetHoldsTable() &&
            !askTwice(
                u"Die Datenbank im Zielverzeichnis existiert bereits.\rMöchten Sie diese überschreiben?"_s,
                u"ACHTUNG:\rDie Datenbank wird jetzt überschrieben und alle bisherigen Daten gelöscht."_s))
            return;
        if (writeTestFails())
            return;
        const int result = copyToTarget();
        // The named results are tested before the number range, so a named code that lies within
        // the range still gets its own message.
        if (result == platform::CopyResult::Success) {
            inform(u"Die Datenbankkopie wurde erfolgreich erstellt."_s);
            // The table is closed only after the copy has succeeded. After a cancelled or failed
            // copy the program goes on with the current table still open.
            admin::callIfSet(m_host.closeAddressData);
            succeeded(Copied);
        } else if (result == platform::CopyResult::Cancelled) {
            inform(u"Fehlercode <7850>: Erstellung der Datenbankkopie wurde abgebrochen."_s);
        } else if (result == platform::CopyResult::MediumFull) {
            fail(u"Fehlercode <7860>: Der Datenträger ist voll oder schreibgeschützt.\rDie Datenbankkopie "
                 u"konnte "
                 u"nicht erstellt werden."_s);
        } else if (result >= 1 && result <= 3000) {
            fail(
                u"Fehlercode <7870>: Es ist ein Fehler aufgereten.\rDie Datenbankkopie konnte nicht erstellt "
                u"werden."_s);
        }
        UpdateButtons();
    } catch (const std::exception &) {
        fail(u"Fehlercode <7880>: Fehler beim Kopieren der Datenbank."_s);
    }
}

void TDBChangeF::BBDBShiftClick()
{
    try {
        if (sourceDir() == targetDir()) {
            inform(
                u"Aktuelles und neues Datenbankverzeichnis sind identisch.\rDie Datenbank kann deshalb nicht "
                u"verschoben werden."_s);
            UpdateButtons();
            return;
        }
        if (targetHoldsTable() &&
            !askTwice(
                u"ACHTUNG:\rDie Datenbank im Zielverzeichnis existiert bereits.\rMöchten Sie diese "
                u"überschreiben?"_s,
                u"ACHTUNG:\rDie Datenbank wird jetzt überschrieben und alle bisherigen Daten gelöscht."_s))
            return;
        if (writeTestFails())
            return;
        // Not const, because the table check below can turn a successful copy into an error.
        int result = copyToTarget();
        // The source goes only when the copy in the target opens and checks clean.
        const QString copiedTable = inFolder(targetDir(), kTableFile);
        // The check runs only if the main table file was among the copied files. Any finding
        // changes the result to OtherError, which skips the branch that deletes the source.
        if (result == platform::CopyResult::Success && CopyList.contains(inFolder(sourceDir(), kTableFile)) &&
            !engine::checkTable(copiedTable).isEmpty())
            result = platform::CopyResult::OtherError;
        if (result == platform::CopyResult::Success) {
            // Comes before the deletion because Windows normally refuses to delete a file that is
            // still open.
            admin::callIfSet(m_host.closeAddressData);
            // Deletes just the files that were copied; mid(1) leaves out the destination folder in
            // entry 0. Other files in the source folder stay.
            for (const QString &file : CopyList.mid(1))
                (void)QFile::remove(file);
            m_source->fileList->refresh();
            // Moved is the value that makes done() keep the new path even when the dialog is not
            // closed with OK.
            succeeded(Moved);
            inform(u"Die Datenbank wurde erfolgreich verschoben."_s);
        } else if (result == platform::CopyResult::Cancelled) {
            inform(u"Fehlercode <7890>: Erstellung der Datenbankkopie wurde abgebrochen."_s);
        } else if (result == platform::CopyResult::MediumFull) {
            fail(u"Fehlercode <7900>: Der Datenträger ist voll oder schreibgeschützt.\rDie Datenbankkopie "
                 u"konnte "
                 u"nicht erstellt werden."_s);
        } else if (result >= 1 && result <= 300) {
            fail(
                u"Fehlercode <7910>: Es ist ein Fehler aufgereten.\rDie Datenbankkopie konnte nicht erstellt "
                u"werden."_s);
        }
        UpdateButtons();
    } catch (const std::exception &) {
        fail(u"Fehlercode <7920>: Fehler beim Verschieben der Datenbank."_s);
    }
}

void TDBChangeF::ConnectDatabase()
{
    try {
        // Connecting copies nothing and only points gDBPath at another folder, so equal folders
        // leave nothing to do.
        if (sourceDir() == targetDir()) {
            inform(
                u"Aktuelles und neues Datenbankverzeichnis sind identisch.\rTermello Rix ist bereits mit der "
                u"Datenbank im Zielverzeichnis verbunden."_s);
            UpdateButtons();
            return;
        }
        // The connect button is disabled without a table, but the file may have vanished since the
        // last UpdateButtons; hence the second look at the disk.
        if (!targetHoldsTable()) {
            inform(
                u"Im ausgewählten Verzeichnis ist keine gültige Datenbank enthalten.\rEs kann deshalb keine "
                u"Verbindung hergestellt werden."_s);
            UpdateButtons();
            return;
        }
        if (writeTestFails())
            return;
        admin::callIfSet(m_host.closeAddressData);
        succeeded(Connected);
        UpdateButtons();
    } catch (const std::exception &) {
        fail(u"Fehlercode <7930>: Fehler beim Verbinden mit der neuen Datenbank."_s);
    }
}

// ---- Create anew ------------------------------------------------------------------------------

void TDBChangeF::BBNewDBClick()
{
    const QString confirm =
        u"ACHTUNG:\rDie Datenbank wird jetzt neu erstellt und alle bisherigen Daten gelöscht."_s;
    try {
        // The folders and the table file select the case. Another folder without a table: create
        // at once. Another folder with a table: ask twice, then replaceTable(7960). The same
        // folder with a table: ask twice with a stronger warning, then replaceTable(7950).
        if (sourceDir() != targetDir() && !targetHoldsTable()) {
            // The inner try gives a failed creation its own code, 7970; the outer one reports what
            // goes wrong elsewhere in the method.
            try {
                if (writeTestFails())
                    return;
                admin::callIfSet(m_host.closeAddressData);
                // createdAnew creates the table in gDBPath, so the path must be set first.
                m_state.gDBPath = targetDir();
                createdAnew();
            } catch (const std::exception &) {
                fail(u"Fehlercode <7970>: Datenbank konnte nicht erstellt werden."_s);
            }
        } else if (sourceDir() != targetDir()) {
            if (askTwice(
                    u"ACHTUNG:\rDie Datenbank im neuen Datenbankverzeichnis existiert bereits.\rMöchten Sie "
                    u"diese überschreiben?"_s,
                    confirm) &&
                !replaceTable(7960))
                return;
        } else if (QFileInfo::exists(inFolder(m_state.gDBPath, kTableFile))) {
            if (askTwice(u"ACHTUNG:\rSie sind im Begriff, die aktuelle Originaldatenbank zu "
                         u"überschreiben.\rMöchten "
                         u"Sie diese überschreiben und damit alle bisherigen Daten endgültig löschen?"_s,
                         confirm) &&
                !replaceTable(7950))
                return;
        }
        UpdateButtons();
    } catch (const std::exception &) {
        fail(u"Fehlercode <7980>: Fehler beim Erstellen der neuen Datenbank."_s);
    }
}

bool TDBChangeF::replaceTable(int failureCode)
{
    try {
        if (writeTestFails())
            return false;
        admin::callIfSet(m_host.closeAddressData);
        // Handles events still pending from the closing before exclusive access is tested.
        QCoreApplication::processEvents();
        m_state.gDBPath = targetDir();
        // Stays false when exclusive access is refused, so that case takes the same way back as a
        // failed removal. A host without canOpenExclusive skips the test.
        bool removed = false;
        if (!m_host.canOpenExclusive || m_host.canOpenExclusive()) {
            removed = QFile::remove(inFolder(m_state.gDBPath, u"KXAdressen.db"_s)) &&
                      QFile::remove(inFolder(m_state.gDBPath, u"KXAdressen.mb"_s)) &&
                      QFile::remove(inFolder(m_state.gDBPath, u"KXAdressen.px"_s));
        } else {
            inform(u"Die Datenbank konnte für diese Aktion nicht exklusiv geöffnet werden.\rBeenden Sie "
                   u"zuerst alle "
                   u"weiteren Programme, die auf die Datenbank zeigen."_s);
        }
        QCoreApplication::processEvents();
        if (!removed) {
            // gDBPath was already moved to the target for the removal. Without this step the
            // program would point at a folder where no new table was created.
            m_state.gDBPath = OldDBPath;
            return false;
        }
        createdAnew();
    } catch (const std::exception &) {
        // The code tells the two callers apart: 7950 stands for the current folder, 7960 for
        // another one.
        fail(u"Fehlercode <%1>: Datenbank konnte nicht erstellt werden."_s.arg(failureCode));
    }
    return true;
}

void TDBChangeF::createdAnew()
{
    // Expects the old table to be closed and gDBPath to be set, which succeeded() would do by
    // itself. The creation comes first: if it throws, Done and LastAction keep their values and no
    // success is reported.
    admin::callIfSet(m_host.createAddressTable, m_state.gDBPath);
    Done = true;
    LastAction = CreatedAnew;
    m_target->fileList->refresh();
    inform(u"Neue Datenbank im Verzeichnis "_s + targetDir().toUpper() + u" erfolgreich erstellt."_s);
}
