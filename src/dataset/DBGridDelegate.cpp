/*
 * Draws a cell in layers, each over the one before: the row's highlight or the cell's own
 * background, then the text, then the focus frame. paint() works out the colour group and the
 * selection once and hands both to paintText(), so that text and background come from matching
 * palette entries.
 */
#include "dataset/DBGridDelegate.h"

#include <QApplication>
#include <QPainter>

namespace dataset {

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    // An option may come without a widget; the application's style then stands in.
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

DBGridDelegate::DBGridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void DBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Disabled wins over active: a disabled cell in the active window still uses the disabled
    // colours.
    const QPalette::ColorGroup group = !option.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                     : QPalette::Inactive;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QVariant background = index.data(Qt::BackgroundRole);
        // A cell without a background yields an invalid variant, and what the view has painted
        // stays. A plain QColor converts to a brush too.
        if (background.canConvert<QBrush>())
            painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
    }
    paintText(painter, option, index, group, selected);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies just the part both option types share, such as rectangle, state and palette.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        styleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

void DBGridDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index, QPalette::ColorGroup group, bool selected) const
{
    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator); // one line, as the style would show it
    // With a style margin of 2 the text keeps 3 pixels free on both sides, so a cell 100 pixels
    // wide leaves 94.
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0); // drawText clips to it
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const QVariant font = index.data(Qt::FontRole);
    // The painter keeps font and pen from one cell to the next, so both are set for each text
    // drawn.
    painter->setFont(font.isValid() ? qvariant_cast<QFont>(font) : option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area, flags | Qt::TextSingleLine, text);
}

} // namespace dataset
