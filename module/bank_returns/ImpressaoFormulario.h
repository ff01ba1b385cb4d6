#pragma once
// What the documents printed on pre-printed forms share: the text forms of values, placing a text
// so that it ends at a column, the upper-casing that changes only a to z, and handing a finished
// text file to the forms printer.

#include "platform/textprint/RDprint.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <initializer_list>

namespace quira::db {
class Database;
} // namespace quira::db

namespace quira::bank_returns {

// 1234.56 -> "1.234,56"
QString TextoValor(double valor);
// 1.23 -> "R$ 1,23"
QString TextoMoeda(double valor);
// 1500 -> "1.500"
QString TextoInteiro(double valor);
// A picture as written: "###,##0.00", "000000" ...
QString TextoFormato(const QString& formato, double valor);
// "dd/mm/yyyy"; empty for an empty date.
QString TextoData(const QDateTime& data);

// Places the text so that its last character falls on `colunaFinal`: a text of length L starts at
// colunaFinal + 1 - L. Without fonts the default pitch is used.
void ImpDireita(textprint::RDprint& impressora, int linha, int colunaFinal, const QString& texto,
                std::initializer_list<textprint::Fonte> fontes = {});

// Only the letters a to z become capitals; accented letters stay as they are ("Março" -> "MARçO").
QString MaiusculasAscii(const QString& texto);

// Sends the file's bytes unchanged to the forms printer (the installation setting FORMS PRINTER)
// and returns once the printer has taken them. Throws naming the file or the printer and the
// cause: a file that cannot be read, a missing setting, a printer that refuses.
void EnviaArquivoImpressora(const QString& caminho);

// Held from the writing of a printer-port file ("Dup.txt", "Cheque.txt") until the printer took
// it: another job of the same user (a second window, a batch run) waits instead of rewriting the
// file while this one is sent. Throws naming the file when the lock cannot be taken.
class TravaArquivo {
public:
    explicit TravaArquivo(const QString& caminho);
    ~TravaArquivo();
    TravaArquivo(const TravaArquivo&) = delete;
    TravaArquivo& operator=(const TravaArquivo&) = delete;

private:
    int fd_ = -1;
};

// What a job writes once its documents have reached the printer, all or nothing: inside a
// transaction the host has open the writes join it (a failure takes back this job's writes alone)
// and the host's commit or rollback decides; otherwise they are one transaction of their own,
// committed once and rolled back on failure.
void GravaAposImpressao(const std::function<void(db::Database& base)>& grava);

} // namespace quira::bank_returns
