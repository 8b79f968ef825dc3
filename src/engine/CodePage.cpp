#include "engine/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace engine {

namespace {

QByteArray converterName(int number)
{
    if (number == 437 || number == 850 || number == 852 || number == 865 || number == 866)
        return "IBM" + QByteArray::number(number);
    return "windows-" + QByteArray::number(number);
}

} // namespace

CodePage::CodePage() : CodePage(1252) {}

CodePage::CodePage(int number) : m_number(number), m_name(converterName(number))
{
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        m_number = 1252;
        m_name = converterName(1252);
        decoder = QStringDecoder(m_name.constData(), QStringConverter::Flag::Stateless);
    }
    char all[256];
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QString decoded = decoder.decode(QByteArrayView(all, 256));
    for (int byte = 0; byte < 256; ++byte) {
        if (decoded.size() == 256) {
            m_toUnicode[size_t(byte)] = decoded[byte].unicode();
            continue;
        }
        const QString one = decoder.decode(QByteArrayView(all + byte, 1)); // not one char per byte
        m_toUnicode[size_t(byte)] = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
    }
}

CodePage CodePage::forTable(const QByteArray &languageDriver, int codePageWord)
{
    const QByteArray id = languageDriver.toUpper();
    // Windows (ANSI) drivers: ANSIINTL, ANSII850, ANSISWFN, DBWINUS0, DBWINWE0, BLLT1DE0, ...
    if (id.startsWith("ANSI") || id.startsWith("DBWIN") || id.startsWith("BLLT1") || id.startsWith("BLWIN"))
        return CodePage(1252);
    if (id == "INTL" || id == "SWEDFIN")
        return CodePage(437);
    if (id == "INTL850")
        return CodePage(850);
    if (id == "NORDAN")
        return CodePage(865);
    if (codePageWord == 437 || codePageWord == 850 || codePageWord == 852 || codePageWord == 865 ||
        codePageWord == 866 || (codePageWord >= 1250 && codePageWord <= 1258))
        return CodePage(codePageWord);
    return CodePage(1252);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes)
        *out++ = m_toUnicode[uchar(c)];
    return text;
}

bool CodePage::encode(QStringView text, QByteArray &out) const
{
    // A fresh encoder per call: the error flag of QStringEncoder cannot be reset.
    QStringEncoder encoder(m_name.constData(), QStringConverter::Flag::Stateless);
    out = encoder.encode(text);
    return !encoder.hasError();
}

} // namespace engine
