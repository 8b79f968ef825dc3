/*
 * Each call sets up its own high-resolution QPrinter and hands it to a renderer that only
 * references the caller's layout; preview() keeps both alive until exec() returns.
 */
#include "report/ReportOutput.h"

#include "report/ReportRenderer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

void QtReportOutput::preview(const Layout &layout, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    const ReportRenderer renderer(layout);
    const auto dialog = renderer.createPreview(printer, copies, m_parent);
    dialog->exec();
}

bool QtReportOutput::print(const Layout &layout, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    return ReportRenderer(layout).print(printer, copies);
}

} // namespace report
