#pragma once
// The rules of the collection instruction screen that need no widget: the filter line of a title
// search, the exclusion of the titles already pending, and, for the returns of goods, the
// instruction code proposed from the collection species and the complement amount computed from
// the return's totals.

#include "module/foundation/C_PesquisaGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quira::receivables {

// The filter line of a title search: `WHERE "column" ` and the shared predicate of the operator,
// the value travelling as the bound parameter. The column must be one of the title list's own
// (compared ignoring case; the listed spelling is used), else an Exception names it. The value is
// upper- or lower-cased by the case buttons (the column is compared as stored).
TPredicadoPesquisa LinhaFiltroTitulo(const QStringList& colunas, const QString& coluna, const QString& operador,
                                     const QString& valor, TCaixaPesquisa caixa);

// The titles already in the pending list stay out of the title list: `WHERE "Chave" not In (...)`
// with the keys in groups of at most 1000 (the database's limit for one list) joined by AND.
// Empty without keys.
QString ExclusaoPendentes(const QList<double>& chaves);

// ---------------------------------------------------------------------------------------------
// Returns of goods

// The kind of return of the host's returns screen (its first radio group), 0 to 8.
enum TipoDevolucao {
    DevDevolucao = 0,
    DevRefaturamento = 1,
    DevInstrucoes = 2,
    DevBonificacao = 3,
    DevRetornoBonificacao = 4,
    DevRejeitada = 5,
    DevClassificacao = 6,
    DevTituloPagar = 7,
    DevAbatimentoOutraVenda = 8,
};

// The column of QUIRA_FIN.PARAMETROS whose code the return proposes: for an electronic-collection
// species CLASSIFICACAO_COM_ENVIO, CODIGO_INSTRUCAO_PARCIAL, CODIGO_INSTRUCAO_INTEGRAL or
// DEVOLUCAO_OUTRA_VENDA_C_ENVIO, otherwise their deposit columns; empty when the kind proposes
// nothing (2, 3, 4, 5 and 7).
QString ColunaInstrucaoDevolucao(bool cobrancaEletronica, int tipoDevolucao, bool integral, bool quebraPeso);

// Two decimals, halves upward, as the returns have always rounded: 10,125 gives 10,13 and 10,124
// gives 10,12.
double Truncar(double valor);

// What the complement amount of a return is made of.
struct ContextoComplementoDevolucao {
    int tipoDevolucao = DevDevolucao;
    bool integral = false;
    bool agrupado = false;          // the order belongs to a grouped distribution
    QString composicao;             // of the representative's commission type
    double totalDesconto = 0;
    double totalDesconto2 = 0;
    double totalValorIcmsSt = 0;
    double totalGeral = 0;
    double descontoSobrepreco = 0;
};
// The title the amount is for.
struct TituloComplemento {
    double valor = 0;
    double abatimento = 0;
    double valorAberto = 0;
};
// The complement text of a return's instruction on one title, in Brazilian figures without
// thousand separators ("1000,00", "700", "10,13").
QString ComplementoDevolucao(const ContextoComplementoDevolucao& devolucao, const TituloComplemento& titulo);

} // namespace quira::receivables
