#pragma once

#include "report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report {

// Turns report fonts into installed fonts and measures texts in millimetres. The family asked for
// is used when it is installed; otherwise a family with the same character widths (Liberation
// Sans, Serif or Mono, Arimo, Tinos, Cousine for Arial, Times New Roman and Courier New) when one
// is installed; otherwise the desktop's monospace family for "Courier New" and
// other fixed-pitch names, its serif family for "Times New Roman" and other serif names, and its
// general family for everything else. Never fails. Measures at 1200 dots per inch, the
// resolution the PDF output uses. GUI thread only (a QGuiApplication must exist).
class FontResolver {
public:
    FontResolver();

    // The installed family used for a family name.
    [[nodiscard]] static QString installedFamily(const QString &family);
    // The QFont for a style (point size, styles, installed family). Kept by this object once made:
    // looking fonts up again for every text would cost more than drawing it.
    [[nodiscard]] QFont font(const FontStyle &style) const;
    // A small number for everything in a style but its colour: the same for the same font, counted
    // from 0 in the order this object first met the fonts.
    [[nodiscard]] int fontId(const FontStyle &style) const;

    // Height of one line of text of the font, in millimetres.
    [[nodiscard]] double lineHeight(const FontStyle &style) const;
    // Advance width of a text without breaks, in millimetres.
    [[nodiscard]] double textWidth(const FontStyle &style, const QString &text) const;
    // The lines of text broken to fit width: at line breaks of the text, at word boundaries, and
    // inside a word that is wider than the width. Blanks at the end of a line are dropped. An empty
    // text gives one empty line.
    [[nodiscard]] QStringList wrap(const FontStyle &style, const QString &text, double width) const;
    // The same for a text known to be one paragraph that fits the width: without breaking it into
    // lines, which costs far more than measuring it. nullopt when that cannot be told so.
    [[nodiscard]] std::optional<QString> singleLine(const FontStyle &style, const QString &text,
                                                    double width) const;

private:
    // A font resolved for the measuring device, with its metrics.
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
    };
    // A font met before: its style and, once measured, its metrics.
    struct Known {
        FontStyle style;
        QFont font;
        std::shared_ptr<Measured> measured;
    };
    [[nodiscard]] Known &known(const FontStyle &style) const;
    [[nodiscard]] const Measured &measured(const FontStyle &style) const;
    [[nodiscard]] static QString lookUpFamily(const QString &family);
    [[nodiscard]] double toMm(double pixels) const;
    [[nodiscard]] double toPixels(double mm) const;
    void wrapParagraph(const QFont &font, const QString &paragraph, double width, QStringList &lines) const;

    QImage m_device; // only its resolution is used
    // Few fonts per report: looked up one by one, quicker than building a key for every text.
    mutable std::vector<Known> m_known;
};

} // namespace report
