/*
 * Prints a request for the checks of chosen payable titles and then marks those titles in the
 * database. The report object holds the query and the page layout: Prepara loads the rows and
 * Paginas turns them into pages. SolicitaCheque ties the steps together, sending the pages to a
 * replaceable output function before the update runs. The list's button feeds it the selected
 * rows, while PedidoCheque feeds it keys from the command line and swaps the output for a PDF
 * writer during the call.
 */
#include "module/payables/U_Relatorio_Solicitacao_Cheque.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The part after the semicolon formats negative amounts; the fixed zeros make an amount of zero
// print as 0.00 rather than blank.
const QString Valor = QStringLiteral("#,0.00;-#,0.00");

// ":K0, :K1, ..." for the keys.
QString marcadores(int quantos)
{
    // Three keys give ":K0, :K1, :K2". Zero keys give an empty text, which would leave IN () in
    // the SQL, so SolicitaCheque returns before that.
    QStringList m;
    for (int i = 0; i < quantos; ++i)
        m << QStringLiteral(":K%1").arg(i);
    return m.join(QStringLiteral(", "));
}

// Fills the markers made by marcadores, so the statement must have been built for a list of the
// same size.
void vincula(db::Query& q, const QList<double>& chaves)
{
    for (int i = 0; i < chaves.size(); ++i)
        q.ParamByName(QStringLiteral("K%1").arg(i)).SetAsFloat(chaves[i]);
}

} // namespace

// Q_Relatorio is declared ahead of fonte_ in the class and so is already created when fonte_
// receives it. The layout is built once here; the rows come later through Prepara.
TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque(QObject* owner)
    : QObject(owner), Q_Relatorio(new db::Query(this)), fonte_(Q_Relatorio)
{
    setObjectName(QStringLiteral("F_Relatorio_Solicitacao_Cheque"));
    Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->SetDatabaseName(DataBaseName);
    report_.setPaperSize(report::PaperSize::A4);
    report_.setOrientation(report::Orientation::Portrait);
    report_.setMarginsMm(10, 10, 10, 10);
    report_.setFont(report::FontSpec::arial(8));
    report_.setTitle(s("Solicitação de Cheque"));

    report::Band* cabecalho = report_.addBand(report::BandType::PageHeader, QStringLiteral("PageHeaderBand1"));
    cabecalho->setHeight(22);
    cabecalho->addLabel(QStringLiteral("QRLabelTitulo"), s("Solicitação de Cheque"), 0, 0, 120, 7)->setFont(report::FontSpec::arial(13, true));
    // The time is taken when the object is built, not when the pages are prepared.
    cabecalho->addLabel(QStringLiteral("QRLabelEmissao"), s("Emissão: ") + Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm")), 130, 1, 60, 5);
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        bool valor;
    };
    // Positions fill the printable width: A4 is 210 mm wide, less two margins of 10 leaves 190,
    // and the last column starts at 163 and is 27 wide.
    static const Coluna colunas[] = {
        {"Título", "NUMERO_TITULO", 0, 28, false},        {"Fornecedor", "DESCRICAO_TITULO", 29, 62, false},
        {"Vencimento", "DATA_VENCIMENTO", 92, 20, false}, {"Valor", "VALOR", 113, 24, true},
        {"Mora", "VALOR_MORA", 138, 24, true},            {"Desconto", "VALOR_DESCONTO", 163, 27, true},
    };
    report::Band* detalhe = report_.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    detalhe->setHeight(5);
    report::Band* resumo = report_.addBand(report::BandType::Summary, QStringLiteral("SummaryBand1"));
    resumo->setHeight(8);
    resumo->addLabel(QStringLiteral("QRLabelTotal"), QStringLiteral("Total"), 92, 2, 20, 5)->setFont(report::FontSpec::arial(8, true));
    // One pass places the heading, the detail field and, for amounts, the total at the same x and
    // width, so moving a column means changing one table row.
    for (const Coluna& c : colunas) {
        report::Label* t = cabecalho->addLabel(QStringLiteral("QRLabel_%1").arg(QLatin1String(c.campo)), s(c.titulo), c.x, 15, c.largura, 5);
        t->setFont(report::FontSpec::arial(8, true));
        report::DataText* d = detalhe->addDataText(QStringLiteral("QRDBText_%1").arg(QLatin1String(c.campo)), QLatin1String(c.campo), c.x, 0,
                                                   c.largura, 5);
        if (QLatin1String(c.campo) == QLatin1String("DATA_VENCIMENTO"))
            d->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        if (c.valor) {
            t->setAlignment(report::HAlign::Right);
            d->setAlignment(report::HAlign::Right);
            d->setDisplayFormat(Valor);
            report::AggregateText* soma = resumo->addSum(QStringLiteral("QRExpr_%1").arg(QLatin1String(c.campo)), QLatin1String(c.campo), c.x, 2,
                                                         c.largura, 5);
            soma->setDisplayFormat(Valor);
            soma->setAlignment(report::HAlign::Right);
        }
    }
    cabecalho->addShape(QStringLiteral("QRShape1"), report::Shape::Kind::HorizontalLine, 0, 21, 190, 0);
    resumo->addShape(QStringLiteral("QRShape2"), report::Shape::Kind::HorizontalLine, 0, 1, 190, 0);
    report::Band* rodape = report_.addBand(report::BandType::PageFooter, QStringLiteral("PageFooterBand1"));
    rodape->setHeight(6);
    rodape->addSystemData(QStringLiteral("QRSysData1"), report::SystemData::Kind::PageNumberOfCount, 150, 1, 40, 5)->setAlignment(report::HAlign::Right);
    report_.setDataSource(&fonte_);
}

// Can be called again with other keys, since the query is closed before its text is replaced.
void TF_Relatorio_Solicitacao_Cheque::Prepara(const QList<double>& chaves)
{
    Q_Relatorio->Close();
    // Late interest is the daily amount times the whole days overdue, and GREATEST holds the days
    // at 0 for titles not yet due: 2.50 a day and 4 days late give 10.00, due tomorrow gives 0.
    // The discount is a percentage of the value, so 5 on 200.00 gives 10.00. NVL keeps an empty
    // rate from turning the result null.
    Q_Relatorio->SQL().SetText(
        QStringLiteral("SELECT /*PRG# 3895*/ V.SEQUENCIAL_TITULO_PAGAR, V.NUMERO_TITULO, V.DESCRICAO_TITULO, V.DATA_VENCIMENTO, V.VALOR,"
                       "       NVL(V.MORA_DIARIA, 0) * GREATEST(TRUNC(SYSDATE) - TRUNC(V.DATA_VENCIMENTO), 0) VALOR_MORA,"
                       "       V.VALOR * NVL(V.DESCONTO, 0) / 100 VALOR_DESCONTO"
                       "  FROM QUIRA_FIN.V_TITULO_PAGAR V"
                       " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (%1)"
                       " ORDER BY V.DESCRICAO_TITULO, V.DATA_VENCIMENTO, V.NUMERO_TITULO")
            .arg(marcadores(int(chaves.size()))));
    vincula(*Q_Relatorio, chaves);
    Q_Relatorio->Open();
}

// Needs the rows opened by Prepara. The result is a reference, which SolicitaCheque uses while the
// report object still exists.
const report::Document& TF_Relatorio_Solicitacao_Cheque::Paginas()
{
    return report_.prepare();
}

ImpressoraSolicitacao& ImpressoraSolicitacaoCheque()
{
    // A static local is created at the first call and shared afterwards; because it is returned by
    // reference, assigning to the result replaces the output for later calls too.
    static ImpressoraSolicitacao impressora = [](const report::Document& d, const ui::TPrintSetup& setup) {
        // A copy count of 0 or less still prints one copy.
        report::printToPrinter(d, setup.printer, std::max(1, setup.copies));
    };
    return impressora;
}

void SolicitaCheque(const QList<double>& chaves, const ui::TPrintSetup& impressora)
{
    if (chaves.isEmpty())
        return;
    {
        // The block ends the report and its query before the update starts. An exception while
        // printing leaves the function here, ahead of any marking.
        TF_Relatorio_Solicitacao_Cheque pagina;
        pagina.Prepara(chaves);
        ImpressoraSolicitacaoCheque()(pagina.Paginas(), impressora);
    }
    // Printed: the titles are marked, all or none.
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    db::UnitOfWork trabalho(*base);
    db::Query marca;
    marca.SetDatabaseName(DataBaseName);
    marca.SQL().SetText(QStringLiteral("UPDATE /*PRG #4043*/ QUIRA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR IN (%1)")
                            .arg(marcadores(int(chaves.size()))));
    vincula(marca, chaves);
    marca.ExecSQL();
    // Reached after the UPDATE has run without an exception, so the marks are confirmed together.
    trabalho.Done();
}

// The list's hidden check-request button: the print dialog, then the selected titles.
void TF_Titulo_Pagar::b_solicitacaoClick(QObject*)
{
    if (!Q_TituloPagar->Active() || Q_TituloPagar->IsEmpty())
        return;
    ui::TPrintSetup impressora;
    if (!ui::Dialogs().PrinterSetup(impressora))
        return;
    QList<double> chaves;
    // Reading the keys moves the list's cursor from bookmark to bookmark, so the screen controls
    // are detached meanwhile. They are attached again on both the normal and the failing path.
    Q_TituloPagar->DisableControls();
    try {
        for (const db::Bookmark& b : DBGrid1->SelectedRows().List()) {
            Q_TituloPagar->GotoBookmark(b);
            chaves << Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
        }
        Q_TituloPagar->First();
    } catch (...) {
        Q_TituloPagar->EnableControls();
        throw;
    }
    Q_TituloPagar->EnableControls();
    // With no row selected the key list is empty and the call does nothing.
    SolicitaCheque(chaves, impressora);
}

// Takes the PDF path first and the keys after it. Every key must be a whole number above 0, so "0"
// or "12x" ends the job before a form is created.
int PedidoCheque(const QStringList& argumentos, QTextStream& out)
{
    if (argumentos.size() < 2) {
        out << "uso: pedido-cheque ARQUIVO.pdf CHAVE...\n";
        return 2;
    }
    QList<double> chaves;
    for (int i = 1; i < argumentos.size(); ++i) {
        bool ok = false;
        const qint64 k = argumentos[i].trimmed().toLongLong(&ok);
        if (!ok || k <= 0) {
            out << s("Chave inválida: %1\n").arg(argumentos[i]);
            return 2;
        }
        chaves << double(k);
    }
    // The global list pointer and the output function are saved here because the job replaces both
    // and must put them back.
    TF_Titulo_Pagar* anterior = F_Titulo_Pagar;
    TF_Titulo_Pagar* lista = nullptr;
    ImpressoraSolicitacao impressoraAnterior = ImpressoraSolicitacaoCheque();
    const QString arquivo = argumentos[0];
    int rc = 0;
    try {
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        F_Titulo_Pagar = lista;
        lista->PesquisaSemTela({true, true, true, false});
        // Each key is looked up before anything is printed, so one unknown title stops the whole
        // request with no title marked.
        for (double k : chaves)
            if (!lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k)) {
                out << s("Título %1 não encontrado.\n").arg(qint64(k));
                rc = 2;
                break;
            }
        if (rc == 0) {
            // The PDF writer ignores the print setup, which is why an empty one is passed below.
            ImpressoraSolicitacaoCheque() = [arquivo](const report::Document& d, const ui::TPrintSetup&) { report::writePdf(d, arquivo); };
            SolicitaCheque(chaves, ui::TPrintSetup{});
            out << s("Solicitação de cheque gravada em %1 (%2 títulos marcados).\n").arg(arquivo).arg(chaves.size());
        }
    } catch (const std::exception& e) {
        const auto* conhecido = dynamic_cast<const Exception*>(&e);
        out << (conhecido ? conhecido->message() : QString::fromUtf8(e.what())) << '\n';
        rc = 2;
    }
    // Restored after the try block, so success, an unknown title and a reported exception all pass
    // through here.
    ImpressoraSolicitacaoCheque() = impressoraAnterior;
    if (lista)
        lista->Free();
    F_Titulo_Pagar = anterior;
    return rc;
}

} // namespace quira
