#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Query.h"
#include "platform/report/PageViewer.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace quira::payments {

namespace {

ApresentacaoRelatorioLogRemessa& apresentacaoAtual()
{
    static ApresentacaoRelatorioLogRemessa apresentacao;
    return apresentacao;
}

QString numero(double valor)
{
    return formatFloat(QStringLiteral("0"), valor);
}

// A program running without a display (its batch jobs) gets the report as a message, which its
// dialogs service prints.
bool semTela()
{
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

// The preview window: the prepared pages in a viewer, shown modally.
void mostraPreview(const RelatorioLogRemessa& relatorio)
{
    report::MemoryDataSource dados;
    std::unique_ptr<report::Report> r = MontaRelatorioLogRemessa(relatorio, dados);
    const report::Document& documento = r->prepare();
    auto* form = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Relatorio_Log_Remessa_Pagfor"),
                                              QStringLiteral("TF_Relatorio_Log_Remessa_Pagfor"));
    try {
        form->SetCaption(relatorio.titulo);
        auto* layout = new QVBoxLayout(form);
        auto* viewer = new report::PageViewer(form);
        layout->addWidget(viewer);
        viewer->setDocument(documento);
        form->resize(900, 700);
        form->ShowModal();
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
}

} // namespace

void LeLogRemessa(RelatorioLogRemessa& relatorio)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({
        QStringLiteral("SELECT /*PRG #7990*/ L.*, T.NUMERO_TITULO, F.RAZAO_SOCIAL"),
        QStringLiteral("  FROM QUIRA_FIN.LOG_REMESSA_PAGFOR L"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
    });
    q.Open();
    relatorio.linhas.clear();
    for (q.First(); !q.Eof(); q.Next())
        relatorio.linhas.push_back({q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat(),
                                    q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
                                    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat(),
                                    q.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
                                    q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString()});
}

QString TextoRelatorioLogRemessa(const RelatorioLogRemessa& r)
{
    QString texto = r.titulo + QLatin1Char('\n') + r.empresa + QLatin1Char('\n') + r.dataPagamento + QLatin1Char('\n')
                    + r.numeroPagamento + QLatin1Char('\n');
    texto += QStringLiteral("Chave | Título | Fornecedor | Observação\n");
    for (const LinhaLogRemessa& l : r.linhas)
        texto += numero(l.sequencialTitulo) + QStringLiteral(" | ") + l.numeroTitulo + QStringLiteral(" | ")
                 + numero(l.codigoFornecedor) + (l.razaoSocial.isEmpty() ? QString() : QLatin1Char(' ') + l.razaoSocial)
                 + QStringLiteral(" | ") + l.observacao + QLatin1Char('\n');
    return texto;
}

std::unique_ptr<report::Report> MontaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio, report::MemoryDataSource& dados)
{
    using report::BandType;
    dados.setFields({QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("NUMERO_TITULO"),
                     QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("OBSERVACAO")});
    QList<QVariantList> linhas;
    for (const LinhaLogRemessa& l : relatorio.linhas)
        linhas.append({numero(l.sequencialTitulo), l.numeroTitulo, numero(l.codigoFornecedor), l.razaoSocial, l.observacao});
    dados.setRows(linhas);

    auto r = std::make_unique<report::Report>();
    r->setTitle(relatorio.titulo);
    r->setOrientation(report::Orientation::Landscape);
    r->setDataSource(&dados);

    report::Band* titulo = r->addBand(BandType::PageHeader, QStringLiteral("Cabecalho"));
    titulo->addLabel(QStringLiteral("L_Titulo"), relatorio.titulo, 0, 0, 200, 7);
    titulo->addLabel(QStringLiteral("L_Empresa"), relatorio.empresa, 0, 9, 150, 5);
    titulo->addLabel(QStringLiteral("L_DataPagamento"), relatorio.dataPagamento, 0, 14, 100, 5);
    titulo->addLabel(QStringLiteral("L_NumeroPagamento"), relatorio.numeroPagamento, 100, 14, 100, 5);
    titulo->addLabel(QStringLiteral("L_Chave"), QStringLiteral("Chave"), 0, 21, 20, 5);
    titulo->addLabel(QStringLiteral("L_NumeroTitulo"), QStringLiteral("Título"), 22, 21, 35, 5);
    titulo->addLabel(QStringLiteral("L_Fornecedor"), QStringLiteral("Fornecedor"), 59, 21, 90, 5);
    titulo->addLabel(QStringLiteral("L_Observacao"), QStringLiteral("Observação"), 151, 21, 125, 5);

    report::Band* detalhe = r->addBand(BandType::Detail, QStringLiteral("Detalhe"));
    detalhe->addDataText(QStringLiteral("D_Chave"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 0, 0, 20, 5);
    detalhe->addDataText(QStringLiteral("D_NumeroTitulo"), QStringLiteral("NUMERO_TITULO"), 22, 0, 35, 5);
    auto* fornecedor = detalhe->addDataText(QStringLiteral("D_CodigoFornecedor"), QStringLiteral("CODIGO_FORNECEDOR"), 59, 0, 15, 5);
    fornecedor->setAlignment(report::HAlign::Right);
    detalhe->addDataText(QStringLiteral("D_RazaoSocial"), QStringLiteral("RAZAO_SOCIAL"), 76, 0, 73, 5);
    detalhe->addDataText(QStringLiteral("D_Observacao"), QStringLiteral("OBSERVACAO"), 151, 0, 125, 5);
    return r;
}

ApresentacaoRelatorioLogRemessa DefineApresentacaoRelatorioLogRemessa(ApresentacaoRelatorioLogRemessa apresentacao)
{
    ApresentacaoRelatorioLogRemessa anterior = std::move(apresentacaoAtual());
    apresentacaoAtual() = std::move(apresentacao);
    return anterior;
}

void ApresentaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio)
{
    if (apresentacaoAtual())
        apresentacaoAtual()(relatorio);
    else if (semTela())
        ui::MessageDlg(TextoRelatorioLogRemessa(relatorio), ui::mtInformation, ui::mbOKOnly);
    else
        mostraPreview(relatorio);
}

} // namespace quira::payments
