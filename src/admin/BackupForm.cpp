/*
 * Lets the user choose the files and folders of a backup or restore and hands the choice back
 * without copying anything itself. The left half is the source and the right half the target in
 * both modes; Mode decides the texts, the initial selection and which target buttons are enabled.
 * Construction builds and connects the controls, and the first show loads the folders from the
 * exchange record. Changes of selection or source folder recompute the size in the caption. A
 * confirmed OK writes the file list and the exchange record, which the caller reads after the
 * dialog has closed.
 */
#include "admin/BackupForm.h"

#include "admin/DatabaseManager.h"
#include "admin/DirectoryList.h"
#include "admin/DriveBox.h"
#include "admin/FileList.h"
#include "admin/FolderSide.h"
#include "admin/NewFolderForm.h"
#include "calendar/ExtrWork.h"
#include "engine/FileSetCopy.h"
#include "platform/DialogPlacement.h"
#include "platform/Prompts.h"
#include "state/AppState.h"
#include "state/Hints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;
using platform::PromptKind;

namespace {

// A hint that begins with "|" goes only to the status line.
void setStatusHint(QWidget *widget, const QString &hint)
{
    // A text without the bar is treated the same way apart from the cut: it too appears only as a
    // status tip, since the tool tip is cleared.
    widget->setStatusTip(hint.startsWith(u'|') ? hint.mid(1) : hint);
    widget->setToolTip(QString());
}

QString withSeparator(const QString &folder)
{
    QString path = folder + QDir::separator();
    ExtrWork::RemoveDoubleBackslashes(path);
    return path;
}

} // namespace

// m_exchange and m_files refer to the caller's objects, so results are visible there at once,
// while m_host is a copy whose pointers must stay valid. The controls must exist before
// connectNavigation and FormCreate, which dereference both sides.
TBackupF::TBackupF(AppState &state, QStringList &files, const admin::AddressTableHost &host, QWidget *parent)
    : QDialog(parent), m_state(state), m_exchange(state.gBackupRestore), m_files(files), m_host(host)
{
    setObjectName(u"TBackupF"_s);
    setHelpContext(this, HelpContext);
    createControls();
    connectNavigation();
    FormCreate();
}

TBackupF::~TBackupF() = default;

bool TBackupF::backup() const
{
    // Any Mode other than 1 is handled as a restore.
    return m_exchange.Mode == 1;
}

void TBackupF::createControls()
{
    auto *left = new QWidget(this);
    auto *right = new QWidget(this);
    m_source = new admin::FolderSide(left, u"Q"_s, u"SPDirBackQuelle"_s);
    m_target = new admin::FolderSide(right, u"Z"_s, u"SPDirBackZiel"_s);
    // The source lists only files matching the backup mask, which limits what "select all" can
    // pick up; the target shows everything in its folder.
    m_source->fileList->setMask(QString::fromUtf16(engine::kBackupFileMask));
    m_target->fileList->setMask(u"*"_s);
    SPNewFolder = new QToolButton(right);
    SPNewFolder->setObjectName(u"SPNewFolder"_s);
    SPNewFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    setHint(SPNewFolder, u"Neuen Ordner erstellen"_s);
    setHint(m_source->upButton, u"Eine Ebene nach oben"_s);
    setHint(m_target->upButton, u"Eine Ebene nach oben"_s);
    m_target->buttonRow->addWidget(SPNewFolder);
    const auto label = [this](const char *name, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    LabelLi = label("LabelLi", true);
    LabelRe = label("LabelRe", true);
    Label1 = label("Label1", false);
    Label2 = label("Label2", false);
    const auto push = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BitBtnAll = push("BitBtnAll", u"&Alle markieren"_s);
    setHint(BitBtnAll, u"Alle Dateien markieren"_s);
    BitBtnOK = push("BitBtnOK", {});
    BitBtnOK->setDefault(true);
    BitBtnCancel = push("BitBtnCancel", u" &Abbrechen"_s);
    BitBtnHelp = push("BitBtnHelp", u"   &Hilfe       "_s);
    setHint(BitBtnHelp, u"Hilfedialog starten"_s);

    auto *halves = new QGridLayout;
    halves->addWidget(LabelLi, 0, 0);
    halves->addWidget(LabelRe, 0, 1);
    halves->addWidget(Label1, 1, 0);
    halves->addWidget(Label2, 1, 1);
    halves->addWidget(left, 2, 0);
    halves->addWidget(right, 2, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BitBtnAll);
    bottom->addStretch();
    bottom->addWidget(BitBtnOK);
    bottom->addWidget(BitBtnCancel);
    bottom->addWidget(BitBtnHelp);
    auto *layout = new QVBoxLayout(this);
    // The stretch factor gives extra height to the two halves, so the button row keeps its height.
    layout->addLayout(halves, 1);
    layout->addLayout(bottom);
    resize(720, 520);
}

void TBackupF::connectNavigation()
{
    // The last argument is the number shown in the error message, 110 for the source drive and 120
    // for the target drive.
    connect(m_source->drives, &admin::DriveBox::driveChanged, this,
            [this](const QString &root) { driveChange(*m_source, root, 110); });
    connect(m_target->drives, &admin::DriveBox::driveChanged, this,
            [this](const QString &root) { driveChange(*m_target, root, 120); });
    connect(m_source->dirList, &admin::DirectoryList::mouseUp, m_source, &admin::FolderSide::UpdateDirBack);
    connect(m_target->dirList, &admin::DirectoryList::mouseUp, m_target, &admin::FolderSide::UpdateDirBack);
    // Both signals are needed: a new folder changes which files are listed, and a new selection
    // changes which of them count.
    connect(m_source->fileList, &QListWidget::itemSelectionChanged, this, &TBackupF::ShowRequiredSpace);
    connect(m_source->dirList, &admin::DirectoryList::directoryChanged, this, &TBackupF::ShowRequiredSpace);
    connect(SPNewFolder, &QToolButton::clicked, this, &TBackupF::SPNewFolderClick);
    connect(BitBtnAll, &QPushButton::clicked, this, &TBackupF::BitBtnAllClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TBackupF::BitBtnOKClick);
    // Cancelling leaves Confirmed untouched, so the caller must have reset it before opening the
    // dialog.
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [this] { admin::callIfSet(m_host.showHelpTopic, HelpContext); });
}

// Sets only the drive boxes; the folders themselves are loaded in FormShow.
void TBackupF::FormCreate()
{
    (void)m_source->drives->setDriveOf(m_exchange.SourceDir);
    (void)m_target->drives->setDriveOf(m_exchange.TargetDir);
}

void TBackupF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow again for them would reload the folders and discard the user's
    // selection.
    if (!event->spontaneous())
        FormShow();
}

void TBackupF::FormShow()
{
    // The folders have to be loaded before the selection at the end, because BitBtnAllClick can
    // only mark files already listed. The plain title set here is replaced there by the one with
    // the required space.
    platform::centreOver(*this, m_host.mainWindow);
    setWindowTitle(m_exchange.DialogCaption);
    BitBtnOK->setText(m_exchange.ActionCaption);
    (void)m_source->showFolder(m_exchange.SourceDir);
    (void)m_target->showFolder(m_exchange.TargetDir);
    applyModeTexts();
    ApplyShowHints();
    m_source->UpdateDirBack();
    m_target->UpdateDirBack();
    // A backup starts with every listed file selected; a restore leaves the choice to the user and
    // only shows the size.
    if (backup())
        BitBtnAllClick();
    else
        ShowRequiredSpace();
}

void TBackupF::applyModeTexts()
{
    const bool b = backup();
    Label1->setText(b ? u"Sichern aus:"_s : u"Wiederherstellen aus:"_s);
    Label2->setText(b ? u"Sichern in:"_s : u"Wiederherstellen in:"_s);
    LabelLi->setText(b ? u"Termello Rix - Datenbankverzeichnis:"_s : u"Backupverzeichnis:"_s);
    LabelRe->setText(b ? u"Backupverzeichnis:"_s : u"Termello Rix - Datenbankverzeichnis:"_s);
    setHint(BitBtnOK, b ? u"Datensicherung durchführen"_s : u"Datenrücksicherung durchführen"_s);
    setHint(BitBtnCancel, b ? u"Datensicherung abbrechen"_s : u"Datenrücksicherung abbrechen"_s);
    // In a restore the target is the data folder, so moving up and creating folders there are
    // switched off.
    m_target->upButton->setEnabled(b);
    SPNewFolder->setEnabled(b);
    setStatusHint(m_source->dirList, b ? u"|Zu sicherndes  Termello  Datenbank-Verzeichnis"_s
                                       : u"|Verzeichniss der Sicherungsdateien"_s);
    setStatusHint(m_source->fileList, b ? u"|Alle zu sichernden  Termello Datenbank-Dateien"_s
                                        : u"|Dateiliste der Sicherungsdateien"_s);
    setStatusHint(m_target->dirList,
                  b ? u"|Verzeichnis der zu sichernden Datenbank-Dateien"_s
                    : u"|Verzeichnis der wiederherzustellenden  Termello  Datenbank-Dateien"_s);
    setStatusHint(m_target->fileList,
                  b ? u"|Dateiliste des Sicherungsverzeichnisses"_s
                    : u"|Dateiliste der wiederherzustellenden  Termello  Datenbank-Dateien"_s);
}

void TBackupF::ApplyShowHints()
{
    // The casts give the list elements one common type, without which the braced list could not be
    // deduced.
    for (QWidget *w : {static_cast<QWidget *>(BitBtnAll), static_cast<QWidget *>(BitBtnOK),
                       static_cast<QWidget *>(BitBtnCancel), static_cast<QWidget *>(BitBtnHelp),
                       static_cast<QWidget *>(m_target->upButton), static_cast<QWidget *>(m_source->upButton),
                       static_cast<QWidget *>(SPNewFolder)})
        showHintAsToolTip(w, m_state.gShowHints);
}

void TBackupF::keyPressEvent(QKeyEvent *event)
{
    // F1 opens its own topic, KeyHelpContext, whereas the help button uses HelpContext. The early
    // return keeps the base class from handling the key as well.
    if (event->key() == Qt::Key_F1) {
        admin::callIfSet(m_host.showHelpTopic, KeyHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Navigation -------------------------------------------------------------------------------

void TBackupF::driveChange(admin::FolderSide &side, const QString &root, int code)
{
    if (side.changeDrive(root))
        return;
    // The adjacent literals are joined before arg() is applied, so the code replaces %1 in the
    // complete text.
    m_host.prompts->message({PromptKind::Error,
                             {},
                             u"BackupF <%1>: Das angewählte Laufwerk ist nicht bereit bzw.\n\res ist kein "
                             u"Datenträger eingelegt!"_s.arg(code)});
}

void TBackupF::SPNewFolderClick()
{
    TNewFolderF dialog(*m_host.prompts, this);
    dialog.ParentDir = m_target->directory();
    dialog.exec();
    // The refresh does not depend on how the dialog ended; after a cancel it merely reads the same
    // folder again.
    m_target->dirList->refresh();
}

// ---- Selection and required space -------------------------------------------------------------

qint64 TBackupF::SelectedSize() const
{
    qint64 sum = 0;
    for (const QString &name : m_source->fileList->selectedFileNames()) {
        QString path = m_source->directory() + QDir::separator() + name;
        ExtrWork::RemoveDoubleBackslashes(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            break;
        sum += file.size();
    }
    return sum;
}

QString TBackupF::requiredSpaceCaption(const QString &dialogCaption, qint64 bytes)
{
    // The division comes out one above the number of full kilobytes: 0 and 1023 bytes give 1 KB,
    // 1024 bytes give 2 KB.
    return dialogCaption + u"   (Erforderlicher Speicherplatz:  "_s + QString::number((bytes + 1024) / 1024) +
           u" KB)"_s;
}

void TBackupF::ShowRequiredSpace()
{
    // Starts from DialogCaption rather than the current title, so repeated updates do not pile up
    // size texts.
    setWindowTitle(requiredSpaceCaption(m_exchange.DialogCaption, SelectedSize()));
}

void TBackupF::BitBtnAllClick()
{
    m_source->fileList->selectAll();
    m_source->fileList->scrollToTop();
    // selectAll reports through the selection signal only when something changes. The explicit
    // call also sets the caption for an empty list or one already fully selected.
    ShowRequiredSpace();
}

// ---- Confirmation -----------------------------------------------------------------------------

void TBackupF::BitBtnOKClick()
{
    const bool b = backup();
    const QStringList selected = m_source->fileList->selectedFileNames();
    // An empty selection keeps the dialog open, so a confirmed list has the target folder and at
    // least one file.
    if (selected.isEmpty()) {
        m_host.prompts->message({PromptKind::Information,
                                 {},
                                 b ? u"Es ist keine zu sichernde Datei ausgewählt"_s
                                   : u"Es ist keine wiederherzustellende Datei ausgewählt"_s});
        return;
    }
    // Both folders are passed to a single arg() call, which replaces the markers in one pass.
    // Chained calls would also replace a "%2" occurring in the first folder's name.
    const QString question =
        (b ? u"Die Datenbankdateien werden jetzt von\r\"%1\"\rnach\r\"%2\"\rgesichert."_s
           : u"Die Datenbankdateien werden jetzt von\r\"%1\"\rnach\r\"%2\"\rrückgesichert."_s)
            .arg(m_source->directory(), m_target->directory());
    // Any answer but Yes returns before the file list or the exchange record is changed, and the
    // dialog stays open.
    if (m_host.prompts->message(
            {PromptKind::Confirmation, {}, question, platform::PromptButtons::YesCancel}) !=
        platform::PromptAnswer::Yes)
        return;
    try {
        m_files.clear();
        // Entry 0 must be the target folder, because the copy takes its destination from there and
        // treats the rest as sources.
        m_files << withSeparator(m_target->directory());
        const QString prefix = withSeparator(m_source->directory());
        // Only a restore stores its folder here, so that the next restore opens there;
        // miBackupClick remembers the backup folder itself after copying.
        if (!b) {
            m_exchange.SourceDir = prefix;
            m_exchange.RestorePath = prefix;
        }
        for (const QString &name : selected)
            m_files << prefix + name;
        // Set only once the list is complete. An exception while filling it skips this line, and
        // the dialog stays open unconfirmed.
        m_exchange.Confirmed = true;
        accept();
    } catch (const std::exception &) {
        m_host.prompts->message(
            {PromptKind::Error,
             {},
             b ? u"Beim Sichern der Datenbankdateien\rist ein Fehler aufgetreten."_s
               : u"Beim Rücksichern der Datenbankdateien\rist ein Fehler aufgetreten."_s});
    }
}
