/*
 * Prints the list of issued checks on the page inherited from TF_Relatorio_Default. The
 * constructor adds the column headings, supplier group, detail lines and sums, with headings and
 * details built from one table so that they line up. The rows come from a single query, which Abre
 * fills with the statement made by Sql for the chosen movements. The caller sets NomeBanco before
 * printing, as it is read when the page header prints.
 */
#include "module/bank_returns/U_Rel_Cheque_Emitido.h"

#include "module/foundation/DatabaseRoutines.h"

namespace quira {

namespace {

const QString Valor = QStringLiteral("###,###,##0.00");

report::FontSpec italico()
{
    report::FontSpec f = report::FontSpec::arial(8);
    f.italic = true;
    return f;
}

} // namespace

// fonte_ is built from Q_Relatorio, so the query must stay declared before it in the class:
// members are initialised in that order.
TF_Rel_Cheque_Emitido::TF_Rel_Cheque_Emitido(QObject* owner, const QString& name)
    : TF_Relatorio_Default(owner, name), Q_Relatorio(new db::Query(this)), fonte_(Q_Relatorio)
{
    Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->SetDatabaseName(DataBaseName);
    report_.setPaperSize(report::PaperSize::Letter);
    report_.setTitle(QStringLiteral("Relação Cheques Emitidos"));
    QRLabel1->setCaption(QStringLiteral("Relação Cheques Emitidos"));
    // Read after the paper size is set, because the amount column and both sums are placed from
    // this width. Taken earlier, it could be that of another paper.
    const double largura = report_.bandWidth();

    QRBand2->setHeight(70);
    QRLabel_Banco = QRBand2->addLabel(QStringLiteral("QRLabel_Banco"), QStringLiteral("Banco: "), 0, 54, 500, 14);
    // The name is not yet known in the constructor, so the caption is put together at print time.
    // The label ends at 54 + 14 = 68, inside the band's 70.
    QRBand2->beforePrint = [this](report::Band&, bool&) { QRLabel_Banco->setCaption(QStringLiteral("Banco: ") + NomeBanco); };

    struct Coluna {
        const char* titulo;
        const char* campo;
        double esquerda, largura;
        bool direita;
    };
    // One entry per column, giving heading, field, left edge, width and right alignment.
    // "Favorecido" ends at 405 + 230 = 635 and "Valor" starts at the band's width less 95, so the
    // band must be at least 730 wide or the two overlap.
    const Coluna colunas[] = {
        {"Cta. Contabil", "CODIGO_CONTA_CONTABIL", 0, 60, true},
        {"No. Título", "NUMERO_TITULO", 70, 100, false},
        {"No. Tit. Banco", "NUMERO_TITULO_BANCO", 175, 95, false},
        {"Data", "DATA", 275, 60, false},
        {"Cheque", "DOCUMENTO", 340, 60, false},
        {"Favorecido", "NOMINAL", 405, 230, false},
        {"Valor", "VALOR", largura - 95, 95, true},
    };
    ColumnHeaderBand1 = report_.addBand(report::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setHeight(18);
    // The group is keyed on the code and shows the name, so the query has to return both
    // CODIGO_FORNECEDOR and RAZAO_SOCIAL_FORNECEDOR in both of its halves.
    GroupHeaderBand1 = report_.addGroupHeader(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("GroupHeaderBand1"));
    GroupHeaderBand1->setHeight(18);
    GroupHeaderBand1->addLabel(QStringLiteral("QRLabel_Fornecedor"), QStringLiteral("Fornecedor"), 0, 2, 60, 14)->setFont(italico());
    GroupHeaderBand1->addDataText(QStringLiteral("QRDBText_Fornecedor"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), 70, 2, 400, 14)
        ->setFont(italico());
    DetailBand1 = report_.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    DetailBand1->setHeight(16);
    int n = 0;
    // Makes a heading and a data text at the same left edge and width for each entry. Headings are
    // named by number, QRLabel_Coluna1 to QRLabel_Coluna7, and data texts by field, such as
    // QRDBText_DATA.
    for (const Coluna& c : colunas) {
        ++n;
        report::Label* titulo = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabel_Coluna%1").arg(n), QString::fromUtf8(c.titulo),
                                                            c.esquerda, 2, c.largura, 14);
        report::DataText* dado = DetailBand1->addDataText(QStringLiteral("QRDBText_%1").arg(QLatin1String(c.campo)),
                                                          QLatin1String(c.campo), c.esquerda, 1, c.largura, 14);
        if (c.direita) {
            titulo->setAlignment(report::HAlign::Right);
            dado->setAlignment(report::HAlign::Right);
        }
        // The format is chosen by the field's name, so renaming VALOR or DATA in the table would
        // drop it without an error. qstrcmp compares the characters, where == would compare two
        // pointers.
        if (qstrcmp(c.campo, "VALOR") == 0)
            dado->setDisplayFormat(Valor);
        else if (qstrcmp(c.campo, "DATA") == 0)
            dado->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    }
    // The footer is tied to the header band, which must therefore exist already. Its sum covers
    // one group.
    GroupFooterBand1 = report_.addGroupFooter(GroupHeaderBand1, QStringLiteral("GroupFooterBand1"));
    GroupFooterBand1->setHeight(20);
    report::AggregateText* grupo = GroupFooterBand1->addSum(QStringLiteral("QRExpr_Grupo"), QStringLiteral("VALOR"), largura - 95, 2, 95, 14);
    grupo->setDisplayFormat(Valor);
    grupo->setAlignment(report::HAlign::Right);
    grupo->setFont(italico());
    SummaryBand1 = report_.addBand(report::BandType::Summary, QStringLiteral("SummaryBand1"));
    SummaryBand1->setHeight(20);
    // The same sum of VALOR as in the footer, but over the whole report. It has the left edge and
    // width of the "Valor" column, so the figures stand under each other.
    report::AggregateText* total = SummaryBand1->addSum(QStringLiteral("QRExpr_Total"), QStringLiteral("VALOR"), largura - 95, 2, 95, 14);
    total->setDisplayFormat(Valor);
    total->setAlignment(report::HAlign::Right);
    total->setFont(report::FontSpec::arial(8, true));
    report_.setDataSource(&fonte_);
}

// The first half gives a line per payment: a check of 150 paying titles of 100 and 50 prints two
// lines that add up to 150. A title with just a supplier or just a client takes account, name and
// code from that one. The second half gives one line for a check without a payment to a title key
// above 0, with the movement's amount and payee. The halves match by position, 11 columns each,
// and the ORDER BY sorts them together by date, code and check number.
QStringList TF_Rel_Cheque_Emitido::Sql(const QString& movimentos)
{
    // The keys are the code's own whole numbers; no key matches nothing.
    const QString in = QStringLiteral("MOVIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO IN (") + (movimentos.isEmpty() ? QStringLiteral("NULL") : movimentos)
                       + QStringLiteral(") ");
    // UNION ALL: two payments of one title on one check are two lines of the sum.
    return {QStringLiteral("SELECT MOVIMENTO.DOCUMENTO, MOVIMENTO.DATA, MOVIMENTO.NOMINAL,"),
            QStringLiteral("       CASE WHEN TITULO_PAGAR.CODIGO_CLIENTE IS NOT NULL THEN CLIENTE.CODIGO_CONTA_CONTABIL"),
            QStringLiteral("            ELSE FORNECEDOR.CODIGO_CONTA_CONTABIL END CODIGO_CONTA_CONTABIL,"),
            QStringLiteral("       CASE WHEN TITULO_PAGAR.CODIGO_FORNECEDOR IS NULL THEN CLIENTE.RAZAO_SOCIAL"),
            QStringLiteral("            ELSE FORNECEDOR.RAZAO_SOCIAL END RAZAO_SOCIAL_FORNECEDOR,"),
            QStringLiteral("       CASE WHEN TITULO_PAGAR.CODIGO_FORNECEDOR IS NULL THEN TITULO_PAGAR.CODIGO_CLIENTE"),
            QStringLiteral("            ELSE TITULO_PAGAR.CODIGO_FORNECEDOR END CODIGO_FORNECEDOR,"),
            QStringLiteral("       PAGAMENTO.VALOR_LIQUIDO VALOR, TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR, TITULO_PAGAR.NUMERO_TITULO,"),
            QStringLiteral("       TITULO_PAGAR.NUMERO_TITULO_BANCO, TITULO_PAGAR.DATA_VENCIMENTO"),
            QStringLiteral("  FROM QUIRA_FIN.MOVIMENTO_BANCARIO MOVIMENTO"),
            QStringLiteral("  JOIN QUIRA_FIN.PAGAMENTO_TITULO PAGAMENTO"),
            QStringLiteral("    ON PAGAMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO = MOVIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO"),
            QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR TITULO_PAGAR ON TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR = PAGAMENTO.SEQUENCIAL_TITULO_PAGAR"),
            QStringLiteral("  LEFT JOIN QUIRA_MAT.FORNECEDOR FORNECEDOR ON FORNECEDOR.CODIGO_FORNECEDOR = TITULO_PAGAR.CODIGO_FORNECEDOR"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = TITULO_PAGAR.CODIGO_CLIENTE"),
            QStringLiteral(" WHERE ") + in,
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT MOVIMENTO.DOCUMENTO, MOVIMENTO.DATA, MOVIMENTO.NOMINAL, 0 CODIGO_CONTA_CONTABIL,"),
            QStringLiteral("       MOVIMENTO.NOMINAL RAZAO_SOCIAL_FORNECEDOR, 0 CODIGO_FORNECEDOR, MOVIMENTO.VALOR, 0 SEQUENCIAL_TITULO_PAGAR,"),
            QStringLiteral("       NULL NUMERO_TITULO, NULL NUMERO_TITULO_BANCO, NULL DATA_VENCIMENTO"),
            QStringLiteral("  FROM QUIRA_FIN.MOVIMENTO_BANCARIO MOVIMENTO"),
            QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_TITULO PAGAMENTO"),
            QStringLiteral("                    WHERE PAGAMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO = MOVIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO"),
            QStringLiteral("                      AND PAGAMENTO.SEQUENCIAL_TITULO_PAGAR > 0)"),
            QStringLiteral("   AND ") + in,
            QStringLiteral(" ORDER BY DATA, CODIGO_FORNECEDOR, DOCUMENTO")};
}

void TF_Rel_Cheque_Emitido::Abre(const QString& movimentos)
{
    // The old result is closed before its statement is replaced. The keys are part of the text, so
    // there are no parameters to set, and an empty list opens a query without rows.
    Q_Relatorio->Close();
    Q_Relatorio->SQL().Assign(Sql(movimentos));
    Q_Relatorio->Open();
}

} // namespace quira
