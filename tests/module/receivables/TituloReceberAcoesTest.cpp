// The list's title actions on the demo database (server clock 16/12/2026 14:05:09): the export
// file, the title report kept as a PDF attachment or previewed, and the re-opening of a title.

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/foundation/U_Erro.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/GridTable.h"
#include "tests/module/foundation/ModuleTestDatabase.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QTextStream>

using namespace quira;
using namespace quira::receivables;

namespace {

// One moment for both the program's clock and the server's, so that expected dates and file names
// can be written out literally, such as TR1_16122026_140509.PDF for a report of title 1.
const QDateTime Agora(QDate(2026, 12, 16), QTime(14, 5, 9));

// Each test gets its own demo database, scripted dialogs and a list form that is created but not
// opened. A test first calls abre to choose the titles, and queues the dialogs it expects before
// the action that raises them.
class AcoesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failing script becomes a failure of the running test, with its message in the test
        // output.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        // The server's time is set apart from Clock, so a test can move one and leave the other,
        // as the report test does for its second report.
        banco.setServerNow(Agora);
        // Title 1 of the demo as the export's fixture: open, 2.100,00, species DM, customer 201, commitment 3101.
        banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 3101 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
        banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_COBRANCA SET DESCRICAO = 'Cobrança Simples' WHERE ID_ESPECIE_COBRANCA = 1"));
        ui::Application().CreateForm(F_Erro);
        ui::Application().OnException = [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        F_Titulo_Receber_Novo = lista;
    }
    void TearDown() override
    {
        // Tests install drivers that capture their own locals by reference. Those locals are gone
        // by now, so the driver is removed before any form is freed.
        ui::Application().SetModalDriver({});
        // The list goes before FreeComponents, which takes the forms still owned by the
        // application. F_Erro is cleared after that so it does not keep pointing at a freed form.
        if (lista)
            lista->Free();
        lista = nullptr;
        ui::Application().OnException = nullptr;
        ui::Application().FreeComponents();
        F_Erro = nullptr;
        // The dialogs are checked after the forms are freed, so that one raised while closing them
        // counts too.
        dialogos->Verify();
        Clock::reset();
    }
    // Opens the list on one key, or on a whole company when the key is 0: abre(1) gives title 1,
    // abre(0, 1) the titles of company 1, and abre(-1) an empty list.
    void abre(double chave, double empresa = 0)
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        // The query may still be open from an earlier call in the same test, so it is closed
        // before its parameters change.
        q.Close();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(p)).SetAsString(QStringLiteral("S"));
        q.Open();
    }
    // A file that cannot be opened fails the test but still returns empty bytes, because a fatal
    // assertion cannot be used in a function that returns a value.
    QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        return f.readAll();
    }
    // name and size of the kept reports of a title.
    QStringList anexos(int chave)
    {
        // Reads the attachment table directly, without the list's company filter, so it also finds
        // reports of titles the user can no longer see.
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(QStringLiteral("SELECT NOME_RELATORIO, RELATORIO_APROVACAO FROM QUIRA_FIN.TITULO_RECEBER_ANEXO "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = :C"));
        q.ParamByName(QStringLiteral("C")).SetAsInteger(chave);
        q.Open();
        QStringList l;
        for (; !q.Eof(); q.Next()) {
            l << q.FieldByName(QStringLiteral("NOME_RELATORIO"))->AsString();
            // As a side effect pdf keeps the bytes of the last row read. When the title has no
            // attachment, pdf still holds what an earlier call left there.
            pdf = q.FieldByName(QStringLiteral("RELATORIO_APROVACAO"))->AsBytes();
        }
        return l;
    }

    // Members are destroyed in reverse order, so the database declared first outlives the dialogs
    // and the temporary folder.
    test::ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
    TF_Titulo_Receber_Novo* lista = nullptr;
    QStringList erros;
    QByteArray pdf;
    QTemporaryDir pasta;
};

TEST_F(AcoesTest, ExportWritesTheHeaderAndEveryRowUnderTheChosenNamePlusCsv)
{
    abre(1);
    const QString escolhido = pasta.filePath(QStringLiteral("titulos"));
    // Both answers are queued before the click, since the handler asks for the file and shows its
    // message before Click returns.
    dialogos->ExpectOpenFile(escolhido).ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo gerado !"), ui::mrOk);
    lista->b_exportar->Click();
    const QByteArray gravado = le(escolhido + QStringLiteral(".csv"));
    // The file is compared byte by byte in a single-byte code page, where é is E9. Literals are
    // split after an escape such as \xe9 because the following c would be read as another hex
    // digit. Amounts use a point and no thousands separator, an empty date leaves nothing between
    // its commas, and an unpaid title still writes 0.00.
    EXPECT_EQ(gravado,
              QByteArray("Empresa ,Chave ,Esp\xe9" "cie ,Titulo ,Descri\xe7\xe3o ,Cliente ,Empenho ,Emiss\xe3o ,Vencimento ,"
                         "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Esp\xe9" "cie Cobran\xe7" "a \r\n"
                         "1,1,DM,000851/01,MERCADO BOA VISTA LTDA,201,3101,01/07/2024,31/07/2024,31/07/2024,2100.00,,0.00,, Cobran\xe7" "a Simples\r\n"))
        << gravado.toStdString();

    // A name that already ends in .csv gets the extension again.
    dialogos->ExpectOpenFile(escolhido + QStringLiteral(".csv")).ExpectMessage(QStringLiteral("Arquivo gerado !"), ui::mrOk);
    lista->b_exportar->Click();
    EXPECT_TRUE(QFile::exists(escolhido + QStringLiteral(".csv.csv")));

    // Cancelled, an empty name, an empty list.
    dialogos->ExpectOpenFile(std::nullopt);
    // A cancelled file dialog ends the export silently, so no message is queued. An empty name
    // that was confirmed is a different case and brings the error below.
    lista->b_exportar->Click();
    dialogos->ExpectOpenFile(QString()).ExpectMessage(ui::mtError, QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), ui::mrOk);
    lista->b_exportar->Click();
    abre(-1);
    // The file is asked for even when the list is empty. Only then does the message come, and no
    // file is created under the chosen name.
    dialogos->ExpectOpenFile(pasta.filePath(QStringLiteral("vazio")))
        .ExpectMessage(ui::mtInformation, QStringLiteral("Não há dados para serem gerados !"), ui::mrOk);
    lista->b_exportar->Click();
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("vazio.csv"))));
}

// The export walks every row without the grid and the bound boxes following it, and leaves the
// list after its last row, also when the file cannot be written.
TEST_F(AcoesTest, ExportLeavesTheListAfterItsLastRowTellingTheControlsOnce)
{
    abre(0, 1);
    db::Query& q = *lista->Q_Titulo_Receber;
    const int titulos = q.RecordCount();
    // With four or more titles, one notice per row would exceed the limit of two checked below.
    ASSERT_GT(titulos, 3);
    q.First();
    // Starting on the third row shows that the export does not depend on where the cursor stands.
    q.MoveBy(2);
    db::DataSource vigia;
    // This source stands in for a bound control. Its handler is set after the dataset, so the
    // notices of attaching it are not counted.
    vigia.SetDataSet(&q);
    int avisos = 0;
    vigia.OnDataChange = [&avisos](db::DataSource&, db::Field*) { ++avisos; };

    EXPECT_EQ(lista->ExportaTitulos(pasta.filePath(QStringLiteral("titulos"))), titulos);
    EXPECT_TRUE(q.Eof());
    EXPECT_LE(avisos, 2);
    EXPECT_FALSE(q.ControlsDisabled());

    // The folder does not exist, so the write fails. The controls must be enabled again on this
    // path as well, or the grid would stop following the dataset.
    EXPECT_THROW(lista->ExportaTitulos(pasta.filePath(QStringLiteral("nao/existe/titulos"))), std::exception);
    EXPECT_FALSE(q.ControlsDisabled());
}

// A long list in grid mode, gone to its end, holds only its last rows: the export reads the rest
// without dropping the marks the user set there.
TEST_F(AcoesTest, ExportOfAListReadFromItsEndKeepsTheMarks)
{
    {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(QStringLiteral(
            "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
            "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, "
            "MORA_DIARIA, VALOR_RECEBIDO, ORIGEM, CODIGO_INDICE, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, DATA_CRIACAO, USUARIO_CRIACAO) "
            "SELECT :K, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, :N, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, VALOR_RECEBIDO, ORIGEM, CODIGO_INDICE, CODIGO_EMPENHO, "
            "ID_ESPECIE_COBRANCA, DATA_CRIACAO, USUARIO_CRIACAO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
        // Adds 700 copies of title 1 with keys 2000001 to 2000700 and numbers A000001 to A000700,
        // enough for the list to be read in parts.
        for (int i = 1; i <= 700; ++i) {
            q.ParamByName(QStringLiteral("K")).SetAsFloat(2000000 + i);
            q.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')));
            q.ExecSQL();
        }
    }
    lista->view_TituloReceber->DataController().SetGridMode(true);
    abre(0, 1);
    db::Query& q = *lista->Q_Titulo_Receber;
    // The test means nothing if the query reads all its rows at once, so this premise is asserted
    // first.
    ASSERT_TRUE(q.FetchOnDemand());
    lista->view_TituloReceber->ColumnByFieldName(QStringLiteral("CHAVE"))->SetSortOrder(ui::grid::ColumnSortOrder::Descending);
    lista->view_TituloReceberSortingChanged();
    q.Last();
    // From the last row this goes back to the fourth from the end, a row that is held while the
    // earlier ones are still unread.
    q.MoveBy(-3);
    const QVariant chave = q.FieldByName(QStringLiteral("CHAVE"))->Value();
    lista->Estado.vSelecao = true;
    q.Edit();
    q.FieldByName(QStringLiteral("CHECK"))->SetValue(1);
    q.Post();

    EXPECT_GE(lista->ExportaTitulos(pasta.filePath(QStringLiteral("longa"))), 700);
    int marcados = 0;
    // Walks the whole list after the export. A lost mark would give a count of 0, and a mark that
    // moved to another row would fail the key comparison.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("CHECK"))->AsInteger() == 1) {
            ++marcados;
            EXPECT_EQ(q.FieldByName(QStringLiteral("CHAVE"))->Value(), chave);
        }
    EXPECT_EQ(marcados, 1);
}

TEST_F(AcoesTest, AFailedExportLeavesNoFileAndTheOlderOneAsItWas)
{
    const QString caminho = pasta.filePath(QStringLiteral("falha.csv"));
    int n = 0;
    // The callback supplies one line per call and returns false when there are no more. The path
    // is used as given here, without the extension that ExportaTitulos adds.
    EXPECT_THROW(GravaArquivoExportacao(caminho,
                                        [&n](QString& linha) {
                                            // Ten lines are delivered before the failure, so the
                                            // writer has already had content to write when it is
                                            // interrupted.
                                            if (++n > 10)
                                                throw Exception(QStringLiteral("falha na linha 11"));
                                            linha = QStringLiteral("x");
                                            return true;
                                        }),
                 Exception);
    EXPECT_FALSE(QFile::exists(caminho));
    {
        // The block closes the older file, and so writes its bytes to disk, before the next export
        // runs.
        QFile antigo(caminho);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo\r\n");
    }
    n = 0;
    // A text the code page cannot hold is such a failure too.
    EXPECT_THROW(GravaArquivoExportacao(caminho,
                                        [&n](QString& linha) {
                                            linha = ++n > 10 ? QStringLiteral("漢") : QStringLiteral("x");
                                            return n <= 11;
                                        }),
                 EEncodingError);
    EXPECT_EQ(le(caminho), QByteArray("antigo\r\n"));
    // The older file is the only one in the folder, so neither failed export left a partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("falha.csv")});
}

TEST_F(AcoesTest, ReportIsKeptAsTheTitlesOnePdfAttachment)
{
    lista->GeraRelatorio(GeraArquivo::Grava, Agora.date(), 1);
    EXPECT_EQ(anexos(1), QStringList{QStringLiteral("TR1_16122026_140509.PDF")});
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The text is checked only where the pdftotext program is installed. Elsewhere the signature
    // at the start of the bytes is the only check on the content.
    if (report::test::hasProgram(QStringLiteral("pdftotext"))) {
        const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        // Closed before the other program runs, so that it finds all the bytes on disk.
        f.close();
        const auto texto = report::test::runProgram(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")});
        EXPECT_TRUE(texto.out.contains(QStringLiteral("Título a Receber Manual"))) << texto.out.toStdString();
        EXPECT_TRUE(texto.out.contains(QStringLiteral("000851/01")));
    }
    // A second report (the record screen's approval request keeps it this way) replaces name and
    // bytes of the one row.
    banco.setServerNow(Agora.addSecs(60));
    lista->Detalhe()->Lista().GuardaRelatorio(1, Agora.date());
    // Only the server's clock was moved on by a minute, so 140609 in the name shows that the time
    // comes from the server. A single name also shows that the first row was replaced, not joined
    // by a second.
    EXPECT_EQ(anexos(1), QStringList{QStringLiteral("TR1_16122026_140609.PDF")});
    EXPECT_FALSE(QFile::exists(PastaTemporaria() + QStringLiteral("TR1_16122026_140509.PDF")));
    EXPECT_FALSE(QFile::exists(PastaTemporaria() + QStringLiteral("TR1_16122026_140609.PDF")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("TR1_16122026_140609.PDF"))));

    // A title of a company the user may not see: nothing stored, and the preview says so.
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 3"));
    banco.sql().execute(QStringLiteral("DELETE FROM QUIRA.USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 2"));
    // Storing finds no data and shows no message. The message queued below belongs to the preview
    // alone.
    lista->GeraRelatorio(GeraArquivo::Grava, Agora.date(), 3);
    EXPECT_TRUE(anexos(3).isEmpty());
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Não Existe dados para ser impresso."), ui::mrOk);
    lista->GeraRelatorio(GeraArquivo::Visualiza, Agora.date(), 3);

    // The host's job on a title no longer visible tells so, not the report kept before.
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    QString saida;
    QTextStream out(&saida);
    // The job reports through its return value and the stream instead of a dialog: 1 for no data,
    // with the same text the preview shows.
    EXPECT_EQ(TarefaRelatorioTitulo({QStringLiteral("1")}, out), 1);
    out.flush();
    EXPECT_EQ(saida, QStringLiteral("Não Existe dados para ser impresso.\n"));
    // The refused job leaves the report stored earlier untouched.
    EXPECT_EQ(anexos(1), QStringList{QStringLiteral("TR1_16122026_140609.PDF")});
}

TEST_F(AcoesTest, ReopeningOpensANewUnsavedTitleAfterTheOldOne)
{
    abre(1);
    QStringList visto;
    // The driver acts as the user while the modal form is open, inside the click below. It has to
    // close the form itself, or the click would not return.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        db::Query& q = *lista->Q_Titulo_Receber;
        EXPECT_EQ(q.State(), db::dsInsert);
        for (const char* c : {"NUMERO_TITULO", "ORIGEM", "SEQUENCIAL_TITULO_ANTERIOR", "DATA_EMISSAO", "DATA_REABERTURA", "VALOR",
                              "CODIGO_CLIENTE", "NUMERO_TITULO_BANCO"})
            visto << q.FieldByName(QLatin1String(c))->AsString();
        // The user is compared in place and recorded as 1 or 0, so the expected list needs no
        // actual user code.
        visto << QString::number(q.FieldByName(QStringLiteral("USUARIO_REABERTURA"))->AsInteger() == CodigoUsuarioBanco());
        // Left without saving: nothing is stored.
        dialogos->ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        f.Close();
    });
    lista->b_reaberturaClick(lista->b_reabertura);
    // The new number is the old one with -1 added, and the key of title 1 is kept as the previous
    // title. Issue and re-opening dates are both today's, while value and customer are carried
    // over.
    EXPECT_EQ(visto, (QStringList{"000851/01-1", "D", "1", "16/12/2026", "16/12/2026", "2100", "201", "00000851", "1"}));
    abre(-1);
    // Without a current title there is nothing to re-open, so the button is hidden as well as
    // disabled.
    EXPECT_FALSE(lista->b_reabertura->Visible());
    EXPECT_FALSE(lista->b_reabertura->Enabled());
}

} // namespace

#include "module/receivables/U_Titulo_Receber_Inconsistencias.h"
#include "platform/db/Database.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/GridTable.h"

namespace {

// The failures of a title in the order they were recorded; a failure recorded inside a
// transaction that is rolled back leaves nothing.
TEST_F(AcoesTest, InconsistenciesOfTheCurrentTitleInRecordingOrder)
{
    db::Database& base = banco.dataBase();
    base.StartTransaction();
    // Recorded inside the transaction and undone with it, so this message must be missing from the
    // form.
    lista->InsereInconsistencia(ChaveTituloReceber(1), MensagemInconsistencia(QStringLiteral("desfeita")));
    base.Rollback();
    lista->InsereInconsistencia(ChaveTituloReceber(1), MensagemInconsistencia(QStringLiteral("primeira")));
    lista->InsereInconsistencia(ChaveTituloReceber(1), MensagemInconsistencia(QStringLiteral("segunda")));
    // A failure of another title, to show that the form lists those of the current title only.
    lista->InsereInconsistencia(ChaveTituloReceber(6), MensagemInconsistencia(QStringLiteral("outro título")));
    // The list must stand on title 1 before the form is created, as the form is given no key and
    // works from the list's current title.
    abre(1);
    auto* detalhes = ui::TForm::Create<TF_Titulo_Receber_Inconsistencias>(lista);
    QStringList vistas;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Detalhes Inconsistência"));
        db::Query& q = *detalhes->Q_Inconsistencias;
        for (q.First(); !q.Eof(); q.Next())
            vistas << q.FieldByName(QStringLiteral("MENSAGEM"))->AsString();
        // The text is read whole: a read-only memo across the grid's width.
        ui::grid::TcxGridColumn* coluna = detalhes->viewInconsistencias->ColumnByFieldName(QStringLiteral("MENSAGEM"));
        EXPECT_EQ(coluna->Kind(), ui::grid::GridColumn::CellKind::Memo);
        EXPECT_TRUE(coluna->ReadOnly());
        ui::grid::GridTable* tabela = detalhes->grdInconsistencias->Site();
        // The grid's column is first mapped to its index in the model, which is what columnWidth
        // expects.
        EXPECT_EQ(tabela->columnWidth(tabela->gridModel()->modelColumnOf(coluna)), tabela->viewport()->width());
        // Keeps the width comparison from passing on a grid that was never laid out or is too
        // narrow to read.
        EXPECT_GT(tabela->viewport()->width(), 400);
        f.Close();
    });
    // Returns once the driver has closed the form. The form object lives until Free, so its
    // buttons can still be checked afterwards.
    detalhes->ShowModal();
    EXPECT_EQ(vistas, (QStringList{"primeira", "segunda"}));
    EXPECT_FALSE(detalhes->B_Novo->Visible());
    EXPECT_FALSE(detalhes->B_Grava->Visible());
    detalhes->Free();
}

} // namespace
