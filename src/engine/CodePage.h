#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace engine {

// The one place where table text crosses between QString and the 8-bit code page of a table
// (Alpha values, memos and field names). Windows-1252 for the tables we create; tables of other
// engines may use a DOS code page named by their language driver. All supported code pages are
// single-byte; decoding goes through a table filled from QStringDecoder, encoding through
// QStringEncoder.
class CodePage {
public:
    // Windows-1252.
    CodePage();
    // The code page a table uses: from its language driver name (the sort order id in the header)
    // and, for drivers that do not imply one ('ascii' and unknown names), the code page word.
    static CodePage forTable(const QByteArray &languageDriver, int codePageWord);

    [[nodiscard]] int number() const { return m_number; }
    [[nodiscard]] QString decode(QByteArrayView bytes) const;
    // Encodes text. Returns false (and leaves `out` unspecified) when a character has no byte in
    // this code page; never substitutes silently.
    [[nodiscard]] bool encode(QStringView text, QByteArray &out) const;

private:
    explicit CodePage(int number);

    int m_number;
    QByteArray m_name;
    std::array<char16_t, 256> m_toUnicode{}; // every byte through QStringDecoder, once
    bool m_asciiSame = false;                // bytes below 0x80 decode to themselves
};

} // namespace engine
