#pragma once

#include "state/AppState.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace platform {
class Prompts;
class Sound;
} // namespace platform
namespace options {
class SpinButton;
}

// The settings dialog " Einstellungen" with the tabs "Allgemein" (hints, start sound, index
// option), "Beenden" (automatic close and its minutes) and "Start" (start mode, place of the
// network control file).
//
// It shows the settings of state when created; "&OK" writes them back (BitBtnOkClick), the
// running program then applies what takes effect at once (hints, close timer). " &Abbrechen",
// Escape and the close box take nothing. The sound file is chosen through prompts and tried
// through sound (none: silent). state, prompts and sound must outlive the dialog; showHelpTopic
// may be empty.
class TStartParF : public QDialog {
    Q_OBJECT

public:
    TStartParF(AppState &state, platform::Prompts &prompts, platform::Sound *sound,
               std::function<void(int)> showHelpTopic, QWidget *parent = nullptr);

    // The folder the sound file dialog starts in when no file is set, if it exists (else the
    // program folder). The platform's folder of system sounds unless changed.
    void setSystemSoundFolder(const QString &folder) { m_systemSoundFolder = folder; }

    void RGBeendenClick();
    void SPMinUpClick();
    void SPMinDownClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtnOkClick();
    void BitBtnHelpClick();

    // The layouts of the three tabs, top to bottom, each ending in a stretch.
    [[nodiscard]] QVBoxLayout *tabLayout(int tab) const;

    QTabWidget *PageControl1 = nullptr;
    QCheckBox *CBHints = nullptr;
    QCheckBox *CBUseSound = nullptr;
    QLineEdit *EditSound = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QCheckBox *CBIndex = nullptr;
    QGroupBox *RGBeenden = nullptr;
    QLineEdit *EditMin = nullptr;
    options::SpinButton *SPMin = nullptr;
    QGroupBox *RGStart = nullptr;
    QGroupBox *RGNetDir = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QVBoxLayout *addTab(const QString &name, const QString &title);
    void createGeneralTab();
    void createCloseTab();
    void createStartTab();
    void createButtons();
    void preset();

    AppState &m_state;
    platform::Prompts &m_prompts;
    platform::Sound *m_sound;
    std::function<void(int)> m_showHelpTopic;
    QString m_systemSoundFolder;
    QButtonGroup *m_beenden = nullptr;
    QButtonGroup *m_start = nullptr;
    QButtonGroup *m_netDir = nullptr;
    QList<QVBoxLayout *> m_tabLayouts;
};
