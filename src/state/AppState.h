#pragma once

#include "calendar/ExtrWork.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The program's settings records and shared state. One AppState object is owned by the
// main window and handed to the pages and dialogs by reference; there are no global copies.
// Colours are 0x00BBGGRR values as stored in the settings.

using TColor = std::uint32_t;

struct TColorSchema {
    TColor PColor = 0x00808080;  // label panels
    TColor FColor = 0x0000FFFF;  // label text
    TColor EColor = 0x00FFFF00;  // focused input field
    TColor EFColor = 0x00000000; // its text
    bool D3 = true;              // framed label panels
    bool Applied = false;        // colour dialog closed with OK (not stored)
    QString Name = QStringLiteral("Standard");
    qint32 Layout = 0;      // working value of the colour dialog (not stored)
    qint16 Ausrichtung = 1; // alignment of the label captions
};

struct TGridColors {
    TColor GridColorWoTag = 0x0075A2FF;
    TColor GridColorWarnColor = 0x000080FF;
    TColor GridColorGeburtstag = 0x0000FFFF;
    TColor GridColorAlter = 0x0000FF00;
    TColor GridColorNaechster = 0x00FFB3B3;
    TColor GridColorKontrast = 0x00DBF3F7;
    TColor GridColorAdressdaten = 0x00DBF3F7;
    bool DBGitterUseColor = true;
    TColor GridColorSortierung = 0x0084C8E6;
};

struct TStart {
    qint32 StartArt = 0;    // 0 always show, 1 show on hits today or ahead, 2 only on hits today
    qint32 AutoBeenden = 0; // 1 = close automatically while hidden
    qint32 CloseTime = 10;  // minutes
    qint32 TodayCount = 0;  // hits of the last searches (not stored)
    qint32 AheadCount = 0;
    bool UseSound = false;
    QString SoundFile;
};

struct TBackupRestore {
    qint32 Mode = 0; // working fields of the backup dialog (not stored)
    bool Confirmed = false;
    QString DialogCaption;
    QString ActionCaption;
    QString SourceDir;
    QString TargetDir;
    QString RestorePath; // last folders
    QString BackupPath;
};

struct TSortierung {
    QString Column;       // column of the current sort order (not stored)
    bool GoFirst = false; // (not stored)
    bool Ascending = true;
};

struct TListPos {
    qint32 ListPosFormat = 0;
    qint32 ListPosWidth = 210;
    qint32 ListPosHeight = 297;
    bool ListPosVorschau = true;
    QString ListPosFontName = QStringLiteral("Arial");
    ExtrWork::FontStyles ListPosFontStyle;
    qint32 ListPosFontSize = 10;
    TColor ListPosFontColor = 0;
    qint32 Kopien = 1; // working choices (not stored)
    qint16 Listenart = 0;
    qint16 Jahresauswahl = 0;
    qint16 Datenauswahl = 0;
};

struct TExportField {
    QString Name;
    QString Value;
};

struct TKXExport {
    qint16 Format = 0;    // not stored
    qint16 Selection = 0; // not stored
    qint16 ExportTrennzeichen = 0;
    qint16 Separator = 0; // not stored
    qint16 ExportBegrenzung = 2;
    qint16 Delimiter = 0; // not stored
    bool ExportUseSteuersatz = true;
    bool Confirmed = false; // not stored
    std::array<TExportField, 13> Fields;
    QStringList FieldNames; // working lists of one export
    QStringList Lines;
};

struct TDBSetup {
    QString Text;
    qint32 Choice = 0;
    bool Accepted = false;
    bool Cancelled = false;
};

struct TPfadPos {
    QString Pfad;
};

// The reminder beside the overview: desktop notifications of today's birthdays and the list of
// birthdays missed while the program did not run.
struct TReminder {
    bool Benachrichtigungen = true; // desktop notifications on
    QDate LetzterLauf;              // the last day the program ran (invalid: never)
    QDate BenachrichtigtAm;         // the day of the numbers below
    QList<qint64> Benachrichtigt;   // records notified on that day
};

// One day of the day table: LIKE pattern "dd.mm.%" and "dd.mm".
struct TTagRec {
    QString Pattern;
    QString DayMonth;
};

struct AppState {
    // Program and data folders (with / without trailing separator).
    QString gTMRIXPath;
    QString gDBPath;
    bool gNetDir = false;
    qint32 gWinVersion = 10;
    bool gShownByUser = false;
    bool gShowHints = true;
    qint32 gVorausschauTage = 7; // day table size = look-ahead days + 1 (2..22)
    bool gClearIndexBeforeEdit = false;

    QString gMonthPattern;
    int gSelectedYear = 0;
    int gPrintYear = 0;
    QList<TTagRec> gTagRecs;

    bool gPostByButton = false;
    bool gIndexCleared = false;
    bool gInputOrder = false; // the data page shows input order although pIndex exists

    TColorSchema gColorSchema;
    TGridColors gGridColors;
    TStart gStart;
    TBackupRestore gBackupRestore;
    TSortierung gSortierung;
    TListPos gListPos;
    TKXExport gExport;
    TDBSetup gDBSetup;
    TReminder gReminder;
    // The birthday calendar (.ics) kept up to date after every change of the addresses; empty: none.
    QString gKalenderDatei;
};
