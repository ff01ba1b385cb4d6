#pragma once
// The boleto data query of the generation form: one row per receivable title with everything a
// boleto needs (value and due date under the value option, payer, beneficiary account, species
// and portfolio, instruction inputs, numbering range). Every boleto is printed from this row.

#include <QDateTime>
#include <QStringList>

namespace quira::db {
class Query;
}

namespace quira::boleto {

// The value option of the query (OPCAO_VALOR).
enum class OpcaoValor : int {
    Original = 0,    // the title's value
    Aberto = 1,      // what is still open
    Atualizado = 2,  // updated to the base date, which is then the due date printed
};

// Which key list selects the titles: 10 the titles themselves ("CRITERIO-00"), 9 their outgoing
// invoices ("CRITERIO-01").
enum class SelecaoBoleto { Titulos, NotasSaida };

// The main text (Q_Impressao_Boleto_Laser) and the variant for titles reached only through their
// outgoing invoice (Q_Impressao_Boleto_Avulsa_Laser); both with every optional block switched off.
QStringList TextoImpressaoBoletoLaser();
QStringList TextoImpressaoBoletoAvulsaLaser();

// Closes the query, sets its SQL to `texto`, switches the selection's block on and the other off,
// appends the ordering (`ordem`, else the selection's own), binds DATA_BASE and OPCAO_VALOR, opens it
// and goes to the first row.
void PreparaImpressaoBoleto(db::Query& query, const QStringList& texto, SelecaoBoleto selecao, OpcaoValor opcao,
                            const QDateTime& dataBase, const QString& ordem = {});

} // namespace quira::boleto
