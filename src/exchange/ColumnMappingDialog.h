#pragma once

#include "exchange/CsvReader.h"

#include <QDialog>

#include <vector>

class QComboBox;

namespace exchange {

// Asks what the columns of a CSV file hold whose headers the reader does not know: one combo box
// per such column (CBSpalte0, CBSpalte1, ... in column order) with "(ignorieren)", the table's
// columns and "Geburtstag". columns() gives the meanings with the user's choices.
class ColumnMappingDialog : public QDialog {
    Q_OBJECT

public:
    ColumnMappingDialog(std::vector<CsvColumn> columns, QWidget *parent = nullptr);

    [[nodiscard]] std::vector<CsvColumn> columns() const;

private:
    std::vector<CsvColumn> m_columns;
    std::vector<std::pair<size_t, QComboBox *>> m_boxes; // column index, its box
};

} // namespace exchange
