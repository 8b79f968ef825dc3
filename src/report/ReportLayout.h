#pragma once

#include "report/FontResolver.h"
#include "report/ReportTypes.h"

namespace report {

// Computes where everything of a report stands on its pages, without a printer.
//
// The printable area lies inside the margins. Every page starts with the page header band; then
// detail bands follow one below the other while they fit above the bottom margin; a detail band
// that does not fit begins a new page (on an empty page it is placed anyway, so that a band taller
// than the area cannot loop). The summary follows the last detail band, on a new page when it does
// not fit. A band grows when one of its growing texts needs more lines: by the extra lines' height
// of the tallest one.
//
// System texts: SystemDate shows `date` as "dd.mm.yyyy", PageNumber the page's number, Count the
// number of detail bands placed before it (so in the summary the number of all detail bands).
class ReportLayout {
public:
    explicit ReportLayout(const FontResolver &fonts) : m_fonts(fonts) {}

    [[nodiscard]] Layout layout(const Report &report, const QDate &date) const;
    // The height the band takes with its texts (at least its designed height).
    [[nodiscard]] double bandHeight(const Band &band) const;

private:
    struct Cursor;
    void placeBand(Cursor &cursor, const Band &band, BandKind kind, int index) const;
    void startPage(Cursor &cursor) const;
    // lines: the text's lines when known already.
    void placeText(Cursor &cursor, const BandText &text, double bandTop, const QStringList *lines) const;
    // bandHeight() keeping the lines of the growing texts (empty for the others).
    [[nodiscard]] double bandHeight(const Band &band, std::vector<QStringList> &grownLines) const;
    [[nodiscard]] QString shownText(const Cursor &cursor, const BandText &text) const;
    [[nodiscard]] QStringList textLines(const BandText &text, const QString &shown) const;

    const FontResolver &m_fonts;
};

} // namespace report
