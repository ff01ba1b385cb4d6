/*
 * Builds the SQL text for reading, totalling and writing the payment instructions of a title. One
 * list of column names feeds the SELECT, the INSERT and the UPDATE, so the three stay in step. The
 * SELECT replaces some columns with a fallback expression but keeps their names, which are also
 * the parameter names of the write statements. Nothing is executed here: the functions return text
 * or fill the UpdateSql object they are given.
 */
#include "module/payables/InstrucoesPagamento.h"

#include "platform/base/Rounding.h"
#include "platform/db/UpdateSql.h"

namespace quira {

namespace {

// A name added here enters the SELECT, the INSERT and the UPDATE at once, so it must be a real
// column of TITULO_PAGAR_MODALIDADE; a computed column belongs in SqlTituloModalidade instead.
const char* const Colunas[] = {
    "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_BANCO_MODALIDADE", "MODALIDADE_PAGAMENTO",
    "DESCRICAO_MODALIDADE", "TIPO_DOCUMENTO", "FINALIDADE_DOC", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "TIPO_CONTA",
    "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
    "DIGITO_CONTA_FORNECEDOR", "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO", "VALOR",
    "CODIGO_INDICE", "DIGITO_CODIGO_BARRA", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "CARTEIRA", "NOSSO_NUMERO",
    "CODIGO_EMPRESA_LOCAL", "FATOR_VENCIMENTO", "VALOR_DOCUMENTO", "CAMPO_LIVRE", "INSTRUCAO", "LINHA_DIGITAVEL_BOLETO",
    "CODIGO_BARRA_BOLETO", "ID_TIPO_CODBAR", "CODIGO_BANCO", "CODIGO_COMPENSACAO", "HORA_CONSULTA_SALDO", "CODIGO_FILIAL",
    "ID_PARAMETRO_PAGAMENTO_INSS", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "CODIGO_RECEITA_TRIBUTO",
    "NUMERO_REFERENCIA_TRIBUTO", "CODIGO_DIVIDA_ATIVA", "INSCRICAO_ESTADUAL", "NUMERO_PARCELA_NOTIFICACAO", "EXERCICIO",
    "RENAVAM", "NOVO_RENAVAM", "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO", "PLACA", "VALOR_RECEITA_BRUTA_ACUMULADA",
    "PAGAMENTO_FGTS", "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL", "VALOR_HONORARIO",
    "VALOR_OUTRAS_ENTIDADES", "CODIGO_RASTREAMENTO", "CODIGO_MOTIVO_ALEGACAO", "RECONHECIMENTO_DIVIDA", "MOEDA",
    "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR",
    "CNPJ_CPF_SACADOR", "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "INDICATIVO_FORMA_PAGAMENTO",
};

// The columns the query shows from the supplier's register when the instruction has none.
QString substituta(const QString& coluna)
{
    // Each column falls back on its own: the instruction (M) first, then the supplier (F) and, for
    // the account columns, the entity's account (CC). The aliases are those of
    // SqlTituloModalidade, the only query these expressions fit. TO_CHAR makes the agency
    // comparison one of text, since Oracle's NVL converts its second argument to the type of the
    // first.
    static const QHash<QString, QString> s{
        {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO))")},
        {QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
         QStringLiteral("NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(TO_CHAR(F.CODIGO_AGENCIA), CC.CODIGO_AGENCIA))")},
        {QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, CC.DIGITO_AGENCIA))")},
        {QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
         QStringLiteral("NVL(M.CONTA_CORRENTE_FORNECEDOR, NVL(F.CONTA_CORRENTE_FORNECEDOR, CC.CONTA_CORRENTE))")},
        {QStringLiteral("DIGITO_CONTA_FORNECEDOR"),
         QStringLiteral("NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, CC.DIGITO_CONTA_CORRENTE))")},
        {QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)")},
        {QStringLiteral("TIPO_CHAVE"), QStringLiteral("NVL(M.TIPO_CHAVE, F.TIPO_CHAVE)")},
        {QStringLiteral("CHAVE_PIX"), QStringLiteral("NVL(M.CHAVE_PIX, F.CHAVE_PIX)")},
    };
    // A column without a fallback gives an empty string, which the caller tests for.
    return s.value(coluna);
}

// The title's instructions that a bank return marked `retorno` ("O" paid, "R" rejected); an
// instruction counts once however many of its batch items carry the mark.
QString somaRetorno(const QString& retorno)
{
    // The subquery refers to the alias M of the query around it, so it works only inside a query
    // that has one. An instruction of 100 with two batch items marked "O" adds 100, not 200,
    // because EXISTS does not multiply rows as a join would. The mark goes into the SQL text
    // itself, not into a parameter; the callers pass fixed letters.
    return QStringLiteral("(SELECT NVL(SUM(M2.VALOR), 0) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M2"
                          " WHERE M2.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR"
                          " AND EXISTS (SELECT 1 FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"
                          " WHERE I.ID_TITULO_PAGAR_MODALIDADE = M2.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = '%1'))")
        .arg(retorno);
}

} // namespace

double ArredondaValor(int casas, double valor) { return roundHalfToEven(valor, casas); }

const QStringList& ColunasInstrucao()
{
    // Built once on the first call; the reference returned stays valid, so callers can loop over
    // it without a copy.
    static const QStringList c = [] {
        QStringList l;
        for (const char* n : Colunas)
            l << QString::fromLatin1(n);
        return l;
    }();
    return c;
}

QString SqlTituloModalidade()
{
    QStringList campos;
    for (const QString& c : ColunasInstrucao()) {
        const QString s = substituta(c);
        // The expression gets the plain column name as its alias, so the field is called the same
        // with or without a fallback, for example "NVL(M.CHAVE_PIX, F.CHAVE_PIX) CHAVE_PIX" beside
        // "M.VALOR".
        campos << (s.isEmpty() ? QString(QStringLiteral("M.") + c) : QString(s + QLatin1Char(' ') + c));
    }
    // The comma after the joined columns is needed because the computed ones follow. The totals
    // depend on the title alone, so each row of a title repeats them; VALOR_TOTAL_LANCADO includes
    // rejected instructions. MIN picks a single active account, so a supplier entity with several
    // does not duplicate the instruction, and the LEFT JOINs keep instructions that have no
    // account, bank or INSS code. The blocks start at 1, 13, 25 and 37, twelve characters each.
    QStringList l{
        QStringLiteral("SELECT /*PRG #4044*/ ") + campos.join(QStringLiteral(",\r\n       ")) + QLatin1Char(','),
        QStringLiteral("       BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,"),
        QStringLiteral("       PI.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(PI.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,"),
        QStringLiteral("       %1 VALOR_TOTAL_LIQUIDADO,").arg(somaRetorno(QStringLiteral("O"))),
        QStringLiteral("       %1 VALOR_TOTAL_REJEITADO,").arg(somaRetorno(QStringLiteral("R"))),
        QStringLiteral("       (SELECT NVL(SUM(M3.VALOR), 0) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M3"
                       " WHERE M3.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR) VALOR_TOTAL_LANCADO,"),
        QStringLiteral("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,"),
        QStringLiteral("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,"),
        QStringLiteral("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,"),
        QStringLiteral("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M"),
        QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_CONTA_CORRENTE_ENTIDADE ="),
        QStringLiteral("       (SELECT MIN(C.ID_CONTA_CORRENTE_ENTIDADE) FROM QUIRA_FIN.CONTA_CORRENTE_ENTIDADE C"),
        QStringLiteral("         WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1)"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BC ON BC.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE"),
        QStringLiteral("  LEFT JOIN QUIRA_RH.PARAMETRO_PAGAMENTO_INSS PI ON PI.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS"),
        QStringLiteral(" WHERE M.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
        QStringLiteral(" ORDER BY M.ID_TITULO_PAGAR_MODALIDADE"),
    };
    return l.join(QStringLiteral("\r\n"));
}

QString SqlTotalModalidade()
{
    // Without GROUP BY the aggregates give one row even when no instruction matches, and NVL turns
    // the null sums into 0. A CASE without ELSE yields null, which SUM skips. With instructions of
    // 100 and 50, the 50 rejected, VALOR_TOTAL is 150 - 50 = 100; a second "R" item on the same
    // instruction does not subtract it again. VALOR_MODALIDADE_BAIXADA takes the whole value of an
    // instruction that has a settlement, whatever amount was settled.
    return QStringList{
        QStringLiteral("SELECT /*PRG #4044*/"),
        QStringLiteral("       NVL(SUM(M.VALOR), 0)"),
        QStringLiteral("       - NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"),
        QStringLiteral("                                    WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE"),
        QStringLiteral("                                      AND I.RETORNO = 'R') THEN M.VALOR END), 0) VALOR_TOTAL,"),
        QStringLiteral("       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_TITULO P"),
        QStringLiteral("                                  WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)"),
        QStringLiteral("                THEN M.VALOR END), 0) VALOR_MODALIDADE_BAIXADA"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M"),
        QStringLiteral(" WHERE M.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
    }
        .join(QStringLiteral("\r\n"));
}

void PreparaUpdTituloModalidade(db::UpdateSql& upd)
{
    // Both lists are filled in one loop over the same columns, which keeps each value of the
    // INSERT opposite its column name.
    QStringList valores, atribuicoes;
    for (const QString& c : ColunasInstrucao()) {
        valores << QLatin1Char(':') + c;
        // The key is left out of SET, so an update cannot renumber an instruction; it appears only
        // in the WHERE.
        if (c != QLatin1String("ID_TITULO_PAGAR_MODALIDADE"))
            atribuicoes << c + QStringLiteral(" = :") + c;
    }
    upd.InsertSQL().SetText(QStringLiteral("INSERT /*PRG #4044*/ INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (%1)\r\nVALUES (%2)")
                                .arg(ColunasInstrucao().join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // Assigns every column except the key, not just the changed ones, so each parameter needs its
    // value on every update. The OLD_ parameter stands for the key as it was before the edit.
    upd.ModifySQL().SetText(QStringLiteral("UPDATE /*PRG #4044*/ QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1\r\n"
                                           " WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")
                                .arg(atribuicoes.join(QStringLiteral(", "))));
    upd.DeleteSQL().SetText(QStringLiteral("DELETE /*PRG #4044*/ FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE"
                                           " WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE"));
}

} // namespace quira
