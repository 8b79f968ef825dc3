/*
 * Builds a form with one combo box for each column of unknown target and turns the choices back
 * into column targets. The constructor stores a number as data of each item, and columns() reads
 * that number on a copy of the stored columns, so known columns pass through unchanged. OK and
 * Cancel only close the dialog; columns() does not look at which was pressed.
 */
#include "exchange/ColumnMappingDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// Item data of the boxes: -1 ignore, 0..11 a text column, 100 the birthday.
constexpr int kIgnore = -1;
// Has to stay outside the range of field numbers, as columns() tells the choices apart by this
// number alone.
constexpr int kBirthday = 100;

} // namespace

ColumnMappingDialog::ColumnMappingDialog(std::vector<CsvColumn> columns, QWidget *parent)
    : QDialog(parent), m_columns(std::move(columns))
{
    setObjectName(u"ColumnMappingF"_s);
    setWindowTitle(u" Spalten zuordnen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Diese Spalten der Datei sind unbekannt. Wohin gehören sie?"_s, this));
    auto *form = new QFormLayout;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].target != CsvTarget::Unknown)
            continue;
        auto *box = new QComboBox(this);
        box->setObjectName(u"CBSpalte%1"_s.arg(m_boxes.size()));
        // Added first, so it is the current item of a new box: a column the user leaves alone is
        // ignored.
        box->addItem(u"(ignorieren)"_s, kIgnore);
        for (int f = 0; f < kAddressFieldCount; ++f)
            box->addItem(fieldName(AddressField(f)), f);
        box->addItem(u"Geburtstag"_s, kBirthday);
        form->addRow(u"„%1“"_s.arg(m_columns[i].header), box);
        // The index is needed because known columns have no box: the first box may belong to the
        // fourth column.
        m_boxes.emplace_back(i, box);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::vector<CsvColumn> ColumnMappingDialog::columns() const
{
    std::vector<CsvColumn> result = m_columns;
    for (const auto &[index, box] : m_boxes) {
        const int choice = box->currentData().toInt();
        CsvColumn &c = result[index];
        if (choice == kIgnore) {
            c.target = CsvTarget::Ignore;
        } else if (choice == kBirthday) {
            c.target = CsvTarget::Birthday;
        } else {
            c.target = CsvTarget::Field;
            c.field = AddressField(choice);
        }
    }
    return result;
}

} // namespace exchange
