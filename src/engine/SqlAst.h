#pragma once

#include "engine/Value.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

// The statements the engine understands, as the parser hands them to the executor. Positions
// are offsets into the statement text, for error messages.
namespace engine::sql {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Expr {
    enum class Kind { Column, String, Number, Upper, Concat, Compare, Like, And, Or, Not };
    Kind kind = Kind::Column;
    qsizetype pos = 0;
    QString text;                            // Column: name as written; String: the constant
    qint64 number = 0;                       // Number
    CompareOp op = CompareOp::Equal;         // Compare
    std::vector<std::unique_ptr<Expr>> args; // operands, left to right
};
using ExprPtr = std::unique_ptr<Expr>;

struct TableRef {
    QString name; // as written, without quotes
    qsizetype pos = 0;
};

struct ColumnDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;
    qsizetype pos = 0;
};

struct CreateTable {
    TableRef table;
    std::vector<ColumnDef> columns;
    std::vector<QString> primaryKey; // column names in key order
    qsizetype primaryKeyPos = 0;
};

struct AlterTableAdd {
    TableRef table;
    ColumnDef column;
};

struct CreateIndex {
    QString index;
    TableRef table;
    QString column;
    qsizetype columnPos = 0;
    bool descending = false;
};

struct DropIndex {
    TableRef table;
    QString index;
    qsizetype indexPos = 0;
};

struct SelectItem {
    ExprPtr expr;
    QString name; // the alias, or the column name as written; empty for an unnamed expression
};

struct OrderItem {
    QString column;
    qsizetype pos = 0;
    bool descending = false;
};

struct Select {
    bool star = false;
    std::vector<SelectItem> items; // empty for "*"
    TableRef table;
    ExprPtr where; // null without WHERE
    std::vector<OrderItem> order;
};

using Statement = std::variant<CreateTable, AlterTableAdd, CreateIndex, DropIndex, Select>;

} // namespace engine::sql
