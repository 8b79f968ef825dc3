#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

#include <optional>

namespace dataset {

// One column of a DBGrid: which field it shows and how.
struct DBGridColumn {
    DBGridColumn() = default;
    explicit DBGridColumn(QString field, std::optional<QString> titleText = std::nullopt,
                          std::optional<Qt::Alignment> align = std::nullopt, int widthPixels = -1)
        : fieldName(std::move(field)), title(std::move(titleText)), alignment(align), width(widthPixels)
    {
    }

    QString fieldName;                      // matched without letter case; unknown: empty cells
    std::optional<QString> title;           // default: the field name
    std::optional<Qt::Alignment> alignment; // default: the field's alignment
    int width = -1;                         // pixels; -1: from the field's display width
    QColor color;                           // cell background; invalid: the grid's own
    std::optional<QFont> font;              // cell text; default: the grid's font
    bool visible = true;

    [[nodiscard]] QString titleText() const { return title.value_or(fieldName); }
};

} // namespace dataset
