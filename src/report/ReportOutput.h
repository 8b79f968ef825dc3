#pragma once

#include "report/ReportTypes.h"

class QWidget;

namespace report {

// Where a finished report goes: the preview window (from which the user can print) or the
// printer at once. The real one uses Qt PrintSupport; tests record the calls instead.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // Shows the preview of the layout and returns when it is closed.
    virtual void preview(const Layout &layout, int copies) = 0;
    // Prints the layout on the default printer without a dialog. false when printing failed.
    virtual bool print(const Layout &layout, int copies) = 0;
};

// The preview window and the default printer of Qt PrintSupport. parent (may be null) is the
// preview window's parent.
class QtReportOutput final : public ReportOutput {
public:
    explicit QtReportOutput(QWidget *parent = nullptr) : m_parent(parent) {}
    void preview(const Layout &layout, int copies) override;
    bool print(const Layout &layout, int copies) override;

private:
    QWidget *m_parent;
};

} // namespace report
