// The record screen's views of what happened to the title after it was issued: every receipt and
// write-off of it (Q_Baixa, tab "Histórico Recebimento"), what was received per currency (Q_Resumo,
// the summary panel, also read by the exchange quotation) and the bordero that holds it (Q_Bordero,
// tab "Negociação"). The screen's show binds and opens the three; a row in Q_Baixa is what the
// boleto actions and the currency lock read as "the title has receipts".

#include "module/forms/C_EntryGrid2.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <cmath>

namespace quira::receivables {

namespace {

// Shared by the amounts of Q_Baixa and Q_Bordero. The closing 0.00 keeps two decimals and shows a
// zero as a number rather than as blank.
const QString FormatoValor = QStringLiteral("##,###,##0.00");

// The write-off kind of a receipt and the liquidation transaction that settled the title with it.
QString transacao(const QString& tituloEKind)
{
    // The argument is spliced into the SQL text as it stands, without quotes or binding, so it has
    // to be column names of the surrounding SELECT and not a value. One string carries both
    // arguments: "T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO" ends up between the parentheses unchanged.
    return QStringLiteral("quira_fin.pkg_titulo_receber.codigo_transacao(") + tituloEKind + QStringLiteral(")");
}

// Five SELECTs joined by UNION ALL, one for each place a receipt can be recorded: bank receipts,
// cheques, write-offs, write-offs awaiting approval (SITUACAO = 'P') and the title row itself. The
// last one speaks only when DATA_BAIXA is filled and the first three tables hold nothing for the
// title, so a settlement is not listed twice. UNION ALL matters as well: two equal receipts on one
// day stay two rows, where UNION would merge them.
QStringList sqlBaixa()
{
    // Gives the currency sign for the two write-off parts, whose rows take the title's currency. A
    // title in one of the two configured foreign currencies shows its own sign, and any other, or
    // a null one, shows the national sign. The text relies on the aliases T and C, which is why
    // those parts join TITULO_RECEBER and CONFIG_QUIRA, and it brings its own closing comma.
    const QString cifraDaMoedaDoTitulo = QStringLiteral(
        "(SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE IN (C.MOEDA_ESTRANGEIRA2, "
        "C.MOEDA_ESTRANGEIRA1) THEN T.CODIGO_INDICE ELSE C.MOEDA_NACIONAL END) CIFRA,");
    QStringList l;
    // Oracle matches the columns of a union by position and takes their names from this first
    // SELECT, so a column added here must be added at the same place in the other four. The first
    // part also fixes types: the CASTs give the empty columns a text and a date type, and the ||
    // '' turns the movement kind into text to match 'PRE', 'FAT' and 'BAI'. In the C++ expression,
    // + binds tighter than <<, so a line with transacao() is still one list entry.
    l << QStringLiteral("/* tabela recebimento_titulo  */")
      << QStringLiteral("SELECT /*PRG #4050*/ R.DATA DATA, R.USUARIO USUARIO, R.DATA_CRIACAO DATA_CRIACAO, R.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,")
      << QStringLiteral("       MB.CODIGO_ESPECIE_MOVIMENTO || '' ESPECIE, NVL(MB.DOCUMENTO, '0') DOCUMENTO,")
      << QStringLiteral("       NVL(MB.DATA, R.DATA) DATA_LIQUIDACAO, NVL(AG.CODIGO_BANCO, 0) BANCO,")
      << QStringLiteral("       NVL(TO_CHAR(AG.CODIGO_AGENCIA), '0') AGENCIA, NVL(TO_NUMBER(CC.NUMERO_CONTA), 0) CONTA,")
      << QStringLiteral("       R.VALOR_BRUTO VALOR, R.ACRESCIMO1 + R.ACRESCIMO2 ACRESCIMOS, R.DESCONTO1 + R.DESCONTO2 DESCONTOS,")
      << QStringLiteral("       R.VALOR_LIQUIDO VALOR_LIQUIDO, ") + transacao(QStringLiteral("R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO")) + QStringLiteral(" ID_TRANSACAO_LIQUIDACAO,")
      << QStringLiteral("       (SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = R.MOEDA_RECEBIMENTO) CIFRA, R.VALOR_COTACAO VALOR_COTACAO,")
      << QStringLiteral("       CAST(NULL AS VARCHAR2(50)) NUMERO_COMPROVANTE_RETENCAO, CAST(NULL AS DATE) DATA_PAGAMENTO, ' ' NUMERO_FATURA,")
      << QStringLiteral("       ' ' OBSERVACAO, 'Aprovação' SITUACAO")
      << QStringLiteral("  FROM QUIRA_FIN.RECEBIMENTO_TITULO R")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA")
      << QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial")
      << QStringLiteral("UNION ALL")
      << QStringLiteral("/* tabela recebimento_titulo_cheque */")
      << QStringLiteral("SELECT R.DATA, R.USUARIO, R.DATA_CRIACAO, R.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,")
      << QStringLiteral("       'PRE' ESPECIE, TO_CHAR(CH.NUMERO_CHEQUE) DOCUMENTO, NULL DATA_LIQUIDACAO, CH.CODIGO_BANCO BANCO,")
      << QStringLiteral("       TO_CHAR(AG.CODIGO_AGENCIA) AGENCIA, TO_NUMBER(CH.NUMERO_CONTA) CONTA,")
      << QStringLiteral("       R.VALOR_BRUTO VALOR, R.ACRESCIMO1 + R.ACRESCIMO2 ACRESCIMOS, R.DESCONTO1 + R.DESCONTO2 DESCONTOS,")
      << QStringLiteral("       R.VALOR_LIQUIDO,")
      // One cheque often pays several titles: of its liquidation rows only this title's count, so
      // that the receipt stays one row of the history.
      << QStringLiteral("       (SELECT MAX(TTB.ID_TRANSACAO_LIQUIDACAO) FROM quira_fin.transacao_baixas_efetuadas TBE")
      << QStringLiteral("          JOIN quira_fin.transacao_tipo_baixa TTB ON TTB.ID_TRANSACAO_TIPO_BAIXA = TBE.ID_TRANSACAO_TIPO_BAIXA")
      << QStringLiteral("         WHERE TBE.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE")
      << QStringLiteral("           AND NVL(TBE.SEQUENCIAL_TITULO_RECEBER, R.SEQUENCIAL_TITULO_RECEBER) = R.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("       ID_TRANSACAO_LIQUIDACAO,")
      << QStringLiteral("       (SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = R.MOEDA_RECEBIMENTO) CIFRA, R.VALOR_COTACAO,")
      << QStringLiteral("       NULL NUMERO_COMPROVANTE_RETENCAO, NULL DATA_PAGAMENTO, ' ' NUMERO_FATURA, ' ' OBSERVACAO, 'Aprovação' SITUACAO")
      << QStringLiteral("  FROM QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE R")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA")
      << QStringLiteral("  JOIN quira_fin.link_recebimento_cheque L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CHEQUE_PRE CH ON CH.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CH.SEQUENCIAL_AGENCIA")
      << QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial")
      << QStringLiteral("UNION ALL")
      << QStringLiteral("/* tabela recebimento_fatura */")
      << QStringLiteral("SELECT Recebimento_Fatura.DATA, Recebimento_Fatura.USUARIO, Recebimento_Fatura.DATA_CRIACAO,")
      << QStringLiteral("       Recebimento_Fatura.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,")
      << QStringLiteral("       'FAT' ESPECIE, T.NUMERO_TITULO DOCUMENTO, NULL DATA_LIQUIDACAO, 0 BANCO, NULL AGENCIA, 0 CONTA,")
      << QStringLiteral("       Recebimento_Fatura.VALOR_BRUTO VALOR,")
      << QStringLiteral("       NVL(Recebimento_Fatura.ACRESCIMO1, 0) + NVL(Recebimento_Fatura.ACRESCIMO2, 0) ACRESCIMOS,")
      << QStringLiteral("       NVL(Recebimento_Fatura.DESCONTO1, 0) + NVL(Recebimento_Fatura.DESCONTO2, 0) DESCONTOS,")
      << QStringLiteral("       Recebimento_Fatura.VALOR_LIQUIDO, ") + transacao(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO"))
             + QStringLiteral(" ID_TRANSACAO_LIQUIDACAO,")
      << QStringLiteral("       ") + cifraDaMoedaDoTitulo + QStringLiteral(" Recebimento_Fatura.VALOR_COTACAO,")
      << QStringLiteral("       Recebimento_Fatura.NUMERO_COMPROVANTE_RETENCAO, Recebimento_Fatura.DATA_PAGAMENTO, Recebimento_Fatura.NUMERO_FATURA,")
      << QStringLiteral("       SUBSTR(Recebimento_Fatura.observacao, 1, 240) OBSERVACAO, 'Aprovação' SITUACAO")
      << QStringLiteral("  FROM QUIRA_FIN.RECEBIMENTO_FATURA Recebimento_Fatura")
      << QStringLiteral("  JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = Recebimento_Fatura.SEQUENCIAL_TITULO_RECEBER")
      << QStringLiteral("  CROSS JOIN QUIRA.CONFIG_QUIRA C")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = Recebimento_Fatura.CODIGO_TIPO_BAIXA")
      << QStringLiteral(" WHERE Recebimento_Fatura.SEQUENCIAL_TITULO_RECEBER = :sequencial")
      << QStringLiteral("UNION ALL")
      << QStringLiteral("/* tabela recebimento_fatura_wf */")
      << QStringLiteral("SELECT WF.DATA, WF.USUARIO, WF.DATA_CRIACAO, WF.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,")
      << QStringLiteral("       'FAT' ESPECIE, T.NUMERO_TITULO DOCUMENTO, NULL DATA_LIQUIDACAO, 0 BANCO, NULL AGENCIA, 0 CONTA,")
      << QStringLiteral("       WF.VALOR_BRUTO VALOR, NVL(WF.ACRESCIMO1, 0) + NVL(WF.ACRESCIMO2, 0) ACRESCIMOS,")
      << QStringLiteral("       NVL(WF.DESCONTO1, 0) + NVL(WF.DESCONTO2, 0) DESCONTOS,")
      << QStringLiteral("       WF.VALOR_LIQUIDO, ") + transacao(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO")) + QStringLiteral(" ID_TRANSACAO_LIQUIDACAO,")
      << QStringLiteral("       ") + cifraDaMoedaDoTitulo + QStringLiteral(" WF.VALOR_COTACAO,")
      << QStringLiteral("       WF.NUMERO_COMPROVANTE_RETENCAO, WF.DATA_PAGAMENTO, WF.NUMERO_FATURA,")
      << QStringLiteral("       SUBSTR(WF.OBSERVACAO, 1, 240) OBSERVACAO, 'Aguardando Aprovação' SITUACAO")
      << QStringLiteral("  FROM QUIRA_GER.RECEBIMENTO_FATURA_WF WF")
      << QStringLiteral("  JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = WF.SEQUENCIAL_TITULO_RECEBER")
      << QStringLiteral("  CROSS JOIN QUIRA.CONFIG_QUIRA C")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = WF.CODIGO_TIPO_BAIXA")
      << QStringLiteral(" WHERE WF.SEQUENCIAL_TITULO_RECEBER = :sequencial")
      << QStringLiteral("   AND WF.SITUACAO = 'P'")
      << QStringLiteral("UNION ALL")
      << QStringLiteral("/* tabela titulo_receber */")
      << QStringLiteral("SELECT T.DATA_BAIXA DATA, T.USUARIO_BAIXA USUARIO, T.DATA_CRIACAO, T.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,")
      << QStringLiteral("       'BAI' ESPECIE, T.NUMERO_TITULO DOCUMENTO, NULL DATA_LIQUIDACAO, 0 BANCO, NULL AGENCIA, 0 CONTA,")
      << QStringLiteral("       T.VALOR, 0 ACRESCIMOS, 0 DESCONTOS, T.VALOR_RECEBIDO VALOR_LIQUIDO, ")
             + transacao(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO")) + QStringLiteral(" ID_TRANSACAO_LIQUIDACAO,")
      << QStringLiteral("       (SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = T.CODIGO_INDICE) CIFRA, 0 VALOR_COTACAO,")
      << QStringLiteral("       NULL NUMERO_COMPROVANTE_RETENCAO, NULL DATA_PAGAMENTO, ' ' NUMERO_FATURA, ' ' OBSERVACAO, 'Aprovação' SITUACAO")
      << QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA")
      << QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial")
      << QStringLiteral("   AND T.DATA_BAIXA IS NOT NULL")
      << QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")
      << QStringLiteral(" ORDER BY DATA, BANCO");
    // The closing ORDER BY belongs to the whole union and not to the last SELECT, so receipts of
    // all kinds are mixed by date and then by bank. The parameter :sequencial stands in every
    // part, and the one bound value filters them all.
    return l;
}

// Every part is one row of a receipt: what it adds to the national total (N), to the first and
// second foreign currencies of the configuration (E1, E2), to the first and second currencies the
// title was received in (INT1, INT2) and to the dollar column. E1 and E2 count a null as 0; a
// currency "other" is neither of them.
QStringList sqlResumo()
{
    // Each %1 is replaced by the same column. The NVLs carry weight: in SQL, NOT IN over a list
    // with a null is never true, so an unconfigured second currency would make nothing count as
    // "other". With the nulls turned into 0, currencies (3, null) become (3, 0), and a title in
    // currency 5 is "other" while one in 3 is not.
    const QString outra = QStringLiteral("(%1 IS NULL OR %1 NOT IN (NVL(C.MOEDA_ESTRANGEIRA1, 0), NVL(C.MOEDA_ESTRANGEIRA2, 0)))");
    // Parts c and d put NOT in front of this text, which holds only because the pattern is wrapped
    // in parentheses. The two parts split the write-offs between them: c joins the
    // exchange-contract movement and d requires that none exists, so a write-off with a null or
    // unmatched movement id falls to d and none is added twice. In c the national part is rounded
    // for each row: 100 at a rate of 5.12345 is 512.345 and adds 512.35.
    const QString tituloOutra = outra.arg(QStringLiteral("T.CODIGO_INDICE"));
    // Starting from the configuration and joining the parts with LEFT JOIN ON 1 = 1 keeps a row
    // when the title has no receipts, and the outer NVLs turn its null sums into zeros. A foreign
    // column shows PARTE_E only when CONTA_MOEDA_INTERNACIONAL is 0 or null and that sum is not 0;
    // otherwise it shows PARTE_INT, which bank receipts alone feed. With the flag at 0, sums E1 =
    // 100 and INT1 = 40 show 100, while E1 = 0 and INT1 = 40 show 40.
    return {
        QStringLiteral("SELECT /*PRG #4050*/ NVL(SUM(P.PARTE_N), 0) VALOR_LIQUIDO_N,"),
        QStringLiteral("       CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND NVL(SUM(P.PARTE_E1), 0) <> 0 THEN NVL(SUM(P.PARTE_E1), 0)"),
        QStringLiteral("            ELSE NVL(SUM(P.PARTE_INT1), 0) END VALOR_LIQUIDO_E1,"),
        QStringLiteral("       CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND NVL(SUM(P.PARTE_E2), 0) <> 0 THEN NVL(SUM(P.PARTE_E2), 0)"),
        QStringLiteral("            ELSE NVL(SUM(P.PARTE_INT2), 0) END VALOR_LIQUIDO_E2,"),
        QStringLiteral("       NVL(SUM(P.PARTE_DOLAR), 0) VALOR_LIQUIDO_DOLAR"),
        QStringLiteral("  FROM QUIRA.CONFIG_QUIRA C"),
        QStringLiteral("  LEFT JOIN ("),
        // a: bank receipts, by the receipt's currency
        QStringLiteral("    SELECT CASE WHEN R.MOEDA_RECEBIMENTO = C.MOEDA_NACIONAL THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_N,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = NVL(C.MOEDA_ESTRANGEIRA1, 0) THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E1,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = NVL(C.MOEDA_ESTRANGEIRA2, 0) THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E2,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional1 THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_INT1,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional2 THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_INT2,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = C.MOEDA_NACIONAL THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_DOLAR"),
        QStringLiteral("      FROM QUIRA_FIN.RECEBIMENTO_TITULO R CROSS JOIN QUIRA.CONFIG_QUIRA C"),
        QStringLiteral("     WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial"),
        QStringLiteral("    UNION ALL"),
        // b: cheque receipts, by the receipt's currency
        QStringLiteral("    SELECT CASE WHEN ") + outra.arg(QStringLiteral("R.MOEDA_RECEBIMENTO")) + QStringLiteral(" THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_N,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = NVL(C.MOEDA_ESTRANGEIRA1, 0) THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E1,"),
        QStringLiteral("           CASE WHEN R.MOEDA_RECEBIMENTO = NVL(C.MOEDA_ESTRANGEIRA2, 0) THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E2,"),
        QStringLiteral("           0 PARTE_INT1, 0 PARTE_INT2,"),
        QStringLiteral("           CASE WHEN ") + outra.arg(QStringLiteral("R.MOEDA_RECEBIMENTO")) + QStringLiteral(" THEN NVL(R.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_DOLAR"),
        QStringLiteral("      FROM QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE R CROSS JOIN QUIRA.CONFIG_QUIRA C"),
        QStringLiteral("     WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial"),
        QStringLiteral("    UNION ALL"),
        // c: write-offs with an exchange-contract movement, by the title's currency
        QStringLiteral("    SELECT CASE WHEN T.CODIGO_INDICE <> C.MOEDA_NACIONAL THEN ROUND(NVL(M.VALOR, 0) * NVL(M.TAXA_CONVERSAO, 0), 2)"),
        QStringLiteral("                WHEN NOT ") + tituloOutra + QStringLiteral(" THEN 0 ELSE NVL(RF.VALOR_LIQUIDO, 0) END PARTE_N,"),
        QStringLiteral("           CASE WHEN T.CODIGO_INDICE = NVL(C.MOEDA_ESTRANGEIRA1, 0) THEN NVL(RF.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E1,"),
        QStringLiteral("           CASE WHEN T.CODIGO_INDICE = NVL(C.MOEDA_ESTRANGEIRA2, 0) THEN NVL(RF.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E2,"),
        QStringLiteral("           0 PARTE_INT1, 0 PARTE_INT2,"),
        QStringLiteral("           CASE WHEN NOT ") + tituloOutra + QStringLiteral(" THEN 0"),
        QStringLiteral("                WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN NVL(RF.VALOR_LIQUIDO, 0) ELSE NVL(M.VALOR, 0) END PARTE_DOLAR"),
        QStringLiteral("      FROM QUIRA_FIN.RECEBIMENTO_FATURA RF"),
        QStringLiteral("      JOIN QUIRA_FIN.MOVIMENTO_CONTRATO_CAMBIO M ON M.ID_MOVIMENTO_CONTRATO_CAMBIO = RF.ID_MOVIMENTO_CONTRATO_CAMBIO"),
        QStringLiteral("      JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("      CROSS JOIN QUIRA.CONFIG_QUIRA C"),
        QStringLiteral("     WHERE RF.SEQUENCIAL_TITULO_RECEBER = :sequencial"),
        QStringLiteral("    UNION ALL"),
        // d: write-offs without one, by the title's currency; a receipt without a rate adds no dollars,
        // and the dollars are summed unrounded (the display rounds the total once)
        QStringLiteral("    SELECT CASE WHEN ") + tituloOutra + QStringLiteral(" THEN NVL(RF.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_N,"),
        QStringLiteral("           CASE WHEN T.CODIGO_INDICE = NVL(C.MOEDA_ESTRANGEIRA1, 0) THEN NVL(RF.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E1,"),
        QStringLiteral("           CASE WHEN T.CODIGO_INDICE = NVL(C.MOEDA_ESTRANGEIRA2, 0) THEN NVL(RF.VALOR_LIQUIDO, 0) ELSE 0 END PARTE_E2,"),
        QStringLiteral("           0 PARTE_INT1, 0 PARTE_INT2,"),
        QStringLiteral("           CASE WHEN NOT ") + tituloOutra + QStringLiteral(" THEN 0"),
        QStringLiteral("                WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN NVL(RF.VALOR_LIQUIDO, 0)"),
        QStringLiteral("                ELSE NVL(RF.VALOR_LIQUIDO / NULLIF(RF.VALOR_COTACAO, 0), 0) END PARTE_DOLAR"),
        QStringLiteral("      FROM QUIRA_FIN.RECEBIMENTO_FATURA RF"),
        QStringLiteral("      JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("      CROSS JOIN QUIRA.CONFIG_QUIRA C"),
        QStringLiteral("     WHERE RF.SEQUENCIAL_TITULO_RECEBER = :sequencial"),
        QStringLiteral("       AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.MOVIMENTO_CONTRATO_CAMBIO M"),
        QStringLiteral("                        WHERE M.ID_MOVIMENTO_CONTRATO_CAMBIO = RF.ID_MOVIMENTO_CONTRATO_CAMBIO)"),
        QStringLiteral("  ) P ON 1 = 1"),
        QStringLiteral(" GROUP BY C.CONTA_MOEDA_INTERNACIONAL"),
    };
}

QStringList sqlBordero()
{
    // Needs two parameters: the bordero's key as :SEQUENCIAL and the title's as
    // :SEQUENCIAL_TITULO_RECEBER, because the portfolio shown is the title's current one. CARTEIRA
    // is an inner join, so no row comes back when that portfolio has no match; the other lookups
    // are left joins and only leave their text short. Oracle treats null as empty in ||, so
    // NOME_BANCO and FACTORING hold at least a blank even without a code, and whoever wants to
    // know which one applies must test the code columns.
    return {
        QStringLiteral("SELECT /*PRG #4050*/ B.SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO, B.SEQUENCIAL_AGENCIA SEQUENCIAL_AGENCIA,"),
        QStringLiteral("       B.CODIGO_BANCO CODIGO_BANCO, B.CODIGO_EMPRESA_COLIGADA CODIGO_EMPRESA_COLIGADA, B.CODIGO_FACTORING CODIGO_FACTORING,"),
        QStringLiteral("       B.CODIGO_EMPRESA CODIGO_EMPRESA, B.TAXA TAXA, B.DATA DATA, B.CUSTO_REGISTRO CUSTO_REGISTRO,"),
        QStringLiteral("       B.CODIGO_REPRESENTANTE CODIGO_REPRESENTANTE,"),
        QStringLiteral("       B.CODIGO_BANCO || ' ' || BC.NOME NOME_BANCO,"),
        QStringLiteral("       QUIRA_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER) || ' ' || CA.DESCRICAO CARTEIRA,"),
        QStringLiteral("       (SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER X WHERE X.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QTD_TITULOS,"),
        QStringLiteral("       CASE WHEN NVL(AG.CODIGO_AGENCIA, 0) = 0 THEN NULL"),
        QStringLiteral("            ELSE 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END CONTA_CORRENTE,"),
        QStringLiteral("       CASE WHEN NVL(B.ID_PRODUTO_FINANCEIRO, 0) = 0 THEN NULL"),
        QStringLiteral("            ELSE B.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END PRODUTO_FINANCEIRO,"),
        QStringLiteral("       0 VALOR_TAXA_BANCO, NVL(B.VALOR_BRUTO, 0) VALOR_BRUTO, NVL(B.VALOR_JUROS, 0) VALOR_JUROS,"),
        QStringLiteral("       NVL(B.VALOR_TARIFA, 0) VALOR_TARIFA, NVL(B.RECOMPRA, 0) RECOMPRA, NVL(B.OUTRAS_TAXAS, 0) OUTRAS_TAXAS,"),
        QStringLiteral("       NVL(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO,"),
        QStringLiteral("       B.CODIGO_FACTORING || ' ' || F.RAZAO_SOCIAL FACTORING"),
        QStringLiteral("  FROM QUIRA_FIN.BORDERO B"),
        QStringLiteral("  JOIN QUIRA_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = QUIRA_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BC ON BC.CODIGO_BANCO = B.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.PRODUTO_FINANCEIRO PF ON PF.ID_PRODUTO_FINANCEIRO = B.ID_PRODUTO_FINANCEIRO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING"),
        QStringLiteral(" WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL"),
    };
}

ui::TLabel* legenda(QWidget* pai, const QString& nome, const QString& texto, int x, int y)
{
    // The width of 130 fits the offset that linha uses below: a caption at x ends where its value
    // begins, at x + 130.
    auto* l = new ui::TLabel(pai, nome, texto);
    l->SetBounds(x, y, 130, 13);
    return l;
}

ui::TDBText* texto(QWidget* pai, db::DataSource* fonte, const QString& nome, const QString& campo, int x, int y, int w = 110)
{
    // Creates the text and binds it in one step. The parent only decides where it is drawn; the
    // record it follows comes from fonte, so texts on one panel can show the title row and the
    // summary side by side.
    auto* t = new ui::TDBText(pai, nome);
    t->SetBounds(x, y, w, 13);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    return t;
}

} // namespace

// Expects the summary panels, the texts that are only bound here and the three queries to exist
// already, and has to run before the queries are opened: it gives them their SQL, their declared
// fields and their open handlers.
void TF_Titulo_Receber_Novo_Detalhe::buildAbaRecebimentos()
{
    // --- Q_Baixa and its grid ---
    Q_Baixa->SQL().Assign(sqlBaixa());
    // One row of the table below. The flag valor marks the fields that get the two-decimal format,
    // so that a new amount column needs only a true here; tamanho is 0 for types without a length.
    struct Campo {
        const char* nome;
        db::FieldType tipo;
        int tamanho;
        bool valor;
    };
    // The names have to match the column names of sqlBaixa, and the lengths have to hold what it
    // returns. SITUACAO has no room to spare: "Aguardando Aprovação" is exactly 20 characters.
    // OBSERVACAO takes the 240 that SUBSTR leaves, and NUMERO_COMPROVANTE_RETENCAO the 50 of the
    // CAST. A longer literal or cut in the SQL needs its length raised here.
    const Campo campos[] = {
        {"DATA", db::FieldType::DateTime, 0, false},
        {"USUARIO", db::FieldType::String, 30, false},
        {"DATA_CRIACAO", db::FieldType::DateTime, 0, false},
        {"TIPO_BAIXA", db::FieldType::Float, 0, false},
        {"DESCRICAO_BAIXA", db::FieldType::String, 30, false},
        {"ESPECIE", db::FieldType::String, 3, false},
        {"DOCUMENTO", db::FieldType::String, 40, false},
        {"DATA_LIQUIDACAO", db::FieldType::DateTime, 0, false},
        {"BANCO", db::FieldType::Float, 0, false},
        {"AGENCIA", db::FieldType::String, 10, false},
        {"CONTA", db::FieldType::Float, 0, false},
        {"VALOR", db::FieldType::Float, 0, true},
        {"ACRESCIMOS", db::FieldType::Float, 0, true},
        {"DESCONTOS", db::FieldType::Float, 0, true},
        {"VALOR_LIQUIDO", db::FieldType::Float, 0, true},
        {"ID_TRANSACAO_LIQUIDACAO", db::FieldType::Float, 0, false},
        {"CIFRA", db::FieldType::String, 3, false},
        {"VALOR_COTACAO", db::FieldType::Float, 0, true},
        {"NUMERO_COMPROVANTE_RETENCAO", db::FieldType::String, 50, false},
        {"DATA_PAGAMENTO", db::FieldType::DateTime, 0, false},
        {"NUMERO_FATURA", db::FieldType::String, 30, false},
        {"OBSERVACAO", db::FieldType::String, 240, false},
        {"SITUACAO", db::FieldType::String, 20, false},
    };
    for (const Campo& c : campos) {
        db::Field* f = Q_Baixa->AddField(QLatin1String(c.nome), c.tipo, c.tamanho);
        if (c.valor)
            f->SetDisplayFormat(FormatoValor);
    }
    // A calculated field has no column in the SQL; Q_BaixaCalcFields fills it for each row. It is
    // not among the columns of DBGrid1.
    Q_Baixa->AddField(QStringLiteral("valor_recebido"), db::FieldType::Float, 0, db::FieldKind::Calculated)->SetDisplayFormat(FormatoValor);
    // The title's total received is one figure: read once per opening, given to every row.
    Q_Baixa->BeforeOpen = [this](db::Dataset&) {
        // The title is taken from the query's own parameter, so sequencial must be bound before
        // Q_Baixa is opened. The total then belongs to the same title as the rows, and changing
        // the parameter without reopening leaves the old figure.
        const QVariant titulo = Q_Baixa->ParamByName(QStringLiteral("sequencial")).Value();
        // Runs one single-value query for this title and returns its first column; a result with
        // no row counts as 0. It captures titulo by reference, which holds because the lambda is
        // used only inside this handler.
        auto soma = [&titulo](const QStringList& sql) {
            Consulta c(sql);
            ligaNumero(c[QStringLiteral("sequencial")], titulo);
            db::Query& r = c.abre();
            return r.IsEmpty() ? 0.0 : r.Fields(0)->AsFloat();
        };
        // The total adds bank receipts, write-offs and cheques. Rows awaiting approval and the row
        // taken from the title itself are listed in the grid but not summed here, so the figure
        // can differ from the sum of the visible rows.
        double total = soma({QStringLiteral("SELECT /*PRG #4050*/ SUM(NVL(Recebimento_Titulo.Valor_Liquido,0)) VALOR_LIQUIDO "),
                             QStringLiteral("  FROM QUIRA_FIN.Recebimento_Titulo Recebimento_Titulo "),
                             QStringLiteral("WHERE Recebimento_Titulo.Sequencial_Titulo_Receber = :sequencial")});
        QStringList fatura{QStringLiteral("SELECT /*PRG #4050*/ SUM(NVL(Recebimento_Fatura.Valor_Liquido,0)) VALOR_LIQUIDO "),
                           QStringLiteral("  FROM QUIRA_FIN.Recebimento_Fatura Recebimento_Fatura "),
                           QStringLiteral("  JOIN QUIRA_FIN.Tipo_Baixa T ON T.Codigo_Tipo_Baixa = Recebimento_Fatura.Codigo_Tipo_Baixa "),
                           QStringLiteral("WHERE Recebimento_Fatura.Sequencial_Titulo_Receber = :sequencial ")};
        // With CONTROLA_LUCRO_PERDA at 0 only write-offs of type 'D' or 'F' count as received;
        // with another value they count whatever their type. The condition can simply be appended
        // because the query ends in its WHERE clause.
        if (LeConfiguracao(SqlColumn(QStringLiteral("CONTROLA_LUCRO_PERDA"))).toInt() == 0)
            fatura << QStringLiteral("AND T.Tipo IN ('D', 'F') ");
        total += soma(fatura);
        total += soma({QStringLiteral("SELECT /*PRG #4050*/ SUM(NVL(Recebimento_Titulo_Cheque.Valor_Liquido,0)) VALOR_LIQUIDO "),
                       QStringLiteral("  FROM QUIRA_FIN.Recebimento_Titulo_Cheque Recebimento_Titulo_Cheque "),
                       QStringLiteral("WHERE Recebimento_Titulo_Cheque.Sequencial_Titulo_Receber = :sequencial")});
        // Sums of doubles carry tiny errors: 0.1 + 0.2 gives 0.30000000000000004, times 100 rounds
        // to 30, and divided by 100 is 0.3 again. The rounding is done once, on the final sum, so
        // that it does not add up over the three parts.
        valorRecebido_ = std::round(total * 100.0) / 100.0;
    };
    Q_Baixa->OnCalcFields = [this](db::Dataset& d) { Q_BaixaCalcFields(d); };
    DSQ_Baixa = new db::DataSource(this);
    DSQ_Baixa->setObjectName(QStringLiteral("DSQ_Baixa"));
    DSQ_Baixa->SetDataSet(Q_Baixa);

    DBGrid1 = new ui::grid::TDBGrid(TabSheet2, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(0, 110, 715, 370);
    DBGrid1->SetDataSource(DSQ_Baixa);
    DBGrid1->SetReadOnly(true);
    // The order here is the order on screen and is independent of the field list above. A name
    // must be one of the declared fields.
    const std::pair<const char*, const char*> colunas[] = {
        {"DATA", "Recebimento"}, {"DATA_LIQUIDACAO", "Crédito Conta"}, {"TIPO_BAIXA", "Tipo Baixa"},
        {"DESCRICAO_BAIXA", "Descrição"}, {"ESPECIE", "Espécie"}, {"DOCUMENTO", "Documento"}, {"BANCO", "Banco"},
        {"AGENCIA", "Agência"}, {"CONTA", "Conta"}, {"SITUACAO", "Situação"}, {"ID_TRANSACAO_LIQUIDACAO", "Código Transação"},
        {"CIFRA", "Moeda"}, {"VALOR", "Valor"}, {"ACRESCIMOS", "Acréscimos"}, {"DESCONTOS", "Descontos"},
        {"VALOR_LIQUIDO", "Valor Líquido"}, {"VALOR_COTACAO", "Cotação"}, {"USUARIO", "Usuário"},
        {"DATA_CRIACAO", "Data Criação"}, {"NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção"},
        {"DATA_PAGAMENTO", "Data Pagto"}, {"NUMERO_FATURA", "Fatura"}, {"OBSERVACAO", "Observação"},
    };
    for (const auto& [campo, titulo] : colunas) {
        ui::grid::TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(QLatin1String(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* c) { DBGrid1TitleClick(c); };

    // --- Q_Resumo and the summary panel ---
    Q_Resumo->SQL().Assign(sqlResumo());
    // Besides the title's key, the summary SQL needs :moeda_internacional1 and
    // :moeda_internacional2 bound before it is opened. The handler is attached here so that the
    // first opening already formats the amounts.
    Q_Resumo->AfterOpen = [this](db::Dataset& d) { Q_ResumoAfterOpen(d); };
    DS_Resumo = new db::DataSource(this);
    DS_Resumo->setObjectName(QStringLiteral("DS_Resumo"));
    DS_Resumo->SetDataSet(Q_Resumo);
    // The panel mixes two sources: figures stored on the title row come from this one, and amounts
    // received come from DS_Resumo. The first follow the title's record, the second change only
    // when Q_Resumo is reopened.
    db::DataSource* lista = lista_.DS_Titulo_Receber;
    // For texts that already exist and lack only their source and field; those made through texto
    // are created and bound together. Calling it on a text not yet created would dereference a
    // pointer that leads nowhere.
    auto liga = [](ui::TDBText* t, db::DataSource* fonte, const char* campo) {
        t->SetDataSource(fonte);
        t->SetDataField(QLatin1String(campo));
    };
    // Amounts on this panel are 90 wide in columns at 140 and 240: the first ends at 230 and
    // leaves 10 before the second.
    DBText6 = texto(pMoedaNacional, lista, QStringLiteral("DBText6"), QStringLiteral("VALOR_CONVERTIDO"), 140, 4, 90);
    DBText7 = texto(pMoedaNacional, DS_Resumo, QStringLiteral("DBText7"), QStringLiteral("VALOR_LIQUIDO_N"), 140, 22, 90);
    liga(DBText29, DS_Resumo, "VALOR_LIQUIDO_E1");
    liga(DBText30, DS_Resumo, "VALOR_LIQUIDO_E2");
    // The dollar total appears in three texts, DBText22, DBText32 and DBText21, all reading the
    // same column. A change of its meaning in sqlResumo therefore shows in each of them.
    liga(DBText22, DS_Resumo, "VALOR_LIQUIDO_DOLAR");
    liga(DBText32, DS_Resumo, "VALOR_LIQUIDO_DOLAR");
    liga(DBText8, lista, "VALOR_ABERTO");
    liga(DBText18, lista, "COTACAO_HOJE");
    liga(DBText39, lista, "VALOR_ABERTO_DOLAR");
    DBText9 = texto(pMoedaNacional, lista, QStringLiteral("DBText9"), QStringLiteral("VALOR_ATUALIZADO"), 240, 4, 90);
    DBText14 = texto(pCotacao, lista, QStringLiteral("DBText14"), QStringLiteral("COTACAO_HOJE"), 4, 22, 70);
    DBText2 = texto(pCotacao, lista, QStringLiteral("DBText2"), QStringLiteral("VALOR_CAMBIO"), 4, 40, 70);
    DBText19 = texto(pMoedaEstrangeira, lista, QStringLiteral("DBText19"), QStringLiteral("VALOR_TOTAL_CONVERTIDO"), 4, 22, 110);
    DBText20 = texto(pMoedaEstrangeira, lista, QStringLiteral("DBText20"), QStringLiteral("VALOR_ATUALIZADO_DOLAR"), 4, 40, 110);
    DBText21 = texto(pMoedaEstrangeira, DS_Resumo, QStringLiteral("DBText21"), QStringLiteral("VALOR_LIQUIDO_DOLAR"), 4, 58, 110);

    // --- Q_Bordero and the tab "Negociação" ---
    Q_Bordero->SQL().Assign(sqlBordero());
    Q_Bordero->AfterOpen = [this](db::Dataset& d) { Q_BorderoAfterOpen(d); };
    DS_Bordero = new db::DataSource(this);
    DS_Bordero->setObjectName(QStringLiteral("DS_Bordero"));
    DS_Bordero->SetDataSet(Q_Bordero);
    QWidget* n = TabSheet4;
    // Running vertical position, shared by reference with linha, which moves it 18 down after each
    // row. The order of the calls is thus the layout: the first four rows stand at 8, 26, 44 and
    // 62 and leave y at 80.
    int y = 8;
    // Draws a caption and its value on the same line and then advances y. Coordinates are relative
    // to pai, so y has to be reset whenever the parent changes from the tab to a panel. The
    // value's 300 units leave room for the joined texts, such as the bank's code with its name.
    auto linha = [&](QWidget* pai, const char* nomeLegenda, const char* textoLegenda, const char* nomeTexto, const char* campo, int x = 8) {
        legenda(pai, QLatin1String(nomeLegenda), QString::fromUtf8(textoLegenda), x, y);
        texto(pai, DS_Bordero, QLatin1String(nomeTexto), QLatin1String(campo), x + 130, y, 300);
        y += 18;
    };
    linha(n, "lbBordero", "Borderô", "DBTextBordero", "SEQUENCIAL_BORDERO");
    linha(n, "lbDataBordero", "Data ", "DBTextDataBordero", "DATA");
    linha(n, "lbCarteira", "Carteira ", "DBTextCarteira", "CARTEIRA");
    linha(n, "lbQtdTitulos", "Quantidade Títulos ", "DBTextQtdTitulos", "QTD_TITULOS");
    y += 6;
    // Each radio button heads its own disabled block: they show the rule, the user changes nothing,
    // and both may be cleared (an associated company's bordero).
    pnlFactoring = new ui::TPanel(n, QStringLiteral("pnlFactoring"));
    // With the 6 added above, this block starts at 86.
    pnlFactoring->SetBounds(0, y, 700, 80);
    pnlFactoring->SetEnabled(false);
    cxRB_Factoring = new ui::TRadioButton(pnlFactoring, QStringLiteral("cxRB_Factoring"), QStringLiteral("Factoring"));
    cxRB_Factoring->SetBounds(8, 2, 200, 18);
    // With auto-exclusion off, Qt does not force one button to stay chosen, so Q_BorderoAfterOpen
    // sets and clears each by itself.
    cxRB_Factoring->setAutoExclusive(false);
    {
        // Keeps the block's place on the tab while y counts inside the panel. The rows start at
        // 22, below the radio button, and stand at 22, 40 and 58, within the height of 80.
        // Afterwards y becomes 86 + 82 = 168, two units under the panel.
        const int topo = y;
        y = 22;
        linha(pnlFactoring, "lbFactoring", "Factoring ", "DBTextFactoring", "FACTORING");
        linha(pnlFactoring, "lbTaxaFactoring", "Taxa ", "DBTextTaxaFactoring", "TAXA");
        linha(pnlFactoring, "lbCustoRegistro", "Custo Registro ", "DBTextCustoRegistro", "CUSTO_REGISTRO");
        y = topo + 82;
    }
    dbckbTitRetornaCartCobranca = new ui::TDBCheckBox(n, QStringLiteral("dbckbTitRetornaCartCobranca"),
                                                      QStringLiteral("Título retornado para a Carteira de Cobrança"));
    dbckbTitRetornaCartCobranca->SetBounds(8, y, 400, 18);
    // The column stores 1 and 0 as the two states, and these texts tie them to checked and
    // unchecked. The box is disabled further down, so it displays the title's state and is no way
    // to change it.
    dbckbTitRetornaCartCobranca->SetValueChecked(QStringLiteral("1"));
    dbckbTitRetornaCartCobranca->SetValueUnchecked(QStringLiteral("0"));
    dbckbTitRetornaCartCobranca->SetDataSource(lista);
    dbckbTitRetornaCartCobranca->SetDataField(QStringLiteral("RETORNADO_CARTEIRA_COBRANC"));
    dbckbTitRetornaCartCobranca->SetEnabled(false);
    y += 24;
    pnlBanco = new ui::TPanel(n, QStringLiteral("pnlBanco"));
    // This block starts at 168 + 24 = 192. Its ten rows begin at 22 inside the panel, so the last
    // stands at 184 and ends at 197, within the height of 210. One more row would start at 202 and
    // run past the edge, so the height has to grow with it.
    pnlBanco->SetBounds(0, y, 700, 210);
    pnlBanco->SetEnabled(false);
    cxRB_Banco = new ui::TRadioButton(pnlBanco, QStringLiteral("cxRB_Banco"), QStringLiteral("Banco"));
    cxRB_Banco->SetBounds(8, 2, 200, 18);
    cxRB_Banco->setAutoExclusive(false);
    // From here y is relative to pnlBanco, and it is not turned back into a position on the tab. A
    // control added to the tab after this block needs its y computed first, as is done after the
    // factoring panel.
    y = 22;
    linha(pnlBanco, "lbBanco", "Banco ", "DBTextBanco", "NOME_BANCO");
    linha(pnlBanco, "lbContaCorrenteBordero", "Conta Corrente ", "DBTextContaCorrente", "CONTA_CORRENTE");
    linha(pnlBanco, "lbProdutoFinanceiro", "Produto Financeiro ", "DBTextProdutoFinanceiro", "PRODUTO_FINANCEIRO");
    linha(pnlBanco, "lbValorBruto", "Valor Bruto ", "DBTextValorBruto", "VALOR_BRUTO");
    linha(pnlBanco, "lbTaxaBanco", "Taxa ", "DBTextTaxaBanco", "VALOR_TAXA_BANCO");
    linha(pnlBanco, "lbJuros", "Juros ", "DBTextJuros", "VALOR_JUROS");
    linha(pnlBanco, "lbTarifa", "Tarifa ", "DBTextTarifa", "VALOR_TARIFA");
    linha(pnlBanco, "lbRecompra", "Recompra ", "DBTextRecompra", "RECOMPRA");
    linha(pnlBanco, "lbOutrasTaxas", "Outras Taxas ", "DBTextOutrasTaxas", "OUTRAS_TAXAS");
    linha(pnlBanco, "lbValorLiquido", "Valor Líquido ", "DBTextValorLiquido", "VALOR_LIQUIDO");
}

void TF_Titulo_Receber_Novo_Detalhe::Q_BaixaCalcFields(db::Dataset& DataSet)
{
    // Copies the figure that BeforeOpen worked out, so no query runs while the rows are
    // calculated. This handler fires for every row, and a sum in the database at this point would
    // be repeated for each receipt.
    DataSet.FieldByName(QStringLiteral("valor_recebido"))->SetAsFloat(valorRecebido_);
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid1TitleClick(ui::grid::TColumn* Column)
{
    OrdenarGridAscendente(DBGrid1, Column);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ResumoAfterOpen(db::Dataset& DataSet)
{
    // The four names are the complete column list of sqlResumo, so a new amount there has to be
    // added here to be formatted. The formats are set on each opening and not at build time,
    // because this query declares no fields in advance.
    for (const char* c : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"})
        DataSet.FieldByName(QLatin1String(c))->SetDisplayFormat(QStringLiteral(",0.00"));
    // The panel's texts were drawn when the rows arrived: they take the formats now.
    DataSet.dataEvent(db::DataEvent::RecordChange);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_BorderoAfterOpen(db::Dataset& DataSet)
{
    // The fields are there even when the title has no bordero and the result has no row, so
    // formatting comes before the test for emptiness.
    for (const char* c : {"TAXA", "CUSTO_REGISTRO", "VALOR_TAXA_BANCO", "VALOR_BRUTO", "VALOR_JUROS", "VALOR_TARIFA", "RECOMPRA",
                          "OUTRAS_TAXAS", "VALOR_LIQUIDO"})
        DataSet.FieldByName(QLatin1String(c))->SetDisplayFormat(FormatoValor);
    // As in the summary, the bound texts have to be told to draw again once the formats are set.
    DataSet.dataEvent(db::DataEvent::RecordChange);
    // Both buttons are cleared before anything is decided. The early return below would otherwise
    // leave the choice made for the title shown before.
    cxRB_Banco->SetChecked(false);
    cxRB_Factoring->SetChecked(false);
    // A bordero with CODIGO_EMPRESA_COLIGADA filled belongs to neither block, even if it also has
    // a bank or a factoring code.
    if (DataSet.IsEmpty() || !DataSet.FieldByName(QStringLiteral("CODIGO_EMPRESA_COLIGADA"))->IsNull())
        return;
    // The bank has precedence: with both codes filled only cxRB_Banco is set. The tests read the
    // code columns because the texts built from them are never null. With both null, both buttons
    // stay clear.
    if (!DataSet.FieldByName(QStringLiteral("CODIGO_BANCO"))->IsNull())
        cxRB_Banco->SetChecked(true);
    else if (!DataSet.FieldByName(QStringLiteral("CODIGO_FACTORING"))->IsNull())
        cxRB_Factoring->SetChecked(true);
}

void TF_Titulo_Receber_Novo_Detalhe::MarcaTituloRetornadoCarteira()
{
    // FindField is used because the title query may lack this column; the box is then cleared,
    // just as it is for a value other than 1.
    db::Field* f = lista_.Q_Titulo_Receber->FindField(QStringLiteral("RETORNADO_CARTEIRA_COBRANC"));
    // Sets the box directly from the title row, comparing with the same 1 that the binding in
    // buildAbaRecebimentos treats as checked. The two have to stay in step if the stored value
    // ever changes.
    dbckbTitRetornaCartCobranca->SetChecked(f && f->AsInteger() == 1);
}

} // namespace quira::receivables
