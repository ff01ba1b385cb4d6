/*
 * Supplies the Oracle query that fetches the data printed on a boleto, in two versions, and
 * readies a query object to run it. A caller takes the text from one of the two public functions
 * and passes it to PreparaImpressaoBoleto, which switches on one selection, adds the order, binds
 * the parameters and opens it. The titles or invoices wanted are not parameters: the text looks
 * for their numbers in QUIRA.CLAUSULA_IN, under key 10 for titles and key 9 for invoices, so those
 * rows must exist before the query opens.
 */
#include "module/boleto/ConsultaImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/Query.h"

namespace quira::boleto {

namespace {

// The two texts differ in a handful of lines (listed where they part); the rest is one text.
QStringList texto(bool avulsa)
{
    // Picks the fragment for the version being built: the first argument for the main text, the
    // second for the avulsa one. In the list that follows, OPCAO_VALOR decides the amount. 0 gives
    // the title's own value; 1 the open value, as of SYSDATE when the index is 1 or null and as of
    // DATA_BASE otherwise; 2 the updated value as of DATA_BASE, which also replaces the due date.
    // A null amount becomes 0.
    const auto se = [avulsa](const char* principal, const char* variante) {
        return QString::fromUtf8(avulsa ? variante : principal);
    };
    // The beneficiary account: the title's own, else the bank's default ("acct"); the
    // correspondent account when the title has one, else that account ("corr").
    QStringList s = {
        QStringLiteral("SELECT /*PRG# 9070*/ T.*,"),
        QStringLiteral("       CASE WHEN T.DIAS_PROTESTO > 0 THEN TO_CHAR(T.DATA_VENCIMENTO + T.DIAS_PROTESTO, 'DD/MM/RRRR') END DATA_PROTESTO,"),
        QStringLiteral("       ROUND(T.VALOR * T.DESCONTO / 100, 2) VALOR_DESCONTO,"),
        QStringLiteral("       TO_CHAR(T.DATA_VENCIMENTO, 'DDD') || SUBSTR(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,"),
        QStringLiteral("       QUIRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(T.CODIGO_BANCO, T.CODIGO_CEDENTE || T.DIGITO_CEDENTE) CODIGO_CEDENTE_FORMATADO"),
        QStringLiteral("  FROM (SELECT DISTINCT"),
        QStringLiteral("       TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, TITULO_RECEBER.DATA_EMISSAO, TITULO_RECEBER.NUMERO_TITULO_BANCO,"),
        QStringLiteral("       TITULO_RECEBER.DESCONTO, TITULO_RECEBER.DATA_DESCONTO, TITULO_RECEBER.MORA_DIARIA,"),
        QStringLiteral("       TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE, TITULO_RECEBER.BANCO_CORRESPONDENTE, TITULO_RECEBER.SUPPLIER_CODIGO_AUTORIZACAO,"),
        QStringLiteral("       TITULO_RECEBER.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, NVL(TITULO_RECEBER.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO,"),
        QStringLiteral("       CASE B.NUMERO_DOCUMENTO_BOLETO WHEN 'P' THEN TO_CHAR(NOTA_SAIDA.NUMERO_PEDIDO)"),
        QStringLiteral("                                      WHEN 'N' THEN TO_CHAR(NOTA_SAIDA.NOTA_SAIDA)"),
        QStringLiteral("                                      ELSE TITULO_RECEBER.NUMERO_TITULO END NUMERO_TITULO,"),
        QStringLiteral("       CASE B.NUMERO_DOCUMENTO_BOLETO"),
        QStringLiteral("         WHEN 'P' THEN (SELECT TO_CHAR(P1.NUMERO_PEDIDO) FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R1"),
        QStringLiteral("                         LEFT JOIN QUIRA_VEN.PEDIDO P1 ON P1.SEQUENCIAL_PEDIDO = R1.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                        WHERE R1.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER AND ROWNUM = 1)"),
        QStringLiteral("         WHEN 'N' THEN (SELECT TO_CHAR(N1.NOTA_SAIDA) FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R1"),
        QStringLiteral("                         LEFT JOIN QUIRA_MAT.NOTA_SAIDA N1 ON N1.SEQUENCIAL_NOTA_SAIDA = R1.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral("                        WHERE R1.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER AND ROWNUM = 1)"),
        QStringLiteral("         ELSE TITULO_RECEBER.NUMERO_TITULO END NUMERO_DOCUMENTO,"),
        QStringLiteral("       CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE"),
        QStringLiteral("            WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN NVL(TITULO_RECEBER.DATA_VENCIMENTO_ORIGINAL, TITULO_RECEBER.DATA_VENCIMENTO)"),
        QStringLiteral("            ELSE TITULO_RECEBER.DATA_VENCIMENTO END DATA_VENCIMENTO,"),
        QStringLiteral("       TO_CHAR(CASE WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN NVL(TITULO_RECEBER.DATA_VENCIMENTO_ORIGINAL, TITULO_RECEBER.DATA_VENCIMENTO)"),
        QStringLiteral("                    ELSE TITULO_RECEBER.DATA_VENCIMENTO END, 'DDMMYY') DATA_VENCIMENTO_HSBC,"),
        QStringLiteral("       NVL(CASE WHEN :OPCAO_VALOR = 0 THEN TITULO_RECEBER.VALOR"),
        QStringLiteral("                WHEN :OPCAO_VALOR = 1 AND NVL(TITULO_RECEBER.CODIGO_INDICE, 1) = 1"),
        QStringLiteral("                  THEN QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, SYSDATE)"),
        QStringLiteral("                WHEN :OPCAO_VALOR = 1"),
        QStringLiteral("                  THEN QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)"),
        QStringLiteral("                ELSE QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END, 0) VALOR,"),
        QStringLiteral("       CLI.RAZAO_SOCIAL, CLI.RAZAO_SOCIAL NOME_CLIENTE,"),
        se("       REPLACE(REPLACE(REPLACE(CLI.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE,",
           "       CLI.CGC CNPJ_CLIENTE,"),
        QStringLiteral("       CLI.TIPO_PESSOA TIPO_INSCRICAO,"),
    };
    // The billing address when it is filled in, else the main one.
    const QString cobranca = se("TRIM(CLI.ENDERECO_COBRANCA || CLI.NUMERO_COBRANCA) IS NOT NULL",
                                "CLI.ENDERECO_COBRANCA IS NOT NULL");
    // The condition in %1 is used for street, district and CEP here and again in the CEP join
    // further down, which leads to the city. The four must share one test, or a boleto could mix
    // the billing street with the main city. Oracle treats an empty string as null, so an address
    // of blanks fails the main version's trimmed test. MORA is a percentage turned into a
    // fraction, from the customer's rate when UTILIZA_MORA_DIARIA is 1, else from the collection
    // kind: 2 becomes 0.02.
    s << QStringLiteral("       CASE WHEN %1 THEN TRIM(CLI.ENDERECO_COBRANCA || ' ' || CLI.NUMERO_COBRANCA)").arg(cobranca)
      << QStringLiteral("            ELSE TRIM(CLI.ENDERECO || ' ' || CLI.NUMERO) END ENDERECO,")
      << QStringLiteral("       CASE WHEN %1 THEN CLI.BAIRRO_COBRANCA ELSE CLI.BAIRRO END BAIRRO,").arg(cobranca)
      << QStringLiteral("       QUIRA.SO_NUMERO(CASE WHEN %1 THEN CLI.CEP_COBRANCA ELSE CLI.CEP END) CEP,").arg(cobranca)
      << QStringLiteral("       CLI.ENDERECO || ' ' || CLI.NUMERO || ' - ' || CLI.BAIRRO ENDERECO_BAIRRO_CLIENTE,")
      << QStringLiteral("       'CEP: ' || CLI.CEP_COBRANCA || ' - ' || CLI.CIDADE_COBRANCA CEP_CIDADE_CLIENTE,")
      << QStringLiteral("       CID.NOME CIDADE, CID.UF,")
      << QStringLiteral("       TITULO_RECEBER.CODIGO_CLIENTE,")
      << se("       NOTA_SAIDA.CODIGO_REPRESENTANTE,", "       TITULO_RECEBER.CODIGO_REPRESENTANTE,")
      << se("       TITULO_RECEBER.CODIGO_CLIENTE || '/' || NOTA_SAIDA.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,",
            "       TITULO_RECEBER.CODIGO_CLIENTE || '/' || TITULO_RECEBER.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,")
      << QStringLiteral("       TITULO_RECEBER.CODIGO_EMPRESA, EMP.CGC CNPJ, EMP.RAZAO_SOCIAL NOME_EMPRESA, EMP.EMAIL EMAIL_FINANCEIRO,")
      << QStringLiteral("       CASE WHEN EMP_CT.CEP IS NOT NULL THEN EMP_CT.CEP || ' ' || CID_CT.NOME || ' ' || CID_CT.UF")
      << QStringLiteral("            ELSE EMP.CEP || ' ' || CID_EMP.NOME || ' ' || CID_EMP.UF END COMPLEMENTO_CEDENTE,")
      << QStringLiteral("       E.VALOR_MINIMO VALOR_MINIMO_BOLETO, E.TAXA_ADICIONAL, E.MULTA, E.PERCENTUAL_MORA_DIARIA, E.IMPRESSAO_VENCIMENTO_FAT,")
      << QStringLiteral("       E.ID_ESPECIE_COBRANCA, NVL(E.NAO_EMITE_BOLETO_FATURAMENTO, 0) NAO_EMITE_BOLETO_FATURAMENTO,")
      << QStringLiteral("       NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO, NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,")
      << QStringLiteral("       E.CODIGO_CARTEIRA CARTEIRA, CTR.CARTEIRA_IMPRESSAO, CTR.ESPECIE_BOLETO, CTR.DIAS_PROTESTO,")
      << QStringLiteral("       NVL(CTR.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA, ' ' INSTRUCAO, ' ' OBSERVACAO_ESPECIE,")
      << QStringLiteral("       CASE WHEN CLI.UTILIZA_MORA_DIARIA = 1 THEN CLI.PERCENTUAL_MORA_DIARIA ELSE E.PERCENTUAL_MORA_DIARIA END / 100 MORA,")
      << QStringLiteral("       B.CODIGO_BANCO, B.NUMERO_DOCUMENTO_BOLETO,")
      << QStringLiteral("       CASE WHEN TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN B_CTC.LOCAL_PAGAMENTO ELSE B.LOCAL_PAGAMENTO END LOCAL_PAGAMENTO,")
      << QStringLiteral("       CA.NOME NOME_CEDENTE, CA.IMPRIME_ENDERECO_CEDENTE, CA.USO_BANCO_COBRANCA, CA.IMPRIME_DIGITO_VERIFICADOR,")
      << QStringLiteral("       CA.NOSSO_NUMERO_REGRA_PADRAO, CA.ACEITE_COBRANCA, CA.CODIGO_EMPRESA_BANCO, CA.IDENTIFICACAO_EMPRESA_COBRANCA,")
      << QStringLiteral("       CA.UTILIZA_COBREBEMX, CA.LINHA_DIGITAVEL_RECIB_PAGADOR, CA.NOME_BENEFICIARIO, CA.NOSSO_NUMERO_INI,")
      << QStringLiteral("       CA.NOSSO_NUMERO_FIM, CA.PREFIXO_BOLETO, CA.QUANTIDADE_RESTA_MSG, CA.FLAG_MENSAGEM,")
      << QStringLiteral("       CA.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CA.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,")
      << QStringLiteral("       CA.DIGITO_CONTA DIGITO_CONTA_CORRENTE_DEFAULT, CA.ID_TIPO_CONTA TIPO_CONTA, NVL(CA.CIP, '000') CIP,")
      << QStringLiteral("       CASE WHEN CA.IMPRIME_ENDERECO_CEDENTE = 1")
      << QStringLiteral("            THEN CA.ENDERECO || ',' || CA.NUMERO || ' - ' || CA.BAIRRO || ' - ' || CA.CIDADE || ' - ' || CA.UF || ' - CEP: ' || CA.CEP")
      << se("            WHEN EMP_CT.ENDERECO IS NOT NULL THEN EMP_CT.ENDERECO || ', ' || EMP_CT.NUMERO || ' ' || EMP_CT.BAIRRO\n"
            "            ELSE EMP.ENDERECO || ', ' || EMP.NUMERO || ' ' || EMP.BAIRRO END ENDERECO_CEDENTE,",
            "            ELSE EMP.ENDERECO || ', ' || EMP.NUMERO || ' ' || EMP.BAIRRO END ENDERECO_CEDENTE,")
      << QStringLiteral("       CR.IMPRIME_SACADOR_AVALISTA, CR.SACADOR_AVALISTA, NVL(CR.CPF_CNPJ_AVALISTA, EMP.CGC) SACADOR_AVALISTA_CNPJ,")
      << QStringLiteral("       CASE WHEN TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC.BOLETO_RESPONSABILIDADE")
      << QStringLiteral("            ELSE NVL(CA.BOLETO_RESPONSABILIDADE, 'B') END BOLETO_RESPONSABILIDADE,")
      << QStringLiteral("       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.CODIGO_EMPRESA_BANCO ELSE CA.CODIGO_CEDENTE END CODIGO_CEDENTE,")
      << QStringLiteral("       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.DIGITO_EMPRESA_BANCO ELSE CA.DIGITO_CEDENTE END DIGITO_CEDENTE,")
      << QStringLiteral("       CT.CODIGO_CONVENIO_PAGAMENTO,")
      << se("       CT.CODIGO_OPERACAO OPERACAO_DAYCOVAL, CA.CODIGO_CEDENTE CODIGO_CEDENTE_DAYCOVAL, CA.DIGITO_CEDENTE DIGITO_CEDENTE_DAYCOVAL,\n"
            "       NVL(CC.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO,",
            "       PC.CODIGO_OPERACAO OPERACAO_DAYCOVAL, PC.CODIGO_CEDENTE CODIGO_CEDENTE_DAYCOVAL, PC.DIGITO_CEDENTE DIGITO_CEDENTE_DAYCOVAL,")
      << QStringLiteral("       NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, I.COMPLEMENTO,")
      // Abatements and discounts the title's instructions carry; "." and "," are both read as the
      // decimal sign, blanks dropped, a blank complement counts 0.
      << QStringLiteral("       NVL((SELECT SUM(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END")
      << QStringLiteral("                       * TO_NUMBER(NVL(REPLACE(QUIRA.RETIRA_ESPACOS(IT.COMPLEMENTO), '.', ','), '0')))")
      << QStringLiteral("              FROM QUIRA_FIN.INSTRUCAO_TITULO IT")
      << QStringLiteral("              JOIN QUIRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA")
      << QStringLiteral("             WHERE IT.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER")
      << QStringLiteral("               AND IC.CAMPO_MODIFICACAO = 'A' AND IC.TIPO_COMPLEMENTO = 'N'");
    // The subquery that sums the instructions is still open here; its closing parenthesis comes
    // with the next append, so this condition has to stay between the two. It leaves out
    // instructions marked NAO_ENVIAR = 1 for the title's bank, and the avulsa version counts them.
    // Type S subtracts and the others add: an S instruction of 10.50 and another of 3 give -7.50.
    if (!avulsa)
        s << QStringLiteral("               AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.INSTRUCAO_BANCO IB")
          << QStringLiteral("                                WHERE IB.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA")
          << QStringLiteral("                                  AND IB.CODIGO_BANCO = TITULO_RECEBER.CODIGO_BANCO AND IB.NAO_ENVIAR = 1)");
    // NVL makes a title without matching instructions count 0. VALOR_MULTA is taken on the title's
    // stored value, whatever OPCAO_VALOR says: 500 at 2 percent gives 10.00. The plain joins to
    // customer, collection kind and company drop a title that lacks one of them, or whose kind is
    // not of type CO. A title without a bank stays in the main version, through the LEFT JOIN, but
    // not in the avulsa one. CA falls back from the title's account to the bank's; CR tries the
    // correspondent account before both; CT is strictly the title's own.
    s << QStringLiteral("           ), 0) DESCONTO_ABATIMENTO,")
      << se("       CASE WHEN TITULO_RECEBER.CODIGO_BANCO = 756 THEN '001'\n"
            "            ELSE QUIRA_FIN.PARCELA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) END PARCELA,",
            "       QUIRA_FIN.PARCELA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) PARCELA,")
      << QStringLiteral("       ROUND(TITULO_RECEBER.VALOR * TITULO_RECEBER.MULTA / 100, 2) VALOR_MULTA")
      << QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER TITULO_RECEBER")
      << QStringLiteral("  JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.INSTRUCAO_CLIENTE I ON I.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CEP CEP ON CEP.CEP = CASE WHEN %1 THEN CLI.CEP_COBRANCA ELSE CLI.CEP END").arg(cobranca)
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEP.CODIGO_CIDADE")
      << QStringLiteral("  JOIN QUIRA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = TITULO_RECEBER.ID_ESPECIE_COBRANCA AND E.TIPO = 'CO'")
      << QStringLiteral("  JOIN QUIRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA")
      << se("  LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = TITULO_RECEBER.CODIGO_BANCO",
            "  JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = TITULO_RECEBER.CODIGO_BANCO")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQUENCIAL_CONTA_CORRENTE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CTC ON CTC.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CA")
      << QStringLiteral("    ON CA.SEQUENCIAL_CONTA_CORRENTE = NVL(TITULO_RECEBER.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CR ON CR.SEQUENCIAL_CONTA_CORRENTE =")
      << QStringLiteral("       NVL(TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE, NVL(TITULO_RECEBER.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE))")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AG_CTC ON AG_CTC.SEQUENCIAL_AGENCIA = CTC.SEQUENCIAL_AGENCIA")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO B_CTC ON B_CTC.CODIGO_BANCO = AG_CTC.CODIGO_BANCO")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CARTEIRA CTR ON CTR.CODIGO_CARTEIRA = E.CODIGO_CARTEIRA")
      << QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA EMP_CT ON EMP_CT.CODIGO_EMPRESA = CA.CODIGO_EMPRESA")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CEP CEP_CT ON CEP_CT.CEP = EMP_CT.CEP")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CIDADE CID_CT ON CID_CT.CODIGO_CIDADE = CEP_CT.CODIGO_CIDADE")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CEP CEP_EMP ON CEP_EMP.CEP = EMP.CEP")
      << QStringLiteral("  LEFT JOIN QUIRA_FIN.CIDADE CID_EMP ON CID_EMP.CODIGO_CIDADE = CEP_EMP.CODIGO_CIDADE");
    // Both branches define the alias NOTA_SAIDA, but with different columns: CODIGO_REPRESENTANTE
    // exists only in the main one, and PC only in the avulsa one. The fragments chosen with se
    // above rely on this, so a change here must be matched there. The avulsa joins are inner, so a
    // title without a related invoice drops out; the main version keeps it with null invoice
    // columns. DISTINCT merges only identical rows, so a title tied to two invoices comes back
    // once for each.
    if (avulsa) {
        // Titles reached through their outgoing invoice; the order through the invoice's load list.
        s << QStringLiteral("  JOIN QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER")
          << QStringLiteral("  JOIN (SELECT N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA, P.NUMERO_PEDIDO")
          << QStringLiteral("          FROM QUIRA_MAT.NOTA_SAIDA N")
          << QStringLiteral("          LEFT JOIN QUIRA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO")
          << QStringLiteral("         WHERE 1 = 1")
          << QStringLiteral("         /*CRITERIO-01(R) AND N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/")
          << QStringLiteral("       ) NOTA_SAIDA ON NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA")
          << QStringLiteral("  LEFT JOIN QUIRA_FIN.PARAMETROS_COBRANCA PC ON PC.SEQUENCIAL_CONTA_CORRENTE = CA.SEQUENCIAL_CONTA_CORRENTE");
    } else {
        // The invoice related to the title directly, or through its order's load list.
        s << QStringLiteral("  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA,")
          << QStringLiteral("                    P.CODIGO_REPRESENTANTE, P.NUMERO_PEDIDO")
          << QStringLiteral("               FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R")
          << QStringLiteral("               LEFT JOIN QUIRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO")
          << QStringLiteral("               LEFT JOIN QUIRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA")
          << QStringLiteral("                      OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND N.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)")
          << QStringLiteral("              WHERE 1 = 1")
          << QStringLiteral("              /*CRITERIO-01(R) AND N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/")
          << QStringLiteral("            ) NOTA_SAIDA ON NOTA_SAIDA.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER");
    }
    // Titles with a DATA_BAIXA are left out. CRITERIO-01 stands here as well as inside the invoice
    // subselect: in the main version that one sits under a LEFT JOIN and removes no title, so this
    // one does the filtering. Closing the view as T lets the outer SELECT calculate from finished
    // columns. VENCIMENTO_JULIANO, for example, is the day of the year plus the last digit of the
    // year, so 5 March 2024 gives 0654, and it follows the replaced due date when OPCAO_VALOR is
    // 2.
    s << QStringLiteral(" WHERE TITULO_RECEBER.DATA_BAIXA IS NULL")
      << QStringLiteral(" /*CRITERIO-00(R) AND TITULO_RECEBER.sequencial_titulo_receber in ( SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 10) CRITERIO-00(R)*/")
      << QStringLiteral(" /*CRITERIO-01(R) AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/")
      << QStringLiteral(") T");
    // Lines holding a line break above are two lines of the text.
    return s.join(u'\n').split(u'\n');
}

} // namespace

// Main version. The selection blocks are still inside SQL comments, so opened as it stands it
// would not be limited to chosen titles; PreparaImpressaoBoleto makes the choice.
QStringList TextoImpressaoBoletoLaser()
{
    return texto(false);
}

// Version that starts from invoices: a title needs a related one to appear, even when the
// selection is by title. It offers the same parameters and selection blocks, so
// PreparaImpressaoBoleto takes either text.
QStringList TextoImpressaoBoletoAvulsaLaser()
{
    return texto(true);
}

// Leaves the query open at its first row, with one selection active. It does not fill
// QUIRA.CLAUSULA_IN; the caller must have done so under the key that matches selecao. A non-empty
// ordem is added as the last line unchanged, so it must be a complete ORDER BY clause using the
// columns of T.
void PreparaImpressaoBoleto(db::Query& query, const QStringList& texto, SelecaoBoleto selecao, OpcaoValor opcao,
                            const QDateTime& dataBase, const QString& ordem)
{
    // Only NotasSaida selects by invoice; another value of selecao selects by title.
    const bool porNota = selecao == SelecaoBoleto::NotasSaida;
    // The query may still be open from an earlier print, so it is closed before its text is
    // replaced.
    query.Close();
    query.SQL().Assign(texto);
    // Both blocks are switched off before one is switched on, so the result does not depend on the
    // state in which the text arrived. With both active, a title would have to meet the two
    // selections at once.
    AlternaBlocoSQL(query, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    AlternaBlocoSQL(query, {porNota ? QStringLiteral("CRITERIO-01") : QStringLiteral("CRITERIO-00")}, true);
    // By default the titles of one invoice stay together when the selection is by invoice, then
    // follow their sequence number. The lower-case names match because Oracle folds unquoted names
    // to capitals.
    if (!ordem.isEmpty())
        query.SQL().Add(ordem);
    else
        query.SQL().Add(porNota ? QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ")
                                : QStringLiteral(" ORDER BY t.sequencial_titulo_receber "));
    // Bound after the text is complete and before Open, since the parameters belong to the text
    // just assigned.
    query.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(dataBase);
    // The number of the enumerator goes straight into the SQL, which compares it with 0, 1 and 2.
    // Renumbering OpcaoValor would silently change which amount and due date are printed.
    query.ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(static_cast<int>(opcao));
    query.Open();
    query.First();
}

} // namespace quira::boleto
