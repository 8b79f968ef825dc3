#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// The one place where table text crosses between QString and the 8-bit code page of a table
// (Alpha values, memos and field names). Windows-1252 for the tables we create; tables of other
// engines may use a DOS code page named by their language driver. All supported code pages are
// single-byte: one table of 256 characters, filled once from QStringDecoder, serves both ways.
//
// A byte below 0x80 is that ASCII character in every code page. (The converters of the DOS code
// pages swap 0x1A, 0x1C and 0x7F among themselves, after the glyphs of the IBM PC; the tables'
// engine and its other readers keep them as they are, and so do we.) Encoding is the exact inverse
// of decoding, so a text read from a table is written back byte for byte.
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

    // The byte of a character at or above 0x80, if the code page has one.
    [[nodiscard]] std::optional<char> highByte(char16_t c) const;

    int m_number;
    std::array<char16_t, 256> m_toUnicode{}; // the character of each byte
    // The characters of the bytes 0x80 to 0xFF with their bytes, sorted by character.
    std::vector<std::pair<char16_t, char>> m_fromUnicode;
};

} // namespace engine
