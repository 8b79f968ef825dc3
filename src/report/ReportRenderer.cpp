/*
 * Turns a computed layout into painter calls for a PDF file, a printer or the preview window. All
 * three end in render(), which takes one scale from the device and draws page after page. The
 * paper and zero margins are set before a painter starts, because the layout counts from the
 * paper's edge. The layout is held by reference and the preview paints through the renderer, so
 * both must outlive the dialog.
 */
#include "report/ReportRenderer.h"

#include "report/FontResolver.h"

#include <QPageSize>
#include <QtGlobal>

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

namespace report {

namespace {

// ExactMatch keeps the given millimetres instead of snapping to a standard size that is merely
// close.
QPageSize paperOf(const PageSetup &page)
{
    return QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

Qt::Alignment alignmentOf(TextAlign align)
{
    switch (align) {
    case TextAlign::Center:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QRectF scaled(const QRectF &mm, double dotsPerMm)
{
    return {mm.left() * dotsPerMm, mm.top() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm};
}

// One line of text at the top of its box. A left-aligned line starts at the box's left edge on the
// baseline one ascent below its top, where drawing into the box would put it, without laying the
// text out in the box first; the others are aligned in the box.
void drawText(QPainter &painter, const PlacedText &text, double dotsPerMm, double ascent)
{
    if (text.align == TextAlign::Left) {
        painter.drawText(QPointF(text.rect.left() * dotsPerMm, text.rect.top() * dotsPerMm + ascent),
                         text.text);
        return;
    }
    painter.drawText(scaled(text.rect, dotsPerMm),
                     alignmentOf(text.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     text.text);
}

} // namespace

void ReportRenderer::render(QPainter &painter, QPagedPaintDevice &device) const
{
    // Dots per millimetre from the horizontal resolution, used for both axes: 1200 dpi gives 1200
    // / 25.4, about 47.24.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    const FontResolver fonts;
    for (std::size_t i = 0; i < m_layout.pages.size(); ++i) {
        // The active painter already stands on the first page, so n pages need n - 1 breaks.
        if (i > 0)
            device.newPage();
        renderPage(painter, m_layout.pages[i], dotsPerMm, fonts);
    }
}

void ReportRenderer::renderPage(QPainter &painter, const Page &page, double dotsPerMm,
                                const FontResolver &fonts) const
{
    // Texts drawn font by font: choosing a font for the device costs more than drawing a text.
    std::vector<std::pair<int, const PlacedText *>> order;
    order.reserve(page.texts.size());
    for (const PlacedText &text : page.texts)
        order.emplace_back(fonts.fontId(text.font), &text);
    // Stable, so texts sharing a font id keep their layout order. The pointers refer to
    // page.texts, which must not change meanwhile.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    int current = -1;
    double ascent = 0;
    QColor color; // invalid: no text drawn yet
    for (const auto &[font, placed] : order) {
        const PlacedText &text = *placed;
        if (font != current) {
            painter.setFont(fonts.font(text.font));
            // Measured for the painter's device, so the ascent is in the same dots as the scaled
            // positions. It changes only with the font.
            ascent = QFontMetricsF(painter.font(), painter.device()).ascent();
            current = font;
        }
        // Colour is tracked apart from the font id, since texts with the same id may differ in
        // colour.
        if (text.font.color != color) {
            painter.setPen(text.font.color);
            color = text.font.color;
        }
        drawText(painter, text, dotsPerMm, ascent);
    }
    for (const PlacedLine &line : page.lines) {
        // Points to dots: at 1200 dpi a 1-point pen is 47.24 * 25.4 / 72, about 16.7 dots wide.
        painter.setPen(QPen(Qt::black, line.penWidth * dotsPerMm * 25.4 / 72.0));
        const double y = line.top * dotsPerMm;
        painter.drawLine(QPointF(line.left * dotsPerMm, y),
                         QPointF((line.left + line.length) * dotsPerMm, y));
    }
}

bool ReportRenderer::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(m_layout.title.trimmed());
    writer.setCreator(QStringLiteral("Termello Rix"));
    writer.setPageSize(paperOf(m_layout.page));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    render(painter, writer);
    // Ending explicitly lets a failure to finish the output reach the caller; the destructor would
    // drop that result.
    return painter.end();
}

void ReportRenderer::preparePrinter(QPrinter &printer, int copies) const
{
    // Puts the origin at the paper's corner rather than at the printable area's.
    printer.setFullPage(true);
    printer.setPageSize(paperOf(m_layout.page));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(m_layout.title);
    // Zero or negative counts become one copy.
    printer.setCopyCount(std::max(1, copies));
}

bool ReportRenderer::print(QPrinter &printer, int copies) const
{
    preparePrinter(printer, copies);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    render(painter, printer);
    return painter.end();
}

std::unique_ptr<QPrintPreviewDialog> ReportRenderer::createPreview(QPrinter &printer, int copies,
                                                                   QWidget *parent) const
{
    preparePrinter(printer, copies);
    auto dialog = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    dialog->setWindowTitle(dialog->windowTitle() + m_layout.title);
    // Runs whenever the preview needs its pages, drawing the whole layout again on the printer it
    // passes in. The local painter ends with the handler, which completes the drawing.
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                     [this](QPrinter *target) {
                         QPainter painter(target);
                         render(painter, *target);
                     });
    return dialog;
}

} // namespace report
