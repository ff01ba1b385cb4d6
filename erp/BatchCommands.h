#pragma once
// The host's jobs without a display: `quira_erp --batch COMMAND [ARGUMENTS...]`. Each command runs
// on a started session and returns the program's exit code.

#include "erp/HostSession.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace quira::erp {

struct BatchCommand {
    QString name;
    QString description;
    std::function<int(HostSession& session, const QStringList& arguments, QTextStream& out)> run;
};

const std::vector<BatchCommand>& batchCommands();
const BatchCommand* findBatchCommand(const QString& name);

// Every entry point of the export table with whether this build of the library has it.
void listExports(const HostSession& session, QTextStream& out);

} // namespace quira::erp
