#pragma once

#include "report/ReportTypes.h"

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace report {

class FontResolver;

// Draws a computed layout with QPainter, page by page, exactly where the layout placed each
// text and line. The device's paper must be the layout's paper, with coordinates from its edge.
class ReportRenderer {
public:
    explicit ReportRenderer(const Layout &layout) : m_layout(layout) {}

    // Draws every page onto a painter that is active on device (new pages between them).
    void render(QPainter &painter, QPagedPaintDevice &device) const;

    // Writes the pages as a PDF file. false when the file cannot be written (nothing then
    // promised about the file).
    [[nodiscard]] bool writePdf(const QString &path) const;

    // Sets the printer to the layout's paper (custom size, portrait, whole page addressable),
    // the document name to the title and the copy count, then prints. false when the printer
    // cannot be started.
    [[nodiscard]] bool print(QPrinter &printer, int copies) const;

    // Prepares printer as for print() and creates the preview window over it, its caption the
    // preview's own caption followed by the report title. The caller shows it (exec()).
    [[nodiscard]] std::unique_ptr<QPrintPreviewDialog> createPreview(QPrinter &printer, int copies,
                                                                     QWidget *parent = nullptr) const;

    // Paper setup shared by print() and createPreview().
    void preparePrinter(QPrinter &printer, int copies) const;

private:
    void renderPage(QPainter &painter, const Page &page, double dotsPerMm, const FontResolver &fonts) const;

    const Layout &m_layout;
};

} // namespace report
