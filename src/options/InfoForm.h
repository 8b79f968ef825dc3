#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;

namespace platform {
class Shell;
}

namespace options {

class LinkLabel;

// The contact addresses the info dialog offers.
struct InfoContacts {
    QString email = QStringLiteral("info@velcora.de");
    QString email2 = QStringLiteral("anfrage@velcora.de");
    QString web = QStringLiteral("https://www.velcora.de/termello");
};

} // namespace options

// The info dialog " Info zu Termello": product name, edition and release on the page
// "Allgemein", the e-mail and web links on the page "Kontakt". Enter or Escape closes it from
// any control, as do the OK buttons of both pages. The links are handed to the shell.
// It deletes itself when closed. shell: not owned, must outlive the dialog.
class TInfoF : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 100;

    explicit TInfoF(platform::Shell &shell, QWidget *parent = nullptr,
                    options::InfoContacts contacts = options::InfoContacts());

    QWidget *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabAllgemein = nullptr;
    QWidget *TabKontakt = nullptr;
    QLabel *LabelProdukt = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelRelease = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *LabelEMailCaption = nullptr;
    options::LinkLabel *LabelEMail = nullptr;
    options::LinkLabel *Label4 = nullptr;
    QLabel *LabelWWWCaption = nullptr;
    options::LinkLabel *LabelWWW = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPicture();
    void createGeneralPage();
    void createContactPage();
    void FormShow();
    [[nodiscard]] bool FormKeyDown(int key);
    void BitBtn1Click();
    void LabelEMailClick();
    void Label4Click();
    void LabelWWWClick();

    platform::Shell &m_shell;
    options::InfoContacts m_contacts;
};
