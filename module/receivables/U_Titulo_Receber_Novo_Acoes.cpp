// The list's actions on its titles: the export of the listed titles, the one-title report (on
// screen, or kept as the title's PDF attachment) and the re-opening of a title as a new one.

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/forms/U_Preview.h"
#include "module/receivables/RegrasAcoesTituloReceber.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/Windows1252.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/GridTable.h"

#include <QFile>
#include <QSaveFile>

namespace quira::receivables {

namespace {

// Null comes back as an invalid QVariant, so an absent amount or code stays distinct from a stored
// 0. A plain AsFloat would make the two look the same in the export line.
QVariant valorOuNulo(db::Dataset& q, const char* campo)
{
    db::Field* f = q.FieldByName(QLatin1String(campo));
    return f->IsNull() ? QVariant() : f->Value();
}

// Keeps only the day and drops any time part. Null becomes an invalid QDate, which the caller can
// test with isValid or isNull.
QDate dataOuNula(db::Dataset& q, const char* campo)
{
    db::Field* f = q.FieldByName(QLatin1String(campo));
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

// Reads the row the query stands on and moves nothing; the walk belongs to ExportaTitulos.
// Numbers, codes and dates go through the two null-keeping helpers above, while texts are taken
// with AsString. A field missing from the list's statement would be met here, so renaming a column
// there means renaming it here too.
LinhaExportacaoTitulo linhaDaLista(db::Dataset& q)
{
    LinhaExportacaoTitulo l;
    l.codigoEmpresa = valorOuNulo(q, "CODIGO_EMPRESA");
    l.chave = valorOuNulo(q, "CHAVE");
    l.codigoEspecie = q.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString();
    l.numeroTitulo = q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    l.descricaoTitulo = q.FieldByName(QStringLiteral("DESCRICAO_TITULO"))->AsString();
    l.codigoCliente = valorOuNulo(q, "CODIGO_CLIENTE");
    l.codigoEmpenho = valorOuNulo(q, "CODIGO_EMPENHO");
    l.dataEmissao = dataOuNula(q, "DATA_EMISSAO");
    l.dataVencimento = dataOuNula(q, "DATA_VENCIMENTO");
    l.dataVencimentoOriginal = dataOuNula(q, "DATA_VENCIMENTO_ORIGINAL");
    l.valor = valorOuNulo(q, "VALOR");
    l.dataBaixa = dataOuNula(q, "DATA_BAIXA");
    l.valorRecebido = valorOuNulo(q, "VALOR_RECEBIDO");
    l.codigoTipoBaixa = valorOuNulo(q, "CODIGO_TIPO_BAIXA");
    l.descricaoEspecieCobranca = q.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))->AsString();
    return l;
}

// The PDF made for the attachment lives only while it is stored.
struct ArquivoTemporario {
    QString caminho;
    // The destructor runs on a normal return and on an exception alike, so whoever declares the
    // struct needs no cleanup of its own. An empty path means there is nothing to remove.
    ~ArquivoTemporario()
    {
        if (!caminho.isEmpty())
            QFile::remove(caminho);
    }
};

QStringList SqlRelatorioTituloReceber()
{
    return {
        QStringLiteral("SELECT /*PRG #4049*/ T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,"),
        QStringLiteral("       '(' || LPAD(T.CODIGO_EMPRESA_LOCAL, 2, '0') || ') ' || EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,"),
        QStringLiteral("       '(' || LPAD(T.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,"),
        QStringLiteral("       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
        QStringLiteral("       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("       T.CODIGO_CLIENTE_EMITENTE || ' - ' || CE.RAZAO_SOCIAL RAZAO_SOCIAL_EMITENTE,"),
        QStringLiteral("       T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       T.CODIGO_EMPENHO || ' - ' || EMP.DESCRICAO DESCRICAO_EMPENHO,"),
        QStringLiteral("       T.CODIGO_BANCO || ' - ' || B.NOME NOME_BANCO,"),
        QStringLiteral("       CC.NUMERO_CONTA || ' - ' || CC.NOME NOME_CONTA_CORRENTE,"),
        QStringLiteral("       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, I.DESCRICAO DESCRICAO_INDICE,"),
        QStringLiteral("       T.VALOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.ABATIMENTO,"),
        QStringLiteral("       (SELECT MN.CIFRA FROM QUIRA_FIN.INDICE MN WHERE MN.CODIGO_INDICE = NVL(CFG.MOEDA_NACIONAL, 1)) CIFRA_MOEDA_NACIONAL,"),
        QStringLiteral("       CASE WHEN NVL(T.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) <> NVL(CFG.MOEDA_NACIONAL, 1)"),
        QStringLiteral("            THEN ROUND(T.VALOR - QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)"
                       " * QUIRA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)"),
        QStringLiteral("            ELSE QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) END VALOR_ATUALIZADO,"),
        QStringLiteral("       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') CRIACAO,"),
        QStringLiteral("       T.OBSERVACAO,"),
        QStringLiteral("       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE, 'ddmmyyyy_hh24miss') ARQUIVO"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN QUIRA.CONFIG_QUIRA CFG ON 1 = 1"),
        QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN QUIRA_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS EP)"),
    };
}

} // namespace

// QSaveFile writes to a temporary file and puts it under the final name in commit(). Each throw
// here, and one coming out of proximaLinha, leaves before that commit, so the destructor discards
// what was written and the old file stays.
int GravaArquivoExportacao(const QString& caminho, const std::function<bool(QString& linha)>& proximaLinha)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    QByteArray dados;
    appendWindows1252(dados, CabecalhoExportacaoTitulos());
    dados += "\r\n";
    int linhas = 0;
    QString linha;
    // The callback fills the same string each time, and its content counts only when it returned
    // true. If the first call returns false, the file holds the header alone and the result is 0.
    while (proximaLinha(linha)) {
        ++linhas;
        appendWindows1252(dados, linha, QStringLiteral("linha %1").arg(linhas + 1));
        dados += "\r\n";
        // Lines are gathered and written in blocks of at least 1 MiB (1,048,576 bytes), which
        // bounds the memory a long list needs. The test comes after the line end was added, so a
        // block holds whole lines.
        if (dados.size() >= 1 << 20) {
            if (arquivo.write(dados) != dados.size())
                throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
            dados.clear();
        }
    }
    // Writes what is left since the last block, possibly nothing, and only then commits. Both
    // results are checked because a full disk can show up as late as the commit.
    if (arquivo.write(dados) != dados.size() || !arquivo.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return linhas;
}

// Uses the buttons and the menu item without creating them, so it must run after the code that
// builds them. The report layout is not built here: GeraRelatorio does that on first use, while
// its query is ready from the start.
void TF_Titulo_Receber_Novo::buildAcoes()
{
    b_exportar->SetEnabled(true);
    Exportar1->SetEnabled(true);
    b_exportar->OnClick = [this](QObject* s) { b_exportarClick(s); };
    Exportar1->OnClick = [this](QObject* s) { b_exportarClick(s); };
    b_reabertura->OnClick = [this](QObject* s) { b_reaberturaClick(s); };

    Q_RelatorioTituloReceber = new db::Query(this);
    Q_RelatorioTituloReceber->setObjectName(QStringLiteral("Q_RelatorioTituloReceber"));
    Q_RelatorioTituloReceber->SetDatabaseName(DataBaseName);
    Q_RelatorioTituloReceber->SQL().Assign(SqlRelatorioTituloReceber());
}

// Walks the list's own query, not a copy, so the file has the rows and the order the user sees,
// and the list is left standing after its last row. The query must be open. The count returned is
// that of GravaArquivoExportacao, without the header.
int TF_Titulo_Receber_Novo::ExportaTitulos(const QString& arquivo)
{
    db::Query& q = *Q_Titulo_Receber;
    // A list read from its end holds only its last rows; going to the first would read the
    // statement again and drop the marks, which live in the rows held. Reading the rest first keeps
    // them, as the batch's count of marks does.
    if (view_TituloReceber->DataController().GridMode())
        grd_TituloReceber->Site()->gridModel()->loadAllRows();
    // The grid and the bound boxes would follow every row of the walk; they are told once, at the
    // end (also when the export fails), with the list after its last row.
    q.DisableControls();
    // A local object re-enables the controls, because its destructor also runs when the writing
    // throws. Without the matching EnableControls the grid would stay frozen after a failed
    // export.
    struct Religa {
        db::Query& q;
        ~Religa() { q.EnableControls(); }
    } religa{q};
    q.First();
    return GravaArquivoExportacao(NomeArquivoExportacao(arquivo), [&q](QString& linha) {
        // The end is tested before the row is read, so an empty list writes no title line. The
        // line must be built before Next, since linhaDaLista reads whatever row is current.
        if (q.Eof())
            return false;
        linha = LinhaExportacao(linhaDaLista(q));
        q.Next();
        return true;
    });
}

void TF_Titulo_Receber_Novo::b_exportarClick(QObject*)
{
    ui::TFileDialogOptions opcoes;
    opcoes.title = QStringLiteral("Exportar");
    const std::optional<QString> escolhido = ui::Dialogs().OpenFile(opcoes);
    // No value means the dialog was cancelled and ends quietly; an empty name is a choice that
    // cannot be used and gets a message.
    if (!escolhido)
        return;
    if (escolhido->isEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), ui::mtError, ui::mbOKOnly);
        return;
    }
    // Active is asked first, so IsEmpty is only evaluated on an open query. The check stands in
    // the click and not in ExportaTitulos, which the headless job also calls and which must not
    // open a message box.
    if (!Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há dados para serem gerados !"), ui::mtInformation, ui::mbOKOnly);
        return;
    }
    // An error while writing leaves this method as an exception, so the success message below
    // appears only after the file was committed.
    ExportaTitulos(*escolhido);
    ui::MessageDlg(QStringLiteral("Arquivo gerado !"), ui::mtInformation, ui::mbOKOnly);
}

// Builds the layout once; GeraRelatorio reuses it for later titles. The controls that change per
// run (ppLogo, ppMemoObservacao, ppEmissao, ppUsuario) are found there by name and used directly,
// so renaming one here means renaming it there.
void TF_Titulo_Receber_Novo::buildRelatorioTitulo()
{
    using namespace report;
    ppReport_Ocorrencia = std::make_unique<Report>();
    Report& r = *ppReport_Ocorrencia;
    r.setPaperSize(PaperSize::Letter);
    r.setOrientation(Orientation::Portrait);
    r.setMarginsMm(10, 10, 10, 10);
    r.setTitle(QStringLiteral("Título a Receber Manual"));

    Band* cabecalho = r.addBand(BandType::PageHeader, QStringLiteral("ppHeaderBand1"));
    cabecalho->setHeightMm(22);
    cabecalho->addImage(QStringLiteral("ppLogo"), 0, 0, 30, 16);
    Label* titulo = cabecalho->addLabel(QStringLiteral("ppTitulo"), QStringLiteral("Título a Receber Manual"), 50, 4, 110, 8);
    titulo->font().bold = true;
    titulo->font().pointSize = 14;
    cabecalho->addShape(QStringLiteral("ppLinhaCabecalho"), Shape::Kind::HorizontalLine, 0, 20, r.bandWidthMm(), 0);

    // The row label, the column of SqlRelatorioTituloReceber it shows, and an optional display
    // format; a null format leaves the value as the field gives it. The order of the table is the
    // order on paper.
    struct Campo {
        const char* rotulo;
        const char* campo;
        const char* formato;
    };
    static const Campo campos[] = {
        {"Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", nullptr},
        {"Chave", "CHAVE", nullptr},
        {"Número", "NUMERO_TITULO", nullptr},
        {"Empresa", "RAZAO_SOCIAL_EMPRESA", nullptr},
        {"Espécie", "DESCRICAO_ESPECIE_TITULO", nullptr},
        {"Cliente", "RAZAO_SOCIAL_CLIENTE", nullptr},
        {"Emitente", "RAZAO_SOCIAL_EMITENTE", nullptr},
        {"Agente", "RAZAO_SOCIAL_REPRESENTANTE", nullptr},
        {"Conta Contábil", "DESCRICAO_EMPENHO", nullptr},
        {"Banco", "NOME_BANCO", nullptr},
        {"Conta Corrente", "NOME_CONTA_CORRENTE", nullptr},
        {"Movimento", "DATA_EMISSAO", "dd/mm/yyyy"},
        {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", "dd/mm/yyyy"},
        {"Vencimento", "DATA_VENCIMENTO", "dd/mm/yyyy"},
        {"Moeda", "DESCRICAO_INDICE", nullptr},
        {"Valor", "VALOR", "#,0.00;-#,0.00"},
        {"Multa", "MULTA", "#,0.00;-#,0.00"},
        {"Mora Diária", "MORA_DIARIA", "#,0.00;-#,0.00"},
        {"Desconto", "DESCONTO", "#,0.00;-#,0.00"},
        {"Abatimento", "ABATIMENTO", "#,0.00;-#,0.00"},
        {"Valor Atualizado", "VALOR_ATUALIZADO", "#,0.00;-#,0.00"},
        {"Criação", "CRIACAO", nullptr},
    };
    Band* detalhe = r.addBand(BandType::Detail, QStringLiteral("ppDetailBand1"));
    const double altura = 6;
    double y = 0;
    for (const Campo& c : campos) {
        // The labels contain accented letters and are decoded as UTF-8; the column names are plain
        // ASCII, for which Latin-1 is enough.
        detalhe->addLabel(QStringLiteral("ppLabel_") + QLatin1String(c.campo), QString::fromUtf8(c.rotulo), 0, y, 40, 5)->font().bold = true;
        DataText* d = detalhe->addDataText(QStringLiteral("ppDB_") + QLatin1String(c.campo), QLatin1String(c.campo), 42, y, 120, 5);
        if (c.formato)
            d->setDisplayFormat(QLatin1String(c.formato));
        // Compared as QLatin1String to compare the text; comparing the two char pointers would
        // only compare addresses. The discount's row also carries its limit date, so DATA_DESCONTO
        // has no entry in the table.
        if (QLatin1String(c.campo) == QLatin1String("DESCONTO")) {
            detalhe->addLabel(QStringLiteral("ppLabelAte"), QStringLiteral("%        Até"), 80, y, 25, 5);
            detalhe->addDataText(QStringLiteral("ppDB_DATA_DESCONTO"), QStringLiteral("DATA_DESCONTO"), 106, y, 30, 5)
                ->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        }
        y += altura;
    }
    detalhe->addLabel(QStringLiteral("ppLabel_OBSERVACAO"), QStringLiteral("Observação"), 0, y, 40, 5)->font().bold = true;
    Memo* obs = detalhe->addMemo(QStringLiteral("ppMemoObservacao"), 42, y, r.bandWidthMm() - 42, 30);
    obs->setAutoStretch(true);
    // The 22 rows of 6 mm bring y to 132, so the observation starts there and the band is 164 mm
    // high: the memo's 30 mm and 2 mm of space. A row added to the table moves both by itself.
    detalhe->setHeightMm(y + 32);

    Band* rodape = r.addBand(BandType::PageFooter, QStringLiteral("ppFooterBand1"));
    rodape->setHeightMm(7);
    rodape->addShape(QStringLiteral("ppLinhaRodape"), Shape::Kind::HorizontalLine, 0, 0, r.bandWidthMm(), 0);
    rodape->addLabel(QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), 0, 1, 16, 5);
    rodape->addLabel(QStringLiteral("ppEmissao"), QString(), 16, 1, 40, 5);
    SystemData* pagina = rodape->addSystemData(QStringLiteral("ppPagina"), SystemData::Kind::PageNumber, 80, 1, 30, 5);
    pagina->setPrefix(QStringLiteral("Página: "));
    rodape->addLabel(QStringLiteral("ppUsuario"), QString(), 120, 1, r.bandWidthMm() - 120, 5)->setAlignment(HAlign::Right);
}

// Opens the one-title query, fills the changing controls and then either stores the PDF or shows
// the preview. After Grava, and after an empty result, the query stays open on purpose of its use:
// TarefaRelatorioTitulo looks at it to learn whether there was a title. After a preview it is
// closed.
void TF_Titulo_Receber_Novo::GeraRelatorio(GeraArquivo geraArquivo, const QDate& data, double chave)
{
    using namespace report;
    db::Query& q = *Q_RelatorioTituloReceber;
    q.Close();
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
    q.ParamByName(QStringLiteral("HOJE")).SetAsDateTime(makeDateTime(data));
    q.Open();
    // Only the preview tells the user. Grava returns without a word, so its caller has to check
    // the query itself.
    if (q.IsEmpty()) {
        if (geraArquivo == GeraArquivo::Visualiza)
            ui::MessageDlg(QStringLiteral("Não Existe dados para ser impresso."), ui::mtInformation, ui::mbOKOnly);
        return;
    }
    if (!ppReport_Ocorrencia)
        buildRelatorioTitulo();
    Report& r = *ppReport_Ocorrencia;
    if (!logoCarregado_) {
        // The logo is read once; a company without one prints without it.
        logoCarregado_ = true;
        try {
            r.find<ImageControl>(QStringLiteral("ppLogo"))->setPicture(LogotipoEmpresa());
        } catch (const std::exception&) {
        }
    }
    // The memo is not bound to a column. Its text is set once per run, which is enough because the
    // report has a single title.
    r.find<Memo>(QStringLiteral("ppMemoObservacao"))->setPlainText(q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString());
    r.find<Label>(QStringLiteral("ppEmissao"))->setCaption(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Clock::now()));
    r.find<Label>(QStringLiteral("ppUsuario"))->setCaption(QStringLiteral("Usuário: ") + UsuarioBanco());
    DatasetSource fonte(&q);
    r.setDataSource(&fonte);

    if (geraArquivo == GeraArquivo::Grava) {
        const QString nome = q.FieldByName(QStringLiteral("ARQUIVO"))->AsString() + QStringLiteral(".PDF");
        // Made in the user's private temporary folder and removed also when storing fails.
        ArquivoTemporario pdf{PastaTemporaria() + nome};
        writePdf(r.prepare(), pdf.caminho);
        // The source is a local object of this call while the report lives on in the form, so the
        // report must let go of it once the PDF is made.
        r.setDataSource(nullptr);
        // Declared after the temporary file's guard and therefore destroyed before it: the handle
        // is closed by the time the file is removed, which Windows requires.
        QFile arquivo(pdf.caminho);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(pdf.caminho, arquivo.errorString()));
        const QByteArray bytes = arquivo.readAll();
        arquivo.close();
        // Update first, then insert only if the title has no row yet: a second run replaces the
        // attachment's name and content instead of adding another. The COMMIT in the block ends
        // the session's whole transaction, so work still pending in the same session is committed
        // with it.
        db::Query bloco;
        bloco.SetDatabaseName(DataBaseName);
        bloco.SQL().Assign({QStringLiteral("BEGIN"),
                            QStringLiteral("  UPDATE QUIRA_FIN.TITULO_RECEBER_ANEXO"),
                            QStringLiteral("     SET NOME_RELATORIO = :NOME_RELATORIO, RELATORIO_APROVACAO = :RELATORIO_APROVACAO"),
                            QStringLiteral("   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;"),
                            QStringLiteral("  INSERT INTO QUIRA_FIN.TITULO_RECEBER_ANEXO"),
                            QStringLiteral("         (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO, RELATORIO_APROVACAO)"),
                            QStringLiteral("  SELECT QUIRA_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_RELATORIO, :RELATORIO_APROVACAO"),
                            QStringLiteral("    FROM DUAL"),
                            QStringLiteral("   WHERE NOT EXISTS (SELECT 1 FROM QUIRA_FIN.TITULO_RECEBER_ANEXO A"),
                            QStringLiteral("                      WHERE A.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER);"),
                            QStringLiteral("  COMMIT;"),
                            QStringLiteral("END;")});
        bloco.ParamByName(QStringLiteral("NOME_RELATORIO")).SetAsString(nome);
        bloco.ParamByName(QStringLiteral("RELATORIO_APROVACAO")).SetAsBlob(bytes);
        bloco.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(chave);
        bloco.ExecSQL();
        return;
    }
    auto* preview = ui::TForm::Create<TF_Preview>(this);
    try {
        preview->Execute(r);
    } catch (...) {
        // The same three steps as on the normal way out, before the error travels on: the form is
        // freed, the report drops the local source and the query is closed.
        preview->Free();
        r.setDataSource(nullptr);
        q.Close();
        throw;
    }
    preview->Free();
    r.setDataSource(nullptr);
    q.Close();
}

// Fills a new row of the list from the stored title and hands it to the record screen; nothing is
// posted here. The old values are read from the table again and not from the list's row, and a
// title that is no longer there ends the action before any row is inserted.
void TF_Titulo_Receber_Novo::b_reaberturaClick(QObject*)
{
    const int usuario = CodigoUsuarioBanco();
    db::Query antigo;
    antigo.SetDatabaseName(DataBaseName);
    antigo.SQL().Assign({QStringLiteral("SELECT /*PRG #4049*/ NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPENHO, DATA_VENCIMENTO,"),
                         QStringLiteral("       DATA_VENCIMENTO_ORIGINAL, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, ABATIMENTO,"),
                         QStringLiteral("       DESPESAS, NUMERO_TITULO_BANCO, CODIGO_EMPRESA_ORIGEM, CODIGO_REPRESENTANTE, COMISSAO,"),
                         QStringLiteral("       TERMO_RESPONSABILIDADE, SEQUENCIAL_ESPECIE_TITULO"),
                         QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    db::Query& q = *Q_Titulo_Receber;
    // The key and the species code must be taken before Insert, which makes the new blank row the
    // current one. The species code has to come from the list because the select above does not
    // bring it.
    const double chave = q.FieldByName(QStringLiteral("CHAVE"))->AsFloat();
    const QString codigoEspecie = q.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString();
    antigo.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
    antigo.Open();
    if (antigo.IsEmpty())
        return;
    // Copies one column by the same name on both sides. Null is cleared explicitly, so a value the
    // new row may have received on insertion does not survive where the old title had none.
    auto copia = [&](const char* campo) {
        db::Field* de = antigo.FieldByName(QLatin1String(campo));
        db::Field* para = q.FieldByName(QLatin1String(campo));
        if (de->IsNull())
            para->Clear();
        else
            para->SetValue(de->Value());
    };
    q.Insert();
    // The suffix is appended to whatever the number is: "123" becomes "123-1", and re-opening that
    // one gives "123-1-1".
    q.FieldByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(antigo.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() + QStringLiteral("-1"));
    copia("SEQUENCIAL_ESPECIE_TITULO");
    q.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->SetAsString(codigoEspecie);
    for (const char* campo : {"CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL", "VALOR", "MULTA",
                              "MORA_DIARIA", "DESCONTO", "ABATIMENTO", "DESPESAS", "NUMERO_TITULO_BANCO", "CODIGO_EMPRESA_ORIGEM",
                              "CODIGO_REPRESENTANTE", "COMISSAO", "TERMO_RESPONSABILIDADE"})
        copia(campo);
    // Unlike the columns above, a null date is not copied, so the new row keeps what it had after
    // Insert instead of being cleared.
    if (!antigo.FieldByName(QStringLiteral("DATA_DESCONTO"))->IsNull())
        copia("DATA_DESCONTO");
    // Links the new title to the one it came from. The fields from here on belong to the
    // re-opening: today's date at midnight, the current user and the current company, while
    // CODIGO_EMPRESA_ORIGEM was copied from the old title.
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_ANTERIOR"))->SetAsFloat(chave);
    const QDateTime hoje = makeDateTime(Clock::now().date());
    q.FieldByName(QStringLiteral("DATA_REABERTURA"))->SetAsDateTime(hoje);
    q.FieldByName(QStringLiteral("DATA_EMISSAO"))->SetAsDateTime(hoje);
    q.FieldByName(QStringLiteral("ORIGEM"))->SetAsString(QStringLiteral("D"));
    q.FieldByName(QStringLiteral("USUARIO_REABERTURA"))->SetAsInteger(usuario);
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(EmpresaAtual());
    Detalhe()->AlteraRegistro(Q_Titulo_Receber);
}

} // namespace quira::receivables

// ---------------------------------------------------------------------------------------------
// Headless jobs of the host over the list's actions.

#include "platform/base/NumberFormat.h"

#include <QFileInfo>
#include <QTextStream>

namespace quira::receivables {

namespace {

// The job's list, created into the single instance and released with the job.
struct ListaDaTarefa {
    TF_Titulo_Receber_Novo* anterior = F_Titulo_Receber_Novo;
    TF_Titulo_Receber_Novo* lista = nullptr;
    // The global is changed only after Create succeeded. If the creation throws, the destructor
    // does not run, and the global still holds the earlier instance.
    ListaDaTarefa()
    {
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(nullptr);
        F_Titulo_Receber_Novo = lista;
    }
    ~ListaDaTarefa()
    {
        // The list is freed while the global still points to it, so code run by its destruction
        // that goes through the global finds this list; the earlier instance returns afterwards.
        lista->Free();
        F_Titulo_Receber_Novo = anterior;
    }
};

// Prints the cause and returns the exit code, so that a job can end with a single return. The
// program's own exceptions carry a QString; the text of others is taken as UTF-8.
int falhaDaTarefa(const std::exception& e, QTextStream& out)
{
    const auto* conhecido = dynamic_cast<const Exception*>(&e);
    out << (conhecido ? conhecido->message() : QString::fromUtf8(e.what())) << '\n';
    return 2;
}

// Accepts whole numbers above zero, with spaces around them: " 7 " gives 7, while "0", "-3", "1.5"
// and "abc" are refused. The output is overwritten even on refusal, so it may be used only after
// true.
bool numero(const QString& texto, double& valor)
{
    bool ok = false;
    valor = texto.trimmed().toLongLong(&ok);
    return ok && valor > 0;
}

} // namespace

int TarefaTitulosCsv(const QStringList& argumentos, QTextStream& out)
{
    double empresa = 0;
    // The count is tested first, which keeps the index accesses after it within the list.
    if (argumentos.size() != 2 || !numero(argumentos[0], empresa) || argumentos[1].trimmed().isEmpty()) {
        out << "uso: titulos-csv EMPRESA ARQUIVO\n";
        return 2;
    }
    try {
        // Lives inside the try, so the list is already released and the global restored when the
        // handler prints the error.
        ListaDaTarefa t;
        db::Query& q = *t.lista->Q_Titulo_Receber;
        // The statement is rebuilt from the parameters when the query opens, so they are all set
        // while it is closed.
        q.Close();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
        q.ParamByName(QStringLiteral("ABERTO")).SetAsString(QStringLiteral("S"));
        q.ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(QStringLiteral("N"));
        q.ParamByName(QStringLiteral("VENCIDO")).SetAsString(QStringLiteral("S"));
        q.Open();
        const int linhas = t.lista->ExportaTitulos(argumentos[1]);
        // The name is derived by the same function the export used, and shown as an absolute path
        // because a relative one depends on the directory the host was started in.
        out << QStringLiteral("%1 (%2 títulos)\n").arg(QFileInfo(NomeArquivoExportacao(argumentos[1])).absoluteFilePath()).arg(linhas);
    } catch (const std::exception& e) {
        return falhaDaTarefa(e, out);
    }
    return 0;
}

int TarefaRelatorioTitulo(const QStringList& argumentos, QTextStream& out)
{
    double chave = 0;
    if (argumentos.size() != 1 || !numero(argumentos[0], chave)) {
        out << "uso: relatorio-titulo CHAVE\n";
        return 2;
    }
    try {
        ListaDaTarefa t;
        // The key is the user's argument, but the day comes from the database server, so the index
        // value does not depend on the clock of the machine running the job.
        t.lista->GeraRelatorio(GeraArquivo::Grava, DataServidor().date(), chave);
        // A title the user may not see makes no report; a report kept before is not this run's.
        const db::Query& relatorio = *t.lista->Q_RelatorioTituloReceber;
        if (!relatorio.Active() || relatorio.IsEmpty()) {
            out << QStringLiteral("Não Existe dados para ser impresso.\n");
            return 1;
        }
        // Reads the attachment back from the table, so the printed name and size are those of the
        // stored row and not of the file just made.
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(QStringLiteral("SELECT NOME_RELATORIO, RELATORIO_APROVACAO FROM QUIRA_FIN.TITULO_RECEBER_ANEXO "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        q.Open();
        if (q.IsEmpty()) {
            out << QStringLiteral("Não Existe dados para ser impresso.\n");
            return 1;
        }
        out << QStringLiteral("%1 (%2 bytes)\n")
                   .arg(q.FieldByName(QStringLiteral("NOME_RELATORIO"))->AsString())
                   .arg(q.FieldByName(QStringLiteral("RELATORIO_APROVACAO"))->AsBytes().size());
    } catch (const std::exception& e) {
        return falhaDaTarefa(e, out);
    }
    return 0;
}

} // namespace quira::receivables
