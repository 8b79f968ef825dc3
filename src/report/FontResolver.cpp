/*
 * Maps font styles to installed fonts, and measures and breaks texts with them at one fixed
 * resolution, so that results in millimetres do not depend on the output device. known() finds or
 * makes the cached font of a style, and measured() adds the metrics on first use; line height,
 * text width and wrapping build on these. wrap() tries the cheap singleLine() first and lays out
 * paragraphs only when that gives no answer.
 */
#include "report/FontResolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

constexpr int kDotsPerInch = 1200;

bool looksFixed(const QString &family)
{
    const QString f = family.toLower();
    return f.contains(u"courier"_s) || f.contains(u"mono"_s) || f.contains(u"console"_s);
}

bool looksSerif(const QString &family)
{
    const QString f = family.toLower();
    // The "sans" test keeps out names like "MS Sans Serif", which contain "serif" all the same.
    return f.contains(u"times"_s) || (f.contains(u"serif"_s) && !f.contains(u"sans"_s)) ||
           f.contains(u"georgia"_s) || f.contains(u"roman"_s);
}

// Families drawn with the same character widths as the Windows fonts the layouts were designed
// with, so that texts keep their room when the original is not installed.
QStringList metricTwins(const QString &family)
{
    const QString f = family.toLower();
    if (f == u"arial"_s || f == u"helvetica"_s)
        return {u"Liberation Sans"_s, u"Arimo"_s};
    if (f == u"times new roman"_s || f == u"times"_s)
        return {u"Liberation Serif"_s, u"Tinos"_s};
    if (f == u"courier new"_s || f == u"courier"_s)
        return {u"Liberation Mono"_s, u"Cousine"_s};
    return {};
}

} // namespace

FontResolver::FontResolver() : m_device(1, 1, QImage::Format_ARGB32)
{
    // QImage keeps its resolution in dots per metre: 1200 / 0.0254 is rounded to 47244.
    const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

QString FontResolver::installedFamily(const QString &family)
{
    // Shared by all resolvers for the life of the process, so each name is looked up once and
    // keeps its first answer.
    static QHash<QString, QString> found;
    if (const auto it = found.constFind(family); it != found.constEnd())
        return *it;
    const QString installed = lookUpFamily(family);
    found.insert(family, installed);
    return installed;
}

QString FontResolver::lookUpFamily(const QString &family)
{
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        return family;
    for (const QString &twin : metricTwins(family))
        if (QFontDatabase::hasFamily(twin))
            return twin;
    // Fixed pitch is tested before serif, so a name containing both "mono" and "serif" gets the
    // monospace family.
    if (looksFixed(family))
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (looksSerif(family)) {
        QFont serif;
        serif.setStyleHint(QFont::Serif);
        // With no family named, the style hint steers the choice, and QFontInfo tells which family
        // was really picked.
        serif.setFamilies({});
        return QFontInfo(serif).family();
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

bool sameFont(const FontStyle &a, const FontStyle &b)
{
    return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.family == b.family;
}

QFont makeFont(const FontStyle &style)
{
    QFont f(FontResolver::installedFamily(style.family));
    f.setPointSizeF(style.pointSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setStrikeOut(style.strikeOut);
    // Metrics must not depend on the resolution: the layout measured here is drawn at others.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// A paragraph of plain text: no character that breaks a line or moves to a tab stop.
bool isPlainParagraph(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

// The reference returned is good only until another new style is added, because emplace_back() may
// move the entries.
FontResolver::Known &FontResolver::known(const FontStyle &style) const
{
    for (Known &k : m_known)
        if (sameFont(k.style, style))
            return k;
    return m_known.emplace_back(Known{style, makeFont(style), nullptr});
}

int FontResolver::fontId(const FontStyle &style) const
{
    return int(&known(style) - m_known.data());
}

QFont FontResolver::font(const FontStyle &style) const
{
    return known(style).font;
}

// The metrics sit behind a shared_ptr, so this reference, unlike the one from known(), stays valid
// when m_known grows. wrap() holds on to the font in it while it works.
const FontResolver::Measured &FontResolver::measured(const FontStyle &style) const
{
    Known &k = known(style);
    if (!k.measured) {
        // Binding the font to m_device makes the metrics count in dots of 1/1200 inch. The font
        // handed out by font() stays unbound.
        const QFont f(k.font, &m_device);
        k.measured = std::make_shared<Measured>(Measured{f, QFontMetricsF(f, &m_device)});
    }
    return *k.measured;
}

double FontResolver::lineHeight(const FontStyle &style) const
{
    return toMm(measured(style).metrics.height());
}

double FontResolver::textWidth(const FontStyle &style, const QString &text) const
{
    return toMm(measured(style).metrics.horizontalAdvance(text));
}

std::optional<QString> FontResolver::singleLine(const FontStyle &style, const QString &text,
                                                double width) const
{
    if (!isPlainParagraph(text))
        return std::nullopt;
    // Breaking at the width keeps a text whole when its whole advance fits; a dot of room spared
    // for rounding (lines are broken in 1/64 dots).
    if (measured(style).metrics.horizontalAdvance(text) > toPixels(width) - 1.0)
        return std::nullopt;
    QString line = text;
    // These blanks were counted in the width test above, so a text that is too wide only because
    // of them goes through the full layout in wrap().
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

QStringList FontResolver::wrap(const FontStyle &style, const QString &text, double width) const
{
    if (std::optional<QString> line = singleLine(style, text, width))
        return {*line};
    const QFont &f = measured(style).font;
    QStringList lines;
    QString normalized = text;
    // Pairs go first: replacing single "\r" before them would turn "a\r\nb" into three lines with
    // an empty one in the middle.
    normalized.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    for (const QString &paragraph : normalized.split(u'\n'))
        wrapParagraph(f, paragraph, width, lines);
    return lines;
}

void FontResolver::wrapParagraph(const QFont &font, const QString &paragraph, double width,
                                 QStringList &lines) const
{
    // An empty paragraph keeps its line, so "a\n\nb" gives three lines.
    if (paragraph.isEmpty()) {
        lines << QString();
        return;
    }
    QTextLayout layout(paragraph, font, &m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Has to come before textLength() is read, because the width decides how many characters
        // the line takes.
        line.setLineWidth(toPixels(width));
        QString part = paragraph.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
}

double FontResolver::toMm(double pixels) const
{
    return pixels * 25.4 / kDotsPerInch;
}

double FontResolver::toPixels(double mm) const
{
    // Inverse of toMm(): 25.4 mm are 1200 dots, and 100 mm about 4724.4.
    return mm * kDotsPerInch / 25.4;
}

} // namespace report
