/*
 * Turns the inconsistencies logged for a remittance into a report and shows it as a page or as
 * text. LeLogRemessa fills the lines, and ApresentaRelatorioLogRemessa picks the route: an
 * installed callback, a text message, or the preview page. The page takes two steps, the
 * constructor laying out bands and columns and Preenche supplying captions and rows;
 * MontaRelatorioLogRemessa runs them in that order. The installed callback is shared by the whole
 * process.
 */
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>
#include <cstring>

namespace quira::payments {

namespace {

// Returned by reference so that the setter and the presenter work on one object. It starts empty,
// which ApresentaRelatorioLogRemessa reads as no presentation installed.
ApresentacaoRelatorioLogRemessa& apresentacaoAtual()
{
    static ApresentacaoRelatorioLogRemessa apresentacao;
    return apresentacao;
}

// Keys and codes arrive as doubles; the "0" mask prints them without decimals, so 1234.0 becomes
// "1234". Preenche uses it too, which keeps the page and the text alike.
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

void mostraPreview(const RelatorioLogRemessa& relatorio)
{
    // The page is a temporary that dies when this statement ends, so it lasts just as long as the
    // Preview call.
    MontaRelatorioLogRemessa(relatorio)->Preview();
}

} // namespace

void LeLogRemessa(RelatorioLogRemessa& relatorio)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // Left joins keep a log row that has no title or supplier; its number and name then come back
    // null. CODIGO_FORNECEDOR is not listed by name, so it comes from the log's own columns
    // through L.*.
    q.SQL().Assign({
        QStringLiteral("SELECT /*PRG #7990*/ L.*, T.NUMERO_TITULO, F.RAZAO_SOCIAL"),
        QStringLiteral("  FROM QUIRA_FIN.LOG_REMESSA_PAGFOR L"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
    });
    q.Open();
    // A second call replaces the lines instead of appending to them, and an Open that throws
    // leaves the earlier ones in place.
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
    // The supplier's name follows its code after one space when there is one: code 57 gives "57
    // NAME", or just "57" without a name.
    for (const LinhaLogRemessa& l : r.linhas)
        texto += numero(l.sequencialTitulo) + QStringLiteral(" | ") + l.numeroTitulo + QStringLiteral(" | ")
                 + numero(l.codigoFornecedor) + (l.razaoSocial.isEmpty() ? QString() : QLatin1Char(' ') + l.razaoSocial)
                 + QStringLiteral(" | ") + l.observacao + QLatin1Char('\n');
    return texto;
}

std::unique_ptr<TF_Relatorio_Log_Remessa_Pagfor> MontaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio)
{
    auto pagina = std::make_unique<TF_Relatorio_Log_Remessa_Pagfor>();
    pagina->Preenche(relatorio);
    return pagina;
}

ApresentacaoRelatorioLogRemessa DefineApresentacaoRelatorioLogRemessa(ApresentacaoRelatorioLogRemessa apresentacao)
{
    // The old callback is moved out before the new one goes in, so the caller can hand it back
    // later to restore it.
    ApresentacaoRelatorioLogRemessa anterior = std::move(apresentacaoAtual());
    apresentacaoAtual() = std::move(apresentacao);
    return anterior;
}

void ApresentaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio)
{
    // An installed callback wins even without a display. The display test has to come before the
    // preview, which needs a window.
    if (apresentacaoAtual())
        apresentacaoAtual()(relatorio);
    else if (semTela())
        ui::MessageDlg(TextoRelatorioLogRemessa(relatorio), ui::mtInformation, ui::mbOKOnly);
    else
        mostraPreview(relatorio);
}

} // namespace quira::payments

namespace quira {

TF_Relatorio_Log_Remessa_Pagfor::TF_Relatorio_Log_Remessa_Pagfor(QObject* owner, const QString& name)
    : TF_Relatorio_Default(owner, name)
{
    QRLabel1->setCaption(QStringLiteral("Inconsistências Arquivo Remessa Pag-For"));

    // Columns across the page: key, title, supplier code (right-aligned) and name, the message.
    struct Coluna {
        const char* titulo;
        const char* campo;
        double esquerda, largura;
        report::HAlign alinhamento;
    };
    // Positions and widths leave a gap of 4 between columns: 0 + 56, then 60. The supplier's name
    // has no title of its own, and the last column takes what the band has left after 370.
    static const Coluna colunas[] = {
        {"Chave", "SEQUENCIAL_TITULO_PAGAR", 0, 56, report::HAlign::Left},
        {"Título", "NUMERO_TITULO", 60, 96, report::HAlign::Left},
        {"Fornecedor", "CODIGO_FORNECEDOR", 160, 52, report::HAlign::Right},
        {nullptr, "RAZAO_SOCIAL", 216, 150, report::HAlign::Left},
        {"Observação", "OBSERVACAO", 370, report_.bandWidth() - 370, report::HAlign::Left},
    };

    ColumnHeaderBand1 = report_.addBand(report::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setHeight(56);
    QRLabel_Empresa = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabel_Empresa"), QString(), 0, 2, 420, 14);
    QRLabel_Data_Pagamento = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabel_Data_Pagamento"), QString(), 0, 18, 240, 14);
    QRLabel_Numero_Pagamento = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabel_Numero_Pagamento"), QString(), 250, 18, 240, 14);
    DetailBand1 = report_.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    DetailBand1->setHeight(16);
    int n = 0;
    for (const Coluna& c : colunas) {
        ++n;
        // The supplier heading's 206 is the distance from 160 to 366, where the name column ends
        // (216 + 150).
        if (c.titulo) {
            // The supplier's heading spans its code and its name.
            const double largura = std::strcmp(c.campo, "CODIGO_FORNECEDOR") == 0 ? 206 : c.largura;
            ColumnHeaderBand1->addLabel(QStringLiteral("QRLabel_Coluna%1").arg(n), QString::fromUtf8(c.titulo), c.esquerda, 38,
                                        largura, 14);
        }
        report::DataText* dado = DetailBand1->addDataText(QStringLiteral("QRDBText%1").arg(n), QString::fromLatin1(c.campo),
                                                          c.esquerda, 1, c.largura, 14);
        dado->setAlignment(c.alinhamento);
        // A message can be longer than its column, so this text wraps and stretches.
        if (std::strcmp(c.campo, "OBSERVACAO") == 0) {
            dado->setWordWrap(true);
            dado->setAutoStretch(true);
        }
    }
    // This order must match the order of the values Preenche puts in a row, since the rows carry
    // no field names.
    Q_Relatorio.setFields({QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("NUMERO_TITULO"),
                           QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("OBSERVACAO")});
    report_.setDataSource(&Q_Relatorio);
}

void TF_Relatorio_Log_Remessa_Pagfor::Preenche(const payments::RelatorioLogRemessa& relatorio)
{
    QRLabel1->setCaption(relatorio.titulo);
    QRLabel_Empresa->setCaption(relatorio.empresa);
    QRLabel_Data_Pagamento->setCaption(relatorio.dataPagamento);
    QRLabel_Numero_Pagamento->setCaption(relatorio.numeroPagamento);
    QList<QVariantList> linhas;
    for (const payments::LinhaLogRemessa& l : relatorio.linhas)
        linhas.append({payments::numero(l.sequencialTitulo), l.numeroTitulo, payments::numero(l.codigoFornecedor), l.razaoSocial,
                       l.observacao});
    Q_Relatorio.setRows(linhas);
}

} // namespace quira
