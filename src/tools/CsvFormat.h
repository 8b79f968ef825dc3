#pragma once

#include "engine/Value.h"

#include <QString>
#include <QStringList>

// Text forms used by termello-db dump: one value per CSV field, lines ending in LF.
namespace tools {

// value as dump text: blank -> empty, dates dd.MM.yyyy, integers in decimal, logical
// true/false, numbers in their shortest exact form, times HH:mm:ss[.zzz], timestamps
// "dd.MM.yyyy HH:mm:ss[.zzz]", bytes as hexadecimal, texts and memos unchanged.
[[nodiscard]] QString dumpText(const engine::Value &value);

// field quoted for CSV only when it holds a comma, a double quote, CR or LF; quotes doubled.
[[nodiscard]] QString csvField(const QString &field);

// The fields joined with commas (each through csvField), followed by LF.
[[nodiscard]] QString csvLine(const QStringList &fields);

} // namespace tools
