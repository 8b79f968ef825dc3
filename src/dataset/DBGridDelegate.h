#pragma once

#include <QStyledItemDelegate>

namespace dataset {

// Paints the cells of a DBGrid: background (the row's selection or the cell's BackgroundRole),
// one line of text in the cell's alignment, cut off at the cell's edge like the grids of the
// Windows version, and the focus frame of the current cell. It asks the model only for the
// three roles a DataSetModel answers and draws the text once, instead of measuring, eliding and
// laying it out through the style, which makes a grid full of addresses much cheaper to paint.
// Size hints are the base class's.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DBGridDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   QPalette::ColorGroup group, bool selected) const;
};

} // namespace dataset
