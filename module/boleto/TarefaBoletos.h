#pragma once
// The job "boletos TITULO...": one batch-mode generation run over the receivable titles (keys), as
// the receivable-title screens run it, without a display. Messages are printed, modal forms are
// closed with their text printed, and a file the run hands to the desktop ("xdg-open", "lp") is
// copied into the installation's BOLETO FOLDER (else "boletos" of the working folder).

#include <QStringList>
#include <QTextStream>

namespace quira {

// Exit code: 0 generated, 1 the run stopped with a message, 2 a bad argument or an error.
int TarefaBoletos(const QStringList& argumentos, QTextStream& out);

// A folder of the boleto jobs (BOLETO FOLDER) made ready before a job touches any title: absolute
// (a relative one from the working folder), created, writable. A Windows path or a folder that
// cannot be written raises an Exception naming the setting.
QString PreparaPastaBoletos(const QString& pasta);

// The folder of the boleto jobs: BOLETO FOLDER, else "boletos" of the working folder, made ready.
QString PastaBoletosTarefa();
// In place of starting `programa` on the file (the last argument): the file copied into `pasta`,
// and who would have been started and the copy printed. False when it cannot be copied.
bool CopiaParaPastaBoletos(QTextStream& out, const QString& pasta, const QString& programa, const QStringList& argumentos);

} // namespace quira
