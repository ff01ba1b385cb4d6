#pragma once
// The copy of a check (the company's voucher of it), without widgets: its 34-line pages as they go
// into the printer-port file "Cheque.txt" — copy number, bank, branch and date, the check's
// number, amount in figures and words, payee, and one line per payable title the check pays, 14
// to a page, longer copies continued on further pages.

#include <QList>
#include <QString>
#include <QStringList>

namespace quira::bank_returns {

// One payment of the check, as the copy's query gives it.
struct PagamentoCopia {
    QString codigoEspecie;   // CODIGO_ESPECIE: the payable's species, "-" for a commitment
    QString numeroTitulo;    // NUMERO_TITULO, padded to 10 by the query
    QString razaoSocial;     // RAZAO_SOCIAL, padded to 40 (38 for a commitment) by the query
    double valorLiquido = 0; // VALOR_LIQUIDO
};

struct CopiaCheque {
    qint64 numero = 0;       // the copy's number
    QString nomeBanco;       // NOME_BANCO
    QString agencia;         // the branch code as typed on the screen
    QString data;            // DATA, "dd/mm/yyyy"
    QString documento;       // DOCUMENTO
    double valor = 0;        // the work row's VALOR
    QString extenso;         // the words of VALOR, as the amount-in-words gives them
    QString nominal;         // NOMINAL
    QList<PagamentoCopia> pagamentos;
};

// Lines a copy's page takes on the continuous paper, and payment lines a page holds.
inline constexpr int LinhasPaginaCopia = 34;
inline constexpr int PagamentosPaginaCopia = 14;

inline const QString ContinuaCopia = QStringLiteral("       CONTINUA NA PROXIMA COPIA");

// "   " the species right-justified to 5, " ", the number right-justified to 8, " ", the name,
// " ", the amount "#,###,##0.00" right-justified to 12; a longer text is never cut.
QString LinhaPagamentoCopia(const PagamentoCopia& pagamento);

// The two lines of the amount in words: 7 blanks and characters 1 to 65, 7 blanks and characters
// 66 to 165, upper-cased a to z only.
QStringList ExtensoCopia(const QString& palavras);

// Every line of the copy, page after page, each page 34 lines. A copy without payments has no
// lines.
QStringList LinhasCopiaCheque(const CopiaCheque& copia);

} // namespace quira::bank_returns
