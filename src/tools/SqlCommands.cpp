#include "tools/SqlCommands.h"

#include "engine/Database.h"
#include "engine/SqlParser.h"
#include "tools/CsvFormat.h"
#include "tools/DbCommands.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tools {

void dumpCursor(engine::Cursor &cursor, QIODevice &out)
{
    QStringList names;
    for (const engine::FieldDef &field : cursor.fields())
        names << field.name;
    writeText(out, csvLine(names));
    for (bool more = cursor.first(); more; more = cursor.next()) {
        QStringList texts;
        for (const engine::Value &value : cursor.record())
            texts << dumpText(value);
        writeText(out, csvLine(texts));
    }
}

void dumpFiltered(const QString &folder, const QString &name, const QString &filter, QIODevice &out)
{
    engine::Database db(existingFolder(folder));
    // A plain name takes the extension dump would find (tables made on Windows use ".DB"); a name
    // with a path goes to the engine as it is, which refuses it.
    const bool plain = !name.contains(u'/') && !name.contains(u'\\');
    const auto cursor = db.openTable(plain ? QFileInfo(tablePathIn(folder, name)).fileName() : name);
    cursor->setFilter(filter);
    cursor->setFiltered(true);
    dumpCursor(*cursor, out);
}

int runSql(const QStringList &args, CommandIo &io)
{
    const CommandArgs parsed = parseArgs(args, {}, 2);
    engine::Database db(existingFolder(parsed.positional[0]));
    const QString &statement = parsed.positional[1];
    if (!std::holds_alternative<engine::sql::Select>(engine::SqlParser::parse(statement))) {
        db.execute(statement);
        return 0;
    }
    const auto cursor = db.select(statement);
    dumpCursor(*cursor, io.out);
    return 0;
}

} // namespace tools
