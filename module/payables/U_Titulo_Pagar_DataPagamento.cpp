/*
 * Builds and outputs receipts for payable titles: a small date form owns the queries, a report is
 * assembled in one of several layouts, and the result goes to screen, printer or PDF. Control
 * enters by the title list's button or by the command-line routine; both fill id list 0 in the
 * database, which the title queries read, and then call ImprimeRecibo. That method opens the
 * company, picks the layout from the configuration, settles the date, opens the matching dataset
 * and asks MontaRecibo for the bands. Layouts B to F fill their labels in beforePrint callbacks
 * that reopen the payment queries per supplier, so the form must outlive the printing.
 */
#include "module/payables/U_Titulo_Pagar_DataPagamento.h"

#include "module/forms/FormLook.h"
#include "module/forms/U_Preview.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

#include <QHBoxLayout>
#include <cmath>

namespace quira {

// Global pointer to the form; the destructor resets it when it points to the instance being
// destroyed.
TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;

namespace {

// Comment tag put at the head of the SQL texts through a %1 marker. Q_HistoricoPagamento swaps it
// for another number, so the literal there must stay spelled exactly as here.
const QString Prg = QStringLiteral("/*PRG #4043*/");
// Two sections divided by the semicolon: the first is for positive values and zero, the second
// puts a minus before negative ones. Both group thousands and show two decimals. The constant
// serves the computed amounts as well as the data-bound fields of the per-title layout.
const QString Valor = QStringLiteral("#,0.00;-#,0.00");

// Turns a literal into a QString as UTF-8. Literals with accents must pass through here, since a
// Latin-1 conversion would break each accented letter in two.
QString s(const char* t) { return QString::fromUtf8(t); }

// Indexed by month number minus one. The entries are UTF-8, so they are read with fromUtf8, both
// for the SQL and for dates written out in C++.
const char* const Meses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                             "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// The month's name in capitals by its number, as SQL: a CASE over "MM" of the date expression.
QString mesPorExtensoSql(const QString& data)
{
    // The expression is inserted before the WHEN branches are appended, so the later arg calls
    // work on their own short strings and can't touch it.
    QString sql = QStringLiteral("CASE TO_CHAR(%1, 'MM')").arg(data);
    // The month is padded to two digits because TO_CHAR with 'MM' yields '03', not '3'. For m = 2
    // this appends WHEN '03' THEN 'MARÇO'. Spelling the names here keeps them independent of the
    // database session's language.
    for (int m = 0; m < 12; ++m)
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(Meses[m]));
    return sql + QStringLiteral(" END");
}

// Reads a column of the current row as text. A column the query doesn't have gives an empty string
// instead of an error, so a misspelled or renamed column shows up as a blank place on the receipt.
QString texto(db::Query* q, const char* campo)
{
    const db::Field* f = q->FindField(QString::fromLatin1(campo));
    return f ? f->AsString() : QString();
}

// Numeric counterpart of texto: a missing column and a null both count as 0.0, so sums and the
// "nothing paid" test need no null handling of their own.
double numero(db::Query* q, const char* campo)
{
    const db::Field* f = q->FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

QString dinheiro(double v) { return formatFloat(Valor, v); }

// The payments of the titles of list 0 of one supplier (:CODIGO_FORNECEDOR): (1) of the titles
// with their bank movements, (2) invoice payments, (3) reversals with the reversed movement and
// (4) rebate occurrences; with :LISTA_VALOR_LIQUIDADO "S" only the rows of the settlement
// transactions of list 12, and no occurrence. Columns: DATA, VALOR, KIND, DOC.
QString pagamentosSql()
{
    // Restricts a branch to the titles of list 0 and one supplier. It relies on the alias T for
    // TITULO_PAGAR, which the four branches below therefore share.
    const QString titulos = QStringLiteral(" T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0)"
                                           " AND T.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
    // Template for the settlement filter: %1 is the id column in TRANSACAO_PAGAR_EFETUADA and %2
    // the same id in the branch's own row. For title payments it becomes TE.ID_PAGAMENTO_TITULO =
    // P.ID_PAGAMENTO_TITULO. With any other non-null value than "S", the first half of the OR is
    // true and no row is dropped.
    const QString transacao = QStringLiteral(" AND (:LISTA_VALOR_LIQUIDADO <> 'S' OR EXISTS (SELECT 1 FROM QUIRA_FIN.TRANSACAO_PAGAR_EFETUADA TE"
                                             " WHERE TE.%1 = %2 AND TE.ID_TRANSACAO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 12)))");
    // The branches are joined with UNION ALL so that two equal payments both count. Reversals
    // enter as 0 minus their amount and so cancel out in a sum: a payment of 500.00 and a reversal
    // of 200.00 give 300.00. The rebate amount is stored as text in COMPLEMENTO and is converted
    // with TO_NUMBER. Column names come from the first SELECT, so the other branches must keep its
    // order and types: date, amount, kind, document.
    return QStringLiteral(
               "SELECT P.DATA_PAGAMENTO DATA, P.VALOR_LIQUIDO VALOR, TB.DESCRICAO KIND,"
               "       '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || M.DOCUMENTO DOC"
               "  FROM QUIRA_FIN.PAGAMENTO_TITULO P"
               "  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR"
               "  LEFT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"
               "  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
               " WHERE")
           + titulos + transacao.arg(QStringLiteral("ID_PAGAMENTO_TITULO"), QStringLiteral("P.ID_PAGAMENTO_TITULO"))
           + QStringLiteral(
                 " UNION ALL "
                 "SELECT P.DATA_PAGAMENTO, P.VALOR_LIQUIDO, TB.DESCRICAO, '(' || ET.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO"
                 "  FROM QUIRA_FIN.PAGAMENTO_FATURA P"
                 "  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR"
                 "  LEFT JOIN QUIRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
                 "  LEFT JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
                 " WHERE")
           + titulos + transacao.arg(QStringLiteral("ID_PAGAMENTO_FATURA"), QStringLiteral("P.ID_PAGAMENTO_FATURA"))
           + QStringLiteral(
                 " UNION ALL "
                 "SELECT EP.DATA, 0 - E.VALOR_LIQUIDO, 'ESTORNO', '(' || M.CODIGO_ESPECIE_MOVIMENTO || ') ' || M.DOCUMENTO"
                 "  FROM QUIRA_FIN.ESTORNO_PAGAMENTO_TITULO E"
                 "  JOIN QUIRA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = E.ID_ESTORNO_PAGAMENTO"
                 "  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = E.SEQUENCIAL_TITULO_PAGAR"
                 "  LEFT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_ESTORNADO"
                 " WHERE")
           + titulos + transacao.arg(QStringLiteral("ID_ESTORNO_PAGAMENTO_TITULO"), QStringLiteral("E.ID_ESTORNO_PAGAMENTO_TITULO"))
           + QStringLiteral(
                 " UNION ALL "
                 "SELECT H.DATA, TO_NUMBER(H.COMPLEMENTO), O.DESCRICAO, '(OCOR.)'"
                 "  FROM QUIRA_FIN.HISTORICO_OCORRENCIA H"
                 "  JOIN QUIRA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
                 "  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = H.SEQUENCIAL_TITULO_PAGAR"
                 " WHERE O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1 AND O.CAMPO_MODIFICACAO = 'A'"
                 "   AND :LISTA_VALOR_LIQUIDADO <> 'S' AND")
           + titulos;
}

// The payments of one supplier's titles of list 0 on a day, of a kind of settlement of payables.
QString historicoSql()
{
    // Counts all settlements of the title, whatever their day and from both payment tables, using
    // the same type filter as the main query. A row returned below is itself counted, so the
    // result is at least 1. MontaRecibo uses it to tell a single payment from one of several.
    const QString baixas = QStringLiteral(
        "(SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_TITULO P2 JOIN QUIRA_FIN.TIPO_BAIXA B2 ON B2.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA"
        "  WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND B2.PAGAR = 1 AND B2.TIPO IN ('B', 'C', 'D'))"
        " + (SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_FATURA P2 JOIN QUIRA_FIN.TIPO_BAIXA B2 ON B2.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA"
        "  WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND B2.PAGAR = 1 AND B2.TIPO IN ('B', 'C', 'D'))");
    // Builds one half of the union. The bank movement joins exist only for title payments, so for
    // invoice payments the document and bank expressions are replaced by empty SQL literals, which
    // keeps both halves at the same columns.
    const auto parte = [&](const QString& tabela, const QString& id, bool movimento) -> QString {
        const QString banco = movimento ? QStringLiteral("' do Banco ' || BA.CODIGO_BANCO || ' - ' || BA.NOME") : QStringLiteral("''");
        // The multi-argument arg replaces all markers in one pass, so markers that repeat, such as
        // %3 and %4, get the same text and the inserted SQL is not scanned again. The amount is
        // added to the description just when the title has more than one settlement; with a single
        // one the receipt's total already says it. Type 29 is described without the document
        // number.
        return QStringLiteral(
                   "SELECT %1 /*PRG #4043*/ P.DATA_PAGAMENTO, T.DATA_BAIXA, P.VALOR_LIQUIDO, T.SEQUENCIAL_TITULO_PAGAR, %2 ID_PAGAMENTO,"
                   "       'Título No. ' || T.NUMERO_TITULO || ': ' NUMERO_TITULO, P.OBSERVACAO, %3 QTD_BAIXAS,"
                   "       TB.DESCRICAO || CASE WHEN TB.CODIGO_TIPO_BAIXA = 29 THEN %4 ELSE ' Nº ' || %5 || %4 END"
                   "       || CASE WHEN %3 > 1 THEN ' no valor de ' || I.CIFRA || TO_CHAR(P.VALOR_LIQUIDO, 'FM99G999G990D00') END DESCRICAO"
                   "  FROM %6 P"
                   "  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR"
                   "  JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
                   "  LEFT JOIN QUIRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE")
                   .arg(QString(), id, baixas, banco, movimento ? QStringLiteral("M.DOCUMENTO") : QStringLiteral("''"), tabela)
               + (movimento ? QStringLiteral("  LEFT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"
                                             "  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE"
                                             "  LEFT JOIN QUIRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
                                             "  LEFT JOIN QUIRA_FIN.BANCO BA ON BA.CODIGO_BANCO = AG.CODIGO_BANCO")
                            : QString())
               + QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0)"
                                "   AND T.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND TRUNC(P.DATA_PAGAMENTO) = :DATA"
                                "   AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')");
    };
    // The sort goes by position: 4 is the title, 1 the payment date, 5 the payment id. Keeping a
    // title's rows together matters, because the remarks column in layout C prints the title's
    // number once and leaves it blank on the rows that follow.
    return parte(QStringLiteral("QUIRA_FIN.PAGAMENTO_TITULO"), QStringLiteral("P.ID_PAGAMENTO_TITULO"), true) + QStringLiteral(" UNION ALL ")
           + parte(QStringLiteral("QUIRA_FIN.PAGAMENTO_FATURA"), QStringLiteral("P.ID_PAGAMENTO_FATURA"), false)
           + QStringLiteral(" ORDER BY 4, 1, 5");
}

// A text of a receipt, at millimetres from the band's top left.
report::Label* rotulo(report::Band* b, const QString& nome, const QString& texto, double x, double y, double largura, double altura = 5,
                      bool negrito = false, double pontos = 9)
{
    // The pointer is handed back so that callers can keep it and change the caption when the band
    // is about to print. The defaults give a 5 mm high line in Arial 9.
    report::Label* l = b->addLabel(nome, texto, x, y, largura, altura);
    report::FontSpec f = report::FontSpec::arial(pontos, negrito);
    l->setFont(f);
    return l;
}

} // namespace

// Writes a date as day, month name and year: 5 March 2024 gives "05 de MARÇO de 2024". An invalid
// date gives an empty string; the test must come first, because month() is 0 for such a date and
// the table would be read at index -1.
QString DataPorExtensoRecibo(const QDate& data)
{
    if (!data.isValid())
        return {};
    return QStringLiteral("%1 de %2 de %3").arg(data.day(), 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(Meses[data.month() - 1])).arg(data.year());
}

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QObject* owner, const QString& name)
    : TFilter(owner, name, forms::FormClass(QStringLiteral("TF_Titulo_Pagar_DataPagamento"), QStringLiteral("TFilter")))
{
    SetCaption(QStringLiteral("Informe a data"));
    resize(300, 110);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto* layout = new QHBoxLayout(corpo);
    layout->addWidget(new ui::TLabel(corpo, QStringLiteral("Label1"), QStringLiteral("Data Pagamento")));
    data_pagamento = new ui::TDateEdit(corpo, QStringLiteral("data_pagamento"));
    layout->addWidget(data_pagamento);
    layout->addStretch();
    // Currency words for the amount in full. They are set once here; each receipt later sets just
    // the value and reads the text.
    Extenso1.moedaSingular = QStringLiteral("real");
    Extenso1.moedaPlural = QStringLiteral("reais");
    Extenso1.centavoSingular = QStringLiteral("centavo");
    Extenso1.centavoPlural = QStringLiteral("centavos");

    // Creates a query with this form as its owner, named after its member and tied to the default
    // database. The constructor only stores the SQL texts; the Abre... methods run them later,
    // once their parameters are known.
    const auto consulta = [this](const char* nome) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        q->SetDatabaseName(DataBaseName);
        return q;
    };
    // Company data for the receipt's header box. FILIAL holds street and number here, which is why
    // layout F can show the same column under the caption "Endereço". The tax number is formatted
    // as CNPJ for TIPO_PESSOA 'J' and as CPF otherwise.
    Q_Empresa_Report = consulta("Q_Empresa_Report");
    Q_Empresa_Report->SQL().SetText(
        QStringLiteral("SELECT %1 E.RAZAO_SOCIAL, E.UF, E.ENDERECO || ' ' || E.NUMERO FILIAL, E.CIDADE || '-' || E.CEP ENDERECO, E.CIDADE,"
                       " E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FAX, E.CGC,"
                       " DECODE(E.TIPO_PESSOA, 'J', QUIRA.FORMATA_CNPJ(E.CGC), QUIRA.FORMATA_CPF(E.CGC)) CGC_FORMATADO, E.INSCRICAO_ESTADUAL,"
                       " QUIRA.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) INSCRICAO_ESTADUAL_FORMATADO"
                       " FROM QUIRA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA")
            .arg(Prg));
    // Same company row without the formatted columns. It supplies the name of the paying firm in
    // the declaration sentence, and AbreEmpresa opens it with the same key as Q_Empresa_Report.
    Q_Firma = consulta("Q_Firma");
    Q_Firma->SQL().SetText(QStringLiteral("SELECT %1 E.RAZAO_SOCIAL, E.UF, E.ENDERECO || ' ' || E.NUMERO FILIAL, E.CIDADE || '-' || E.CEP ENDERECO,"
                                          " E.CIDADE, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FAX, E.CGC, E.INSCRICAO_ESTADUAL"
                                          " FROM QUIRA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA")
                               .arg(Prg));

    // Per title, then per supplier (and title with "S").
    const QString vencimento = QStringLiteral("TRUNC(NVL(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO))");
    // The date printed at the foot of the receipt: the chosen date or, when :DATA is null, the
    // database's current day. It is used for day, month name and year alike, so the three parts
    // can't disagree.
    const QString emissao = QStringLiteral("NVL(:DATA, TRUNC(SYSDATE))");
    // Three nested levels. The innermost picks the titles of list 0 in the permitted companies and
    // their net value; the middle works out surcharges, discounts and the party per title; the
    // outer sums them per group. CHAVE_GRUPO is 0 unless :LISTA_VALOR_LIQUIDADO is "S", so titles
    // 101 and 102 of one supplier give one row normally and two rows with "S".
    Q_Recibo = consulta("Q_Recibo");
    // With "S" the net value is the sum in the temporary table over the transactions of list 99,
    // otherwise it comes from the database function. Daily interest is days late times
    // MORA_DIARIA: 10 days at 1.50 give 15.00. When CODIGO_CLIENTE is set, name and address come
    // from the client, and phone and bank details stay null. MIN(BAIXA_LIQUIDADA) is 1 just when
    // all titles of the group have a DATA_BAIXA. A column added to the outer SELECT must also go
    // into GROUP BY unless it is aggregated.
    Q_Recibo->SQL().SetText(
        QStringLiteral(
            "SELECT %1 X.CODIGO_FORNECEDOR, X.CHAVE_GRUPO, X.TIPO_PESSOA, X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.FONE, X.BANCO, X.AGENCIA,"
            "       X.CONTA, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA, X.ATUAL_EMISSAO, MIN(X.BAIXA_LIQUIDADA) BAIXA_LIQUIDADA,"
            "       SUM(X.VALOR_LIQUIDO) VALOR_LIQUIDO, SUM(X.MULTA) + SUM(X.MORA_DIARIA) + SUM(X.VALOR_JUROS) ACRESCIMOS,"
            "       SUM(X.DESCONTO) + SUM(X.ABATIMENTO) + SUM(X.DESCONTO_DIARIO) DESCONTOS,"
            "       DECODE(X.TIPO_PESSOA, 'F', QUIRA.FORMATA_CPF(X.CGC), QUIRA.FORMATA_CNPJ(X.CGC)) CGC,"
            "       QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(X.CODIGO_FORNECEDOR, :DATA) NUMERO_TITULO,"
            "       TRIM(QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(X.CODIGO_FORNECEDOR, :DATA)) EMISSAO,"
            "       QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(X.CODIGO_FORNECEDOR, :DATA) VENCIMENTO,"
            "       TRIM(QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(X.CODIGO_FORNECEDOR, :DATA)) OBSERVACAO,"
            "       SUM(X.VALOR) VALOR_TOTAL,"
            "       CASE WHEN :LISTA_VALOR_LIQUIDADO = 'S' THEN SUM(X.VALOR_LIQUIDO) ELSE SUM(X.VALOR) END VALOR_TITULO"
            "  FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR,"
            "               CASE WHEN :LISTA_VALOR_LIQUIDADO = 'S' THEN T.SEQUENCIAL_TITULO_PAGAR ELSE 0 END CHAVE_GRUPO,"
            "               T.VALOR, T.VALOR_LIQUIDO, NVL(T.VALOR_JUROS, 0) VALOR_JUROS, NVL(T.ABATIMENTO, 0) ABATIMENTO,"
            "               CASE WHEN TRUNC(SYSDATE) > %2 THEN NVL(T.MULTA, 0) ELSE 0 END MULTA,"
            "               CASE WHEN TRUNC(SYSDATE) > %2 THEN (TRUNC(SYSDATE) - %2) * NVL(T.MORA_DIARIA, 0) ELSE 0 END MORA_DIARIA,"
            "               CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0"
            "                    ELSE (TRUNC(NVL(T.DATA_BAIXA, SYSDATE)) - TRUNC(T.DATA_VENCIMENTO)) * NVL(T.DESCONTO, 0) END DESCONTO,"
            "               CASE WHEN TRUNC(SYSDATE) < %2 THEN (%2 - TRUNC(SYSDATE)) * NVL(T.DESCONTO_DIARIO, 0) ELSE 0 END DESCONTO_DIARIO,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END TIPO_PESSOA,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END RAZAO_SOCIAL,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.ENDERECO || ' ' || C.NUMERO ELSE F.ENDERECO || ' ' || F.NUMERO END ENDERECO,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.UF ELSE F.UF END UF,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CIDADE ELSE F.CIDADE END CIDADE,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END CGC,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.FONE END FONE,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.CODIGO_BANCO END BANCO,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.CODIGO_AGENCIA || '-' || F.DIGITO_AGENCIA END AGENCIA,"
            "               CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.CONTA_CORRENTE_FORNECEDOR || '-' || F.DIGITO_CONTA_CORRENTE END CONTA,"
            "               EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EM.CIDADE CIDADE_EMPRESA,"
            "               TO_CHAR(%3, 'DD') || ' de ' || %4 || ' de ' || TO_CHAR(%3, 'YYYY') ATUAL_EMISSAO,"
            "               CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END BAIXA_LIQUIDADA"
            "          FROM (SELECT T0.*,"
            "                       CASE WHEN :LISTA_VALOR_LIQUIDADO = 'S'"
            "                            THEN (SELECT NVL(SUM(TT.VALOR_LIQUIDO), 0) FROM QUIRA_FIN.TEMP_TRANSACAO_TITULO_PAGAR TT"
            "                                   WHERE TT.SEQUENCIAL_TITULO_PAGAR = T0.SEQUENCIAL_TITULO_PAGAR"
            "                                     AND TT.ID_TRANSACAO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 99))"
            "                            ELSE QUIRA_FIN.VALOR_LIQUIDO_PAGAR(T0.SEQUENCIAL_TITULO_PAGAR) END VALOR_LIQUIDO"
            "                  FROM QUIRA_FIN.TITULO_PAGAR T0"
            "                 WHERE T0.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0)"
            "                   AND T0.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)"
            "                   AND (:PAGOS_NA_DATA = 0 OR EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_TITULO PD"
            "                        WHERE PD.SEQUENCIAL_TITULO_PAGAR = T0.SEQUENCIAL_TITULO_PAGAR AND TRUNC(PD.DATA_PAGAMENTO) = :DATA))) T"
            "          JOIN QUIRA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
            "          LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
            "          LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE) X"
            " GROUP BY X.CODIGO_FORNECEDOR, X.CHAVE_GRUPO, X.TIPO_PESSOA, X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.FONE, X.BANCO,"
            "          X.AGENCIA, X.CONTA, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA, X.ATUAL_EMISSAO, X.CGC"
            " ORDER BY X.RAZAO_SOCIAL, X.CODIGO_FORNECEDOR, X.CHAVE_GRUPO")
            .arg(Prg, vencimento, emissao, mesPorExtensoSql(emissao)));

    // An aggregate without GROUP BY returns one row even when nothing matches, and NVL turns its
    // null sum into 0, so callers can read VALOR_PAGO without testing for an empty result.
    Q_Pagamento = consulta("Q_Pagamento");
    Q_Pagamento->SQL().SetText(QStringLiteral("SELECT %1 NVL(SUM(Y.VALOR), 0) VALOR_PAGO FROM (%2) Y").arg(Prg, pagamentosSql()));
    Q_FormaPagamento = consulta("Q_FormaPagamento");
    // One text line per payment for layout F, with kind and document padded to 30 and 35
    // characters. The NVL to a blank is needed because in Oracle RPAD of a null is null, and the
    // padding would vanish for a payment without kind or document.
    Q_FormaPagamento->SQL().SetText(
        QStringLiteral("SELECT %1 'Tipo: ' || RPAD(NVL(Y.KIND, ' '), 30) TIPO, 'Documento: ' || RPAD(NVL(Y.DOC, ' '), 35) DOCUMENTO,"
                       " 'Data: ' || TO_CHAR(Y.DATA, 'dd/mm/rrrr') DATA, 'Valor : ' || TO_CHAR(Y.VALOR, 'FM99G999G990D00') VALOR"
                       " FROM (%2) Y ORDER BY Y.DATA")
            .arg(Prg, pagamentosSql()));
    Q_HistoricoPagamento = consulta("Q_HistoricoPagamento");
    // The replacement changes the tag in both halves of the union, so this statement carries a
    // number of its own in the database's SQL.
    Q_HistoricoPagamento->SQL().SetText(historicoSql().replace(QStringLiteral("/*PRG #4043*/"), QStringLiteral("/*PRG #4044*/")));

    // One row per title of list 0, with the amounts unsummed and no bind parameters. The layout
    // prints these columns directly through data-bound fields, so a name changed here must be
    // changed in the last part of MontaRecibo too.
    Q_Recibo_layoutA = consulta("Q_Recibo_layoutA");
    const QString vencA = QStringLiteral("TRUNC(NVL(V.DATA_VENCIMENTO_ORIGINAL, V.DATA_VENCIMENTO))");
    // The sort starts with NUMERO_TITULO because the report groups on that field; rows of one
    // number must arrive next to each other. The printed date is the current DATA_VENCIMENTO,
    // while lateness is measured from the original due date when there is one.
    Q_Recibo_layoutA->SQL().SetText(
        QStringLiteral(
            "SELECT %1 Z.*, Z.MULTA + Z.MORA_DIARIA + Z.VALOR_JUROS ACRESCIMOS, Z.DESCONTO + Z.ABATIMENTO + Z.DESCONTO_DIARIO DESCONTOS"
            "  FROM (SELECT V.SEQUENCIAL_TITULO_PAGAR, V.NUMERO_TITULO, V.VALOR, NVL(V.VALOR_JUROS, 0) VALOR_JUROS, NVL(V.ABATIMENTO, 0) ABATIMENTO,"
            "               QUIRA_FIN.VALOR_LIQUIDO_PAGAR(V.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDO,"
            "               CASE WHEN TRUNC(SYSDATE) > %2 THEN (TRUNC(SYSDATE) - %2) * NVL(V.MORA_DIARIA, 0) ELSE 0 END MORA_DIARIA,"
            "               CASE WHEN V.VALOR = QUIRA_FIN.VALOR_LIQUIDO_PAGAR(V.SEQUENCIAL_TITULO_PAGAR) THEN 0"
            "                    ELSE (TRUNC(NVL(V.DATA_BAIXA, SYSDATE)) - TRUNC(V.DATA_VENCIMENTO)) * NVL(V.MULTA, 0) END MULTA,"
            "               CASE WHEN V.VALOR = QUIRA_FIN.VALOR_LIQUIDO_PAGAR(V.SEQUENCIAL_TITULO_PAGAR) THEN 0"
            "                    ELSE (TRUNC(NVL(V.DATA_BAIXA, SYSDATE)) - TRUNC(V.DATA_VENCIMENTO)) * NVL(V.DESCONTO, 0) END DESCONTO,"
            "               CASE WHEN TRUNC(SYSDATE) < %2 THEN (%2 - TRUNC(SYSDATE)) * NVL(V.DESCONTO_DIARIO, 0) ELSE 0 END DESCONTO_DIARIO,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END RAZAO_SOCIAL,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.ENDERECO || ' ' || C.NUMERO ELSE F.ENDERECO || ' ' || F.NUMERO END ENDERECO,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.CIDADE ELSE F.CIDADE END CIDADE,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.UF ELSE F.UF END UF,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.FONE END FONE,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.CODIGO_BANCO END BANCO,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.CODIGO_AGENCIA || '-' || F.DIGITO_AGENCIA END AGENCIA,"
            "               CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN NULL ELSE F.CONTA_CORRENTE_FORNECEDOR || '-' || F.DIGITO_CONTA_CORRENTE END CONTA,"
            "               DECODE(CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END, 'F',"
            "                      QUIRA.FORMATA_CPF(CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END),"
            "                      QUIRA.FORMATA_CNPJ(CASE WHEN V.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END)) CGC,"
            "               'Recebemos de ' || UPPER(EM.RAZAO_SOCIAL) RECEBEMOS_DE,"
            "               UPPER(EM.CIDADE) || ', ' || TO_CHAR(V.DATA_VENCIMENTO, 'DD') || ' de ' || %3 || ' de ' || TO_CHAR(V.DATA_VENCIMENTO, 'YYYY')"
            "                 DATA_VENCIMENTO_DESC"
            "          FROM QUIRA_FIN.V_TITULO_PAGAR V"
            "          JOIN QUIRA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = V.CODIGO_EMPRESA"
            "          LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = V.CODIGO_FORNECEDOR"
            "          LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE"
            "         WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0)) Z"
            " ORDER BY Z.NUMERO_TITULO, Z.SEQUENCIAL_TITULO_PAGAR")
            .arg(Prg, vencA, mesPorExtensoSql(QStringLiteral("V.DATA_VENCIMENTO"))));
}

// Clears the global pointer only when it refers to this instance, so destroying a second form
// doesn't cut off the one still in use.
TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento()
{
    if (F_Titulo_Pagar_DataPagamento == this)
        F_Titulo_Pagar_DataPagamento = nullptr;
}

// Accepts the dialog only with a valid date. An exception from the date field is treated like an
// empty entry: the user is warned, the focus returns to the field and the dialog stays open.
void TF_Titulo_Pagar_DataPagamento::B_OKClick(QObject* sender)
{
    QDate data;
    try {
        data = data_pagamento->Date();
    } catch (const std::exception&) {
        data = QDate();
    }
    if (!data.isValid()) {
        ui::MessageDlg(s("Informe uma data válida !"), ui::mtWarning, ui::mbOKOnly, s(".:: Advertência ::."));
        data_pagamento->SetFocus();
        return;
    }
    // Set before the base handler runs, because ImprimeRecibo reads the flag as soon as ShowModal
    // returns.
    Confirmado = true;
    TFilter::B_OKClick(sender);
}

// Marks the dialog as refused, which makes ImprimeRecibo return false without printing.
void TF_Titulo_Pagar_DataPagamento::B_CancelaClick(QObject* sender)
{
    Confirmado = false;
    TFilter::B_CancelaClick(sender);
}

// The date as the queries use it: the field's value when it lies between 1 January 1970 and 3650
// days after the server's date, otherwise an invalid QDate. It doesn't throw on unreadable input,
// and callers turn the invalid date into a null parameter.
QDate TF_Titulo_Pagar_DataPagamento::DataValida() const
{
    QDate data;
    try {
        data = data_pagamento->Date();
    } catch (const std::exception&) {
        return {};
    }
    // The upper limit is taken from the server's clock, so a wrong clock on the workstation
    // doesn't change which dates are accepted.
    const QDate hoje = DataServidor().date();
    if (!data.isValid() || data < QDate(1970, 1, 1) || data > hoje.addDays(3650))
        return {};
    return data;
}

// Opens both company queries for the same company. It has to run before a receipt prints, since
// the callbacks read these rows without opening them.
void TF_Titulo_Pagar_DataPagamento::AbreEmpresa(double empresa)
{
    for (db::Query* q : {Q_Empresa_Report, Q_Firma}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
        q->Open();
    }
}

namespace {
// Binds a date, or null when it is invalid. The type is set in both cases because a cleared
// parameter has no value from which a type could be taken.
void dataOuNula(db::Param& p, const QDate& data)
{
    p.SetDataType(db::FieldType::DateTime);
    if (data.isValid())
        p.SetAsDateTime(makeDateTime(data));
    else
        p.Clear();
}
// The two layouts that document the payments of a single day. For these ImprimeRecibo looks up a
// payment date, and Q_Recibo keeps only titles paid on it.
bool porDia(const QString& layout) { return layout == QLatin1String("LAYOUT_C") || layout == QLatin1String("LAYOUT_D"); }
} // namespace

// Binds the parameters of Q_Recibo from the form's state. With a null :DATA the printed date falls
// back to the current day, but when PAGOS_NA_DATA is 1 no title matches, because a comparison with
// null is not true in SQL.
void TF_Titulo_Pagar_DataPagamento::Q_ReciboBeforeOpen(const QString& layout)
{
    dataOuNula(Q_Recibo->ParamByName(QStringLiteral("DATA")), DataValida());
    Q_Recibo->ParamByName(QStringLiteral("PAGOS_NA_DATA")).SetAsInteger(porDia(layout) ? 1 : 0);
    Q_Recibo->ParamByName(QStringLiteral("LISTA_VALOR_LIQUIDADO")).SetAsString(v_lista_valor_liquidado);
}

// Closing comes first so that the new parameters take effect; opening a query that is still open
// would leave the old rows in place.
void TF_Titulo_Pagar_DataPagamento::AbreRecibo(const QString& layout)
{
    Q_Recibo->Close();
    Q_ReciboBeforeOpen(layout);
    Q_Recibo->Open();
}

// Sums what was paid on the titles of list 0 for one supplier. ImprimeRecibo uses it to decide
// whether there is anything to print, and the callbacks of layouts B, E and F call it again for
// their current supplier.
void TF_Titulo_Pagar_DataPagamento::AbrePagamento(double fornecedor)
{
    Q_Pagamento->Close();
    Q_Pagamento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetAsFloat(fornecedor);
    Q_Pagamento->ParamByName(QStringLiteral("LISTA_VALOR_LIQUIDADO")).SetAsString(v_lista_valor_liquidado);
    Q_Pagamento->Open();
}

// Lists the single payments behind the same sum, with the same two parameters as AbrePagamento.
// Both must be bound alike, or the lines on the receipt would not add up to its amount.
void TF_Titulo_Pagar_DataPagamento::AbreFormaPagamento(double fornecedor)
{
    Q_FormaPagamento->Close();
    Q_FormaPagamento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetAsFloat(fornecedor);
    Q_FormaPagamento->ParamByName(QStringLiteral("LISTA_VALOR_LIQUIDADO")).SetAsString(v_lista_valor_liquidado);
    Q_FormaPagamento->Open();
}

// Loads one supplier's payments of one day. An invalid date is bound as null and gives no rows,
// which the callbacks show as an empty reference and an amount of zero.
void TF_Titulo_Pagar_DataPagamento::AbreHistorico(double fornecedor, const QDate& data)
{
    Q_HistoricoPagamento->Close();
    Q_HistoricoPagamento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).SetAsFloat(fornecedor);
    dataOuNula(Q_HistoricoPagamento->ParamByName(QStringLiteral("DATA")), data);
    Q_HistoricoPagamento->Open();
}

// There is nothing to bind: the query takes its titles from list 0, so reopening it is what picks
// up a changed list.
void TF_Titulo_Pagar_DataPagamento::AbreReciboLayoutA()
{
    Q_Recibo_layoutA->Close();
    Q_Recibo_layoutA->Open();
}

// The latest payment day of one title over title and invoice payments, limited to the settlement
// types that the history query accepts. Without that common filter the proposed date could be a
// day on which the history finds nothing.
QDate TF_Titulo_Pagar_DataPagamento::UltimoPagamento(double titulo)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral(
        "SELECT %1 MAX(D) DATA FROM (SELECT P.DATA_PAGAMENTO D FROM QUIRA_FIN.PAGAMENTO_TITULO P"
        " JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :TITULO AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')"
        " UNION ALL SELECT P.DATA_PAGAMENTO FROM QUIRA_FIN.PAGAMENTO_FATURA P"
        " JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :TITULO AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')) X").arg(Prg));
    q.ParamByName(QStringLiteral("TITULO")).SetAsFloat(titulo);
    q.Open();
    // MAX over no rows still returns one row, with a null, so the null test, not an emptiness
    // test, is what detects a title without payments. The result is then an invalid QDate.
    const db::Field* f = q.FieldByName(QStringLiteral("DATA"));
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

// Chooses the dataset that drives the report. It must agree with the branches of MontaRecibo: a
// layout built there on supplier rows has to be listed here, while any other value, an empty one
// included, gets the per-title query.
db::Query* TF_Titulo_Pagar_DataPagamento::DadosDoRecibo(const QString& layout) const
{
    static const QStringList porFornecedor = {QStringLiteral("LAYOUT_B"), QStringLiteral("LAYOUT_C"), QStringLiteral("LAYOUT_D"),
                                              QStringLiteral("LAYOUT_E"), QStringLiteral("LAYOUT_F")};
    return porFornecedor.contains(layout) ? Q_Recibo : Q_Recibo_layoutA;
}

namespace {

// One copy of a supplier's receipt: its places, filled before the band prints.
struct Copia {
    QMap<QString, report::Label*> campos;
    report::Memo* formas = nullptr;       // "Através das formas de pagamento:"
    report::Memo* observacoes = nullptr;  // "Observações:"
    report::Memo* titulos = nullptr;      // the title beside each remark
    report::Label* legendaFormas = nullptr;
    report::Label* legendaObservacoes = nullptr;
    report::Label* referencia = nullptr;
    report::Label* fecho = nullptr;

    // Sets a place's text if this copy has that place and does nothing otherwise. This lets one
    // filling routine serve the different layouts: the header of layout D, for instance, has no
    // place for EMISSAO.
    void define(const char* nome, const QString& texto)
    {
        if (report::Label* l = campos.value(QLatin1String(nome)))
            l->setCaption(texto);
    }
};

// The full discharge, with nothing more to receive. Layouts B to E print it as fixed text; layout
// F uses it when all titles of the row are settled and the shorter sentence below otherwise.
const QString FechoQuitacao =
    QString::fromUtf8("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ");
const QString FechoSimples = QString::fromUtf8("Por ser verdade, firmo o presente recibo. ");

// The header box of a copy: the logo, the company and the amount received. With `f`, layout F's
// company lines.
void cabecalho(report::Band* b, Copia& c, double y, const QString& sufixo, const QImage& logo, bool f)
{
    // The suffix keeps object names apart when two copies stand in the same band; "1" and "2" are
    // used for the two copies.
    b->addShape(QStringLiteral("Box") + sufixo, report::Shape::Kind::Rectangle, 0, y, 190, 30);
    if (!logo.isNull())
        b->addImage(QStringLiteral("Logo") + sufixo, 2, y + 2, 30, 20)->setPicture(logo);
    rotulo(b, QStringLiteral("Recibo") + sufixo, QStringLiteral("  Recibo"), 2, y + 23, 30, 6, true, 12);
    // Both tables are declared with one unnamed struct so that they have the same element type.
    // The choice between them below needs that, because two separate structs would give pointers
    // that don't convert to each other.
    const struct {
        const char* legenda;
        const char* campo;
    } linhasB[] = {{"Empresa", "EMPRESA"}, {"Filial", "FILIAL"}, {"Inscr. Est.", "INSCRICAO"}, {"CNPJ", "CNPJ"}, {"Fone/Fax", "FONE"}},
      linhasF[] = {{"Empresa", "EMPRESA"}, {"Endereço", "FILIAL"}, {"Inscrição Estadual", "INSCRICAO"}, {"CNPJ", "CNPJ"}};
    const auto* linhas = f ? linhasF : linhasB;
    // The row count must match the chosen table, as the pointer no longer knows its length. The
    // fifth row begins at y + 2 + 4 * 5.5 = y + 24 and ends at y + 29, just inside the 30 mm box.
    const int n = f ? 4 : 5;
    for (int i = 0; i < n; ++i) {
        rotulo(b, QStringLiteral("Leg%1").arg(QLatin1String(linhas[i].campo)) + sufixo, s(linhas[i].legenda), 36, y + 2 + i * 5.5, 30);
        c.campos.insert(QLatin1String(linhas[i].campo),
                        rotulo(b, QStringLiteral("Cab%1").arg(QLatin1String(linhas[i].campo)) + sufixo, QString(), 68, y + 2 + i * 5.5, 80));
    }
    rotulo(b, QStringLiteral("ValorRecebido") + sufixo, QStringLiteral("Valor Recebido"), 150, y + 4, 38, 5, true);
    rotulo(b, QStringLiteral("RS") + sufixo, QStringLiteral("R$"), 150, y + 12, 8, 5, true);
    report::Label* v = rotulo(b, QStringLiteral("CabValor") + sufixo, QString(), 158, y + 12, 30, 5, true);
    v->setAlignment(report::HAlign::Right);
    c.campos.insert(QStringLiteral("VALOR_CABECALHO"), v);
}

// A copy of layouts B, C and E (`formas`: C's payment forms and remarks) from `y`, 135 mm tall.
Copia copiaB(report::Band* b, double y, const QString& sufixo, const QString& via, const QImage& logo, bool formas)
{
    // Positions are offsets from y, so the same code draws the upper and the lower copy. Labels
    // whose text depends on the data start empty and are recorded in campos under the key that the
    // filling routines use.
    Copia c;
    cabecalho(b, c, y, sufixo, logo, false);
    rotulo(b, QStringLiteral("Via") + sufixo, via, 170, y + 31, 20, 5, true);
    rotulo(b, QStringLiteral("Declaro") + sufixo, s("DECLARO, para os devidos fins de direito, ter recebido da firma"), 0, y + 36, 110);
    c.campos.insert(QStringLiteral("FIRMA"), rotulo(b, QStringLiteral("Firma") + sufixo, QString(), 110, y + 36, 80, 5, true));
    rotulo(b, QStringLiteral("Importancia") + sufixo, s("a importância líquida de R$"), 0, y + 41, 45);
    c.campos.insert(QStringLiteral("VALOR"), rotulo(b, QStringLiteral("Valor") + sufixo, QString(), 45, y + 41, 30, 5, true));
    report::Label* extenso = rotulo(b, QStringLiteral("Extenso") + sufixo, QString(), 0, y + 46, 190, 9);
    extenso->setWordWrap(true);
    c.campos.insert(QStringLiteral("EXTENSO"), extenso);
    c.referencia = rotulo(b, QStringLiteral("Referente") + sufixo, s("referente ao pagamento do(s):"), 0, y + 55, 100);
    rotulo(b, QStringLiteral("LegTitulos") + sufixo, s("Título(s):"), 0, y + 60, 22);
    report::Label* titulos = rotulo(b, QStringLiteral("Titulos") + sufixo, QString(), 22, y + 60, 168, 5);
    c.campos.insert(QStringLiteral("NUMERO_TITULO"), titulos);
    rotulo(b, QStringLiteral("LegEmissao") + sufixo, s("Emissão(ões):"), 0, y + 65, 26);
    c.campos.insert(QStringLiteral("EMISSAO"), rotulo(b, QStringLiteral("Emissao") + sufixo, QString(), 26, y + 65, 164));
    // Running position of the part below the titles. The extra block moves the rest down by 21 mm;
    // the last supplier row then ends at 71 + 21 + 24 + 3 * 4.3 + 5 = 133.9 mm, within the 135 mm
    // of a copy.
    double yy = y + 71;
    if (formas) {
        c.legendaFormas = rotulo(b, QStringLiteral("LegFormas") + sufixo, s("Através das formas de pagamento:"), 0, yy, 70);
        c.formas = b->addMemo(QStringLiteral("Formas") + sufixo, 0, yy + 5, 105, 15);
        c.legendaObservacoes = rotulo(b, QStringLiteral("LegObs") + sufixo, s("Observações:"), 107, yy, 30);
        c.titulos = b->addMemo(QStringLiteral("TitulosObs") + sufixo, 107, yy + 5, 33, 15);
        c.observacoes = b->addMemo(QStringLiteral("Obs") + sufixo, 140, yy + 5, 50, 15);
        // The small font lets the four lines that layout C allows fit in the 15 mm memos: 6.5
        // points are about 2.3 mm per line before spacing.
        for (report::Memo* m : {c.formas, c.titulos, c.observacoes})
            m->setFont(report::FontSpec::arial(6.5));
        // The block starts disabled and is switched on by layout C's callback once its texts have
        // been filled.
        for (report::Control* k : std::initializer_list<report::Control*>{c.legendaFormas, c.formas, c.legendaObservacoes, c.titulos, c.observacoes})
            k->setEnabled(false);
        yy += 21;
    }
    c.fecho = rotulo(b, QStringLiteral("Fecho") + sufixo, FechoQuitacao, 0, yy, 190, 9);
    c.fecho->setWordWrap(true);
    c.campos.insert(QStringLiteral("CIDADE"), rotulo(b, QStringLiteral("Cidade") + sufixo, QString(), 90, yy + 9, 40));
    rotulo(b, QStringLiteral("Virgula") + sufixo, QStringLiteral(","), 130, yy + 9, 3);
    c.campos.insert(QStringLiteral("ATUAL_EMISSAO"), rotulo(b, QStringLiteral("AtualEmissao") + sufixo, QString(), 134, yy + 9, 56));
    b->addShape(QStringLiteral("Linha") + sufixo, report::Shape::Kind::HorizontalLine, 90, yy + 18, 100, 0);
    rotulo(b, QStringLiteral("Assinatura") + sufixo, QStringLiteral("Assinatura"), 125, yy + 19, 30);
    const struct {
        const char* legenda;
        const char* campo;
    } fornecedor[] = {{"Nome", "RAZAO_SOCIAL"}, {"Endereço", "ENDERECO"}, {"Cidade", "CIDADE_FORNECEDOR"}, {"CPF/CNPJ:", "CGC"}};
    // Four rows at 4.3 mm with 5 mm labels, so neighbouring rows overlap slightly in height. A
    // larger step here would push layout C past the height reserved for a copy.
    for (int i = 0; i < 4; ++i) {
        rotulo(b, QStringLiteral("LegForn%1").arg(i) + sufixo, s(fornecedor[i].legenda), 0, yy + 24 + i * 4.3, 22);
        c.campos.insert(QLatin1String(fornecedor[i].campo),
                        rotulo(b, QStringLiteral("Forn%1").arg(QLatin1String(fornecedor[i].campo)) + sufixo, QString(), 22, yy + 24 + i * 4.3, 168));
    }
    return c;
}

} // namespace

// Builds the empty report for a layout and installs the callbacks that fill it. The callbacks read
// this form's queries while pages are prepared, so the caller must open the layout's dataset and
// keep this form alive until the output is finished. They share ownership of the label references,
// which lets those survive the end of this method.
std::unique_ptr<report::Report> TF_Titulo_Pagar_DataPagamento::MontaRecibo(const QString& layout)
{
    auto r = std::make_unique<report::Report>();
    r->setPaperSize(report::PaperSize::A4);
    r->setOrientation(report::Orientation::Portrait);
    r->setMarginsMm(10, 8, 10, 8);
    r->setFont(report::FontSpec::arial(9));
    r->setTitle(QStringLiteral("Recibo"));
    // A reference is enough, as the picture is handed to the bands during construction and no
    // callback uses it.
    const QImage& logo = logotipo_.imagem();

    // The company, the firm and the supplier's data of the current row of Q_Recibo.
    const auto preencheComuns = [this](Copia& c) {
        c.define("EMPRESA", texto(Q_Empresa_Report, "RAZAO_SOCIAL"));
        c.define("FILIAL", texto(Q_Empresa_Report, "FILIAL"));
        c.define("INSCRICAO", texto(Q_Empresa_Report, "INSCRICAO_ESTADUAL_FORMATADO"));
        c.define("CNPJ", texto(Q_Empresa_Report, "CGC_FORMATADO"));
        c.define("FONE", texto(Q_Empresa_Report, "FAX"));
        c.define("FIRMA", texto(Q_Firma, "RAZAO_SOCIAL"));
        c.define("NUMERO_TITULO", texto(Q_Recibo, "NUMERO_TITULO"));
        c.define("EMISSAO", texto(Q_Recibo, "EMISSAO"));
        c.define("CIDADE", texto(Q_Empresa_Report, "CIDADE"));
        c.define("ATUAL_EMISSAO", texto(Q_Recibo, "ATUAL_EMISSAO"));
        c.define("RAZAO_SOCIAL", texto(Q_Recibo, "RAZAO_SOCIAL"));
        c.define("ENDERECO", texto(Q_Recibo, "ENDERECO"));
        c.define("CIDADE_FORNECEDOR", texto(Q_Recibo, "CIDADE"));
        c.define("CGC", texto(Q_Recibo, "CGC"));
    };
    // Writes one amount in the header, in the sentence and in words. Extenso1 is shared by the
    // whole form, so its value has to be set directly before its text is read.
    const auto valores = [this](Copia& c, double valor) {
        c.define("VALOR_CABECALHO", dinheiro(valor));
        c.define("VALOR", dinheiro(valor));
        Extenso1.setValor(valor);
        c.define("EXTENSO", u'(' + Extenso1.texto() + u')');
    };

    // Layouts B, C and E draw two copies in one detail band. C adds the payment forms and remarks
    // and takes its amount from a single day; B and E print the sum of all the supplier's
    // payments.
    if (layout == QLatin1String("LAYOUT_B") || layout == QLatin1String("LAYOUT_E") || layout == QLatin1String("LAYOUT_C")) {
        const bool c = layout == QLatin1String("LAYOUT_C");
        report::Band* grupo = r->addGroupHeader(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("ppGroupHeaderBand1"));
        // The group prints nothing itself; it serves to separate the suppliers and keep a
        // supplier's rows together.
        grupo->setHeight(0);
        grupo->setKeepTogether(true);
        r->addGroupFooter(grupo)->setHeight(0);
        const QString nome = c ? QStringLiteral("ppDetailBand1") : layout == QLatin1String("LAYOUT_B") ? QStringLiteral("ppDetailBand3")
                                                                                                      : QStringLiteral("ppDetailBand5");
        report::Band* d = r->addBand(report::BandType::Detail, nome);
        // A4 is 297 mm high, and the 8 mm margins leave 281. One band of 276 or 272 mm therefore
        // fills a page, with the second copy starting halfway at 138 or 136 mm.
        d->setHeight(c ? 276 : 272);
        // The pair lives on the heap because the callback runs after this method has returned; a
        // local array captured by reference would be gone by then.
        auto copias = std::make_shared<std::array<Copia, 2>>();
        (*copias)[0] = copiaB(d, 0, QStringLiteral("1"), s("1ª Via"), logo, c);
        (*copias)[1] = copiaB(d, c ? 138 : 136, QStringLiteral("2"), s("2ª Via"), logo, c);
        d->beforePrint = [this, copias, c, preencheComuns, valores](report::Band&, bool&) {
            const double fornecedor = numero(Q_Recibo, "CODIGO_FORNECEDOR");
            for (Copia& k : *copias)
                preencheComuns(k);
            if (!c) {
                // Reopened for the row being printed, since the query otherwise still holds the
                // supplier of the previous receipt or the one from ImprimeRecibo's check.
                AbrePagamento(fornecedor);
                const double pago = numero(Q_Pagamento, "VALOR_PAGO");
                for (Copia& k : *copias)
                    valores(k, pago);
                return;
            }
            // The payments of that day: the reference, the first four forms, four remarks beside
            // their titles, the day's sum.
            for (Copia& k : *copias) {
                k.formas->lines().clear();
                k.observacoes->lines().clear();
                k.titulos->lines().clear();
            }
            // This total is a member, so it carries over from one supplier to the next unless it
            // is reset before the loop adds to it.
            v_valor_titulo = 0;
            QString referencia;
            QStringList formas, observacoes, titulos;
            AbreHistorico(fornecedor, DataValida());
            if (!Q_HistoricoPagamento->IsEmpty()) {
                Q_HistoricoPagamento->First();
                // The wording is decided from the first row alone, although the text then stands
                // for all payments listed.
                const int baixas = int(std::llround(numero(Q_HistoricoPagamento, "QTD_BAIXAS")));
                const db::Field* baixa = Q_HistoricoPagamento->FieldByName(QStringLiteral("DATA_BAIXA"));
                const QDate dataPagamento = Q_HistoricoPagamento->FieldByName(QStringLiteral("DATA_PAGAMENTO"))->AsDateTime().date();
                // True when the title is still open or was closed on a day other than this
                // payment's. One settlement on the closing day reads "total"; with three
                // settlements and the closing day it reads "final"; an empty DATA_BAIXA gives
                // "parcial" in both cases.
                const bool outroDia = baixa->IsNull() || baixa->AsDateTime().date() != dataPagamento;
                if (baixas == 1)
                    referencia = outroDia ? s("referente ao pagamento parcial do(s):") : s("referente ao pagamento total do(s):");
                else if (baixas > 1)
                    referencia = outroDia ? s("referente ao pagamento parcial do(s):") : s("referente ao pagamento final do(s):");
                QString anterior;
                while (!Q_HistoricoPagamento->Eof()) {
                    // Added for each row, before the limits below apply. Five payments of 100.00
                    // give an amount of 500.00 although only four descriptions are listed.
                    v_valor_titulo += numero(Q_HistoricoPagamento, "VALOR_LIQUIDO");
                    if (formas.size() < 4)
                        formas << texto(Q_HistoricoPagamento, "DESCRICAO");
                    const QString obs = texto(Q_HistoricoPagamento, "OBSERVACAO");
                    // Blank remarks take no line. The limit counts remarks and not payments, so a
                    // remark on the sixth payment still appears if fewer than four came before it.
                    if (!obs.trimmed().isEmpty() && observacoes.size() < 4) {
                        observacoes << obs;
                        const QString titulo = texto(Q_HistoricoPagamento, "SEQUENCIAL_TITULO_PAGAR");
                        // Puts the title's number beside the first of its remarks and a single
                        // blank beside the following ones. The blank keeps both memos at the same
                        // number of lines: two remarks on title A and one on title B give A,
                        // blank, B.
                        titulos << (titulo != anterior ? texto(Q_HistoricoPagamento, "NUMERO_TITULO") : QStringLiteral(" "));
                        anterior = titulo;
                    }
                    Q_HistoricoPagamento->Next();
                }
            }
            for (Copia& k : *copias) {
                k.referencia->setCaption(referencia);
                k.formas->setLines(formas);
                k.observacoes->setLines(observacoes);
                k.titulos->setLines(titulos);
                // When the day has no payments, the total is still the 0 set above, and that is
                // what the receipt shows.
                valores(k, v_valor_titulo);
                for (report::Control* x : std::initializer_list<report::Control*>{k.legendaFormas, k.formas, k.legendaObservacoes, k.titulos,
                                                                                   k.observacoes})
                    x->setEnabled(true);
            }
        };
        return r;
    }

    // Layout D prints a single copy spread over the group: the header has the declaration and the
    // list of payments, the footer the signature and the supplier. This leaves room between them
    // for a list of any length.
    if (layout == QLatin1String("LAYOUT_D")) {
        report::Band* g = r->addGroupHeader(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("ppGroupHeaderBand2"));
        g->setKeepTogether(true);
        g->setHeight(40 + 30);
        auto copia = std::make_shared<Copia>();
        cabecalho(g, *copia, 0, QStringLiteral("1"), logo, false);
        rotulo(g, QStringLiteral("Via1"), s("1ª Via"), 170, 31, 20, 5, true);
        rotulo(g, QStringLiteral("Declaro1"), s("DECLARO, para os devidos fins de direito, ter recebido da firma"), 0, 36, 110);
        copia->campos.insert(QStringLiteral("FIRMA"), rotulo(g, QStringLiteral("Firma1"), QString(), 110, 36, 80, 5, true));
        rotulo(g, QStringLiteral("Importancia1"), s("a importância líquida de R$"), 0, 42, 45);
        copia->campos.insert(QStringLiteral("VALOR"), rotulo(g, QStringLiteral("Valor1"), QString(), 45, 42, 30, 5, true));
        report::Label* extenso = rotulo(g, QStringLiteral("Extenso1"), QString(), 0, 48, 190, 10);
        extenso->setWordWrap(true);
        copia->campos.insert(QStringLiteral("EXTENSO"), extenso);
        copia->referencia = rotulo(g, QStringLiteral("Referente1"), QString(), 0, 58, 100);
        rotulo(g, QStringLiteral("LegFormas1"), s("Através das formas de pagamento:"), 0, 64, 70);
        copia->formas = g->addMemo(QStringLiteral("Formas1"), 0, 69, 190, 5);
        // The memo grows with its lines, so the callback adds all descriptions without the limit
        // of four that layout C needs for its fixed memos.
        copia->formas->setAutoStretch(true);
        report::Band* d = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand2"));
        // The rows of Q_Recibo drive the grouping, but have nothing to print of their own here.
        d->setHeight(0);
        report::Band* rodape = r->addGroupFooter(g, QStringLiteral("ppGroupFooterBand2"));
        rodape->setHeight(60);
        Copia fim;
        fim.fecho = rotulo(rodape, QStringLiteral("Fecho1"), FechoQuitacao, 0, 2, 190, 10);
        fim.fecho->setWordWrap(true);
        fim.campos.insert(QStringLiteral("CIDADE"), rotulo(rodape, QStringLiteral("Cidade1"), QString(), 90, 13, 40));
        rotulo(rodape, QStringLiteral("Virgula1"), QStringLiteral(","), 130, 13, 3);
        fim.campos.insert(QStringLiteral("ATUAL_EMISSAO"), rotulo(rodape, QStringLiteral("AtualEmissao1"), QString(), 134, 13, 56));
        rodape->addShape(QStringLiteral("Linha1"), report::Shape::Kind::HorizontalLine, 90, 26, 100, 0);
        rotulo(rodape, QStringLiteral("Assinatura1"), QStringLiteral("Assinatura"), 125, 27, 30);
        const char* const legendas[] = {"Nome", "Endereço", "Cidade", "CPF/CNPJ:"};
        const char* const campos[] = {"RAZAO_SOCIAL", "ENDERECO", "CIDADE_FORNECEDOR", "CGC"};
        for (int i = 0; i < 4; ++i) {
            rotulo(rodape, QStringLiteral("LegForn%1").arg(i), s(legendas[i]), 0, 33 + i * 5, 22);
            fim.campos.insert(QLatin1String(campos[i]), rotulo(rodape, QStringLiteral("Forn%1").arg(QLatin1String(campos[i])), QString(), 22, 33 + i * 5, 168));
        }
        // Copied to the heap only after all footer labels have been registered; a label added to
        // fim later would be missing from the copy and would stay empty.
        auto rodapeCopia = std::make_shared<Copia>(fim);
        // Runs when a supplier's header is due and loads that day's payments. The reference text
        // follows the same rule as in layout C: the first row's settlement count and closing date
        // choose between partial, total and final.
        g->beforePrint = [this, copia, preencheComuns, valores](report::Band&, bool&) {
            preencheComuns(*copia);
            copia->formas->lines().clear();
            v_valor_titulo = 0;
            QString referencia;
            QStringList formas;
            AbreHistorico(numero(Q_Recibo, "CODIGO_FORNECEDOR"), DataValida());
            if (!Q_HistoricoPagamento->IsEmpty()) {
                Q_HistoricoPagamento->First();
                const int baixas = int(std::llround(numero(Q_HistoricoPagamento, "QTD_BAIXAS")));
                const db::Field* baixa = Q_HistoricoPagamento->FieldByName(QStringLiteral("DATA_BAIXA"));
                const QDate dataPagamento = Q_HistoricoPagamento->FieldByName(QStringLiteral("DATA_PAGAMENTO"))->AsDateTime().date();
                const bool outroDia = baixa->IsNull() || baixa->AsDateTime().date() != dataPagamento;
                if (baixas == 1)
                    referencia = outroDia ? s("referente ao pagamento parcial do(s):") : s("referente ao pagamento total do(s):");
                else if (baixas > 1)
                    referencia = outroDia ? s("referente ao pagamento parcial do(s):") : s("referente ao pagamento final do(s):");
                while (!Q_HistoricoPagamento->Eof()) {
                    v_valor_titulo += numero(Q_HistoricoPagamento, "VALOR_LIQUIDO");
                    formas << texto(Q_HistoricoPagamento, "DESCRICAO");
                    Q_HistoricoPagamento->Next();
                }
            }
            copia->referencia->setCaption(referencia);
            copia->formas->setLines(formas);
            valores(*copia, v_valor_titulo);
        };
        // The footer needs no payment data, so the common filling is enough; the keys it has no
        // place for are skipped.
        rodape->beforePrint = [rodapeCopia, preencheComuns](report::Band&, bool&) { preencheComuns(*rodapeCopia); };
        return r;
    }

    // Layout F puts its second copy in a subdetail band under the first. Each band is 136 mm high,
    // so the pair takes 272 of the 281 mm between the margins.
    if (layout == QLatin1String("LAYOUT_F")) {
        report::Band* d = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand6"));
        report::Band* sub = r->addSubDetail(QStringLiteral("ppSubReport1"), d);
        auto copias = std::make_shared<std::array<Copia, 2>>();
        // Draws one copy with fixed positions, as each copy starts at the top of its own band. It
        // captures by reference, which is fine because it is called only while this method runs.
        const auto monta = [&](report::Band* b, const QString& sufixo, const QString& via) {
            b->setHeight(136);
            Copia c;
            cabecalho(b, c, 0, sufixo, logo, true);
            rotulo(b, QStringLiteral("Via") + sufixo, via, 170, 31, 20, 5, true);
            rotulo(b, QStringLiteral("Declaro") + sufixo, s("DECLARO, para os devidos fins de direito, ter recebido da empresa "), 0, 36, 112);
            c.campos.insert(QStringLiteral("FIRMA"), rotulo(b, QStringLiteral("Firma") + sufixo, QString(), 112, 36, 78, 5, true));
            rotulo(b, QStringLiteral("Importancia") + sufixo, s("a importância líquida de R$"), 0, 42, 45);
            c.campos.insert(QStringLiteral("VALOR"), rotulo(b, QStringLiteral("Valor") + sufixo, QString(), 45, 42, 30, 5, true));
            report::Label* extenso = rotulo(b, QStringLiteral("Extenso") + sufixo, QString(), 0, 48, 190, 10);
            extenso->setWordWrap(true);
            c.campos.insert(QStringLiteral("EXTENSO"), extenso);
            rotulo(b, QStringLiteral("Referente") + sufixo, s("referente ao pagamento do(s):"), 0, 58, 100);
            rotulo(b, QStringLiteral("LegTitulos") + sufixo, s("Título(s):"), 0, 63, 22);
            c.campos.insert(QStringLiteral("NUMERO_TITULO"), rotulo(b, QStringLiteral("Titulos") + sufixo, QString(), 22, 63, 168));
            rotulo(b, QStringLiteral("LegEmissao") + sufixo, s("Data de Emissão:"), 0, 68, 30);
            c.campos.insert(QStringLiteral("EMISSAO"), rotulo(b, QStringLiteral("Emissao") + sufixo, QString(), 30, 68, 160));
            rotulo(b, QStringLiteral("LegFormas") + sufixo, s("Através das formas de Pagamento:"), 0, 73, 70);
            c.formas = b->addMemo(QStringLiteral("Formas") + sufixo, 0, 78, 190, 16);
            c.formas->setFont(report::FontSpec::arial(7));
            rotulo(b, QStringLiteral("LegObs") + sufixo, s("Observação:"), 0, 95, 24);
            c.campos.insert(QStringLiteral("OBSERVACAO"), rotulo(b, QStringLiteral("Observacao") + sufixo, QString(), 24, 95, 166));
            // Left empty here because the closing sentence depends on whether the row's titles are
            // settled, which is known only at print time.
            c.fecho = rotulo(b, QStringLiteral("Fecho") + sufixo, QString(), 0, 101, 190, 9);
            c.fecho->setWordWrap(true);
            c.campos.insert(QStringLiteral("CIDADE"), rotulo(b, QStringLiteral("Cidade") + sufixo, QString(), 80, 110, 50));
            rotulo(b, QStringLiteral("Virgula") + sufixo, QStringLiteral(","), 130, 110, 3);
            c.campos.insert(QStringLiteral("ATUAL_EMISSAO"), rotulo(b, QStringLiteral("AtualEmissao") + sufixo, QString(), 134, 110, 56));
            b->addShape(QStringLiteral("Linha") + sufixo, report::Shape::Kind::HorizontalLine, 0, 119, 80, 0);
            rotulo(b, QStringLiteral("Assinatura") + sufixo, QStringLiteral("Assinatura"), 25, 120, 30);
            const char* const legendas[] = {"Nome", "Endereço", "Cidade", "CPF/CNPJ:"};
            const char* const campos[] = {"RAZAO_SOCIAL", "ENDERECO", "CIDADE_FORNECEDOR", "CGC"};
            for (int i = 0; i < 4; ++i) {
                const double x = i < 2 ? 82 : 82;
                rotulo(b, QStringLiteral("LegForn%1").arg(i) + sufixo, s(legendas[i]), x, 115 + i * 5, 20);
                c.campos.insert(QLatin1String(campos[i]),
                                rotulo(b, QStringLiteral("Forn%1").arg(QLatin1String(campos[i])) + sufixo, QString(), x + 20, 115 + i * 5, 88));
            }
            return c;
        };
        (*copias)[0] = monta(d, QStringLiteral("1"), s("1ª Via"));
        (*copias)[1] = monta(sub, QStringLiteral("2"), s("2ª Via"));
        // Fills both copies from the first band's callback, as the subdetail band has none of its
        // own. The payments are therefore read once per row and the two copies show the same data.
        d->beforePrint = [this, copias, preencheComuns, valores](report::Band&, bool&) {
            const double fornecedor = numero(Q_Recibo, "CODIGO_FORNECEDOR");
            AbreFormaPagamento(fornecedor);
            AbrePagamento(fornecedor);
            const double pago = numero(Q_Pagamento, "VALOR_PAGO");
            QStringList linhas;
            for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next())
                linhas << texto(Q_FormaPagamento, "TIPO") + u' ' + texto(Q_FormaPagamento, "DOCUMENTO") + u' ' + texto(Q_FormaPagamento, "DATA")
                              + u' ' + texto(Q_FormaPagamento, "VALOR");
            // BAIXA_LIQUIDADA is the minimum over the row's titles: with two settled titles and
            // one open it is 0, and the receipt gets the simple sentence without the full
            // discharge.
            const bool liquidado = texto(Q_Recibo, "BAIXA_LIQUIDADA") != QLatin1String("0");
            for (Copia& k : *copias) {
                preencheComuns(k);
                // These must follow preencheComuns, which has just put the firm's name and the
                // plain city in the same places. Here the city is printed with its state.
                k.define("FIRMA", texto(Q_Empresa_Report, "RAZAO_SOCIAL"));
                k.define("CIDADE", texto(Q_Empresa_Report, "CIDADE_UF"));
                k.define("OBSERVACAO", texto(Q_Recibo, "OBSERVACAO"));
                k.formas->setLines(linhas);
                k.fecho->setCaption(liquidado ? FechoQuitacao : FechoSimples);
                valores(k, pago);
            }
        };
        return r;
    }

    // Any other value: one receipt per title.
    report::Band* g = r->addGroupHeader(QStringLiteral("NUMERO_TITULO"), QStringLiteral("ppGroupHeaderBand4"));
    // The group header takes no space, but its callback below prepares the words for the amount
    // before the title's detail prints.
    g->setHeight(0);
    report::Band* d = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand4"));
    d->setHeight(135);
    rotulo(d, QStringLiteral("ppLabelRecibo"), QStringLiteral("R E C I B O"), 5, 5, 50, 8, true, 16);
    const struct {
        const char* legenda;
        const char* campo;
    } valoresA[] = {{"VALOR .....................", "VALOR"},
                    {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                    {"DESCONTOS...........", "DESCONTOS"},
                    {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
    for (int i = 0; i < 4; ++i) {
        rotulo(d, QStringLiteral("ppLabelValor%1").arg(i), s(valoresA[i].legenda), 5, 18 + i * 6, 45);
        rotulo(d, QStringLiteral("ppLabelRS%1").arg(i), QStringLiteral("R$"), 50, 18 + i * 6, 8);
        // Amounts and party data of this layout are bound to columns of Q_Recibo_layoutA by name,
        // so the report fetches them from its data source and no callback has to copy them.
        report::DataText* v = d->addDataText(QStringLiteral("ppDB%1").arg(QLatin1String(valoresA[i].campo)), QLatin1String(valoresA[i].campo), 58,
                                             18 + i * 6, 30, 5);
        v->setDisplayFormat(Valor);
        v->setAlignment(report::HAlign::Right);
    }
    rotulo(d, QStringLiteral("ppLabelImportancia"), s("A Importância de :"), 5, 45, 35);
    report::Label* extensoA = rotulo(d, QStringLiteral("ppLabelExtenso"), QString(), 40, 45, 150, 10);
    extensoA->setWordWrap(true);
    rotulo(d, QStringLiteral("ppLabelReferente"), QStringLiteral("Referente a:"), 5, 57, 25);
    d->addDataText(QStringLiteral("ppDBNumero"), QStringLiteral("NUMERO_TITULO"), 30, 57, 100, 5);
    const char* const banco[] = {"BANCO", "AGENCIA", "C/ CORRENTE"};
    const char* const bancoCampo[] = {"BANCO", "AGENCIA", "CONTA"};
    for (int i = 0; i < 3; ++i) {
        rotulo(d, QStringLiteral("ppLabelBanco%1").arg(i), QLatin1String(banco[i]), 5 + i * 60, 64, 25);
        d->addDataText(QStringLiteral("ppDBBanco%1").arg(i), QLatin1String(bancoCampo[i]), 30 + i * 60, 64, 30, 5);
    }
    d->addDataText(QStringLiteral("ppDBRazao"), QStringLiteral("RAZAO_SOCIAL"), 100, 95, 90, 5);
    d->addDataText(QStringLiteral("ppDBEndereco"), QStringLiteral("ENDERECO"), 100, 100, 90, 5);
    d->addDataText(QStringLiteral("ppDBCidade"), QStringLiteral("CIDADE"), 100, 105, 70, 5);
    d->addDataText(QStringLiteral("ppDBUF"), QStringLiteral("UF"), 172, 105, 10, 5);
    rotulo(d, QStringLiteral("ppLabelCnpj"), QStringLiteral("CNPJ/CPF:"), 100, 110, 20);
    d->addDataText(QStringLiteral("ppDBCgc"), QStringLiteral("CGC"), 120, 110, 70, 5);
    rotulo(d, QStringLiteral("ppLabelFone"), QStringLiteral("FONE:"), 100, 115, 20);
    d->addDataText(QStringLiteral("ppDBFone"), QStringLiteral("FONE"), 120, 115, 70, 5);
    d->addDataText(QStringLiteral("ppDBRecebemos"), QStringLiteral("RECEBEMOS_DE"), 5, 72, 185, 5);
    d->addDataText(QStringLiteral("ppDBVencimento"), QStringLiteral("DATA_VENCIMENTO_DESC"), 90, 80, 100, 5);
    d->addShape(QStringLiteral("ppLine1"), report::Shape::Kind::HorizontalLine, 90, 93, 100, 0);
    // The amount in words isn't a column and has to be set by hand. It is taken from VALOR, the
    // title's own amount, and not from VALOR_LIQUIDO, which is printed beside it in figures.
    g->beforePrint = [this, extensoA](report::Band&, bool&) {
        Extenso1.setValor(numero(Q_Recibo_layoutA, "VALOR"));
        extensoA->setCaption(u'(' + Extenso1.texto() + u')');
    };
    return r;
}

// Produces the receipt for the titles that the caller has put in list 0. The title passed in
// serves to find the payment date and its number to word the warning; it doesn't restrict what is
// printed. Returns false when there is no payment or the user declines the date, and true once the
// output call has returned. Exceptions from the output are passed on after the controls are
// enabled again.
bool TF_Titulo_Pagar_DataPagamento::ImprimeRecibo(double empresa, double titulo, const QString& numeroTitulo, SaidaRecibo saida,
                                                  const QString& arquivoPdf, bool perguntaData)
{
    AbreEmpresa(empresa);
    // Trimmed and put in capitals because the layout is compared by exact text in several places;
    // "layout_c " in the configuration thus still selects LAYOUT_C.
    const QString layout = LeConfiguracao(SqlColumn(QStringLiteral("IMPRIME_RECIBO_PAGAR"))).toString().trimmed().toUpper();
    if (porDia(layout)) {
        const QDate ultimo = UltimoPagamento(titulo);
        if (!ultimo.isValid()) {
            ui::MessageDlg(s("Não existe Pagamento nesta data!"), ui::mtWarning, ui::mbOKOnly, s(".:: Advertência ::."));
            return false;
        }
        // The field is filled even when no question is asked, since DataValida reads the date from
        // it both for the queries and for the callbacks.
        data_pagamento->SetDate(ultimo);
        if (perguntaData) {
            // Reset first, so closing the window without pressing either button counts as a
            // refusal and an earlier confirmation isn't reused.
            Confirmado = false;
            ShowModal();
            if (!Confirmado)
                return false;
        }
    }
    db::Query* dados = DadosDoRecibo(layout);
    if (dados == Q_Recibo) {
        AbreRecibo(layout);
        // AbreRecibo must have run before, because the supplier is read from its first row. An
        // empty result gives supplier 0, and the test below then reports that there is no payment.
        AbrePagamento(numero(Q_Recibo, "CODIGO_FORNECEDOR"));
        // The payment test applies to the first supplier of the result. The others get their sums
        // while their own receipts are being filled.
        if (Q_Recibo->IsEmpty() || numero(Q_Pagamento, "VALOR_PAGO") <= 0) {
            ui::MessageDlg(s("Não existe pagamento para o título ") + numeroTitulo + u'!', ui::mtWarning, ui::mbOKOnly, s(".:: Advertência ::."));
            return false;
        }
    } else {
        AbreReciboLayoutA();
    }
    std::unique_ptr<report::Report> r = MontaRecibo(layout);
    report::DatasetSource fonte(dados);
    r->setDataSource(&fonte);
    // Preparing the report walks through the dataset, and bound controls would follow each step.
    // Both ways out of the block below enable them again.
    dados->DisableControls();
    try {
        switch (saida) {
        case SaidaRecibo::Tela: {
            // The preview is freed by hand on both paths, after Execute has returned or thrown, so
            // it is gone before the report it was showing.
            auto* preview = ui::TForm::Create<TF_Preview>(parent() ? parent() : this);
            try {
                preview->Execute(*r);
            } catch (...) {
                preview->Free();
                throw;
            }
            preview->Free();
            break;
        }
        case SaidaRecibo::Impressora:
            report::printToPrinter(r->prepare(), QString());
            break;
        case SaidaRecibo::Pdf:
            report::writePdf(r->prepare(), arquivoPdf);
            break;
        }
    } catch (...) {
        dados->EnableControls();
        throw;
    }
    dados->EnableControls();
    return true;
}

// The list's receipt button: the selected titles, the current one's company.
void TF_Titulo_Pagar::B_ReciboClick(QObject* sender)
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    if (DBGrid1->SelectedRows().Count() == 0 || !DBGrid1->SelectedRows().CurrentRowSelected()) {
        ui::MessageDlg(s("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), ui::mtInformation, ui::mbOKOnly, s(".:: Informação ::."));
        DBGrid1->SetFocus();
        return;
    }
    // Collecting the ids moves the cursor through the selection, so the position is kept in order
    // to return to it.
    const db::Bookmark atual = Q_TituloPagar->GetBookmark();
    // Emptied before filling, or titles from an earlier receipt would still be in list 0 and be
    // printed too.
    LimpaClausulaIn(0);
    Q_TituloPagar->DisableControls();
    try {
        for (const db::Bookmark& b : DBGrid1->SelectedRows().List()) {
            Q_TituloPagar->GotoBookmark(b);
            InsereClausulaIn(0, Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat());
        }
        // The company, title and number below are read from the current row, so they depend on
        // this return to the saved position.
        Q_TituloPagar->GotoBookmark(atual);
    } catch (...) {
        Q_TituloPagar->EnableControls();
        throw;
    }
    Q_TituloPagar->EnableControls();
    const double empresa = Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    const double titulo = Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    const QString numeroTitulo = Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    // The handler serves more than one control: B_Recibo opens the preview, and any other sender
    // prints directly.
    F_DataPagamento()->ImprimeRecibo(empresa, titulo, numeroTitulo, sender == B_Recibo ? SaidaRecibo::Tela : SaidaRecibo::Impressora);
}

// Command-line form of the receipt button: the first argument is the PDF file, the rest are title
// keys. Returns 0 when the file was written, 1 when ImprimeRecibo found nothing to print, and 2
// for wrong usage, an invalid or unknown key, or an exception.
int ReciboPagar(const QStringList& argumentos, QTextStream& out)
{
    if (argumentos.size() < 2) {
        out << "uso: recibo-pagar ARQUIVO.pdf CHAVE...\n";
        return 2;
    }
    QList<qint64> chaves;
    // Starts at 1 because argument 0 is the file name. All keys are checked before a form is
    // created or list 0 is touched; "12a", 0 and negative numbers end the call here.
    for (int i = 1; i < argumentos.size(); ++i) {
        bool ok = false;
        const qint64 k = argumentos[i].trimmed().toLongLong(&ok);
        if (!ok || k <= 0) {
            out << s("Chave inválida: %1\n").arg(argumentos[i]);
            return 2;
        }
        chaves << k;
    }
    // The global list pointer is replaced for the duration of the call and put back at the end, on
    // the error paths too.
    TF_Titulo_Pagar* anterior = F_Titulo_Pagar;
    TF_Titulo_Pagar* lista = nullptr;
    int rc = 0;
    try {
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        F_Titulo_Pagar = lista;
        lista->PesquisaSemTela({true, true, true, false});
        LimpaClausulaIn(0);
        for (qint64 k : chaves) {
            // A key must be among the rows of this search to be accepted. The first one that isn't
            // ends the loop with code 2, and since printing requires rc to be 0, no receipt is
            // made from a partly filled list.
            if (!lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k)) {
                out << s("Título %1 não encontrado.\n").arg(k);
                rc = 2;
                break;
            }
            InsereClausulaIn(0, double(k));
        }
        if (rc == 0) {
            // The first key is the current title, as the list's current row is for the button.
            lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chaves.first());
            const double empresa = lista->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
            const QString numeroTitulo = lista->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
            // The last argument turns the date question off, so day-based layouts use the day of
            // the first title's latest payment.
            if (lista->F_DataPagamento()->ImprimeRecibo(empresa, double(chaves.first()), numeroTitulo, SaidaRecibo::Pdf, argumentos[0], false))
                out << s("Recibo gravado em %1.\n").arg(argumentos[0]);
            else
                rc = 1;
        }
    } catch (const std::exception& e) {
        // The program's own exception type carries its message as a QString and is read directly;
        // for other exceptions the bytes of what() are taken as UTF-8.
        const auto* conhecido = dynamic_cast<const Exception*>(&e);
        out << (conhecido ? conhecido->message() : QString::fromUtf8(e.what())) << '\n';
        rc = 2;
    }
    // Reached after success and after a handled error alike. The pointer is still null if creating
    // the form was what failed.
    if (lista)
        lista->Free();
    F_Titulo_Pagar = anterior;
    return rc;
}

} // namespace quira
