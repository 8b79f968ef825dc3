#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace output {

// A titled group of radio buttons with one chosen item, addressed by its index (the radio group
// of the dialogs). The buttons are named "<group name>Item<index>" once the group has its name.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    // The chosen item, -1 for none.
    [[nodiscard]] int itemIndex() const;
    // Chooses an item; an index outside the items chooses none.
    void setItemIndex(int index);
    // Replaces the texts of the items (as many as there are).
    void setItemTexts(const QStringList &texts);
    [[nodiscard]] QString itemText(int index) const;

signals:
    // The user chose an item.
    void clicked();

private:
    QButtonGroup *m_buttons;
};

// Lays dialog out at its size and centres it over owner (platform::centreOver).
void centreOver(QWidget &dialog, const QWidget &owner);

} // namespace output
