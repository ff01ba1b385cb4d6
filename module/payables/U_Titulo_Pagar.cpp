/*
 * Lists accounts-payable titles and carries their search, row rules, audit text and printed
 * listing. One large statement holds its optional conditions in marked comment blocks; callers set
 * parameters and open the query, and the before-open handler switches on the blocks that those
 * parameters and the typed search call for. Inserting, editing and deleting go through the record
 * screen, which works on the same dataset, so the dataset's events fill in defaults, refuse bad
 * rows and refresh stale values whichever button started the work. Edits are cached and written by
 * statements generated from a column table, not from the joined select. The listing is built from
 * whatever the query currently holds, then previewed on screen or written to PDF by the
 * command-line function at the end, which drives the same form without showing it.
 */
#include "module/payables/U_Titulo_Pagar.h"

#include "module/forms/FormLook.h"
#include "module/forms/U_Preview.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

#include <QPainter>
#include <QRegularExpression>

namespace quira {

// Set by FormCreate when still null and by FormShow in any case, and cleared by the destructor
// when it still points at the form being destroyed.
TF_Titulo_Pagar* F_Titulo_Pagar = nullptr;

namespace {

// An SQL comment placed right after SELECT. It has no plus sign, so Oracle does not read it as an
// optimizer hint and the result is the same with or without it.
const QString PrgTag = QStringLiteral("/*PRG #4043*/");

// Decodes a literal as UTF-8, for texts with accented letters; a Latin-1 conversion would garble
// them.
QString s(const char* text) { return QString::fromUtf8(text); }

// The search fields of ComboBox1, by position: item, parameter, type.
struct CampoPesquisa {
    // Shown in ComboBox1 after UTF-8 decoding, so accents are allowed here, while the parameter
    // name is read as Latin-1 and must stay plain ASCII.
    const char* item;
    // Must be spelled as the bind name inside the block of the same position, because
    // aplicaPesquisa sets the value through this name.
    const char* parametro;
    // The type the value is converted to for the six comparisons. The three LIKE operators bind a
    // string instead.
    db::FieldType tipo;
    bool comparacoes;   // only the six comparisons
};
const CampoPesquisa CamposPesquisa[] = {
    {"Numero_Titulo", "NUMERO_TITULO", db::FieldType::String, false},
    {"Sequencial_Titulo_Pagar", "CHAVE", db::FieldType::Float, true},
    {"Codigo_Especie", "CODIGO_ESPECIE", db::FieldType::String, false},
    {"Numero_Titulo_Banco", "NUMERO_TITULO_BANCO", db::FieldType::String, false},
    {"Favorecido", "FAVORECIDO", db::FieldType::String, false},
    {"Nome_Fantasia_Fornecedor", "NOME_FANTASIA", db::FieldType::String, false},
    {"Data_Emissao", "DATA_EMISSAO", db::FieldType::DateTime, true},
    {"Data_Vencimento", "DATA_VENCIMENTO", db::FieldType::DateTime, true},
    {"Data_Baixa", "DATA_BAIXA", db::FieldType::DateTime, true},
    {"Valor", "VALOR", db::FieldType::Float, true},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", db::FieldType::String, false},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", db::FieldType::String, false},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", db::FieldType::String, false},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", db::FieldType::String, false},
};

// aplicaPesquisa compares these texts literally: the first three become LIKE with wildcards, the
// rest are put into the SQL exactly as written here. Renaming one therefore changes the statement.
// The first entry is also the default after a change of field.
const QStringList TodosOperadores{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
// For numbers and dates, which are bound with their own type and so have no use for LIKE patterns.
// "=" comes first and is the default.
const QStringList Comparacoes{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                              QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};

// Names the switchable blocks of the list's statement, so that the before-open handler can turn
// them off together before it turns on those it wants. A block added to the SQL but not here would
// stay on once it had been switched on.
QStringList todosOsBlocos()
{
    // A to F select by payment state, due date and company, U and U2 by user, and R by electronic
    // payments still without a return.
    QStringList b{QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B"), QStringLiteral("CRITERIO-C"),
                  QStringLiteral("CRITERIO-D"), QStringLiteral("CRITERIO-E"), QStringLiteral("CRITERIO-F"),
                  QStringLiteral("CRITERIO-U"), QStringLiteral("CRITERIO-U2"), QStringLiteral("CRITERIO-R")};
    // Two digits with a leading zero, so 4 gives CRITERIO-04 and 13 gives CRITERIO-13. The range 0
    // to 13 matches the fourteen rows of CamposPesquisa.
    for (int i = 0; i <= 13; ++i)
        b << QStringLiteral("CRITERIO-%1").arg(i, 2, 10, QLatin1Char('0'));
    return b;
}

// The list's statement. Every parameter also stands in the select list (P_...), so that it
// keeps its value while its block is switched off.
QString sqlTituloPagar()
{
    // The fragments below are pasted into several columns. Each is an SQL expression correlated
    // with the title row T, so it can stand wherever the title's own columns can.
    const QString chave = QStringLiteral("T.SEQUENCIAL_TITULO_PAGAR");
    // True when the title is in the national currency, which decides below whether an amount is
    // taken as it is or converted by a rate.
    const QString nacional = QStringLiteral("T.CODIGO_INDICE = (SELECT MAX(CQ.MOEDA_NACIONAL) FROM QUIRA.CONFIG_QUIRA CQ)");
    const QString cotacao = QStringLiteral("QUIRA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)");
    // Rounded to two decimals and expressed in the title's own currency, because the index of the
    // title is passed along; the foreign-currency formulas subtract it from T.VALOR before
    // converting.
    const QString liquidado = QStringLiteral("ROUND(QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(%1, :HOJE, T.CODIGO_INDICE), 2)").arg(chave);
    const QString atualizado = QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(%1, :HOJE)").arg(chave);
    // The rate for the title's nominal value. A title of origin T whose exchange contract has a
    // rate uses that agreed rate; the others use today's quotation. MAX keeps the subselect to one
    // value if a title has more than one contract row.
    const QString cambio = QStringLiteral("CASE WHEN T.ORIGEM = 'T' AND (SELECT MAX(X.VALOR_CAMBIO) FROM QUIRA_FIN.CONTRATO_CAMBIO X "
                                          "WHERE X.SEQUENCIAL_TITULO_PAGAR = %1) IS NOT NULL THEN (SELECT MAX(X.VALOR_CAMBIO) "
                                          "FROM QUIRA_FIN.CONTRATO_CAMBIO X WHERE X.SEQUENCIAL_TITULO_PAGAR = %1) ELSE %2 END")
                               .arg(chave, cotacao);
    // The latest approval entry of one kind: %1 is the column wanted, %2 the kind, filled in
    // further down with V or A. The inner select finds the newest date of that kind, and MAX
    // settles two entries with the same date. A title without such an entry yields null.
    const QString aprovacao = QStringLiteral("(SELECT MAX(A.%1) FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = "
                                             "T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = '%2' AND A.DATA = (SELECT MAX(A2.DATA) FROM "
                                             "QUIRA_FIN.TITULO_PAGAR_APROVACAO A2 WHERE A2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                                             "AND A2.TIPO = '%2'))");
    // The tail shared by the payment columns, from the payments of the title to bank movement,
    // account, branch and movement kind. The outer joins after the movement keep a payment whose
    // movement has no account or kind.
    const QString pagamentos = QStringLiteral("FROM QUIRA_FIN.PAGAMENTO_TITULO PT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO MB ON "
                                              "MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CT ON "
                                              "CT.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE LEFT JOIN QUIRA_FIN.AGENCIA AG ON "
                                              "AG.SEQUENCIAL_AGENCIA = CT.SEQUENCIAL_AGENCIA LEFT JOIN QUIRA_FIN.ESPECIE_MOVIMENTO EM ON "
                                              "EM.CODIGO_ESPECIE_MOVIMENTO = MB.CODIGO_ESPECIE_MOVIMENTO WHERE PT.SEQUENCIAL_TITULO_PAGAR = "
                                              "T.SEQUENCIAL_TITULO_PAGAR");
    // One column summing up several payments: a single distinct value is shown as it is, more than
    // one becomes the given word. Payments from banks 1 and 237 show "DIVERSOS", two from bank 237
    // show 237. COUNT(DISTINCT) skips nulls, and a title without payments gives null because MAX
    // has nothing to read.
    auto umOuDiversos = [&](const QString& expr, const char* diversos, const QString& nome) {
        return QStringLiteral("       TO_CHAR(CASE WHEN (SELECT COUNT(DISTINCT %1) %2) > 1 THEN '%3' ELSE (SELECT MAX(%1) %2) END) %4,")
            .arg(expr, pagamentos, QLatin1String(diversos), nome);
    };
    // The favoured party's data: from its account row, else from the supplier registered for the
    // account's favoured entity.
    auto favorecido = [](const QString& conta, const QString& fornecedor) {
        // NVL falls through column by column, not row by row: an account row with a bank but no
        // branch takes the bank from the account and the branch from the supplier.
        return QStringLiteral("NVL(%1, (SELECT MAX(FE.%2) FROM QUIRA_MAT.FORNECEDOR FE WHERE FE.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO))")
            .arg(conta, fornecedor);
    };
    // VALOR_ATUALIZADO is in national currency and VALOR_ATUALIZADO_DOLAR in the foreign one. For
    // a foreign title of 1,000 with 400 settled and a quotation of 5, they are (1000 - 400) * 5 =
    // 3000 and 600. The WHERE part keeps each optional condition between its (I) and (F) markers.
    // Block D picks settled titles, since a null DATA_BAIXA compared with the 1500 date is not
    // true.
    QStringList l{
        QStringLiteral("SELECT %1 T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.NUMERO_TITULO,").arg(PrgTag),
        QStringLiteral("       T.SEQUENCIAL_ESPECIE_TITULO, T.CODIGO_FORNECEDOR, T.CODIGO_CLIENTE, T.CODIGO_FAVORECIDO,"),
        QStringLiteral("       T.ID_CONTA_CORRENTE_ENTIDADE, T.ORIGEM, T.DOCUMENTO, T.ID_CONTRATO, T.ID_CONTRATO_CAMBIO,"),
        QStringLiteral("       T.SEQUENCIAL_NOTA_ENTRADA, T.ID_ADIANTAMENTO_FORNECEDOR, T.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA,"),
        QStringLiteral("       T.ID_CTE_VIAGEM, T.ID_BOLETIM_OCORRENCIA_DEV, T.ID_BOLETIM_OCORRENCIA_GNRE, T.COMPRA_GADO_APROVADA,"),
        QStringLiteral("       T.CODIGO_EMPENHO, T.CODIGO_OBJETO_CUSTO, T.CODIGO_REPRESENTANTE, T.FINALIDADE_TITULO, T.FINALIDADE_CHEQUE,"),
        QStringLiteral("       T.NUMERO_RECNO_DATAFLEX, T.ID_INTEGRACAO_CONTABIL, T.TITULO_ICMS_FRETE, T.EXCLUIR_FLUXO_CAIXA,"),
        QStringLiteral("       T.PAGAMENTO_ANTECIPADO_LIBERADO, T.DATA_INTEGRACAO, T.DATA_ENVIO,"),
        QStringLiteral("       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DATA_CRIACAO,"),
        QStringLiteral("       T.USUARIO_CRIACAO, T.CODIGO_USUARIO, T.CODIGO_INDICE, T.VALOR, T.JUROS_MULTA, T.MULTA, T.JUROS_MORA,"),
        QStringLiteral("       T.MORA_DIARIA, T.VALOR_JUROS, T.DESCONTO, T.TIPO_DESCONTO, T.DESCONTO_DIARIO, T.ABATIMENTO, T.DESPESAS,"),
        QStringLiteral("       T.TAXA_BOLETO, T.VALOR_CARTEIRA, T.VALOR_DOCUMENTO, T.DATA_FECHAMENTO_CAMBIO, T.VALOR_FECHAMENTO_CAMBIO,"),
        QStringLiteral("       T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO, T.MODALIDADE_PAGAMENTO, T.CODIGO_BANCO_FORNECEDOR,"),
        QStringLiteral("       T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR, T.CONTA_CORRENTE_FORNECEDOR,"),
        QStringLiteral("       T.DIGITO_CONTA_FORNECEDOR, T.TIPO_CONTA, T.CAMPO_LIVRE, T.FATOR_VENCIMENTO, T.DIGITO_CODIGO_BARRA,"),
        QStringLiteral("       T.NOSSO_NUMERO, T.CARTEIRA, T.INSTRUCAO, T.TIPO_DOCUMENTO, T.FINALIDADE_DOC, T.RAZAO_SOCIAL_FAVORECIDO,"),
        QStringLiteral("       T.TIPO_PESSOA_FAVORECIDO, T.CNPJ_CPF_FAVORECIDO, T.ANO_NOSSO_NUMERO,"),
        QStringLiteral("       TO_CHAR(SUBSTR(T.OBSERVACAO, 1, 255)) OBSERVACAO, T.OBSERVACAO_PAGFOR, T.PEDIDO_CHEQUE,"),
        QStringLiteral("       T.DATA_BAIXA, T.VALOR_PAGO, T.CODIGO_TIPO_BAIXA, T.USUARIO_BAIXA, T.JUSTIFICATIVA, T.STATUS_PAGFOR,"),
        QStringLiteral("       T.DATA_BAIXA_PAGFOR, T.SITUACAO_APROVACAO, T.USUARIO_APROVACAO_PAGTO, T.DATA_APROVACAO_PAGTO,"),
        QStringLiteral("       T.USUARIO_REDIRECIONAMENTO, T.DATA_REDIRECIONAMENTO,"),
        QStringLiteral("       I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE, ES.CODIGO_ESPECIE, ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
        QStringLiteral("       B.NOME NOME_BANCO, FV.RAZAO_SOCIAL RAZAO_FAVORECIDO,"),
        QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EL.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,"),
        QStringLiteral("       TO_NUMBER(CASE WHEN %1 THEN T.VALOR ELSE T.VALOR * (%2) END) VALOR_TITULO,").arg(nacional, cambio),
        QStringLiteral("       TO_NUMBER(%1) VALOR_CAMBIO,").arg(cambio),
        QStringLiteral("       TO_NUMBER(%1) COTACAO_HOJE,").arg(cotacao),
        QStringLiteral("       TO_CHAR(TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(%1, 'FM9990D000')) COTACAO_DIA,").arg(cotacao),
        QStringLiteral("       TO_NUMBER(%1) VALOR_LIQUIDO,").arg(atualizado),
        QStringLiteral("       TO_NUMBER(CASE WHEN %1 THEN %2 ELSE (T.VALOR - %3) * %4 END) VALOR_ATUALIZADO,").arg(nacional, atualizado, liquidado, cotacao),
        QStringLiteral("       TO_NUMBER(CASE WHEN %1 THEN %2 / %3 ELSE T.VALOR - %4 END) VALOR_ATUALIZADO_DOLAR,").arg(nacional, atualizado, cotacao, liquidado),
        QStringLiteral("       %1 VALOR_LIQUIDO_DOLAR,").arg(liquidado),
        QStringLiteral("       TO_NUMBER(QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(%1, :HOJE)) VALOR_ABERTO,").arg(chave),
        QStringLiteral("       T.VALOR VALOR_TOTAL,"),
        QStringLiteral("       TO_CHAR(CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END) CGC_FORNECEDOR,"),
        QStringLiteral("       TO_CHAR(CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END) RAZAO_SOCIAL_FORNECEDOR,"),
        QStringLiteral("       TO_CHAR(CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END) TIPO_PESSOA_FORNECEDOR,"),
        QStringLiteral("       TO_NUMBER(CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CODIGO_CLIENTE ELSE F.CODIGO_FORNECEDOR END) CODIGO_CLIENTE_FORNECEDOR,"),
        QStringLiteral("       F.RAZAO_SOCIAL FAVORECIDO, F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,"),
        QStringLiteral("       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,"),
        QStringLiteral("       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,"),
        QStringLiteral("       TO_CHAR(%1) USUARIO_VISTO,").arg(aprovacao.arg(QStringLiteral("USUARIO"), QStringLiteral("V"))),
        QStringLiteral("       TO_CHAR(%1, 'DD/MM/YYYY HH24:MI:SS') DATA_VISTO,").arg(aprovacao.arg(QStringLiteral("DATA"), QStringLiteral("V"))),
        QStringLiteral("       TO_CHAR(%1) USUARIO_APROVACAO,").arg(aprovacao.arg(QStringLiteral("USUARIO"), QStringLiteral("A"))),
        QStringLiteral("       TO_CHAR(%1, 'DD/MM/YYYY HH24:MI:SS') DATA_APROVACAO,").arg(aprovacao.arg(QStringLiteral("DATA"), QStringLiteral("A"))),
        QStringLiteral("       TO_NUMBER((SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = %1 AND A.TIPO = 'A')) EXISTE_APROVACAO,").arg(chave),
        QStringLiteral("       TO_NUMBER((SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = %1 AND A.TIPO = 'V')) EXISTE_VISTO,").arg(chave),
        s("       TO_CHAR(DECODE(T.SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado')) SITUACAO,"),
        QStringLiteral("       TO_NUMBER(CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO IP"),
        QStringLiteral("            WHERE IP.SEQUENCIAL_TITULO_PAGAR = %1 AND IP.RETORNO IS NULL) THEN 1 ELSE 0 END) RETORNO,").arg(chave),
        QStringLiteral("       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,"),
        QStringLiteral("       TO_CHAR(DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$')) DESC_TIPO_DESCONTO,"),
        QStringLiteral("       TO_CHAR(CASE WHEN (SELECT COUNT(DISTINCT M.DESCRICAO_MODALIDADE) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M"),
        QStringLiteral("                  WHERE M.SEQUENCIAL_TITULO_PAGAR = %1) > 1 THEN 'DIVERSAS'").arg(chave),
        QStringLiteral("            ELSE (SELECT MAX(M.DESCRICAO_MODALIDADE) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M"),
        QStringLiteral("                  WHERE M.SEQUENCIAL_TITULO_PAGAR = %1) END) DESCRICAO_MODALIDADE_PAGAMENTO,").arg(chave),
        umOuDiversos(QStringLiteral("TO_CHAR(AG.CODIGO_BANCO)"), "DIVERSOS", QStringLiteral("CODIGO_BANCO_PAGAMENTO")),
        umOuDiversos(QStringLiteral("TO_CHAR(AG.CODIGO_AGENCIA)"), "DIVERSAS", QStringLiteral("CODIGO_AGENCIA_PAGAMENTO")),
        umOuDiversos(QStringLiteral("CT.NUMERO_CONTA"), "DIVERSAS", QStringLiteral("NUMERO_CONTA_PAGAMENTO")),
        umOuDiversos(QStringLiteral("'(' || EM.DESCRICAO || ') ' || MB.DOCUMENTO"), "DIVERSOS", QStringLiteral("DOCUMENTO_PAGAMENTO")),
        QStringLiteral("       TO_NUMBER((SELECT COUNT(*) FROM QUIRA_FIN.CONTRATO_CAMBIO X WHERE X.SEQUENCIAL_TITULO_PAGAR = %1)) CONTRATO_CAMBIO,").arg(chave),
        QStringLiteral("       TO_CHAR(QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(%1, 'ORDEM')) NUMERO_ORDEM_VENDA,").arg(chave),
        QStringLiteral("       TO_CHAR(QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(%1, 'FRIGORIFICO')) NUMERO_REFERENCIA_FRIGORIFICO,").arg(chave),
        QStringLiteral("       TO_CHAR(QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(%1, 'CLIENTE')) NUMERO_REFERENCIA_CLIENTE,").arg(chave),
        QStringLiteral("       TO_CHAR(%1) CGC_FAVORECIDO,").arg(favorecido(QStringLiteral("CCE.CNPJ_CPF"), QStringLiteral("CGC"))),
        QStringLiteral("       TO_CHAR(%1 || '-' || BCE.NOME) BANCO_FAV,").arg(favorecido(QStringLiteral("CCE.CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"))),
        QStringLiteral("       TO_CHAR(%1 || '-' || %2) CODIGO_AGENCIA_FAV,")
            .arg(favorecido(QStringLiteral("CCE.CODIGO_AGENCIA"), QStringLiteral("CODIGO_AGENCIA")),
                 favorecido(QStringLiteral("CCE.DIGITO_AGENCIA"), QStringLiteral("DIGITO_AGENCIA"))),
        QStringLiteral("       TO_CHAR(%1 || '-' || %2) CONTA_CORRENTE_FAV,")
            .arg(favorecido(QStringLiteral("CCE.CONTA_CORRENTE"), QStringLiteral("CONTA_CORRENTE_FORNECEDOR")),
                 favorecido(QStringLiteral("CCE.DIGITO_CONTA_CORRENTE"), QStringLiteral("DIGITO_CONTA_CORRENTE"))),
        QStringLiteral("       TO_CHAR(%1) TIPO_PESSOA_FAVORECIDO_CCE,").arg(favorecido(QStringLiteral("CCE.TIPO_PESSOA"), QStringLiteral("TIPO_PESSOA"))),
        QStringLiteral("       TO_NUMBER(%1) CODIGO_BANCO_FAVORECIDO_CCE,").arg(favorecido(QStringLiteral("CCE.CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"))),
        QStringLiteral("       TO_CHAR(%1) AGENCIA_FAVORECIDO_CCE,").arg(favorecido(QStringLiteral("CCE.CODIGO_AGENCIA"), QStringLiteral("CODIGO_AGENCIA"))),
        QStringLiteral("       TO_CHAR(%1) DIGITO_AGENCIA_CCE,").arg(favorecido(QStringLiteral("CCE.DIGITO_AGENCIA"), QStringLiteral("DIGITO_AGENCIA"))),
        QStringLiteral("       TO_CHAR(%1) CONTA_FAVORECIDO_CCE,").arg(favorecido(QStringLiteral("CCE.CONTA_CORRENTE"), QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))),
        QStringLiteral("       TO_CHAR(%1) DIGITO_CONTA_FAVORECIDO_CCE,").arg(favorecido(QStringLiteral("CCE.DIGITO_CONTA_CORRENTE"), QStringLiteral("DIGITO_CONTA_CORRENTE"))),
        QStringLiteral("       TO_CHAR(:ABERTO) P_ABERTO, TO_CHAR(:LIQUIDADO) P_LIQUIDADO, TO_CHAR(:VENCIDO) P_VENCIDO,"),
        QStringLiteral("       TO_NUMBER(:RETORNO_PAGFOR) P_RETORNO_PAGFOR, TO_NUMBER(:EMPRESA) P_EMPRESA, TO_NUMBER(:CHAVE) P_CHAVE,"),
        QStringLiteral("       TO_CHAR(:HOJE, 'DD/MM/YYYY') P_HOJE, TO_CHAR(:NUMERO_TITULO) P_NUMERO_TITULO,"),
        QStringLiteral("       TO_CHAR(:CODIGO_ESPECIE) P_CODIGO_ESPECIE, TO_CHAR(:NUMERO_TITULO_BANCO) P_NUMERO_TITULO_BANCO,"),
        QStringLiteral("       TO_CHAR(:FAVORECIDO) P_FAVORECIDO, TO_CHAR(:NOME_FANTASIA) P_NOME_FANTASIA,"),
        QStringLiteral("       TO_CHAR(:DATA_EMISSAO, 'DD/MM/YYYY') P_DATA_EMISSAO, TO_CHAR(:DATA_VENCIMENTO, 'DD/MM/YYYY') P_DATA_VENCIMENTO,"),
        QStringLiteral("       TO_CHAR(:DATA_BAIXA, 'DD/MM/YYYY') P_DATA_BAIXA, TO_CHAR(:VALOR) P_VALOR, TO_CHAR(:CODIGO_FORNECEDOR) P_CODIGO_FORNECEDOR,"),
        QStringLiteral("       TO_CHAR(:NUMERO_ORDEM_VENDA) P_NUMERO_ORDEM_VENDA, TO_CHAR(:NUMERO_REFERENCIA_FRIGORIFICO) P_NUMERO_REFERENCIA_FRIGORIFICO,"),
        QStringLiteral("       TO_CHAR(:NUMERO_REFERENCIA_CLIENTE) P_NUMERO_REFERENCIA_CLIENTE, TO_CHAR(:USUARIO) USUARIO"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR T"),
        QStringLiteral("  JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BCE ON BCE.CODIGO_BANCO = CCE.CODIGO_BANCO"),
        QStringLiteral(" WHERE T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS P)"),
        QStringLiteral("   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT P.CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS P)"),
        QStringLiteral("   /*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/"),
        QStringLiteral("   /*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/"),
        QStringLiteral("   /*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/"),
        QStringLiteral("   /*CRITERIO-D(I)*/ AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') /*CRITERIO-D(F)*/"),
        QStringLiteral("   /*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/"),
        QStringLiteral("   /*CRITERIO-F(I)*/ AND (T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL) /*CRITERIO-F(F)*/"),
        QStringLiteral("   /*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/"),
        QStringLiteral("   /*CRITERIO-U2(I)*/ AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT EU.ID_ESPECIE_TITULO FROM QUIRA_FIN.ESPECIE_TITULO_USUARIO EU"),
        QStringLiteral("        WHERE EU.USUARIO = UPPER(:USUARIO)) /*CRITERIO-U2(F)*/"),
        QStringLiteral("   /*CRITERIO-R(I)*/ AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO IP"),
        QStringLiteral("        WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL) /*CRITERIO-R(F)*/"),
        QStringLiteral("   /*CRITERIO-00(I)*/ AND T.NUMERO_TITULO = :NUMERO_TITULO /*CRITERIO-00(F)*/"),
        QStringLiteral("   /*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE /*CRITERIO-01(F)*/"),
        QStringLiteral("   /*CRITERIO-02(I)*/ AND ES.CODIGO_ESPECIE = :CODIGO_ESPECIE /*CRITERIO-02(F)*/"),
        QStringLiteral("   /*CRITERIO-03(I)*/ AND T.NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/"),
        QStringLiteral("   /*CRITERIO-04(I)*/ AND F.RAZAO_SOCIAL = :FAVORECIDO /*CRITERIO-04(F)*/"),
        QStringLiteral("   /*CRITERIO-05(I)*/ AND F.NOME_FANTASIA = :NOME_FANTASIA /*CRITERIO-05(F)*/"),
        QStringLiteral("   /*CRITERIO-06(I)*/ AND T.DATA_EMISSAO = :DATA_EMISSAO /*CRITERIO-06(F)*/"),
        QStringLiteral("   /*CRITERIO-07(I)*/ AND T.DATA_VENCIMENTO = :DATA_VENCIMENTO /*CRITERIO-07(F)*/"),
        QStringLiteral("   /*CRITERIO-08(I)*/ AND T.DATA_BAIXA = :DATA_BAIXA /*CRITERIO-08(F)*/"),
        QStringLiteral("   /*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/"),
        QStringLiteral("   /*CRITERIO-10(I)*/ AND TO_CHAR(T.CODIGO_FORNECEDOR) = :CODIGO_FORNECEDOR /*CRITERIO-10(F)*/"),
        QStringLiteral("   /*CRITERIO-11(I)*/ AND QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR, 'ORDEM') = :NUMERO_ORDEM_VENDA /*CRITERIO-11(F)*/"),
        QStringLiteral("   /*CRITERIO-12(I)*/ AND QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR, 'FRIGORIFICO') = :NUMERO_REFERENCIA_FRIGORIFICO /*CRITERIO-12(F)*/"),
        QStringLiteral("   /*CRITERIO-13(I)*/ AND QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR, 'CLIENTE') = :NUMERO_REFERENCIA_CLIENTE /*CRITERIO-13(F)*/"),
    };
    // Line breaks separate the pieces, so a keyword at the start of one piece cannot run into the
    // end of the one before.
    return l.join(QStringLiteral("\r\n"));
}

// The columns UpdateSQL1 writes: I on insert only, W on insert and update.
struct Coluna {
    // Both the column name and the bind name: the generated statements put a colon before it, so
    // it must also be a field of the list.
    const char* nome;
    // True leaves the column out of the UPDATE, so a later edit cannot change it.
    bool soInclusao;
};
// Decides what reaches the table. Settlement date, amount paid and approval state are not listed,
// so values assigned to those fields in the row serve the screen and are not written by this form.
// The key is added separately by preparaUpdateSql because it goes into the INSERT and the WHERE,
// not into the SET list.
const Coluna ColunasGravadas[] = {
    {"CODIGO_EMPRESA", false}, {"CODIGO_EMPRESA_LOCAL", false}, {"NUMERO_TITULO", false},
    {"SEQUENCIAL_ESPECIE_TITULO", false}, {"CODIGO_FORNECEDOR", false}, {"CODIGO_FAVORECIDO", false},
    {"ID_CONTA_CORRENTE_ENTIDADE", false}, {"ORIGEM", false}, {"DOCUMENTO", false}, {"ID_CONTRATO", false},
    {"ID_CONTRATO_CAMBIO", false}, {"SEQUENCIAL_NOTA_ENTRADA", true}, {"ID_ADIANTAMENTO_FORNECEDOR", true},
    {"SEQUENCIAL_ROMANEIO", true}, {"SEQUENCIAL_TRIBUTACAO_ENTRADA", false}, {"ID_CTE_VIAGEM", false},
    {"ID_BOLETIM_OCORRENCIA_DEV", false}, {"ID_BOLETIM_OCORRENCIA_GNRE", false}, {"COMPRA_GADO_APROVADA", false},
    {"CODIGO_EMPENHO", false}, {"CODIGO_OBJETO_CUSTO", false}, {"DATA_EMISSAO", false},
    {"DATA_VENCIMENTO_ORIGINAL", false}, {"DATA_VENCIMENTO", false}, {"DATA_DESCONTO", false},
    {"USUARIO_CRIACAO", false}, {"CODIGO_USUARIO", true}, {"CODIGO_INDICE", false}, {"VALOR", false},
    {"JUROS_MULTA", false}, {"MULTA", false}, {"JUROS_MORA", false}, {"MORA_DIARIA", false}, {"VALOR_JUROS", false},
    {"DESCONTO", false}, {"TIPO_DESCONTO", false}, {"DESCONTO_DIARIO", false}, {"ABATIMENTO", false},
    {"DESPESAS", false}, {"TAXA_BOLETO", false}, {"VALOR_CARTEIRA", false}, {"VALOR_DOCUMENTO", false},
    {"DATA_FECHAMENTO_CAMBIO", false}, {"VALOR_FECHAMENTO_CAMBIO", false}, {"CODIGO_BANCO", false},
    {"NUMERO_TITULO_BANCO", false}, {"MODALIDADE_PAGAMENTO", false}, {"CODIGO_BANCO_FORNECEDOR", false},
    {"CODIGO_AGENCIA_FORNECEDOR", false}, {"DIGITO_AGENCIA_FORNECEDOR", false}, {"CONTA_CORRENTE_FORNECEDOR", false},
    {"DIGITO_CONTA_FORNECEDOR", false}, {"TIPO_CONTA", false}, {"CAMPO_LIVRE", false}, {"FATOR_VENCIMENTO", false},
    {"DIGITO_CODIGO_BARRA", false}, {"NOSSO_NUMERO", false}, {"CARTEIRA", false}, {"INSTRUCAO", false},
    {"TIPO_DOCUMENTO", false}, {"FINALIDADE_DOC", false}, {"RAZAO_SOCIAL_FAVORECIDO", false},
    {"TIPO_PESSOA_FAVORECIDO", false}, {"CNPJ_CPF_FAVORECIDO", false}, {"OBSERVACAO", false},
    {"OBSERVACAO_PAGFOR", false},
};

// The value a column is written with: dates cut to the day, charges null as 0, the bank's
// number null as ".".
QString valorGravado(const QString& coluna, bool inclusao)
{
    // TRUNC drops the time of day, so that an equality search with a plain date finds the row.
    static const QStringList datas{QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"),
                                   QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_DESCONTO")};
    // Amounts that would turn a whole sum null if one of them were null in an arithmetic
    // expression.
    static const QStringList zeros{QStringLiteral("MULTA"),           QStringLiteral("MORA_DIARIA"), QStringLiteral("ABATIMENTO"),
                                   QStringLiteral("DESPESAS"),        QStringLiteral("DESCONTO_DIARIO"),
                                   QStringLiteral("JUROS_MULTA"),     QStringLiteral("JUROS_MORA"),  QStringLiteral("VALOR_JUROS")};
    // The bind parameter itself, returned bare for a column without a special rule: VALOR gives
    // :VALOR, DATA_EMISSAO gives TRUNC(:DATA_EMISSAO).
    const QString p = QLatin1Char(':') + coluna;
    if (datas.contains(coluna))
        return QStringLiteral("TRUNC(%1)").arg(p);
    // Two columns get a zero in one direction only: VALOR_DOCUMENTO when inserting and
    // VALOR_FECHAMENTO_CAMBIO when updating. In the other direction their null is stored as null.
    if (zeros.contains(coluna) || (inclusao && coluna == QLatin1String("VALOR_DOCUMENTO"))
        || (!inclusao && coluna == QLatin1String("VALOR_FECHAMENTO_CAMBIO")))
        return QStringLiteral("NVL(%1, 0)").arg(p);
    // The "." is also what a search on this field has to look for to find titles without a bank
    // number.
    if (coluna == QLatin1String("NUMERO_TITULO_BANCO"))
        return QStringLiteral("NVL(%1, '.')").arg(p);
    // The list holds only the first 255 characters of the remark: a remark the user did not
    // change keeps what is stored, however long another process made it.
    if (!inclusao && coluna == QLatin1String("OBSERVACAO"))
        return QStringLiteral("DECODE(:OBSERVACAO, :OLD_OBSERVACAO, OBSERVACAO, :OBSERVACAO)");
    return p;
}

// Generates the three statements from ColunasGravadas, so a column is added or withdrawn in one
// table and the column list, value list and SET list stay in step.
void preparaUpdateSql(db::UpdateSql& upd)
{
    // The key opens both INSERT lists. It was drawn from the sequence when the row was inserted in
    // the dataset, so the database does not have to hand one back.
    QStringList colunas{QStringLiteral("SEQUENCIAL_TITULO_PAGAR")};
    QStringList valores{QStringLiteral(":SEQUENCIAL_TITULO_PAGAR")};
    QStringList atribuicoes;
    // Columns and values are appended in the same pass, which keeps the two INSERT lists paired by
    // position. The INSERT and UPDATE expressions are asked for separately because valorGravado
    // differs between them.
    for (const Coluna& c : ColunasGravadas) {
        const QString nome = QString::fromLatin1(c.nome);
        colunas << nome;
        valores << valorGravado(nome, true);
        if (!c.soInclusao)
            atribuicoes << nome + QStringLiteral(" = ") + valorGravado(nome, false);
    }
    upd.InsertSQL().SetText(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (%1) VALUES (%2)")
                                .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // OLD_ names the value from before the edit. The row is located by that key alone, so a change
    // made meanwhile by someone else is not detected here; the columns in the SET list are
    // overwritten, except for a remark the user left untouched.
    upd.ModifySQL().SetText(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET %1 WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")
                                .arg(atribuicoes.join(QStringLiteral(", "))));
    // Deletes by the old key, as the update does, so just the one title is removed.
    upd.DeleteSQL().SetText(QStringLiteral("DELETE FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"));
}

// Shows the message (its kind as the title) and gives up silently.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo, const char* titulo)
{
    ui::MessageDlg(texto, tipo, ui::mbOKOnly, QString::fromUtf8(titulo));
    throw EAbort();
}
// These three do not return. Callers put them directly after a test and count on the code below
// running only when the test passed.
[[noreturn]] void erro(const QString& texto) { recusa(texto, ui::mtError, ".:: Erro ::."); }
[[noreturn]] void advertencia(const QString& texto) { recusa(texto, ui::mtWarning, ".:: Advertência ::."); }
[[noreturn]] void informacao(const QString& texto) { recusa(texto, ui::mtInformation, ".:: Informação ::."); }

// Local shorthand for ValorConsulta that lets a query without parameters be asked with its text
// alone.
QVariant umValor(const QString& sql, const QList<QPair<QString, QVariant>>& parametros = {}) { return ValorConsulta(sql, parametros); }

// Null and an empty result both count as 0, so a setting that is absent reads as switched off and
// an absent count as none. Where null must be told from zero, test the variant before calling
// this.
double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
// For the audit texts; a null amount is written through AsFloat rather than left blank.
QString dinheiro(const db::Field* f) { return formatFloat(QStringLiteral("###,###,##0.00"), f->AsFloat()); }
// ESPECIE_TITULO_USUARIO is searched with the name in capitals, so the login has to be folded the
// same way before it is bound.
QString usuarioMaiusculo() { return UsuarioBanco().trimmed().toUpper(); }

// A search value as its field's parameter wants it; letters for a number or a date that is no
// date are refused with the conversion error.
QVariant valorPesquisa(const QString& texto, db::FieldType tipo)
{
    // With the comma as decimal sign, "1.000,00" matches the pattern, loses its dot and is read as
    // 1000, while "99.99" does not match and reaches the conversion unchanged.
    if (tipo == db::FieldType::Float) {
        // Dots only between groups of thousands ("1.000,00"): a dot anywhere else is no
        // decimal point here, and reading "99.99" as 9 999 would search for another value.
        static const QRegularExpression milhares(QStringLiteral("^\\s*[-+]?\\d{1,3}(\\.\\d{3})+(,\\d*)?\\s*$"));
        // Works on a copy so that the text passed in stays as typed.
        QString t = texto;
        if (milhares.match(t).hasMatch())
            t.remove(u'.');
        return strToFloat(t);
    }
    if (tipo == db::FieldType::DateTime) {
        // Parsing also rejects days that do not exist, such as 31/02/2024, and not just text of
        // the wrong shape.
        const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(texto));
        // Built from the date alone, so it compares equal with dates that were cut to the day when
        // stored.
        return makeDateTime(d);
    }
    // Texts pass as they are; capitals, trimming and wildcards were already applied by
    // aplicaPesquisa.
    return texto;
}

} // namespace

// Runs a one-off select and returns the first column of its first row. The query is local, so the
// call disturbs no open dataset and the cursor goes away on return. Database errors pass on to the
// caller.
QVariant ValorConsulta(const QString& sql, const QList<QPair<QString, QVariant>>& parametros)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(sql);
    for (const auto& p : parametros)
        q.ParamByName(p.first).SetValue(p.second);
    q.Open();
    // An empty result gives an invalid variant, for which isNull is true, so callers cannot tell
    // "no row" from "a row holding null".
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

// Gives the same words as the DECODE behind the SITUACAO column. The two must agree, because the
// insert and edit handlers put this text into the row while the other rows show what the query
// returned. Any other code gives an empty text, as DECODE gives null.
QString TextoSituacaoAprovacao(const QString& situacao)
{
    if (situacao == QLatin1String("N"))
        return QStringLiteral("Pendente");
    if (situacao == QLatin1String("V"))
        return QStringLiteral("Vistado");
    if (situacao == QLatin1String("A"))
        return QStringLiteral("Aprovado");
    if (situacao == QLatin1String("R"))
        return s("Não Aprovado");
    return {};
}

void Registra_Log_Quira(QString& texto, const QString& acao, const QString& formulario)
{
    if (numero(LeConfiguracao(SqlColumn(QStringLiteral("ATIVA_LOG_AUDITORIA")))) == 0
        && !LeConfiguracao(SqlColumn(QStringLiteral("ATIVA_LOG_AUDITORIA"))).isNull()) {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        // User and time come from the database session (USER, SYSDATE), so the clock and settings
        // of the workstation play no part in the audit row.
        q.SQL().SetText(QStringLiteral("INSERT INTO QUIRA.LOG_QUIRA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                                       "VALUES (USER, SYSDATE, :FORM, :ACAO, :OBSERVACAO)"));
        q.ParamByName(QStringLiteral("FORM")).SetAsString(formulario);
        q.ParamByName(QStringLiteral("ACAO")).SetAsString(acao);
        q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(texto);
        // An audit row never stops the work it records.
        try {
            q.ExecSQL();
        } catch (const std::exception&) {
        }
    }
    // The caller's text is taken by reference and emptied whether or not a row was written, so a
    // later action cannot log the description of an earlier one.
    texto.clear();
}

// ---------------------------------------------------------------------------------------------

TF_Titulo_Pagar::TF_Titulo_Pagar(QObject* owner, const QString& name)
    : TF_EntryGrid2(owner, name, forms::FormClass(QStringLiteral("TF_Titulo_Pagar"), QStringLiteral("TF_EntryGrid2")))
{
    SetCaption(s("Título a Pagar"));
    resize(980, 600);
    // Queries come before controls, because the grid is attached to DS_TituloPagar while the
    // controls are being built.
    buildQuery();
    buildControls();
    // The two pictures of the "PagFor" column: a grey dot (nothing pending at the bank) and an
    // orange arrow (sent and not yet returned).
    Image1 = QImage(17, 16, QImage::Format_ARGB32);
    // A QImage built from a size and format starts with undefined pixels, so it has to be filled
    // before only part of it is painted.
    Image1.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is used elsewhere; an image must not
        // be handed on while a painter is still active on it.
        QPainter p(&Image1);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.setPen(Qt::NoPen);
        // An 8-pixel circle centred at (8.5, 8), the middle of the 17 by 16 picture.
        p.drawEllipse(QRectF(4.5, 4, 8, 8));
    }
    Image2 = QImage(17, 16, QImage::Format_ARGB32);
    Image2.fill(Qt::transparent);
    {
        QPainter p(&Image2);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xE0, 0x80, 0x10));
        p.setPen(Qt::NoPen);
        // Seven points clockwise from the tail's upper left corner; the tip is at (16, 8), on the
        // same centre line as the dot, so both pictures sit level in the column.
        const QPointF seta[] = {{2, 5}, {9, 5}, {9, 1}, {16, 8}, {9, 15}, {9, 11}, {2, 11}};
        p.drawPolygon(seta, 7);
    }
}

TF_Titulo_Pagar::~TF_Titulo_Pagar()
{
    // Leaves the pointer alone if another instance has taken it over meanwhile.
    if (F_Titulo_Pagar == this)
        F_Titulo_Pagar = nullptr;
}

// Creates the datasets with this form as owner, sets their text, parameter types and events, and
// opens none of them. The opening is left to FormCreate, FormShow and the search.
void TF_Titulo_Pagar::buildQuery()
{
    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetDatabaseName(DataBaseName);
    // Code 0 is an artificial row meaning "no company filter". The others are limited to companies
    // the user may see and show the code padded to two digits, so company 7 appears as "(07)
    // name". Where the 0 row falls in the sort does not matter to SelecionaEmpresa, which looks it
    // up by code.
    Q_Empresa->SQL().SetText(
        QStringLiteral("SELECT %1 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL UNION ALL "
                       "SELECT E.CODIGO_EMPRESA, '(' || LPAD(TO_CHAR(E.CODIGO_EMPRESA), 2, '0') || ') ' || E.RAZAO_SOCIAL "
                       "FROM QUIRA_FIS.EMPRESA E WHERE QUIRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 ORDER BY 2")
            .arg(PrgTag));
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);

    Q_TituloPagar = new db::Query(this);
    Q_TituloPagar->setObjectName(QStringLiteral("Q_TituloPagar"));
    Q_TituloPagar->SetDatabaseName(DataBaseName);
    Q_TituloPagar->SQL().SetText(sqlTituloPagar());
    // The select joins many tables and computes columns, so it cannot be written back by itself.
    // Changes stay in the cache until they are applied through UpdateSQL1's statements.
    Q_TituloPagar->SetCachedUpdates(true);
    // Rows are fetched as they are needed, which goes with the grid mode set in buildControls; a
    // long list need not be read in full just to be shown.
    Q_TituloPagar->SetFetchOnDemand(true);
    UpdateSQL1 = new db::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    preparaUpdateSql(*UpdateSQL1);
    Q_TituloPagar->SetUpdateObject(UpdateSQL1);
    // Parameters also stand in the select list and are therefore bound while their block is off.
    // Typing them here gives even an unset one a definite type.
    auto tipo = [this](const char* nome, db::FieldType t) { Q_TituloPagar->ParamByName(QString::fromLatin1(nome)).SetDataType(t); };
    tipo("HOJE", db::FieldType::DateTime);
    tipo("USUARIO", db::FieldType::String);
    tipo("EMPRESA", db::FieldType::Float);
    tipo("CHAVE", db::FieldType::Float);
    tipo("ABERTO", db::FieldType::String);
    tipo("LIQUIDADO", db::FieldType::String);
    tipo("VENCIDO", db::FieldType::String);
    tipo("RETORNO_PAGFOR", db::FieldType::Integer);
    // The search parameters take their types from the same table that drives the search. CHAVE
    // appears in both places with the same type.
    for (const CampoPesquisa& c : CamposPesquisa)
        tipo(c.parametro, c.tipo);
    // The before-open event is where conditions are chosen, so any code that closes and opens this
    // query gets the same filtering. Setting the text and opening a different query would bypass
    // it.
    Q_TituloPagar->BeforeOpen = [this](db::Dataset& d) { Q_TituloPagarBeforeOpen(d); };
    Q_TituloPagar->AfterOpen = [this](db::Dataset& d) { Q_TituloPagarAfterOpen(d); };
    Q_TituloPagar->AfterInsert = [this](db::Dataset& d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar->BeforePost = [this](db::Dataset& d) { Q_TituloPagarBeforePost(d); };
    Q_TituloPagar->AfterPost = [this](db::Dataset& d) { Q_TituloPagarAfterPost(d); };
    Q_TituloPagar->AfterEdit = [this](db::Dataset& d) { Q_TituloPagarAfterEdit(d); };
    Q_TituloPagar->BeforeDelete = [this](db::Dataset& d) { Q_TituloPagarBeforeDelete(d); };
    DS_TituloPagar = new db::DataSource(this);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar);

    Q_BloqueiaAlteracaoTitulo = new db::Query(this);
    Q_BloqueiaAlteracaoTitulo->setObjectName(QStringLiteral("Q_BloqueiaAlteracaoTitulo"));
    Q_BloqueiaAlteracaoTitulo->SetDatabaseName(DataBaseName);
    Q_BloqueiaAlteracaoTitulo->SQL().SetText(
        QStringLiteral("SELECT %1 ALTERA_TITULO_PAGAR FROM QUIRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA").arg(PrgTag));
    // The company is filled in by FormCreate before the query is opened.
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("EMPRESA")).SetDataType(db::FieldType::Float);
}

// Builds the toolbar buttons, search panel and grid in code. ComboBox1 and ComboBox2 have to exist
// before the last line fills the operators, and the data source before the grid.
void TF_Titulo_Pagar::buildControls()
{
    B_Recibo = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Recibo"), QStringLiteral("&Recibo"),
                                       QStringLiteral("Imprime o recibo de pagamento"));
    B_Recibo->OnClick = [this](QObject* o) { B_ReciboClick(o); };
    b_solicitacao = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_solicitacao"), s("Solicitação de C&heque"), {});
    b_solicitacao->SetVisible(false);
    b_solicitacao->OnClick = [this](QObject* o) { b_solicitacaoClick(o); };

    Panel_Criterio = new ui::TPanel(this, QStringLiteral("Panel_Criterio"));
    Panel_Criterio->SetAlign(ui::alTop);
    Panel_Criterio->SetHeight(84);
    auto* label = new ui::TLabel(Panel_Criterio, QStringLiteral("Label1"));
    label->SetCaption(QStringLiteral("Empresa"));
    label->SetBounds(8, 6, 60, 14);
    Combo_Empresa = new ui::TComboBox(Panel_Criterio, QStringLiteral("Combo_Empresa"));
    Combo_Empresa->SetStyle(ui::csDropDownList);
    Combo_Empresa->SetBounds(8, 22, 260, 22);
    // The company applies at once when changed. The state boxes and the typed text wait for the
    // search button or F9.
    Combo_Empresa->OnChange = [this](QObject* o) { Combo_EmpresaCloseUp(o); };
    ComboBox1 = new ui::TComboBox(Panel_Criterio, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::csDropDownList);
    ComboBox1->SetBounds(276, 22, 190, 22);
    // Added in table order, so the item index can be used directly as the index into
    // CamposPesquisa.
    for (const CampoPesquisa& c : CamposPesquisa)
        ComboBox1->AddItem(QString::fromUtf8(c.item));
    ComboBox1->OnChange = [this](QObject* o) { ComboBox1Change(o); };
    ComboBox2 = new ui::TComboBox(Panel_Criterio, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::csDropDownList);
    ComboBox2->SetBounds(470, 22, 90, 22);
    Word_Search = new ui::TEdit(Panel_Criterio, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(564, 22, 200, 22);
    B_Pesquisa = new ui::TSpeedButton(Panel_Criterio, QStringLiteral("B_Pesquisa"));
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisa"));
    B_Pesquisa->SetBounds(768, 20, 80, 26);
    B_Pesquisa->OnClick = [this](QObject* o) { B_PesquisaClick(o); };
    RadioMaiuscula = new ui::TRadioButton(Panel_Criterio, QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->SetCaption(s("&Maiúsculas"));
    RadioMaiuscula->SetBounds(276, 52, 100, 18);
    // Capitals are the default, so text typed in lower case finds names stored in capitals.
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = new ui::TRadioButton(Panel_Criterio, QStringLiteral("RadioMinuscula"));
    RadioMinuscula->SetCaption(s("Mi&núsculas"));
    RadioMinuscula->SetBounds(380, 52, 100, 18);
    RadioIdentico = new ui::TRadioButton(Panel_Criterio, QStringLiteral("RadioIdentico"));
    RadioIdentico->SetCaption(s("&Idêntico"));
    RadioIdentico->SetBounds(484, 52, 90, 18);
    CheckBox1 = new ui::TCheckBox(Panel_Criterio, QStringLiteral("CheckBox1"));
    CheckBox1->SetCaption(QStringLiteral("Abertos"));
    CheckBox1->SetBounds(8, 52, 70, 18);
    // With this box alone ticked, the first list shows unsettled titles that are not yet due;
    // overdue ones need "Vencidos" as well.
    CheckBox1->SetChecked(true);
    CheckBox2 = new ui::TCheckBox(Panel_Criterio, QStringLiteral("CheckBox2"));
    CheckBox2->SetCaption(QStringLiteral("Liquidados"));
    CheckBox2->SetBounds(80, 52, 80, 18);
    CheckBox2->OnClick = [this](QObject* o) { CheckBox2Click(o); };
    CheckBox3 = new ui::TCheckBox(Panel_Criterio, QStringLiteral("CheckBox3"));
    CheckBox3->SetCaption(QStringLiteral("Vencidos"));
    CheckBox3->SetBounds(162, 52, 70, 18);
    CheckBox4 = new ui::TCheckBox(Panel_Criterio, QStringLiteral("CheckBox4"));
    CheckBox4->SetCaption(QStringLiteral("PagFor"));
    CheckBox4->SetBounds(600, 52, 70, 18);
    CheckBox4->OnClick = [this](QObject* o) { CheckBox4Click(o); };

    DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(ui::alClient);
    DBGrid1->SetDataSource(DS_TituloPagar);
    // The grid reads the titles as it shows them, not the whole list at once.
    DBGrid1->gridModel()->setGridMode(true);
    // Rows are changed through the record screen, whose checks and audit text an edit in the cell
    // would go around.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgMultiSelect | ui::grid::dgRowLines);
    // The heading is decoded as UTF-8 and the field name as Latin-1, so accents belong in the
    // first member only.
    struct ColunaGrid {
        const char* titulo;
        const char* campo;
    };
    static const ColunaGrid colunas[] = {
        {"Empresa", "CODIGO_EMPRESA"}, {"Chave", "SEQUENCIAL_TITULO_PAGAR"}, {"Espécie", "CODIGO_ESPECIE"},
        {"Número", "NUMERO_TITULO"}, {"Fornecedor", "CODIGO_FORNECEDOR"}, {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR"},
        {"Vencimento", "DATA_VENCIMENTO"}, {"Moeda", "CIFRA"}, {"Valor", "VALOR"}, {"Situação", "SITUACAO"},
        {"PagFor", "RETORNO"}, {"Valor Atualizado", "VALOR_ATUALIZADO"}, {"Valor Pago", "VALOR_PAGO"},
        {"Nº Título Banco", "NUMERO_TITULO_BANCO"}, {"Vencto Original", "DATA_VENCIMENTO_ORIGINAL"},
        {"Liquidação", "DATA_BAIXA"}, {"Tipo Baixa", "CODIGO_TIPO_BAIXA"},
        {"Modalidade Pagamento", "DESCRICAO_MODALIDADE_PAGAMENTO"}, {"Banco Pagamento", "CODIGO_BANCO_PAGAMENTO"},
        {"Agência Pagamento", "CODIGO_AGENCIA_PAGAMENTO"}, {"Conta Corrente Pagamento", "NUMERO_CONTA_PAGAMENTO"},
        {"Documento Pagamento", "DOCUMENTO_PAGAMENTO"}, {"No. Ordem Venda", "NUMERO_ORDEM_VENDA"},
        {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO"}, {"No. Frigorífico Cliente", "NUMERO_REFERENCIA_CLIENTE"},
    };
    for (const ColunaGrid& c : colunas) {
        ui::grid::TColumn* col = DBGrid1->Columns().Add();
        col->SetFieldName(QString::fromLatin1(c.campo));
        col->Title().SetCaption(QString::fromUtf8(c.titulo));
        // This column shows a picture instead of text. Drawn 14 pixels from the left and 17 wide,
        // it ends at 31 and fits the fixed width of 40.
        if (std::strcmp(c.campo, "RETORNO") == 0) {
            col->SetAlignment(Qt::AlignHCenter);
            col->SetWidth(40);
        }
    }
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* column) { OnCliqueTitulo(column); };
    DBGrid1->OnDrawColumnCell = [this](ui::grid::GridCellDraw& cell) { DBGrid1DrawColumnCell(cell); };
    DBGrid1->OnDblClick = [this](QObject* o) { B_AlteraClick(o); };
    // Puts the picture column back to 40 after any mouse release, which undoes a width the user
    // has dragged. The column is looked up by field name because its position can change.
    DBGrid1->OnMouseUp = [this](QObject*, Qt::MouseButton, ui::TShiftState, int, int) {
        for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
            if (DBGrid1->Columns()[i]->FieldName() == QLatin1String("RETORNO"))
                DBGrid1->Columns()[i]->SetWidth(40);
    };
    OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F9)
            B_PesquisaClick(B_Pesquisa);
    };
    // Lets the form see keys before the focused control does; without it F9 would not reach the
    // handler above while the cursor is in the search box.
    SetKeyPreview(true);
    // No field is selected yet, which preencheOperadores treats as the first one, so the operator
    // list is not empty before the form is shown.
    preencheOperadores();
}

// Translates the combo's position into a company code through empresas_, which runs parallel to
// its items. Nothing selected, or a position outside the list, gives 0, the same as choosing all
// companies.
int TF_Titulo_Pagar::EmpresaSelecionada() const
{
    const int i = Combo_Empresa->ItemIndex();
    return i >= 0 && i < empresas_.size() ? empresas_[i] : 0;
}

// A code that is not in the list gives index -1 and leaves the combo without a selection;
// EmpresaSelecionada then answers 0. Call it after preencheEmpresas, since the list is empty
// before that.
void TF_Titulo_Pagar::SelecionaEmpresa(int codigo)
{
    const int i = int(empresas_.indexOf(codigo));
    Combo_Empresa->SetItemIndex(i);
}

// Re-reads the companies and rebuilds the combo texts and their codes together. Item n and
// empresas_[n] must describe the same company, so neither may be sorted or filtered alone. It
// leaves Q_Empresa past its last row.
void TF_Titulo_Pagar::preencheEmpresas()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    empresas_.clear();
    QStringList itens;
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        empresas_ << Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger();
        itens << Q_Empresa->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
    }
    // Replacing the items says nothing about which one is selected, so callers that need a
    // definite company call SelecionaEmpresa afterwards.
    Combo_Empresa->SetItems(itens);
}

// Offers the operators that suit the chosen field and goes back to the first one, so that
// "Contendo" cannot remain selected after changing from a name to a date.
void TF_Titulo_Pagar::preencheOperadores()
{
    const int campo = std::max(0, ComboBox1->ItemIndex());
    ComboBox2->SetItems(CamposPesquisa[campo].comparacoes ? Comparacoes : TodosOperadores);
    ComboBox2->SetItemIndex(0);
}

void TF_Titulo_Pagar::ComboBox1Change(QObject*) { preencheOperadores(); }

void TF_Titulo_Pagar::FormCreate(QObject* sender)
{
    TF_EntryGrid2::FormCreate(sender);
    // The two dialogs belong to this form and are created once. They are reused for later
    // openings, so state left in them carries over unless it is set again.
    detalhe_ = ui::TForm::Create<TF_Titulo_Pagar_Detalhe>(this);
    dataPagamento_ = ui::TForm::Create<TF_Titulo_Pagar_DataPagamento>(this);
    F_Titulo_Pagar_DataPagamento = dataPagamento_;
    F_Titulo_Pagar_Detalhe = detalhe_;
    // The payment-date dialog comes with the receipts.
    MainTable = Q_TituloPagar;
    // The record screen edits the list's own dataset. Its changes appear in the current row
    // without a second read, and the events wired in buildQuery apply to it.
    detalhe_->MainTable = Q_TituloPagar;
    // O lifts the origin restriction in the before-delete handler. FormShow changes it to T, so
    // the restriction applies once the list itself has been shown, but not to a form that was
    // created and used without being shown.
    v_origem = QStringLiteral("O");
    // The text as built, before any block was switched or operator replaced. B_PesquisaClick goes
    // back to it.
    sql_titulo_pagar = Q_TituloPagar->SQL().Text();
    Q_BloqueiaAlteracaoTitulo->Close();
    // Read once for the current company. The decision about one title does not use it:
    // AbreParaEdicao asks again for that title's own company.
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(EmpresaAtual().toDouble());
    Q_BloqueiaAlteracaoTitulo->Open();
    // The record screen reaches the list through its single instance.
    if (!F_Titulo_Pagar)
        F_Titulo_Pagar = this;
}

// Resets the search to its starting state and lets the base open the list. The order matters: the
// company combo has to be filled and set before parametrosDeEstado reads it, and the parameters
// must be ready before the base opens the query.
void TF_Titulo_Pagar::FormShow(QObject* sender)
{
    F_Titulo_Pagar = this;
    preencheEmpresas();
    // Each showing starts with all companies, whatever was selected before.
    SelecionaEmpresa(0);
    ComboBox1->SetItemIndex(0);
    preencheOperadores();
    // The receipt button is offered only where the setting is exactly 1; null counts as 0 and
    // hides it.
    B_Recibo->SetVisible(numero(LeConfiguracao(SqlColumn(QStringLiteral("RECIBO_TITULO_PAGAR")))) == 1);
    // Back to plain list mode, in which ReabreNoTituloGravado leaves the list as it is.
    utiliza_devolucao = 0;
    v_origem = QStringLiteral("T");
    Grid = DBGrid1;
    parametrosDeEstado();
    // Kept apart from parametrosDeEstado, so changing the company alone does not alter the
    // electronic-payment filter in force.
    Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).SetAsInteger(CheckBox4->Checked() ? 1 : 0);
    // The base's show opens the list with the search's parameters.
    Q_TituloPagar->Close();
    TF_EntryGrid2::FormShow(sender);
}

void TF_Titulo_Pagar::FormDestroy(QObject* sender)
{
    TF_EntryGrid2::FormDestroy(sender);
    if (detalhe_) {
        detalhe_->Free();
        // Several handlers test this pointer before touching the record screen, so it has to be
        // null once the screen is gone.
        detalhe_ = nullptr;
        F_Titulo_Pagar_Detalhe = nullptr;
    }
    if (dataPagamento_) {
        dataPagamento_->Free();
        dataPagamento_ = nullptr;
    }
}

// Copies the visible filters into the query's parameters; the before-open handler reads those and
// not the controls. It must be followed by an open to have any effect on the rows.
void TF_Titulo_Pagar::parametrosDeEstado()
{
    // 0 means all companies and leaves the company block off.
    Q_TituloPagar->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(EmpresaSelecionada());
    Q_TituloPagar->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    // Clears the restriction to a single title that ReabreNoTituloGravado may have left, which
    // would otherwise hide the rest of the list.
    Q_TituloPagar->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    Q_TituloPagar->ParamByName(QStringLiteral("ABERTO")).SetAsString(CheckBox1->Checked() ? QStringLiteral("S") : QStringLiteral("N"));
    Q_TituloPagar->ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(CheckBox2->Checked() ? QStringLiteral("S") : QStringLiteral("N"));
    Q_TituloPagar->ParamByName(QStringLiteral("VENCIDO")).SetAsString(CheckBox3->Checked() ? QStringLiteral("S") : QStringLiteral("N"));
}

void TF_Titulo_Pagar::B_PesquisaClick(QObject*)
{
    ui::THourglass ampulheta;
    // The text and the parameters belong to the next opening, so the old cursor is closed first.
    Q_TituloPagar->Close();
    // Drops the operators and switched blocks that earlier searches wrote into the text. The
    // parameters are set after the text, not before.
    Q_TituloPagar->SQL().SetText(sql_titulo_pagar);
    parametrosDeEstado();
    Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).SetAsInteger(CheckBox4->Checked() ? 1 : 0);
    Q_TituloPagar->Open();
}

// Reopens for the new company without restoring the original text or reading the
// electronic-payment box, so that filter stays as the last search set it. The typed search and its
// operator are applied again on opening.
void TF_Titulo_Pagar::Combo_EmpresaCloseUp(QObject*)
{
    Q_TituloPagar->Close();
    parametrosDeEstado();
    Q_TituloPagar->Open();
}

// Any click on "Liquidados", ticking or clearing, takes off the electronic-payment filter, which
// only makes sense for unsettled titles. The flag holds this back while CheckBox4Click is
// arranging the boxes.
void TF_Titulo_Pagar::CheckBox2Click(QObject*)
{
    if (aplicandoEstado_)
        return;
    CheckBox4->SetChecked(false);
}

void TF_Titulo_Pagar::CheckBox4Click(QObject*)
{
    if (!CheckBox4->Checked())
        return;
    // Without the flag, clearing "Liquidados" below could run CheckBox2Click and untick the very
    // box the user has just ticked.
    aplicandoEstado_ = true;
    // A payment without a return is still unsettled, due or not. Open plus overdue without settled
    // gives just that: the unsettled titles of any due date.
    CheckBox1->SetChecked(true);
    CheckBox3->SetChecked(true);
    CheckBox2->SetChecked(false);
    aplicandoEstado_ = false;
}

// Turns parameters into conditions at each opening. Blocks are first switched off, then the wanted
// ones on, and last the typed search is applied. Conditions can be added here without touching the
// callers, as long as they are driven by parameters.
void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen(db::Dataset&)
{
    // The text keeps its state from the last opening, so a block switched on then would still
    // restrict the list now.
    AlternaBlocoSQL(*Q_TituloPagar, todosOsBlocos(), false);
    // The date of the server, not of the workstation, so that "overdue" means the same on every
    // machine.
    Q_TituloPagar->ParamByName(QStringLiteral("HOJE")).SetAsDateTime(makeDateTime(DataServidor().date()));
    const QString usuario = UsuarioBanco().trimmed();
    Q_TituloPagar->ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);

    QStringList ligar;
    const QVariant visualizar = umValor(QStringLiteral("SELECT %1 VISUALIZAR_TITULO_PAGAR FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = :U").arg(PrgTag),
                                        {{QStringLiteral("U"), usuario}});
    // A user without an employee row, or whose permission is null or 0, sees only titles created
    // under that login.
    if (visualizar.isNull() || numero(visualizar) == 0)
        ligar << QStringLiteral("CRITERIO-U");
    // Applied to every user: a title whose kind is not assigned to the user does not appear, even
    // when asked for by key.
    ligar << QStringLiteral("CRITERIO-U2");
    if (Q_TituloPagar->ParamByName(QStringLiteral("EMPRESA")).AsFloat() != 0)
        ligar << QStringLiteral("CRITERIO-E");
    if (Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).AsInteger() == 1)
        ligar << QStringLiteral("CRITERIO-R");

    // Asking for one title ignores the three state boxes, so it is found whether open, overdue or
    // settled. Company, user and kind restrictions still hold, and so does a typed search. A
    // negative key also takes this path and matches nothing.
    if (Q_TituloPagar->ParamByName(QStringLiteral("CHAVE")).AsFloat() != 0) {
        ligar << QStringLiteral("CRITERIO-01");
    } else {
        const bool a = Q_TituloPagar->ParamByName(QStringLiteral("ABERTO")).AsString() == QLatin1String("S");
        const bool l = Q_TituloPagar->ParamByName(QStringLiteral("LIQUIDADO")).AsString() == QLatin1String("S");
        const bool v = Q_TituloPagar->ParamByName(QStringLiteral("VENCIDO")).AsString() == QLatin1String("S");
        // On 10/05, an unsettled title due 12/05 passes A and B and counts as open; one due 08/05
        // passes A and C and counts as overdue. Open with overdue needs only A, and open with
        // settled uses F, which leaves out just the unsettled overdue ones. With none or all three
        // ticked, no state block is added.
        if (a && !l && !v)
            ligar << QStringLiteral("CRITERIO-A") << QStringLiteral("CRITERIO-B");
        else if (a && l && !v)
            ligar << QStringLiteral("CRITERIO-F");
        else if (a && !l && v)
            ligar << QStringLiteral("CRITERIO-A");
        else if (!a && l && !v)
            ligar << QStringLiteral("CRITERIO-D");
        else if (!a && l && v)
            ligar << QStringLiteral("CRITERIO-C");
        else if (!a && !l && v)
            ligar << QStringLiteral("CRITERIO-A") << QStringLiteral("CRITERIO-C");
    }
    AlternaBlocoSQL(*Q_TituloPagar, ligar, true);
    // Comes last because it edits the statement's text, and the switches before it should work on
    // the text as the blocks left it.
    aplicaPesquisa();
}

// The typed search: the chosen field's block with the chosen comparison and its value.
void TF_Titulo_Pagar::aplicaPesquisa()
{
    // An empty box means no search, and the numbered blocks stay off.
    const QString texto = Word_Search->Text();
    if (texto.isEmpty())
        return;
    // With nothing selected the first field is searched, in line with preencheOperadores.
    const int campo = std::max(0, ComboBox1->ItemIndex());
    // Field 9, "Valor", gives CRITERIO-09.
    const QString bloco = QStringLiteral("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0'));
    AlternaBlocoSQL(*Q_TituloPagar, {bloco}, true);
    const QString op = ComboBox2->Text();
    const bool like = op == QLatin1String("Contendo") || op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado");
    // AplicaOperadorPesquisa: the block's one comparison becomes the chosen operator.
    QString sql = Q_TituloPagar->SQL().Text();
    const QString abre = QStringLiteral("/*") + bloco + QStringLiteral("(I)*/");
    // The end marker is looked for from the start marker onwards. If either is not found the text
    // is left alone and the block keeps the operator it has.
    const qsizetype inicio = sql.indexOf(abre);
    const qsizetype fim = sql.indexOf(QStringLiteral("/*") + bloco + QStringLiteral("(F)*/"), inicio);
    if (inicio >= 0 && fim > inicio) {
        QString linha = sql.mid(inicio, fim - inicio);
        // The operator must stand between blanks and be followed by a bind name, so commas and
        // quoted arguments inside a function call are not taken for it. LIKE is accepted too,
        // since an earlier search may have left it there.
        static const QRegularExpression comparacao(QStringLiteral("\\s(=|<>|<=|>=|<|>|LIKE)\\s+:"));
        const QRegularExpressionMatch m = comparacao.match(linha);
        if (m.hasMatch()) {
            // Replaces the captured operator only: with "Contendo", "F.RAZAO_SOCIAL = :FAVORECIDO"
            // becomes "F.RAZAO_SOCIAL LIKE :FAVORECIDO".
            linha.replace(m.capturedStart(1), m.capturedLength(1), like ? QStringLiteral("LIKE") : op);
            sql = sql.left(inicio) + linha + sql.mid(fim);
            Q_TituloPagar->SQL().SetText(sql);
        }
    }
    // With capitals chosen, "frigo" becomes "%FRIGO%" for "Contendo", "FRIGO%" for "Iniciado" and
    // "%FRIGO" for "Finalizado". Blanks are trimmed before the signs are added, or a trailing
    // blank would become part of the pattern.
    QString valor = RadioMaiuscula->Checked() ? texto.toUpper() : RadioMinuscula->Checked() ? texto.toLower() : texto;
    valor = valor.trimmed();
    if (op == QLatin1String("Contendo"))
        valor = QLatin1Char('%') + valor + QLatin1Char('%');
    else if (op == QLatin1String("Iniciado"))
        valor += QLatin1Char('%');
    else if (op == QLatin1String("Finalizado"))
        valor.prepend(QLatin1Char('%'));
    const CampoPesquisa& c = CamposPesquisa[campo];
    db::Param& p = Q_TituloPagar->ParamByName(QString::fromLatin1(c.parametro));
    // The type is set on each search because the same parameter may have been bound as a pattern
    // last time and as a plain value now. Doing this after the text was replaced makes it apply to
    // the statement that will run.
    p.SetDataType(like ? db::FieldType::String : c.tipo);
    // A value that cannot be converted raises the error here, inside the before-open handler, so
    // the query is not run with half a condition.
    p.SetValue(like ? QVariant(valor) : valorPesquisa(valor, c.tipo));
}

void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(db::Dataset&)
{
    static const char* valores[] = {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO",
                                    "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                                    "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR",
                                    "VALOR_LIQUIDO_DOLAR", "VALOR_TOTAL"};
    // Fields are asked for with FindField, so a name that the statement does not return is passed
    // over. Formats affect display only, and the amounts keep their full precision.
    for (const char* v : valores)
        if (db::Field* f = Q_TituloPagar->FindField(QString::fromLatin1(v)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    // Rates are shown with four decimals, because two would hide differences that matter once
    // multiplied by an amount.
    for (const char* v : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        if (db::Field* f = Q_TituloPagar->FindField(QString::fromLatin1(v)))
            f->SetDisplayFormat(QStringLiteral(",0.0000"));
}

void TF_Titulo_Pagar::DBGrid1DrawColumnCell(ui::grid::GridCellDraw& cell)
{
    const bool liquidado = !cell.Row.Value(QStringLiteral("DATA_BAIXA")).isNull();
    // A null due date becomes an invalid date, which the test for overdue has to exclude before
    // comparing.
    const QDate vencimento = cell.Row.Value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date();
    // The first match wins. The focused selection is white so that it stays readable on the
    // highlight, overdue is red and other unsettled titles are blue; settled ones keep the default
    // colour. A title due today is still blue, because red needs a date before today.
    if (cell.Selected && cell.Focused && DBGrid1->Focused())
        cell.TextColor = ui::clWhite;
    else if (!liquidado && vencimento.isValid() && vencimento < Clock::today())
        cell.TextColor = ui::clRed;
    else if (!liquidado)
        cell.TextColor = ui::clBlue;
    if (cell.Column && cell.Column->FieldName() == QLatin1String("RETORNO")) {
        // RETORNO is 1 for an unsettled title with an electronic payment still waiting for its
        // return.
        const bool pendente = cell.Row.Value(QStringLiteral("RETORNO")).toInt() != 0;
        cell.Picture = QPixmap::fromImage(pendente ? Image2 : Image1);
        cell.PictureAt = QPoint(14, 2);
    }
}

// ---------------------------------------------------------------------------------------------
// The rules of the row

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(db::Dataset& ds)
{
    // Fills a new row before the user sees it. Names are looked up along with the codes because
    // the joins that supply them for stored titles have not been run for this row. The same short
    // accessor is used in the before-post handler; FieldByName expects the field to exist.
    auto campo = [&ds](const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); };
    // The key is drawn at once, so rows that refer to the title can be prepared before it is
    // saved. An abandoned insert leaves a gap in the numbers.
    campo("SEQUENCIAL_TITULO_PAGAR")->SetAsFloat(numero(umValor(QStringLiteral("SELECT %1 QUIRA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").arg(PrgTag))));

    // With all companies selected there is no company to take from the combo, so the current one
    // is used.
    const double empresa = EmpresaSelecionada() != 0 ? EmpresaSelecionada() : EmpresaAtual().toDouble();
    campo("CODIGO_EMPRESA")->SetAsFloat(empresa);
    campo("RAZAO_SOCIAL_EMPRESA")->SetValue(umValor(QStringLiteral("SELECT %1 RAZAO_SOCIAL FROM QUIRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                                                    {{QStringLiteral("E"), empresa}}));

    // The default collection company belongs to the current company, not to the one chosen in the
    // list; without a setting the current company itself is used.
    QVariant local = umValor(QStringLiteral("SELECT %1 CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM QUIRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                             {{QStringLiteral("E"), EmpresaAtual().toDouble()}});
    if (local.isNull())
        local = EmpresaAtual();
    campo("CODIGO_EMPRESA_LOCAL")->SetValue(local);
    campo("RAZAO_SOCIAL_LOCAL")->SetValue(umValor(QStringLiteral("SELECT %1 RAZAO_SOCIAL FROM QUIRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                                                  {{QStringLiteral("E"), local}}));

    campo("CODIGO_USUARIO")->SetAsInteger(CodigoUsuarioBanco());
    // D marks a title entered directly. It is also the origin for which habilitarDataEmissao
    // checks the issue date.
    campo("ORIGEM")->SetAsString(QStringLiteral("D"));
    campo("USUARIO_CRIACAO")->SetAsString(UsuarioBanco());
    campo("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("00"));

    // Zeros instead of nulls, so totals worked out on the screen have a number to start from.
    for (const char* nome : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA",
                             "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
                             "VALOR_FECHAMENTO_CAMBIO"})
        campo(nome)->SetAsFloat(0);
    // The stored code and the sign shown are two fields. They are set together here, and
    // AtualizaTipoDesconto brings the code in line with the sign before saving.
    campo("TIPO_DESCONTO")->SetAsString(QStringLiteral("P"));
    campo("DESC_TIPO_DESCONTO")->SetAsString(QStringLiteral("%"));

    // The first species the user may use: DUP, then TIT, then any other.
    db::Query especie;
    // The kind is picked by an ordering, not by separate queries: DUP sorts as 0, TIT as 1 and the
    // rest as 2, with the lowest key first within a group. Just the first row is read.
    especie.SetDatabaseName(DataBaseName);
    especie.SQL().SetText(QStringLiteral("SELECT %1 E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM QUIRA_FIN.ESPECIE_TITULO E "
                                         "JOIN QUIRA_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO "
                                         "WHERE U.USUARIO = :U ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, "
                                         "E.SEQUENCIAL_ESPECIE_TITULO")
                              .arg(PrgTag));
    especie.ParamByName(QStringLiteral("U")).SetAsString(usuarioMaiusculo());
    especie.Open();
    // A user without any kind can still open the form, but the kind check in the before-post
    // handler refuses to save the title.
    if (especie.IsEmpty()) {
        campo("SEQUENCIAL_ESPECIE_TITULO")->SetAsFloat(0);
        campo("CODIGO_ESPECIE")->Clear();
        campo("DESCRICAO_ESPECIE_TITULO")->Clear();
    } else {
        campo("SEQUENCIAL_ESPECIE_TITULO")->SetValue(especie.Fields(0)->Value());
        campo("CODIGO_ESPECIE")->SetValue(especie.Fields(1)->Value());
        campo("DESCRICAO_ESPECIE_TITULO")->SetValue(especie.Fields(2)->Value());
    }

    // Taken from the title's own company, so it has to come after CODIGO_EMPRESA was set.
    const QVariant indice = umValor(QStringLiteral("SELECT %1 CODIGO_INDICE FROM QUIRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                                    {{QStringLiteral("E"), campo("CODIGO_EMPRESA")->Value()}});
    campo("CODIGO_INDICE")->SetValue(indice);
    campo("DESCRICAO_INDICE")->SetValue(umValor(QStringLiteral("SELECT %1 DESCRICAO FROM QUIRA_FIN.INDICE WHERE CODIGO_INDICE = :I").arg(PrgTag),
                                                {{QStringLiteral("I"), indice}}));
    // A new row takes these formats from VALOR, so a change to that field's format carries over to
    // them.
    for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        campo(nome)->SetDisplayFormat(campo("VALOR")->DisplayFormat());

    campo("DATA_EMISSAO")->SetAsDateTime(makeDateTime(Clock::today()));
    // The state the database gives a new title, so that the edit after a direct save starts
    // from what is stored.
    campo("SITUACAO_APROVACAO")->SetAsString(QStringLiteral("N"));
    // Display text to match the code just set; neither field is in ColunasGravadas, so the
    // database's own default is what gets stored.
    campo("SITUACAO")->SetAsString(TextoSituacaoAprovacao(QStringLiteral("N")));
}

// Completes and checks the row before it is accepted. A refusal shows its message and throws,
// which stops the post and leaves the user in the edit. Later checks rely on values set earlier,
// above all the kind's key, so the order of the steps should be kept.
void TF_Titulo_Pagar::Q_TituloPagarBeforePost(db::Dataset& ds)
{
    auto campo = [&ds](const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); };
    // The title's key, bound in the queries below.
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();

    // A null here would otherwise be stored as it is; "00" is the value new rows start with.
    if (campo("MODALIDADE_PAGAMENTO")->IsNull())
        campo("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("00"));

    // The supplier's name is looked up by the record screen when its code is typed; the title's
    // own supplier keeps the name the list read.
    if (campo("RAZAO_SOCIAL_FORNECEDOR")->IsNull())
        erro(QStringLiteral("Fornecedor inexistente ou inativo!"));

    // The typed code is the authority, and the key is derived from it again on each save. An
    // unknown code gives a null key, which the permission check further down then refuses.
    const QVariant especie = umValor(QStringLiteral("SELECT %1 SEQUENCIAL_ESPECIE_TITULO FROM QUIRA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :C").arg(PrgTag),
                                     {{QStringLiteral("C"), campo("CODIGO_ESPECIE")->AsString()}});
    campo("SEQUENCIAL_ESPECIE_TITULO")->SetValue(especie);

    // For display: the field is not among the written columns.
    campo("FAVORECIDO")->SetValue(umValor(QStringLiteral("SELECT %1 SUBSTR(QUIRA_FIN.DESCRICAO_TITULO(:T), 1, 40) FROM DUAL").arg(PrgTag),
                                          {{QStringLiteral("T"), chave}}));

    // For origin C the document number is an enrolment number and has to be a whole number; an
    // empty field fails the conversion as well.
    if (campo("ORIGEM")->AsString() == QLatin1String("C")) {
        bool ok = false;
        const qlonglong matricula = campo("DOCUMENTO")->AsString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(campo("DOCUMENTO")->AsString()));
        // The enrolment must exist, have a contracting person and belong, through series and
        // course, to a course of the title's company. Failing any of these gives a count of 0.
        const QVariant n = umValor(
            QStringLiteral("SELECT %1 COUNT(*) FROM quira_acad.matricula M JOIN quira_acad.serie S ON S.Id_Serie = M.id_serie "
                           "JOIN quira_acad.curso C ON C.ID_CURSO = S.id_curso WHERE M.id_matricula = :M AND C.CODIGO_EMPRESA = :E "
                           "AND M.id_pessoa_contratante IS NOT NULL")
                .arg(PrgTag),
            {{QStringLiteral("M"), matricula}, {QStringLiteral("E"), campo("CODIGO_EMPRESA")->Value()}});
        if (numero(n) == 0)
            erro(s("A matrícula informada não pertence a mesma empresa do título!"));
    }

    // The limit on the term is checked only when the record screen has cost rows loaded for the
    // title.
    if (detalhe_ && detalhe_->Q_Custo_Titulo_Pagar->Active() && !detalhe_->Q_Custo_Titulo_Pagar->IsEmpty()) {
        const QVariant dias = umValor(QStringLiteral("SELECT %1 DIAS_VENCIMENTO_FUTURO_PAGAR FROM QUIRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                                      {{QStringLiteral("E"), campo("CODIGO_EMPRESA_LOCAL")->Value()}});
        // Counted in calendar days. Issued on 01/03 and due on 05/05 makes 65 days, so a limit of
        // 60 refuses it and a limit of 65 accepts it. A null or zero limit switches the check off.
        const qint64 prazo = campo("DATA_EMISSAO")->AsDate().daysTo(campo("DATA_VENCIMENTO")->AsDate());
        if (numero(dias) > 0 && prazo > qint64(numero(dias)))
            informacao(QStringLiteral("Data vencimento maior que %1 dias!").arg(qint64(numero(dias))));
    }

    {
        // Two separate ways to be inactive: the supplier's own state I, and the registered entity
        // behind it. A supplier without an entity is judged by its state alone.
        db::Query f;
        f.SetDatabaseName(DataBaseName);
        f.SQL().SetText(QStringLiteral("SELECT %1 SITUACAO, ID_ENTIDADE FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F").arg(PrgTag));
        f.ParamByName(QStringLiteral("F")).SetValue(campo("CODIGO_FORNECEDOR")->Value());
        f.Open();
        if (!f.IsEmpty()) {
            if (f.Fields(0)->AsString() == QLatin1String("I"))
                erro(s("ATENÇÃO: Este fornecedor está inativo !"));
            if (!f.Fields(1)->IsNull() && EntidadeAtiva(f.Fields(1)->AsFloat()) == 0)
                erro(s("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        }
    }

    // Origin T needs a contract unless the title is already tied to an exchange contract, either
    // by a row found when the list was read or by the link in the title itself.
    if (campo("ORIGEM")->AsString() == QLatin1String("T") && numero(campo("CONTRATO_CAMBIO")->Value()) == 0
        && numero(campo("ID_CONTRATO_CAMBIO")->Value()) == 0) {
        if (numero(campo("ID_CONTRATO")->Value()) == 0)
            advertencia(s("É necessário informar o contrato !"));
        // A contract with no supplier of its own fits any supplier; otherwise the two must be the
        // same. The contract's type must also be one of the three listed.
        const QVariant n = umValor(
            QStringLiteral("SELECT %1 COUNT(*) FROM QUIRA_FIN.CONTRATO C JOIN QUIRA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO "
                           "WHERE C.ID_CONTRATO = :C AND TC.TIPO IN ('FO', 'DP', 'CG') AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :F)")
                .arg(PrgTag),
            {{QStringLiteral("C"), campo("ID_CONTRATO")->Value()}, {QStringLiteral("F"), campo("CODIGO_FORNECEDOR")->Value()}});
        if (numero(n) == 0)
            advertencia(s("Este contrato não pertence a este fornecedor !"));
    }

    // The rebate is not free input. It is the sum of the numeric complements of the occurrences
    // recorded for the title that are marked to change this amount, and it replaces whatever was
    // typed. Without such occurrences it is 0.
    const double abatimento = numero(umValor(
        QStringLiteral("SELECT %1 NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) FROM QUIRA_FIN.HISTORICO_OCORRENCIA H JOIN QUIRA_FIN.OCORRENCIA_PAGAR O "
                       "ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR WHERE H.SEQUENCIAL_TITULO_PAGAR = :T AND O.TIPO_COMPLEMENTO = 'N' "
                       "AND O.CAMPO_MODIFICACAO = 'A' AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1")
            .arg(PrgTag),
        {{QStringLiteral("T"), chave}}));
    // Assigns only on a difference, so an unchanged row is not marked as altered; a null is
    // replaced even when the sum is 0.
    if (campo("ABATIMENTO")->IsNull() || campo("ABATIMENTO")->AsFloat() != abatimento)
        campo("ABATIMENTO")->SetAsFloat(abatimento);

    // Asks the database for each company instead of trusting the code in the row, because the code
    // may have been typed.
    auto permitida = [](const QVariant& empresa) {
        return numero(umValor(QStringLiteral("SELECT %1 COUNT(*) FROM QUIRA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                              {{QStringLiteral("E"), empresa}})) > 0;
    };
    if (!permitida(campo("CODIGO_EMPRESA")->Value()))
        erro(s("Empresa não permitida para este usuário! "));
    if (!permitida(campo("CODIGO_EMPRESA_LOCAL")->Value()))
        erro(s("Local de Cobrança não permitido para este usuário! "));

    if (numero(campo("DESCONTO")->Value()) != 0 && campo("DATA_DESCONTO")->IsNull()) {
        ui::MessageDlg(s("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!"),
                       ui::mtError, ui::mbOKOnly, QStringLiteral(".:: Erro ::."));
        // Moves the cursor to the deadline so the user can fill it in straight away. CanFocus
        // covers a save made while the screen is not shown. The exception comes after this, since
        // nothing below it would run.
        if (detalhe_ && detalhe_->DBDateEdit4->CanFocus())
            detalhe_->SetActiveControl(detalhe_->DBDateEdit4);
        throw EAbort();
    }

    // Checks the key derived from the typed code above. Because it is counted for this user, an
    // unknown kind and a forbidden one both end here.
    const QVariant permitidaUsuario = umValor(
        QStringLiteral("SELECT %1 COUNT(*) FROM QUIRA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :E AND USUARIO = :U").arg(PrgTag),
        {{QStringLiteral("E"), campo("SEQUENCIAL_ESPECIE_TITULO")->Value()}, {QStringLiteral("U"), usuarioMaiusculo()}});
    if (numero(permitidaUsuario) == 0) {
        ui::MessageDlg(s("Espécie de título não permitida para o usuário! Por favor, verifique!"), ui::mtError, ui::mbOKOnly,
                       QStringLiteral(".:: Erro ::."));
        if (detalhe_ && detalhe_->DBEdit15->CanFocus())
            detalhe_->SetActiveControl(detalhe_->DBEdit15);
        throw EAbort();
    }

    // Runs before the row is written, as the user changes the sign and only the code is stored.
    AtualizaTipoDesconto();

    // A plain abort is enough, because the check has already shown its own message.
    if (!ValidaDataEmissao(ds))
        throw EAbort();

    // Without a favoured party there must be no account link left from an earlier choice. With
    // one, the lowest-numbered account of the supplier's entity that names this party as favoured
    // is taken; if none exists the link becomes null.
    if (numero(campo("CODIGO_FAVORECIDO")->Value()) == 0) {
        campo("ID_CONTA_CORRENTE_ENTIDADE")->Clear();
    } else {
        campo("ID_CONTA_CORRENTE_ENTIDADE")->SetValue(umValor(
            QStringLiteral("SELECT %1 MIN(C.ID_CONTA_CORRENTE_ENTIDADE) FROM QUIRA_FIN.CONTA_CORRENTE_ENTIDADE C "
                           "WHERE C.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM QUIRA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :F) "
                           "AND C.ID_ENTIDADE_FAVORECIDO = (SELECT F.ID_ENTIDADE FROM QUIRA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :FAV)")
                .arg(PrgTag),
            {{QStringLiteral("F"), campo("CODIGO_FORNECEDOR")->Value()}, {QStringLiteral("FAV"), campo("CODIGO_FAVORECIDO")->Value()}}));
    }

    // A new title has no earlier value to compare with, so this applies to edits only.
    if (ds.State() == db::dsEdit) {
        const QVariant antes = campo("CODIGO_FAVORECIDO")->OldValue();
        const QVariant agora = campo("CODIGO_FAVORECIDO")->Value();
        // Null is compared first: null to null is no change and null to 5 is one. Two values are
        // compared as numbers, so 5 read as an integer and 5.0 as a decimal count as equal.
        const bool mudou = antes.isNull() != agora.isNull() || (!antes.isNull() && antes.toDouble() != agora.toDouble());
        if (mudou) {
            // Asked of the database and not of the row, since the title may have been approved by
            // someone else after the list was read.
            const QVariant situacao = umValor(QStringLiteral("SELECT %1 SITUACAO_APROVACAO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T").arg(PrgTag),
                                              {{QStringLiteral("T"), chave}});
            if (situacao.toString() == QLatin1String("A"))
                erro(s("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!"));
        }
    }
}

// An absent parameter reads as 0, which habilitarDataEmissao takes as "no checking of the issue
// date".
int TF_Titulo_Pagar::DiasEmissaoAvulso()
{
    return int(numero(umValor(QStringLiteral("SELECT %1 VALOR_N FROM QUIRA_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$dias_emissao_titulo_avulso'").arg(PrgTag))));
}

// True just for a new title of an origin starting with D while a number of days is configured. The
// state and origin are tested first, so an ordinary edit does not cost a database query.
bool TF_Titulo_Pagar::habilitarDataEmissao(db::Dataset& ds)
{
    return ds.State() == db::dsInsert && ds.FieldByName(QStringLiteral("ORIGEM"))->AsString().startsWith(u'D') && DiasEmissaoAvulso() > 0;
}

// Accepts or refuses the issue date of a directly entered title, and shows the message itself when
// it refuses. Titles outside the rule are accepted without a look at the date.
bool TF_Titulo_Pagar::ValidaDataEmissao(db::Dataset& ds)
{
    if (!habilitarDataEmissao(ds))
        return true;
    const QDate hoje = Clock::today();
    // Both ends are allowed: with 5 days configured and today 10/05, dates from 05/05 to 10/05
    // pass. A future or empty date is refused.
    const QDate primeiro = hoje.addDays(-DiasEmissaoAvulso());
    const QDate emissao = ds.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDate();
    if (emissao.isValid() && emissao >= primeiro && emissao <= hoje) {
        // Once the date has passed, the field is locked and greyed, so it cannot be changed after
        // the check.
        if (detalhe_) {
            detalhe_->DBDateEdit1->SetEnabled(false);
            detalhe_->DBDateEdit1->SetColor(ui::clBtnFace);
        }
        return true;
    }
    ui::MessageDlg(s("Data de Emissão não permitida!") + QLatin1Char('\n') + QStringLiteral(" Informe uma data entre ")
                       + primeiro.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" e ") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
                   ui::mtWarning, ui::mbOKOnly, s("Atenção"));
    return false;
}

// Derives the code from the sign: "%" gives P and anything else, an empty sign included, gives V.
void TF_Titulo_Pagar::AtualizaTipoDesconto()
{
    db::Field* sinal = Q_TituloPagar->FieldByName(QStringLiteral("DESC_TIPO_DESCONTO"));
    Q_TituloPagar->FieldByName(QStringLiteral("TIPO_DESCONTO"))
        ->SetAsString(sinal->AsString() == QLatin1String("%") ? QStringLiteral("P") : QStringLiteral("V"));
}

// The origin buttons of the record screen.
static void botoesOrigem(TF_Titulo_Pagar_Detalhe* d, const QString& origem)
{
    // The list can outlive its record screen during destruction, so the pointer is tested here
    // instead of at each call.
    if (!d)
        return;
    // Origin O locks the whole group. For other origins the choice stays open, but O itself cannot
    // be picked.
    if (origem == QLatin1String("O"))
        d->RG_Origem->SetEnabled(false);
    else
        d->RG_Origem->SetItemEnabled(d->IndiceOrigem(QStringLiteral("O")), false);
    // L and A are barred for any origin, so these lines stand outside the test.
    d->RG_Origem->SetItemEnabled(d->IndiceOrigem(QStringLiteral("L")), false);
    d->RG_Origem->SetItemEnabled(d->IndiceOrigem(QStringLiteral("A")), false);
    d->desabilita_origem_avulso();
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost(db::Dataset& ds)
{
    if (!detalhe_)
        return;
    // The costs are generated once the title's own row has been accepted, because a refused title
    // must not get any.
    detalhe_->GeraCustoTituloPagar();
    // With data replication in use, the company is fixed after the first save: its field becomes
    // read-only and grey, and its search button goes off.
    if (numero(LeConfiguracao(SqlColumn(QStringLiteral("UTILIZA_REPLICACAO_DADOS")))) == 1
        && !ds.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->IsNull()) {
        detalhe_->DBEdit20->SetReadOnly(true);
        detalhe_->DBEdit20->SetColor(ui::clBtnFace);
        detalhe_->b_Empresa->SetEnabled(false);
    }
    // Set again after saving, because the origin may have been chosen during the edit.
    botoesOrigem(detalhe_, ds.FieldByName(QStringLiteral("ORIGEM"))->AsString());
}

// Brings the row up to date as an edit begins. The list may have been read some time ago, and
// approval state and due date can have been changed by others since.
void TF_Titulo_Pagar::Q_TituloPagarAfterEdit(db::Dataset& ds)
{
    ds.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    botoesOrigem(detalhe_, ds.FieldByName(QStringLiteral("ORIGEM"))->AsString());
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT %1 SITUACAO_APROVACAO, DATA_VENCIMENTO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T").arg(PrgTag));
    q.ParamByName(QStringLiteral("T")).SetValue(ds.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    q.Open();
    // A title that is in the list but not yet in the table has nothing newer to read, and keeps
    // the values from the insert handler.
    if (q.IsEmpty())
        return;
    const QString situacao = q.Fields(0)->AsString();
    // Code and text are refreshed together so that the two do not contradict each other on the
    // screen.
    ds.FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->SetAsString(situacao);
    ds.FieldByName(QStringLiteral("SITUACAO"))->SetAsString(TextoSituacaoAprovacao(situacao));
    db::Field* vencimento = ds.FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    // Assigned only when it differs, so opening an edit does not mark the due date as changed.
    if (vencimento->AsDateTime() != q.Fields(1)->AsDateTime())
        vencimento->SetValue(q.Fields(1)->Value());
}

void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete(db::Dataset& ds)
{
    const QString origem = ds.FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // Titles of these origins are created by other screens, which keep their own records of them,
    // and must be deleted there. Such a caller works with v_origem at O and is let through.
    if (v_origem != QLatin1String("O") && QStringList{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("O")}.contains(origem))
        informacao(s("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas respectivas Telas!"));
    // Without the approval setting, approval entries do not hold back a deletion.
    if (numero(LeConfiguracao(SqlColumn(QStringLiteral("APROVACAO_PAGAMENTO")))) == 1) {
        // Counts entries of one kind in the table at this moment rather than using the counts read
        // with the list. Any approval, visa or refusal, even an old one, prevents the deletion, as
        // each call below throws.
        auto conta = [&ds](const char* tipo) {
            return numero(umValor(QStringLiteral("SELECT %1 COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :T AND TIPO = :P").arg(PrgTag),
                                  {{QStringLiteral("T"), ds.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()},
                                   {QStringLiteral("P"), QString::fromLatin1(tipo)}}));
        };
        if (conta("A") > 0)
            informacao(s("Atenção! Não é permitido excluir um título já aprovado!"));
        if (conta("V") > 0)
            informacao(s("Atenção! Não é permitido excluir um título já vistado!"));
        if (conta("R") > 0)
            informacao(s("Atenção! Não é permitido excluir um título reprovado!"));
    }
}

// Decides between editing and merely viewing. A title without approval or visa can be edited; for
// the others the parameter of the title's own company decides, and null counts as no. It uses the
// counts read with the list.
bool TF_Titulo_Pagar::AbreParaEdicao()
{
    if (numero(Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_APROVACAO"))->Value()) == 0
        && numero(Q_TituloPagar->FieldByName(QStringLiteral("EXISTE_VISTO"))->Value()) == 0)
        return true;
    return numero(umValor(QStringLiteral("SELECT %1 ALTERA_TITULO_PAGAR FROM QUIRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E").arg(PrgTag),
                          {{QStringLiteral("E"), Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}}))
           != 0;
}

// Describes the row as it stands when called, so it must be taken before the edit begins;
// afterwards it would record the new values as the old ones.
QString TF_Titulo_Pagar::TextoAuditoriaAlteracao() const
{
    auto f = [this](const char* n) { return Q_TituloPagar->FieldByName(QString::fromLatin1(n)); };
    return QStringLiteral("Chave: ") + f("SEQUENCIAL_TITULO_PAGAR")->AsString() + QStringLiteral("; Emissao: ") + f("DATA_EMISSAO")->AsString()
           + QStringLiteral("; Vencimento: ") + f("DATA_VENCIMENTO")->AsString() + QStringLiteral("; Valor: ") + dinheiro(f("VALOR"))
           + QStringLiteral("; Baixa: ") + f("DATA_BAIXA")->AsString() + QStringLiteral("; Valor Pago: ") + dinheiro(f("VALOR_PAGO"))
           + s("; Local de cobrança: ") + f("CODIGO_EMPRESA_LOCAL")->AsString();
}

// Identifies the title by its number instead of its key, and must be taken while the row still
// exists.
QString TF_Titulo_Pagar::TextoAuditoriaExclusao() const
{
    auto f = [this](const char* n) { return Q_TituloPagar->FieldByName(QString::fromLatin1(n)); };
    return s("Número: ") + f("NUMERO_TITULO")->AsString() + QStringLiteral("; Emissao: ") + f("DATA_EMISSAO")->AsString()
           + QStringLiteral("; Vencimento: ") + f("DATA_VENCIMENTO")->AsString() + QStringLiteral("; Valor: ") + dinheiro(f("VALOR"))
           + QStringLiteral("; Baixa: ") + f("DATA_BAIXA")->AsString() + QStringLiteral("; Valor Pago: ") + dinheiro(f("VALOR_PAGO"));
}

// ---------------------------------------------------------------------------------------------
// Actions

void TF_Titulo_Pagar::B_NovoClick(QObject* sender)
{
    TF_EntryGrid2::B_NovoClick(sender);
    // The screen's mode is set before the record call, which opens the screen with it. The
    // instance is reused, so the flag may still hold what a view-only opening left there.
    detalhe_->AtivaOuDesativa = true;
    detalhe_->b_parcela->SetEnabled(true);
    // Reset before each opening, so that a non-zero key afterwards means a title was stored this
    // time.
    chaveGravada_ = 0;
    detalhe_->NovoRegistro(Q_TituloPagar);
}

void TF_Titulo_Pagar::B_AlteraClick(QObject* sender)
{
    TF_EntryGrid2::B_AlteraClick(sender);
    // Tested after the base has done its part and before any field is read, as an empty list has
    // no current row.
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    chaveGravada_ = 0;
    // A barred title still opens, but as a plain dialog without starting an edit, so nothing can
    // be saved from it.
    if (AbreParaEdicao()) {
        detalhe_->AtivaOuDesativa = true;
        // Taken before AlteraRegistro, while the row holds the old values.
        Log_Quira = TextoAuditoriaAlteracao();
        detalhe_->b_parcela->SetEnabled(false);
        detalhe_->AlteraRegistro(Q_TituloPagar);
    } else {
        detalhe_->AtivaOuDesativa = false;
        detalhe_->ShowModal();
    }
    // The totals are read again after the screen closes, for the title then current, since amounts
    // may have changed in it.
    detalhe_->Q_Total->Close();
    detalhe_->Q_Total->ParamByName(QStringLiteral("Chave")).SetValue(Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    detalhe_->Q_Total->Open();
}

void TF_Titulo_Pagar::B_ExcluiClick(QObject* sender)
{
    TF_EntryGrid2::B_ExcluiClick(sender);
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    detalhe_->AtivaOuDesativa = true;
    // Prepared before the deletion, which takes the values with it.
    Log_Quira = TextoAuditoriaExclusao();
    detalhe_->ExcluiRegistro(Q_TituloPagar);
}

// After the record screen closes: the key of the title it stored, and in return-of-goods mode
// the list re-opened on that title alone, so that the opener's current row is the stored title
// (or none when the insert was abandoned).
void TF_Titulo_Pagar::ReabreNoTituloGravado()
{
    // In plain list mode the rows and the current position are left as they are.
    if (utiliza_devolucao == 0)
        return;
    Q_TituloPagar->Close();
    // The -1 is needed for an abandoned insert: a key of 0 would switch the single-title block off
    // and open the whole list, whereas -1 keeps it on and matches no title.
    Q_TituloPagar->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chaveGravada_ != 0 ? chaveGravada_ : -1);
    Q_TituloPagar->Open();
}

// Opens the list for a caller that does not show it. Doing what FormShow would have done, it fills
// the companies, sets the parameters and clears the key of the last stored title.
void TF_Titulo_Pagar::AbreParaInclusao()
{
    preencheEmpresas();
    Q_TituloPagar->Close();
    // Filling the combo left the query past its last row, so it has to go back before the field is
    // read.
    Q_Empresa->First();
    Q_TituloPagar->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(Q_Empresa->IsEmpty() ? 0 : Q_Empresa->Fields(0)->AsFloat());
    // Lifts a restriction to one title from an earlier use.
    Q_TituloPagar->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    chaveGravada_ = 0;
    Q_TituloPagar->Open();
}

// ---------------------------------------------------------------------------------------------
// Listing

std::unique_ptr<report::Report> TF_Titulo_Pagar::MontaListagem()
{
    // Builds the layout only. No data is read until the report is given a source, so the query
    // must still be open when it is shown or written.
    std::unique_ptr<report::Report> r = NovoRelatorioA4();
    // The layout below is in screen pixels, not in the report's default millimetres.
    r->setUnits(report::Units::Pixels);
    report::Band* cabecalho = r->addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"));
    // The column titles start at 60 and are 13 high, so they end at 73 and need this height.
    cabecalho->setHeight(76);
    // A company without a logo, or with one that could not be read, gets a listing without the
    // picture; the other labels do not move.
    if (!logotipo_.imagem().isNull()) {
        report::ImageControl* logo = cabecalho->addImage(QStringLiteral("ppImage1"), 0, 0, 80, 40);
        logo->setPicture(logotipo_.imagem());
    }
    report::FontSpec titulo = r->font();
    titulo.bold = true;
    titulo.pointSize = 12;
    cabecalho->addLabel(QStringLiteral("ppLabel1"), s("Listagem de Títulos a Pagar"), 90, 2, 400, 18)->setFont(titulo);
    // Prints the boxes as they stand on the form, not the parameters of the open query. A box
    // changed after the last search would therefore describe the list wrongly, which is why the
    // search should come before the printing.
    const struct {
        const char* nome;
        ui::TCheckBox* caixa;
    } caixas[] = {{"Abertos", CheckBox1}, {"Liquidados", CheckBox2}, {"Vencidos", CheckBox3}, {"PagFor", CheckBox4}};
    // Four labels 100 wide at steps of 105, starting at 90, 195, 300 and 405.
    double x = 90;
    for (const auto& c : caixas) {
        cabecalho->addLabel(QStringLiteral("ppCheck%1").arg(QString::fromLatin1(c.nome)),
                            (c.caixa->Checked() ? QStringLiteral("[X] ") : QStringLiteral("[  ] ")) + QString::fromLatin1(c.nome), x, 24, 100, 14);
        x += 105;
    }
    cabecalho->addLabel(QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa: ") + Combo_Empresa->Text(), 90, 40, 450, 14);

    struct ColunaListagem {
        const char* titulo;
        const char* campo;
        // In pixels. Left plus width must stay below the next column's left edge: "Vr. Original"
        // ends at 444 + 68 = 512 and the next begins at 514.
        double esquerda, largura;
        // Marks the amounts: they are right-aligned, formatted with two decimals and summed at the
        // end.
        bool valor;
    };
    // Across the whole page, in 8 points: an amount of millions or a full date is never cut.
    static const ColunaListagem colunas[] = {
        {"Emp.", "CODIGO_EMPRESA", 0, 26, false},          {"Chave", "SEQUENCIAL_TITULO_PAGAR", 28, 40, false},
        {"Esp.", "CODIGO_ESPECIE", 70, 24, false},         {"Número", "NUMERO_TITULO", 96, 76, false},
        {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 174, 150, false}, {"Emissão", "DATA_EMISSAO", 326, 56, false},
        {"Vencimento", "DATA_VENCIMENTO", 384, 58, false}, {"Vr. Original", "VALOR", 444, 68, true},
        {"Vr. Aberto", "VALOR_ABERTO", 514, 68, true},     {"Vr. Atualizado", "VALOR_ATUALIZADO", 584, 70, true},
        {"Vr.Pago", "VALOR_PAGO", 656, 68, true},
    };
    report::FontSpec fonteColuna = r->font();
    fonteColuna.pointSize = 8;
    report::Band* detalhe = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"));
    detalhe->setHeight(13);
    // Printed once after the last title, so its sums cover the whole listing and not one page.
    report::Band* resumo = r->addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand1"));
    resumo->setHeight(18);
    // Placed under the due date, ending at 442, just before the first sum at 444.
    resumo->addLabel(QStringLiteral("ppLabelTotal"), QStringLiteral("Total"), 384, 2, 58, 13);
    int n = 0;
    for (const ColunaListagem& c : colunas) {
        // The number ties heading, text and sum of a column together by name. Only amounts have
        // sums, so those are numbered 8 to 11.
        ++n;
        report::Label* t = cabecalho->addLabel(QStringLiteral("ppLabelColuna%1").arg(n), QString::fromUtf8(c.titulo), c.esquerda, 60, c.largura, 13);
        report::DataText* d = detalhe->addDataText(QStringLiteral("ppDBText%1").arg(n), QString::fromLatin1(c.campo), c.esquerda, 0, c.largura, 13);
        t->setFont(fonteColuna);
        d->setFont(fonteColuna);
        if (c.valor) {
            t->setAlignment(report::HAlign::Right);
            d->setAlignment(report::HAlign::Right);
            d->setDisplayFormat(QStringLiteral("##,##0.00"));
            // Same left edge and width as the column above it, so that the decimals line up.
            report::AggregateText* soma = resumo->addSum(QStringLiteral("ppDBCalc%1").arg(n), QString::fromLatin1(c.campo), c.esquerda, 2, c.largura, 13);
            soma->setAlignment(report::HAlign::Right);
            soma->setFont(fonteColuna);
            soma->setDisplayFormat(QStringLiteral("##,##0.00"));
        }
    }
    report::Band* rodape = r->addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"));
    rodape->setHeight(16);
    // The print date with the month first, as the listing has always shown it.
    rodape->addLabel(QStringLiteral("ppLabelEmissao"),
                     s("Emissão: ") + Clock::now().toString(QStringLiteral("MM/dd/yyyy H:mm:ss")), 0, 2, 200, 13);
    report::SystemData* pagina = rodape->addSystemData(QStringLiteral("ppSystemVariable1"), report::SystemData::Kind::PageNumberOfCount, 250, 2, 90, 13);
    (void)pagina;
    rodape->addLabel(QStringLiteral("ppLabelUsuario"), s("Usuário: ") + UsuarioBanco(), 400, 2, 180, 13);
    return r;
}

// The common starting point of a report: A4 with a quarter inch (6.35 mm) on each side. The units
// stay at the default, so a layout in pixels has to switch them itself. The caller owns the
// result.
std::unique_ptr<report::Report> NovoRelatorioA4()
{
    auto r = std::make_unique<report::Report>();
    r->setPaperSize(report::PaperSize::A4);
    r->setMarginsMm(6.35, 6.35, 6.35, 6.35);
    return r;
}

// Reads the logo on first use and keeps it. A failed read is remembered as an empty image, so a
// report still prints without its logo and the read is not tried again for this object.
const QImage& LogotipoRelatorio::imagem()
{
    if (!lido_) {
        try {
            imagem_ = LogotipoEmpresa();
        } catch (const std::exception&) {
            imagem_ = QImage();
        }
        // Set after success and failure alike; otherwise a logo that cannot be read would be
        // requested on each use.
        lido_ = true;
    }
    return imagem_;
}

// Shows a report over the rows of a query and comes back when the preview is closed.
void MostraRelatorio(QObject* dono, report::Report& relatorio, db::Query* dados)
{
    // The report is given the address of this local source, so it can be used with it only until
    // this function returns. Give it a new source before preparing it again.
    report::DatasetSource fonte(dados);
    relatorio.setDataSource(&fonte);
    // Reading the report moves through the rows. With the controls detached, the grid does not
    // scroll along and redraw.
    dados->DisableControls();
    try {
        auto* preview = ui::TForm::Create<TF_Preview>(dono);
        preview->Execute(relatorio);
        preview->Free();
    } catch (...) {
        // Repeated on the error path, because the grid would otherwise stay frozen after a failed
        // preview. The error then goes on to the caller.
        dados->EnableControls();
        throw;
    }
    dados->EnableControls();
}

void TF_Titulo_Pagar::B_PrintClick(QObject*)
{
    std::unique_ptr<report::Report> r = MontaListagem();
    MostraRelatorio(this, *r, Q_TituloPagar);
}

} // namespace quira

#include "platform/report/PdfOutput.h"

namespace quira {

void TF_Titulo_Pagar::PesquisaSemTela(const QList<bool>& estados)
{
    // Fills the company list and opens the query once; the state boxes are then set and the search
    // opens it again with them.
    AbreParaInclusao();
    SelecionaEmpresa(0);
    // value() gives false for a position that the list does not have, so a short list means "not
    // ticked".
    CheckBox1->SetChecked(estados.value(0));
    CheckBox2->SetChecked(estados.value(1));
    CheckBox3->SetChecked(estados.value(2));
    // Set last, because the click handlers link the boxes: ticking it turns open and overdue on
    // and settled off, whatever the first three values asked for.
    CheckBox4->SetChecked(estados.value(3));
    B_PesquisaClick(B_Pesquisa);
}

// The counterpart of MostraRelatorio without a screen. The report is prepared and written while
// the local source still exists, and no controls are detached.
void GravaRelatorioPdf(report::Report& relatorio, db::Query* dados, const QString& arquivo)
{
    report::DatasetSource fonte(dados);
    relatorio.setDataSource(&fonte);
    report::writePdf(relatorio.prepare(), arquivo);
}

// Runs the listing from the command line. It returns 0 on success and 2 for wrong arguments or any
// error, with the text in out.
int ListagemTitulosPagar(const QStringList& argumentos, QTextStream& out)
{
    if (argumentos.isEmpty() || argumentos.size() > 5) {
        out << "uso: titulos-pagar ARQUIVO.pdf [S|N S|N S|N S|N]\n";
        return 2;
    }
    // Defaults for the boxes in the order open, settled, overdue and electronic payment. Arguments
    // replace them from the left and the rest keep their default: "lista.pdf N S" gives settled
    // titles only.
    QList<bool> estados{true, false, false, false};
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString a = argumentos[i].trimmed().toUpper();
        // Blanks and small letters are accepted, since the argument is trimmed and put in capitals
        // first; the message quotes it as it was typed.
        if (a != QLatin1String("S") && a != QLatin1String("N")) {
            out << QStringLiteral("Estado inválido: %1 (use S ou N).\n").arg(argumentos[i]);
            return 2;
        }
        // Argument 0 is the file name, so the first state is argument 1. The limit of five
        // arguments keeps the index within the four entries.
        estados[i - 1] = a == QLatin1String("S");
    }
    // The global pointer is lent to the temporary form and has to be given back on either way out.
    TF_Titulo_Pagar* anterior = F_Titulo_Pagar;
    TF_Titulo_Pagar* lista = nullptr;
    try {
        // Created without an owner, so this function must free it itself on both paths. It is
        // declared outside the try block so that the handler can reach it.
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        F_Titulo_Pagar = lista;
        lista->PesquisaSemTela(estados);
        std::unique_ptr<report::Report> r = lista->MontaListagem();
        GravaRelatorioPdf(*r, lista->Q_TituloPagar, argumentos[0]);
        out << QStringLiteral("Listagem gravada em %1 (%2 títulos).\n").arg(argumentos[0]).arg(lista->Q_TituloPagar->RecordCount());
    } catch (const std::exception& e) {
        // The platform's own exceptions carry their message as a QString; for others the plain
        // text of what() is read as UTF-8.
        const auto* conhecido = dynamic_cast<const Exception*>(&e);
        out << (conhecido ? conhecido->message() : QString::fromUtf8(e.what())) << '\n';
        // Still null when the creation itself failed.
        if (lista)
            lista->Free();
        F_Titulo_Pagar = anterior;
        return 2;
    }
    lista->Free();
    // Restored after Free and not before: the destructor clears the pointer while it points at the
    // form, so the former value has to be put in afterwards.
    F_Titulo_Pagar = anterior;
    return 0;
}

} // namespace quira
