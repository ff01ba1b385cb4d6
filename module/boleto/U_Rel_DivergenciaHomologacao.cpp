/*
 * Lays out and previews a printed list of changed boleto settings with their old and new values.
 * The constructor creates the query, wraps it as the report's data source and builds the bands
 * once. Pr_ImprimeDivergenciaHomologacao then reopens the query, fills the title and user captions
 * and hands the report to the preview, while the report's beforePrint hook adds the issue time and
 * the logo. The hook and the data source both point into the form, so it has to outlive the
 * preview.
 */
#include "module/boleto/U_Rel_DivergenciaHomologacao.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/forms/U_Preview.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"

namespace quira {

TF_Rel_DivergenciaHomologacao* F_Rel_DivergenciaHomologacao = nullptr;

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_Rel_DivergenciaHomologacao"), QStringLiteral("TF_Rel_DivergenciaHomologacao")),
      ppBDEP_DivergenciaHomologacao(nullptr)
{
    Q_DivergenciaHomologacaoBoleto = new db::Query(this);
    Q_DivergenciaHomologacaoBoleto->setObjectName(QStringLiteral("Q_DivergenciaHomologacaoBoleto"));
    Q_DivergenciaHomologacaoBoleto->SetDatabaseName(DataBaseName);
    // The joins are inner ones, so a divergence whose title, account, agency, bank, company or
    // collection species is not found gives no row. Captions are put together in the query:
    // company 7 comes out as "(07)" followed by its name.
    Q_DivergenciaHomologacaoBoleto->SQL().Assign({
        QStringLiteral("select '(' || lpad(e.codigo_empresa, 2, '0') || ')' || e.razao_social razao_social,"),
        QStringLiteral("       b.codigo_banco || ' - ' || b.nome banco_descricao,"),
        QStringLiteral("       a.codigo_agencia || ' - ' || a.nome agencia_descricao,"),
        QStringLiteral("       c.numero_conta || '-' || c.digito_conta || ' - ' || c.nome conta_descricao,"),
        QStringLiteral("       ec.id_especie_cobranca || ' - ' || ec.descricao especie_cobranca_descricao,"),
        QStringLiteral("       d.campo_alterado, d.valor_antigo, d.valor_novo"),
        QStringLiteral("  from quira_fin.divergencia_homologacao_boleto d"),
        QStringLiteral("  join quira_fin.conta_corrente c on c.sequencial_conta_corrente = d.sequencial_conta_corrente"),
        QStringLiteral("  join quira_fin.titulo_receber t on t.sequencial_titulo_receber = d.sequencial_titulo_receber"),
        QStringLiteral("  join quira_fis.empresa e on e.codigo_empresa = t.codigo_empresa"),
        QStringLiteral("  join quira_fin.especie_cobranca ec on ec.id_especie_cobranca = d.id_especie_cobranca"),
        QStringLiteral("  join quira_fin.agencia a on a.sequencial_agencia = c.sequencial_agencia"),
        QStringLiteral("  join quira_fin.banco b on b.codigo_banco = a.codigo_banco"),
        QStringLiteral(" order by d.campo_alterado"),
    });
    // The source needs the finished query, so it replaces the null one of the initializer list
    // here, before montaRelatorio hands its address to the report.
    ppBDEP_DivergenciaHomologacao = report::DatasetSource(Q_DivergenciaHomologacaoBoleto);
    montaRelatorio();
}

TF_Rel_DivergenciaHomologacao::~TF_Rel_DivergenciaHomologacao()
{
    // Cleared just when it still points here, so destroying an older instance does not drop a
    // newer one.
    if (F_Rel_DivergenciaHomologacao == this)
        F_Rel_DivergenciaHomologacao = nullptr;
}

// Meant to run once, from the constructor: a second call would add the bands and controls again.
// Labels made with an empty caption get their text later, at print time.
void TF_Rel_DivergenciaHomologacao::montaRelatorio()
{
    using report::BandType;
    report::Report& r = ppR_DivergenciaHomologacao;
    r.setPaperSize(report::PaperSize::A4);
    r.setMarginsMm(6.35, 6.35, 6.35, 6.35);
    r.setDataSource(&ppBDEP_DivergenciaHomologacao);
    r.beforePrint = [this](report::Report& rel) { ppR_DivergenciaHomologacaoBeforePrint(rel); };
    const double largura = r.bandWidth();
    const auto negrito = report::FontSpec::arial(8, true);
    const auto normal = report::FontSpec::arial(8);

    report::Band* cabecalho = r.addBand(BandType::PageHeader, QStringLiteral("ppHeaderBand1"));
    cabecalho->setHeightMm(48);
    ppImgLogotipo = cabecalho->addImage(QStringLiteral("ppImgLogotipo"), 0, 0, 40, 16);
    ppLblTitulo = cabecalho->addLabel(QStringLiteral("ppLblTitulo"), {}, 42, 2, largura - 42, 7);
    ppLblTitulo->setFont(report::FontSpec::arial(12, true));
    ppLblTitulo->setAlignment(report::HAlign::Center);
    struct Linha {
        const char* rotulo;
        const char* campo;
    };
    // The second names are aliases of the query's select list; renaming one there needs the same
    // change here.
    const Linha linhas[] = {{"Empresa:", "razao_social"},
                            {"Banco:", "banco_descricao"},
                            {"Agência:", "agencia_descricao"},
                            {"Conta Corrente:", "conta_descricao"},
                            {"Espécie Cobrança:", "especie_cobranca_descricao"}};
    // Five lines from 18, below the logo's 16, in steps of 4.8: 18, 22.8, 27.6, 32.4 and 37.2. The
    // last ends at 41.7, clear of the column captions at 43.
    double topo = 18;
    for (const Linha& l : linhas) {
        const QString campo = QString::fromLatin1(l.campo);
        cabecalho->addLabel(QStringLiteral("ppLbl_") + campo, QString::fromUtf8(l.rotulo), 0, topo, 30, 4.5)->setFont(negrito);
        cabecalho->addDataText(QStringLiteral("ppDB_") + campo, campo, 31, topo, largura - 31, 4.5)->setFont(normal);
        topo += 4.8;
    }
    // The first column takes a fixed 70 and the other two share the rest. With a band 190 wide
    // they start at 0, 70 and 130 and are 69, 59 and 60 wide; the 1 left over keeps neighbouring
    // texts apart.
    const double colunas[] = {0, 70, 70 + (largura - 70) / 2};
    const double larguras[] = {69, (largura - 70) / 2 - 1, (largura - 70) / 2};
    const char* titulos[] = {"Campo Alterado", "Valor Antigo", "Valor Novo"};
    const char* campos[] = {"campo_alterado", "valor_antigo", "valor_novo"};
    for (int i = 0; i < 3; ++i)
        cabecalho->addLabel(QStringLiteral("ppLblColuna") + QString::number(i + 1), QString::fromUtf8(titulos[i]),
                            colunas[i], 43, larguras[i], 4.5)
            ->setFont(negrito);
    cabecalho->addShape(QStringLiteral("ppLinhaCabecalho"), report::Shape::Kind::HorizontalLine, 0, 47.5, largura, 0);

    report::Band* detalhe = r.addBand(BandType::Detail, QStringLiteral("ppDetailBand1"));
    detalhe->setHeightMm(4.5);
    for (int i = 0; i < 3; ++i) {
        report::DataText* t = detalhe->addDataText(QStringLiteral("ppDB_") + QString::fromLatin1(campos[i]),
                                                   QString::fromLatin1(campos[i]), colunas[i], 0, larguras[i], 4.5);
        t->setFont(normal);
        // A value longer than its column wraps and the control grows beyond the 4.5 given to it,
        // instead of being cut off.
        t->setWordWrap(true);
        t->setAutoStretch(true);
    }

    report::Band* rodape = r.addBand(BandType::PageFooter, QStringLiteral("ppFooterBand1"));
    rodape->setHeightMm(7);
    rodape->addShape(QStringLiteral("ppLinhaRodape"), report::Shape::Kind::HorizontalLine, 0, 0, largura, 0);
    rodape->addLabel(QStringLiteral("ppLblUsuarioTitulo"), QStringLiteral("Usuário:"), 0, 1.5, 14, 4.5)->setFont(negrito);
    ppLblUsuario = rodape->addLabel(QStringLiteral("ppLblUsuario"), {}, 15, 1.5, 50, 4.5);
    ppLblUsuario->setFont(normal);
    rodape->addLabel(QStringLiteral("ppLblEmissaoTitulo"), QStringLiteral("Emissão:"), 70, 1.5, 14, 4.5)->setFont(negrito);
    ppLblEmissao = rodape->addLabel(QStringLiteral("ppLblEmissao"), {}, 85, 1.5, 40, 4.5);
    ppLblEmissao->setFont(normal);
    report::SystemData* pagina =
        rodape->addSystemData(QStringLiteral("ppPagina"), report::SystemData::Kind::PageNumber, largura - 30, 1.5, 30, 4.5);
    pagina->setAlignment(report::HAlign::Right);
    pagina->setFont(normal);
}

void TF_Rel_DivergenciaHomologacao::ppR_DivergenciaHomologacaoBeforePrint(report::Report&)
{
    // Set at print time and not in montaRelatorio, since one form can print more than once.
    ppLblEmissao->setCaption(formatDateTime(QStringLiteral("dd/mm/yyyy h:nn"), Clock::now()));
    if (logotipoCarregado_)
        return;
    // Raised before the load is tried, so a failing LogotipoEmpresa() is not called again on the
    // next print.
    logotipoCarregado_ = true;
    try {
        ppImgLogotipo->setPicture(LogotipoEmpresa());
    } catch (...) {
        // A report without the logo is still the report.
    }
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    try {
        // Closing first makes Open run the statement again and read the current divergences. Both
        // stand inside the try, so a failing Open is closed too.
        Q_DivergenciaHomologacaoBoleto->Close();
        Q_DivergenciaHomologacaoBoleto->Open();
        ppLblUsuario->setCaption(UsuarioBanco());
        ppLblTitulo->setCaption(QStringLiteral("Divergências Homologação Boleto"));
        TF_Preview::Visualiza(ppR_DivergenciaHomologacao);
    } catch (...) {
        Q_DivergenciaHomologacaoBoleto->Close();
        throw;
    }
    Q_DivergenciaHomologacaoBoleto->Close();
}

} // namespace quira
