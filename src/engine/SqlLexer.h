#pragma once

#include "engine/Error.h"

#include <QString>

#include <vector>

namespace engine {

struct SqlToken {
    enum class Kind { Identifier, String, Number, Symbol, End };
    Kind kind = Kind::End;
    QString text;      // identifier as written, string without quotes, number digits, or the symbol
    qsizetype pos = 0; // offset of the first character in the statement
};

// Splits a statement or a filter text into tokens: identifiers (a letter or "_", then letters,
// digits and "_"), string constants between quote characters (a doubled quote inside stands for
// one), unsigned integers, and the symbols ( ) , . * = <> < <= > >= ||. Blanks, tabs and line
// breaks separate tokens. The last token is always of kind End.
class SqlLexer {
public:
    // quote: the character that encloses string constants (" in statements, ' in filters).
    // Throws Error(Syntax) with the position for any other character or an open string.
    [[nodiscard]] static std::vector<SqlToken> tokenize(const QString &source, QChar quote);

    // "line L, column C" of the offset pos in source.
    [[nodiscard]] static QString location(const QString &source, qsizetype pos);
    // Error(Syntax) whose message names line and column of pos in source and says what is wrong.
    [[nodiscard]] static Error syntaxError(const QString &source, qsizetype pos, const QString &what);
};

} // namespace engine
