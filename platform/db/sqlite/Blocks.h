#pragma once
// Anonymous PL/SQL blocks, interpreted for the subset the module writes:
//   [DECLARE name type [:= expr]; ...]
//   BEGIN
//     proc(args); | proc;                       server procedures (ServerRoutines.h)
//     :bind := expr; | name := expr;            expressions are evaluated as SQL
//     INSERT / UPDATE / DELETE / MERGE ...;      plain DML, binds and variables usable
//     IF cond THEN ... [ELSIF cond THEN ...] [ELSE ...] END IF;   (SQL%ROWCOUNT usable)
//     COMMIT; | ROLLBACK; | NULL; | a nested BEGIN ... END;
//   [EXCEPTION WHEN OTHERS THEN ...]
//   END;
// Anything else fails when the block is prepared, with an error that quotes it.
//
// Running a block: step() runs it and returns no row; outputValue() then gives what the block
// assigned to a bind (":r := f(...)", or an OUT argument of a procedure).
// An unhandled error undoes what the block did before it (Oracle runs a block as one call).

#include "platform/db/SqlLexer.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <QHash>

namespace quira::db::sqlite {

// True when the statement is a PL/SQL block rather than SQL (SQLite's own "BEGIN [TRANSACTION]"
// stays SQL).
bool isAnonymousBlock(const QString& sql);

class BlockStatement : public Statement {
public:
    BlockStatement(Session& connection, const QString& sql);
    ~BlockStatement() override;

    void bind(const QString& name, const Value& value) override;
    void clearBindings() override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    ColumnInfo columnInfo(int index) const override;
    Value column(int index) const override;
    std::int64_t rowsAffected() const override { return rowsAffected_; }
    bool outputValue(const QString& name, Value& value) const override;
    const QString& sql() const override { return sql_; }

    struct Program;

private:
    Session& connection_;
    QString sql_;
    std::unique_ptr<Program> program_;
    QStringList bindNames_;          // upper case, in order of appearance
    std::vector<Value> bindValues_;
    QHash<QString, Value> outputs_;  // binds the last run assigned
    bool done_ = false;
    std::int64_t rowsAffected_ = 0;
};

} // namespace quira::db::sqlite
