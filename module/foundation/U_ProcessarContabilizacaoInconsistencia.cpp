/*
 * Shows the rows of quira_fis.inconsistencia_contabilizacao in a grid and prints the same rows.
 * One query feeds both: the grid through a data source, the report through Q_Relatorio. The
 * constructor builds the screen and the report layout in code and opens the query last. The report
 * header takes its company and period from two strings that FormCreate fills, so FormCreate has to
 * run before the first print.
 */
#include "module/foundation/U_ProcessarContabilizacaoInconsistencia.h"

#include "module/forms/FormLook.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/report/PrintSetup.h"

namespace quira {

// The constructor does not set this pointer; whoever creates the screen does. The destructor
// clears it.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

// Q_Relatorio starts on a null data set because the query does not exist yet; the body rebinds it
// once the query is built.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QObject* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"),
                      forms::FormClass(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"),
                                       QStringLiteral("TF_Single_Form5"))),
      Q_Relatorio(nullptr)
{
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    resize(760, 420);

    B_Imprime = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                        QStringLiteral("Imprimir o relatório"), forms::GlyphPosition::Top);
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };

    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->SetDatabaseName(DataBaseName);
    // i.* keeps the whole descricao_erro for the printed list, while the alias descricao gives the
    // grid at most 250 characters. A 400-character error is thus cut in the grid but complete on
    // paper.
    Q_Inconsistencia->SQL().Add(QStringLiteral("SELECT i.*, SUBSTR(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia->SQL().Add(QStringLiteral("  FROM quira_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia->SQL().Add(QStringLiteral(" ORDER BY i.data, i.especie"));
    DS_Inconsistencia = new db::DataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    cxGrid1 = new ui::grid::TcxGrid(this, QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(ui::alClient);
    cxGrid1DBTableView1 = cxGrid1->CreateView<ui::grid::TcxGridDBTableView>(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
    cxGrid1DBTableView1->OptionsView().SetGroupByBox(false);
    cxGrid1DBTableView1->OptionsView().SetFooter(true);
    // Names each column after the view plus its field, so DATA becomes cxGrid1DBTableView1DATA.
    // The view must exist before the first call.
    auto column = [this](const QString& field, const QString& caption, int width) {
        ui::grid::TcxGridDBColumn* c = cxGrid1DBTableView1->CreateColumn(QStringLiteral("cxGrid1DBTableView1") + field);
        c->SetFieldName(field);
        c->SetCaption(caption);
        c->SetWidth(width);
        return c;
    };
    cxGrid1DBTableView1CODIGO_EMPRESA = column(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60);
    cxGrid1DBTableView1DATA = column(QStringLiteral("DATA"), QStringLiteral("Data"), 80);
    cxGrid1DBTableView1CHAVE = column(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 100);
    cxGrid1DBTableView1ESPECIE = column(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 100);
    cxGrid1DBTableView1DOCUMENTO = column(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100);
    cxGrid1DBTableView1DESCRICAO = column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    // The footer counts rows; it hangs on the company column but does not add up company codes.
    cxGrid1DBTableView1->DataController().Summary().AddFooterSummaryItem(cxGrid1DBTableView1CODIGO_EMPRESA,
                                                                          ui::grid::skCount, QStringLiteral("Total:,0"));

    // Rebinds the same member object, so the address that montaRelatorio gives to the report stays
    // valid for the life of the screen.
    Q_Relatorio = report::DatasetSource(Q_Inconsistencia);
    montaRelatorio();

    // The list is open from the moment the screen exists.
    Q_Inconsistencia->Open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // Clears the global only if it still names this screen, so destroying an older instance leaves
    // a newer one reachable.
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
}

// Builds the page header, detail and footer bands once, from the constructor. A second call would
// add the bands again.
void TF_ProcessarContabilizacaoInconsistencia::montaRelatorio()
{
    using report::BandType;
    Relatorio.setPaperSize(report::PaperSize::A4);
    Relatorio.setMarginsMm(6.35, 6.35, 6.35, 19.05);
    Relatorio.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    Relatorio.setDataSource(&Q_Relatorio);
    Relatorio.beforePrint = [this](report::Report& r) { RelatorioBeforePrint(r); };

    // Read after the paper size and margins are set, so that it measures this page; the last
    // column and the footer are placed from it.
    const double largura = Relatorio.bandWidth();
    struct Coluna {
        const char* titulo;
        const char* campo;
        double esquerda;
        double largura;
    };
    // Header and detail both loop over this table, which keeps captions above their values. Each
    // column starts 1 mm after the previous one ends: Data begins at 16 and is 20 wide, so Chave
    // begins at 37. A width of 0 means the rest of the band: with a 190 mm band, Descrição gets
    // 190 - 130 = 60.
    const Coluna colunas[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 15},  {"Data", "DATA", 16, 20},           {"Chave", "CHAVE", 37, 30},
        {"Espécie", "ESPECIE", 68, 30},        {"Documento", "DOCUMENTO", 99, 30}, {"Descrição", "DESCRICAO_ERRO", 130, 0},
    };

    report::Band* cabecalho = Relatorio.addBand(BandType::PageHeader, QStringLiteral("Cabecalho"));
    cabecalho->setHeightMm(30);
    report::Label* titulo = cabecalho->addLabel(QStringLiteral("ppTitulo"), QStringLiteral("Relação Inconsistências Contabilização"),
                                                0, 0, largura, 7);
    titulo->setFont(report::FontSpec::arial(12, true));
    titulo->setAlignment(report::HAlign::Center);
    cabecalho->addLabel(QStringLiteral("ppLbEmpresaTitulo"), QStringLiteral("Empresa:"), 0, 9, 18, 5)->setFont(report::FontSpec::arial(9, true));
    // Created empty and kept in a member, because the company name is not known until FormCreate
    // has run.
    pplbEmpresa = cabecalho->addLabel(QStringLiteral("pplbEmpresa"), {}, 19, 9, 120, 5);
    pplbEmpresa->setFont(report::FontSpec::arial(9));
    cabecalho->addLabel(QStringLiteral("ppLbPeriodoTitulo"), QStringLiteral("Período:"), 0, 15, 18, 5)->setFont(report::FontSpec::arial(9, true));
    pplbPeriodo = cabecalho->addLabel(QStringLiteral("pplbPeriodo"), {}, 19, 15, 120, 5);
    pplbPeriodo->setFont(report::FontSpec::arial(9));
    for (const Coluna& c : colunas) {
        const double w = c.largura > 0 ? c.largura : largura - c.esquerda;
        // Captions hold accented letters and are read as UTF-8; the field names are plain ASCII,
        // so Latin-1 is enough.
        cabecalho->addLabel(QStringLiteral("ppTitulo") + QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.esquerda, 23, w, 5)
            ->setFont(report::FontSpec::arial(8, true));
    }
    cabecalho->addShape(QStringLiteral("ppLinhaCabecalho"), report::Shape::Kind::HorizontalLine, 0, 29, largura, 0);

    report::Band* detalhe = Relatorio.addBand(BandType::Detail, QStringLiteral("Detalhe"));
    detalhe->setHeightMm(5);
    for (const Coluna& c : colunas) {
        const double w = c.largura > 0 ? c.largura : largura - c.esquerda;
        report::DataText* texto = detalhe->addDataText(QStringLiteral("ppDB") + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                                                       c.esquerda, 0, w, 5);
        texto->setFont(report::FontSpec::arial(8));
        if (c.largura == 0) {
            // The full description, as long as it is.
            texto->setWordWrap(true);
            texto->setAutoStretch(true);
        }
    }
    // Looks the text up by the name the loop gave it, "ppDB" plus "DATA"; renaming that field in
    // the table means changing this line too.
    detalhe->find<report::DataText>(QStringLiteral("ppDBDATA"))->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));

    report::Band* rodape = Relatorio.addBand(BandType::PageFooter, QStringLiteral("Rodape"));
    rodape->setHeightMm(8);
    rodape->addShape(QStringLiteral("ppLinhaRodape"), report::Shape::Kind::HorizontalLine, 0, 0, largura, 0);
    rodape->addLabel(QStringLiteral("ppProduto"), QStringLiteral("Quira - Financeiro"), 0, 2, 80, 5)->setFont(report::FontSpec::arial(7));
    // Placed from the right edge: the date ends at largura - 35, leaving 5 mm before the page
    // number at largura - 30.
    report::SystemData* emissao =
        rodape->addSystemData(QStringLiteral("ppEmissao"), report::SystemData::Kind::Date, largura - 75, 2, 40, 5);
    emissao->setPrefix(QStringLiteral("Emissão: "));
    emissao->setFont(report::FontSpec::arial(7));
    report::SystemData* pagina =
        rodape->addSystemData(QStringLiteral("ppPagina"), report::SystemData::Kind::PageNumber, largura - 30, 2, 30, 5);
    pagina->setPrefix(QStringLiteral("Pag.: "));
    pagina->setAlignment(report::HAlign::Right);
    pagina->setFont(report::FontSpec::arial(7));
}

// Takes the company name and period once, when the form is created; later prints reuse these
// texts.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* sender)
{
    TF_Single_Form5::FormCreate(sender);
    sEmpresaContabil = BuscaNomeEmpresa(EmpresaAtual().toDouble());
    // The list covers the day of the posting: the same server date on both ends.
    sPeriodoContabil = formatDateTime(ShortDateFormat, DataServidor()) + QStringLiteral(" a ")
        + formatDateTime(ShortDateFormat, DataServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender)
{
    // Nothing here reopens the query, so showing the screen keeps the rows the constructor loaded.
    TF_Single_Form5::FormShow(sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject* sender)
{
    (void)sender;
    // Prepares the report anew on each click, over the query the grid also shows.
    report::printWithSetup(Relatorio.prepare());
}

// Copies the strings at print time, since the labels were laid out before FormCreate filled them.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report& report)
{
    (void)report;
    pplbEmpresa->setCaption(sEmpresaContabil);
    pplbPeriodo->setCaption(sPeriodoContabil);
}

} // namespace quira
