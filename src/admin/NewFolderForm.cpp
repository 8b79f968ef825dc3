/*
 * Asks for a name and creates a folder of that name below ParentDir. ParentDir must be set before
 * the dialog is shown, because FormShow copies it into the label at that moment. OK checks the
 * name, creates the folder, stores its path in m_newFolderPath and closes the dialog; a problem
 * brings a message and leaves it open. After a cancel m_newFolderPath is empty, since each showing
 * clears it.
 */
#include "admin/NewFolderForm.h"

#include "calendar/ExtrWork.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNewFolderF::TNewFolderF(platform::Prompts &prompts, QWidget *parent) : QDialog(parent), m_prompts(prompts)
{
    setObjectName(u"TNewFolderF"_s);
    setWindowTitle(u" Neuer Ordner"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    LabelFolder = new QLabel(this);
    LabelFolder->setObjectName(u"LabelFolder"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    BBOK = new QPushButton(u"OK"_s, this);
    BBOK->setObjectName(u"BBOK"_s);
    BBOK->setDefault(true);
    Button2 = new QPushButton(u"&Abbrechen"_s, this);
    Button2->setObjectName(u"Button2"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Aktueller Ordner:"_s, LabelFolder);
    form->addRow(u"Name:"_s, Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBOK);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so it grows with a long folder path in the
    // label.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(BBOK, &QPushButton::clicked, this, &TNewFolderF::BBOKClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TNewFolderF::noNameMessage()
{
    return u"Geben Sie einen Namen für den neuen Ordner ein."_s;
}

QString TNewFolderF::existsMessage(const QString &name)
{
    return u"Ein Ordner mit dem Namen \""_s + name + u"\" besteht bereits.\r"_s +
           u"Verwenden Sie bitte einen anderen Namen für den neuen Ordner."_s;
}

QString TNewFolderF::failedMessage(const QString &name, const QString &parentDir)
{
    return u"Ein Ordner \""_s + name + u"\" konnte im Verzeichnis \""_s + parentDir +
           u"\" nicht erstellt werden!\r\r"_s +
           u"Stellen Sie sicher, dass Sie im Besitz der notwendigen Zugriffsrechte sind\r"_s +
           u"und der verwendete Datenträger nicht schreibgeschützt ist."_s;
}

void TNewFolderF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TNewFolderF::FormShow()
{
    m_newFolderPath.clear();
    // A position left of or above the screen origin is pulled back to it: (-40, 120) becomes (0,
    // 120).
    if (x() < 0 || y() < 0)
        move(qMax(0, x()), qMax(0, y()));
    LabelFolder->setText(ParentDir);
    Edit1->setText(u"Neuer Ordner"_s);
    // With the suggested name selected and focused, typing replaces it at once.
    Edit1->selectAll();
    Edit1->setFocus();
}

void TNewFolderF::inform(const QString &text)
{
    m_prompts.message({platform::PromptKind::Information, {}, text});
}

void TNewFolderF::BBOKClick()
{
    const QString name = Edit1->text();
    if (name.isEmpty()) {
        inform(noNameMessage());
        return;
    }
    // When ParentDir is a root it already ends with a separator, so the join doubles it; the next
    // call tidies that.
    QString path = ParentDir + QDir::separator() + name;
    ExtrWork::RemoveDoubleBackslashes(path);
    // Catches existing folders only. A file of the same name passes this test, makes mkdir fail
    // and brings the other message.
    if (QFileInfo(path).isDir()) {
        inform(existsMessage(name));
        Edit1->setFocus();
        return;
    }
    // mkdir creates a single level, so it also fails when ParentDir no longer exists.
    if (!QDir().mkdir(path)) {
        inform(failedMessage(name, ParentDir));
        return;
    }
    // Stored before accept(), which ends the dialog and lets its caller go on to read the path.
    m_newFolderPath = path;
    accept();
}
