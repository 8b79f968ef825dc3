/*
 * Shows a fixed-size information dialog with a picture on the left and two tab pages, one with
 * product and release, one with mail and web links. The constructor builds the pages, then
 * connects their controls and filters the keys of the dialog and its children. Each showing
 * centres the dialog on its parent, returns to the first page and places the contact labels. Links
 * are passed to the shell, while the OK buttons, Escape and Enter all close the dialog, which also
 * deletes it.
 */
#include "options/InfoForm.h"

#include "platform/Named.h"

#include "options/HelpKeyFilter.h"
#include "options/LinkLabel.h"
#include "platform/Shell.h"
#include "state/Hints.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using platform::named;

constexpr int DialogWidth = 420;
constexpr int DialogHeight = 230;
// Edge of the square picture in pixels; its panel is 24 wider, so 120 of the 420 pixels of dialog
// width go to the left side.
constexpr int PictureSize = 96;

// A page of the page control, in the colours of the desktop (the dialog itself is black).
QWidget *lightPage(const char *name, QWidget *parent)
{
    auto *page = named(new QWidget(parent), name);
    const QPalette desktop = QGuiApplication::palette();
    QPalette light = page->palette();
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
        light.setColor(role, desktop.color(role));
    page->setPalette(light);
    page->setAutoFillBackground(true);
    return page;
}

// Without auto-default the button does not become the dialog's default on focus; Enter is handled
// by the key filter instead.
QPushButton *okButton(const char *name, QWidget *parent)
{
    auto *button = named(new QPushButton(u"&OK"_s, parent), name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TInfoF::TInfoF(platform::Shell &shell, QWidget *parent, options::InfoContacts contacts)
    : QDialog(parent), m_shell(shell), m_contacts(std::move(contacts))
{
    setObjectName(u"InfoF"_s);
    setWindowTitle(u" Info zu Termello"_s);
    // Closing frees the dialog, so it must be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(DialogWidth, DialogHeight);
    setHelpContext(this, HelpContext);
    // This property marks the window for HelpKeyFilter; without it F1 would find no topic here,
    // even with the help context set above.
    setProperty(options::HelpTopicProperty, HelpContext);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    createPicture();
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setDocumentMode(true);
    PageControl1->tabBar()->setStyleSheet(u"QTabBar::tab { min-width: 80px; }"_s);
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->setUsesScrollButtons(false);
    // Both pages must exist before the connections and the filter loop below, which use the
    // controls created here.
    createGeneralPage();
    createContactPage();
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TInfoF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TInfoF::BitBtn1Click);
    connect(LabelEMail, &options::LinkLabel::clicked, this, &TInfoF::LabelEMailClick);
    connect(Label4, &options::LinkLabel::clicked, this, &TInfoF::Label4Click);
    connect(LabelWWW, &options::LinkLabel::clicked, this, &TInfoF::LabelWWWClick);
    // Key preview: the dialog sees every key before the focused control.
    installEventFilter(this);
    // Only children that exist now get the filter, so this has to stay behind the creation of all
    // controls; one added later would keep Escape and Enter to itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TInfoF::createPicture()
{
    Panel1 = named(new QWidget(this), "Panel1");
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    Panel1->setPalette(grey);
    Panel1->setAutoFillBackground(true);
    Panel1->setFixedWidth(PictureSize + 24);
    auto *layout = new QVBoxLayout(Panel1);
    Image1 = named(new QLabel(Panel1), "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(u"Termello Rix"_s);
    // The picture is the icon of the parent window, or that of the application when there is no
    // parent.
    const QIcon icon = parentWidget() ? parentWidget()->windowIcon() : QGuiApplication::windowIcon();
    const QPixmap picture = icon.pixmap(PictureSize, PictureSize);
    // An icon may deliver a smaller pixmap than requested, so it is scaled up to the full size.
    // With no icon at all the label stays empty.
    if (!picture.isNull())
        Image1->setPixmap(
            picture.scaled(PictureSize, PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(Image1);
}

void TInfoF::createGeneralPage()
{
    TabAllgemein = lightPage("TabAllgemein", PageControl1);
    auto *layout = new QVBoxLayout(TabAllgemein);
    LabelProdukt = named(new QLabel(u"Termello Rix"_s, TabAllgemein), "LabelProdukt");
    QFont title(u"Times New Roman"_s);
    title.setStyleHint(QFont::Serif);
    title.setBold(true);
    title.setPixelSize(24);
    LabelProdukt->setFont(title);
    // The title is black whatever the desktop colours are, unlike the other labels, which follow
    // the page palette.
    QPalette blackText = LabelProdukt->palette();
    blackText.setColor(QPalette::WindowText, Qt::black);
    LabelProdukt->setPalette(blackText);
    LabelVersion = named(new QLabel(u"(Stand-Alone-Version)"_s, TabAllgemein), "LabelVersion");
    LabelRelease = named(new QLabel(u"Release No.   2.4.1"_s, TabAllgemein), "LabelRelease");
    BitBtn1 = okButton("BitBtn1", TabAllgemein);
    layout->addWidget(LabelProdukt);
    layout->addWidget(LabelVersion);
    layout->addWidget(LabelRelease);
    layout->addStretch(1);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    PageControl1->addTab(TabAllgemein, u"Allgemein"_s);
}

void TInfoF::createContactPage()
{
    TabKontakt = lightPage("TabKontakt", PageControl1);
    // The captions and links sit at fixed places (see FormShow), the OK button below them.
    auto *links = named(new QWidget(TabKontakt), "PanelKontakt");
    // The labels are in no layout and so add nothing to the panel's size. The lowest row starts at
    // 58, which leaves it 22 pixels.
    links->setMinimumHeight(80);
    LabelEMailCaption = named(new QLabel(u"E-Mail:"_s, links), "LabelEMailCaption");
    LabelEMail = named(new options::LinkLabel(m_contacts.email, links), "LabelEMail");
    Label4 = named(new options::LinkLabel(m_contacts.email2, links), "Label4");
    LabelWWWCaption = named(new QLabel(u"Go to:"_s, links), "LabelWWWCaption");
    LabelWWW = named(new options::LinkLabel(m_contacts.web, links), "LabelWWW");
    BitBtn2 = okButton("BitBtn2", TabKontakt);
    auto *layout = new QVBoxLayout(TabKontakt);
    layout->setContentsMargins(0, 0, 9, 9);
    layout->addWidget(links, 1);
    layout->addWidget(BitBtn2, 0, Qt::AlignRight);
    PageControl1->addTab(TabKontakt, u"Kontakt"_s);
}

void TInfoF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; they must not move the dialog or switch the page again.
    if (!event->spontaneous())
        FormShow();
}

void TInfoF::FormShow()
{
    // Without a parent the position is left to the system. Otherwise half the difference in width
    // is added to the left edge: a parent frame at 100 with width 1001 and a dialog of 420 give
    // 390.5, rounded to 391.
    if (const QWidget *main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        const int left = int(std::lround(frame.left() + (frame.width() - width()) / 2.0));
        const int top = int(std::lround(frame.top() + (frame.height() - height()) / 2.0));
        move(left, top);
    }
    PageControl1->setCurrentWidget(TabAllgemein);
    constexpr int captionLeft = 8;
    constexpr int linkLeft = 64;
    LabelEMailCaption->move(captionLeft, 20);
    LabelEMail->move(linkLeft, 20);
    Label4->move(linkLeft, 36);
    LabelWWWCaption->move(captionLeft, 58);
    LabelWWW->move(linkLeft, 58);
    // No layout sizes these labels, so each is fitted to its text here. The casts give the list a
    // single element type, which the loop needs.
    for (QLabel *label : {LabelEMailCaption, static_cast<QLabel *>(LabelEMail), static_cast<QLabel *>(Label4),
                          LabelWWWCaption, static_cast<QLabel *>(LabelWWW)})
        label->adjustSize();
}

bool TInfoF::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast to a key event is valid only then. A key that
    // closed the dialog stops here and does not reach the focused control.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key was used. Both Enter keys close the dialog wherever the focus is, even
// on a link or the tab bar.
bool TInfoF::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Deletion on close is deferred to the event loop, so the filter that called this can still
    // return normally.
    close();
    return true;
}

// Serves the OK buttons of both pages.
void TInfoF::BitBtn1Click()
{
    close();
}

void TInfoF::LabelEMailClick()
{
    (void)m_shell.openUrl(platform::mailtoUrl(m_contacts.email, u"Termello"_s));
}

void TInfoF::Label4Click()
{
    (void)m_shell.openUrl(platform::mailtoUrl(m_contacts.email2, u"Anfrage - Termello Rix"_s));
}

void TInfoF::LabelWWWClick()
{
    (void)m_shell.openUrl(QUrl(m_contacts.web));
}
