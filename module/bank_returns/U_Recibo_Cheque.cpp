/*
 * Builds and prints check receipts from one query. The constructor lays out a single detail band
 * in millimetres and hangs two callbacks on it and on the report: one reopens the query before a
 * print, the other fills the three captions that no column gives directly. Prepara puts the
 * statement made by Sql and its parameters into the query, and Paginas then lays out the pages.
 * Prepara has to come first, because the constructor leaves the query without a statement.
 */
#include "module/bank_returns/U_Recibo_Cheque.h"

#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/report/Extenso.h"

#include <cmath>

namespace quira {

namespace bank_returns {

QString LocalDataRecibo(const QString& cidade, const QDate& data)
{
    static const char* const meses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // An invalid QDate has month 0, which would index the table at -1. The receipt then shows the
    // city and the comma, with the rest left to be written by hand.
    if (!data.isValid())
        return MaiusculasAscii(cidade) + QStringLiteral(", ");
    // The city is joined with + and not put through arg, so a percent sign in it cannot be taken
    // for a place marker. The month goes through fromUtf8 because the Ç of MARÇO takes two bytes.
    return MaiusculasAscii(cidade) + QStringLiteral(", ") + QStringLiteral("%1").arg(data.day(), 2, 10, QLatin1Char('0'))
           + QStringLiteral(" de ") + QString::fromUtf8(meses[data.month() - 1]) + QStringLiteral(" de ")
           + QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
}

} // namespace bank_returns

namespace {

const QString Valor = QStringLiteral("##,###,##0.00");

report::FontSpec courier(double pontos = 10, bool negrito = false, bool italico = false)
{
    report::FontSpec f;
    f.family = QStringLiteral("Courier New");
    f.pointSize = pontos;
    f.bold = negrito;
    f.italic = italico;
    return f;
}

} // namespace

// Members are initialised in the order of their declaration, so Q_Recibo must stay declared before
// fonte_, which is built from it. The query is created with this object as its owner.
TF_Recibo_Cheque::TF_Recibo_Cheque(QObject* owner, const QString& name)
    : QObject(owner), Q_Recibo(new db::Query(this)), fonte_(Q_Recibo)
{
    setObjectName(name);
    Q_Recibo->setObjectName(QStringLiteral("Q_Recibo"));
    Q_Recibo->SetDatabaseName(DataBaseName);
    // The positions and sizes given to the band below are in this unit; font sizes stay in points.
    report_.setUnits(report::Units::Millimetres);
    report_.setPaperSize(report::PaperSize::A4);
    report_.setOrientation(report::Orientation::Portrait);
    // The rules run 205 mm from 2 mm and the words' box 161 mm from 49 mm: the band is the
    // sheet's whole width.
    report_.setMarginsMm(0, 10, 0, 10);
    report_.setFont(courier());
    report_.setTitle(QStringLiteral("Recibo"));

    DetailBand1 = report_.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    // Two bands of 138 mm take 276 of the 277 mm that A4 leaves between the 10 mm margins, so a
    // page has room for two receipts with 1 mm to spare. A band higher than 138.5 mm would bring
    // it down to one.
    DetailBand1->setHeight(138);
    report::Band& b = *DetailBand1;
    // Takes the top before the left, the reverse of addLabel, and swaps them in the call. The
    // height is fixed at 5 mm; the label is returned so that the caller can change it.
    const auto rotulo = [&](const char* nome, const QString& texto, double topo, double esquerda, double largura,
                            const report::FontSpec& fonte) {
        report::Label* l = b.addLabel(QLatin1String(nome), texto, esquerda, topo, largura, 5);
        l->setFont(fonte);
        return l;
    };
    // The same order of top and left as rotulo, but the text comes from a column of the current
    // row, so the name must match one that Sql returns.
    const auto dado = [&](const char* nome, const char* campo, double topo, double esquerda, double largura) {
        return b.addDataText(QLatin1String(nome), QLatin1String(campo), esquerda, topo, largura, 5);
    };
    // Type of 16 points is about 5.6 mm high, more than the usual 5 mm box, hence the 8.
    rotulo("QRLabel_Recibo", QStringLiteral("R E C I B O"), 11, 9, 40, report::FontSpec::arial(16, true))->setHeight(8);
    rotulo("QRLabel_NumeroCheque", QStringLiteral("NUMERO DO CHEQUE:"), 13, 51, 36, courier(10, true));
    report::DataText* documento = dado("QRDBText_Documento", "DOCUMENTO", 13, 88, 20);
    documento->setAlignment(report::HAlign::Right);
    documento->setFont(courier(10, true, true));
    rotulo("QRLabel_Banco", QStringLiteral("Banco: "), 13, 121, 14, courier(9, true));
    dado("QRDBText_Banco", "NOME_BANCO", 13, 135, 72)->setFont(courier(9, true, true));
    b.addShape(QStringLiteral("QRShape1"), report::Shape::Kind::HorizontalLine, 2, 18, 205, 0);

    struct Linha {
        const char* rotulo;
        const char* campo;
    };
    // The rows print in this order, and the dotted captions continue the addition or discount
    // above them. The loop below counts to a fixed 6, so a new row here needs that number changed
    // as well.
    const Linha valores[] = {
        {"VALOR............... R$", "VALOR_BRUTO"},   {"ACRÉSCIMOS.......... R$", "ACRESCIMO1"},
        {".....................R$", "ACRESCIMO2"},    {"DESCONTOS........... R$", "DESCONTO1"},
        {".....................R$", "DESCONTO2"},     {"LÍQUIDO............. R$", "VALOR_LIQUIDO"},
    };
    for (int i = 0; i < 6; ++i) {
        // The tops run from 24 to 24 + 5 × 5.8 = 53 mm. The last row ends at 58, just above the
        // rule at 59, so a seventh row would run across it.
        const double topo = 24 + i * 5.8;
        // The captions have accents and go through fromUtf8; the column names are plain ASCII, so
        // QLatin1String is enough for them.
        rotulo(qPrintable(QStringLiteral("QRLabel_Valor%1").arg(i + 1)), QString::fromUtf8(valores[i].rotulo), topo, 13, 48, courier());
        report::DataText* v = dado(qPrintable(QStringLiteral("QRDBText_%1").arg(QLatin1String(valores[i].campo))), valores[i].campo, topo,
                                   62, 24);
        v->setAlignment(report::HAlign::Right);
        v->setDisplayFormat(Valor);
    }
    b.addShape(QStringLiteral("QRShape2"), report::Shape::Kind::HorizontalLine, 2, 59, 203, 0);
    QRLabel_Empresa = rotulo("QRLabel_Empresa", QStringLiteral("Recebemos de "), 64, 7, 195, courier());
    rotulo("QRLabel_Importancia", QString::fromUtf8("A Importância de :"), 70, 7, 40, courier());
    QRLabel_Extenso = rotulo("QRLabel_Extenso", QString(), 70, 49, 161, courier());
    // From 70 mm the box reaches 85 mm, which leaves 2 mm before "Referente a:" at 87. Longer
    // wording or a larger font has to fit within these 15 mm.
    QRLabel_Extenso->setHeight(15);
    QRLabel_Extenso->setWordWrap(true);
    rotulo("QRLabel_Referente", QStringLiteral("Referente a:"), 87, 7, 27, courier());
    dado("QRDBText_Relacao", "RELACAO_TITULOS", 87, 35, 172);
    QRLabel_LocalData = rotulo("QRLabel_LocalData", QString(), 93, 93, 114, courier());
    // The line to sign on, between the place and date above and the payee's name and address
    // below.
    b.addShape(QStringLiteral("QRShape3"), report::Shape::Kind::HorizontalLine, 94, 105, 112, 0);
    dado("QRDBText_RazaoSocial", "RAZAO_SOCIAL", 110, 101, 106);
    dado("QRDBText_Endereco", "ENDERECO", 115.7, 101, 106);
    dado("QRDBText_Cidade", "CIDADE", 121.3, 101, 64);
    dado("QRDBText_UF", "UF", 121.3, 167, 10);
    rotulo("QRLabel_Cnpj", QStringLiteral("CNPJ/CPF"), 127, 101, 19, courier());
    dado("QRDBText_Cgc", "CGC", 127, 121, 60);

    // Each receipt's company, words and place and date, from its own row.
    DetailBand1->beforePrint = [this](report::Band&, bool&) {
        const QString empresa = Q_Recibo->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->AsString();
        QRLabel_Empresa->setCaption(QStringLiteral("Recebemos de ") + bank_returns::MaiusculasAscii(empresa));
        // LIQUIDO is the check's own amount, while the net figure printed above is VALOR_LIQUIDO,
        // the sum of its payments' net values. For a check without titles both come from
        // MOVIMENTO_BANCARIO.VALOR.
        const double liquido = Q_Recibo->FieldByName(QStringLiteral("LIQUIDO"))->AsFloat();
        QRLabel_Extenso->setCaption(bank_returns::MaiusculasAscii(report::valorPorExtenso(liquido)));
        const db::Field* data = Q_Recibo->FieldByName(QStringLiteral("DATA"));
        // A null date is passed on as an invalid QDate, which LocalDataRecibo answers with the
        // city and comma alone.
        QRLabel_LocalData->setCaption(bank_returns::LocalDataRecibo(Q_Recibo->FieldByName(QStringLiteral("CIDADE_EMPRESA"))->AsString(),
                                                                    data->IsNull() ? QDate() : data->AsDateTime().date()));
    };
    // The report reads its query anew whenever it prints.
    report_.beforePrint = [this](report::Report&) {
        Q_Recibo->Close();
        Q_Recibo->Open();
    };
    report_.setDataSource(&fonte_);
}

// Joins two selects with UNION ALL: checks that pay payable titles, summed per check, and checks
// without such a payment, which take their amount and payee from the movement itself. A payment
// row whose title key is null or 0 does not count as paying a title. The halves are matched by
// position, 24 columns in each, so a column added to one must be added at the same place in the
// other.
QStringList TF_Recibo_Cheque::Sql(const QString& movimentos, bool bancoObrigatorio)
{
    // The keys are written straight into the text, so they must be numbers joined by commas. An
    // empty list becomes IN (NULL), which is valid SQL and matches no row. Both halves use this
    // same condition.
    const QString in = QStringLiteral("AND MOVIMENTO_BANCARIO.SEQUENCIAL_movimento_bancario in (")
                       + (movimentos.isEmpty() ? QStringLiteral("NULL") : movimentos) + u')';
    // The inner select gives one row per payment and the outer one adds them up per check. LIQUIDO
    // is grouped and not summed, because the check's amount repeats on each payment: a check of
    // 150 paying titles of 100 and 50 would otherwise show 300. The LEFT JOINs keep payments that
    // have no supplier or no addition or discount account. Titles of kind REC pass only with
    // origin F.
    QStringList sql{
        QStringLiteral("SELECT X.SEQUENCIAL_MOVIMENTO_BANCARIO, X.CODIGO_ESPECIE_MOVIMENTO, X.DOCUMENTO, X.DATA,"),
        QStringLiteral("       X.DESCRICAO_ACRESCIMO1, X.DESCRICAO_ACRESCIMO2, X.DESCRICAO_DESCONTO1, X.DESCRICAO_DESCONTO2,"),
        QStringLiteral("       SUM(X.VALOR_BRUTO) VALOR_BRUTO, SUM(X.ACRESCIMO1) ACRESCIMO1, SUM(X.ACRESCIMO2) ACRESCIMO2,"),
        QStringLiteral("       SUM(X.DESCONTO1) DESCONTO1, SUM(X.DESCONTO2) DESCONTO2, SUM(X.VALOR_LIQUIDO) VALOR_LIQUIDO,"),
        QStringLiteral("       X.LIQUIDO, X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.CGC, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA,"),
        QStringLiteral("       X.RELACAO_TITULOS, X.NOME_BANCO"),
        QStringLiteral("  FROM (SELECT MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO, MOVIMENTO_BANCARIO.CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("               MOVIMENTO_BANCARIO.DOCUMENTO, MOVIMENTO_BANCARIO.DATA,"),
        QStringLiteral("               CA1.DESCRICAO DESCRICAO_ACRESCIMO1, CA2.DESCRICAO DESCRICAO_ACRESCIMO2,"),
        QStringLiteral("               CD1.DESCRICAO DESCRICAO_DESCONTO1, CD2.DESCRICAO DESCRICAO_DESCONTO2,"),
        QStringLiteral("               NVL(PAGAMENTO_TITULO.VALOR_BRUTO, 0) VALOR_BRUTO, NVL(PAGAMENTO_TITULO.ACRESCIMO1, 0) ACRESCIMO1,"),
        QStringLiteral("               NVL(PAGAMENTO_TITULO.ACRESCIMO2, 0) ACRESCIMO2, NVL(PAGAMENTO_TITULO.DESCONTO1, 0) DESCONTO1,"),
        QStringLiteral("               NVL(PAGAMENTO_TITULO.DESCONTO2, 0) DESCONTO2, PAGAMENTO_TITULO.VALOR_LIQUIDO,"),
        QStringLiteral("               MOVIMENTO_BANCARIO.VALOR LIQUIDO,"),
        QStringLiteral("               QUIRA_FIN.DESCRICAO_TITULO(TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR) RAZAO_SOCIAL,"),
        QStringLiteral("               FORNECEDOR.ENDERECO || ', ' || FORNECEDOR.NUMERO ENDERECO, FORNECEDOR.UF, FORNECEDOR.CIDADE, FORNECEDOR.CGC,"),
        QStringLiteral("               EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EMPRESA.CIDADE CIDADE_EMPRESA,"),
        QStringLiteral("               QUIRA_FIN.F_TITULOS_PAGOS_CHEQUE(MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO) RELACAO_TITULOS,"),
        QStringLiteral("               BANCO.CODIGO_BANCO || ' - ' || BANCO.NOME NOME_BANCO"),
        QStringLiteral("          FROM QUIRA_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO"),
        QStringLiteral("          JOIN QUIRA_FIN.TITULO_PAGAR TITULO_PAGAR ON TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR = PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("          JOIN QUIRA_FIN.ESPECIE_TITULO ESPECIE_TITULO ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("          JOIN QUIRA_FIN.MOVIMENTO_BANCARIO MOVIMENTO_BANCARIO"),
        QStringLiteral("            ON MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("          JOIN QUIRA_FIN.CONTA_CORRENTE CONTA_CORRENTE ON CONTA_CORRENTE.SEQUENCIAL_CONTA_CORRENTE = MOVIMENTO_BANCARIO.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("          JOIN QUIRA_FIN.AGENCIA AGENCIA ON AGENCIA.SEQUENCIAL_AGENCIA = CONTA_CORRENTE.SEQUENCIAL_AGENCIA"),
        QStringLiteral("          JOIN QUIRA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = AGENCIA.CODIGO_BANCO"),
        QStringLiteral("          JOIN QUIRA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = TITULO_PAGAR.CODIGO_EMPRESA"),
        QStringLiteral("          LEFT JOIN QUIRA_MAT.FORNECEDOR FORNECEDOR ON FORNECEDOR.CODIGO_FORNECEDOR = TITULO_PAGAR.CODIGO_FORNECEDOR"),
        QStringLiteral("          LEFT JOIN QUIRA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = PAGAMENTO_TITULO.CONTA_ACRESCIMO1"),
        QStringLiteral("          LEFT JOIN QUIRA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = PAGAMENTO_TITULO.CONTA_ACRESCIMO2"),
        QStringLiteral("          LEFT JOIN QUIRA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = PAGAMENTO_TITULO.CONTA_DESCONTO1"),
        QStringLiteral("          LEFT JOIN QUIRA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = PAGAMENTO_TITULO.CONTA_DESCONTO2"),
        QStringLiteral("         WHERE ((ESPECIE_TITULO.CODIGO_ESPECIE <> 'REC' AND TITULO_PAGAR.ORIGEM <> 'F') OR (TITULO_PAGAR.ORIGEM = 'F'))"),
    };
    // This narrows the first half alone. A check whose titles all lack a bank gets no receipt,
    // since the second half leaves out checks that have title payments.
    if (bancoObrigatorio)
        sql << QStringLiteral("           AND TITULO_PAGAR.CODIGO_BANCO IS not NULL");
    // The GROUP BY must name each column the outer select does not sum. Payments of one check that
    // differ in payee, address or account descriptions therefore come out as separate receipts.
    // The first half compares the company with the title's and the second with the movement's. The
    // closing ORDER BY sorts the joined result, not just the second half.
    sql << QStringLiteral("           AND TITULO_PAGAR.CODIGO_EMPRESA = :empresa")
        << QStringLiteral("           AND MOVIMENTO_BANCARIO.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAl_conta_corrente")
        << QStringLiteral("           ") + in + QStringLiteral(") X")
        << QStringLiteral(" GROUP BY X.SEQUENCIAL_MOVIMENTO_BANCARIO, X.CODIGO_ESPECIE_MOVIMENTO, X.DOCUMENTO, X.DATA, X.LIQUIDO,")
        << QStringLiteral("          X.DESCRICAO_ACRESCIMO1, X.DESCRICAO_ACRESCIMO2, X.DESCRICAO_DESCONTO1, X.DESCRICAO_DESCONTO2,")
        << QStringLiteral("          X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.CGC, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA,")
        << QStringLiteral("          X.RELACAO_TITULOS, X.NOME_BANCO")
        << QStringLiteral("UNION ALL")
        << QStringLiteral("SELECT MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO, MOVIMENTO_BANCARIO.CODIGO_ESPECIE_MOVIMENTO,")
        << QStringLiteral("       MOVIMENTO_BANCARIO.DOCUMENTO, MOVIMENTO_BANCARIO.DATA,")
        << QStringLiteral("       NULL, NULL, NULL, NULL,")
        << QStringLiteral("       MOVIMENTO_BANCARIO.VALOR, 0, 0, 0, 0, MOVIMENTO_BANCARIO.VALOR,")
        << QStringLiteral("       MOVIMENTO_BANCARIO.VALOR, MOVIMENTO_BANCARIO.NOMINAL, NULL, NULL, NULL, NULL,")
        << QStringLiteral("       EMPRESA.RAZAO_SOCIAL, EMPRESA.CIDADE,")
        << QStringLiteral("       QUIRA_FIN.F_TITULOS_PAGOS_CHEQUE(MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO),")
        << QStringLiteral("       BANCO.CODIGO_BANCO || ' - ' || BANCO.NOME")
        << QStringLiteral("  FROM QUIRA_FIN.MOVIMENTO_BANCARIO MOVIMENTO_BANCARIO")
        << QStringLiteral("  JOIN QUIRA_FIN.CONTA_CORRENTE CONTA_CORRENTE ON CONTA_CORRENTE.SEQUENCIAL_CONTA_CORRENTE = MOVIMENTO_BANCARIO.SEQUENCIAL_CONTA_CORRENTE")
        << QStringLiteral("  JOIN QUIRA_FIN.AGENCIA AGENCIA ON AGENCIA.SEQUENCIAL_AGENCIA = CONTA_CORRENTE.SEQUENCIAL_AGENCIA")
        << QStringLiteral("  JOIN QUIRA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = AGENCIA.CODIGO_BANCO")
        << QStringLiteral("  JOIN QUIRA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = :empresa")
        << QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO")
        << QStringLiteral("                    WHERE PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO = MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO")
        << QStringLiteral("                      AND PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR > 0)")
        << QStringLiteral("   AND MOVIMENTO_BANCARIO.CODIGO_EMPRESA = :empresa")
        << QStringLiteral("   AND MOVIMENTO_BANCARIO.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAl_conta_corrente")
        << QStringLiteral("   ") + in
        << QStringLiteral(" ORDER BY DOCUMENTO, DATA");
    return sql;
}

void TF_Recibo_Cheque::Prepara(const QString& movimentos, qint64 contaCorrente)
{
    // The setting is compared as a rounded number; a value that is not a number reads as 0 and
    // leaves the restriction off.
    const bool bancoObrigatorio = std::llround(LeConfiguracao(SqlColumn(QStringLiteral("OBRIGATORIO_BANCO_PAGAR"))).toDouble()) == 1;
    Q_Recibo->Close();
    // The statement goes in before the parameters, which are looked up by the names it contains.
    // Both names occur in each half of it.
    Q_Recibo->SQL().Assign(Sql(movimentos, bancoObrigatorio));
    Q_Recibo->ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble());
    Q_Recibo->ParamByName(QStringLiteral("SEQUENCIAl_conta_corrente")).SetAsLargeInt(contaCorrente);
    Q_Recibo->Open();
}

const report::Document& TF_Recibo_Cheque::Paginas()
{
    // This runs the report's beforePrint, so the query Prepara opened is closed and read a second
    // time before the pages are laid out.
    return report_.prepare();
}

} // namespace quira
