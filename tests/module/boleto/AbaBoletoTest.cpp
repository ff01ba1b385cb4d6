// The boleto tab of the receivable-title record screen over the list, on the demo's titles 851 to
// 857 (database/demo/titulos_receber_boleto_tela.sql), both clocks at 20/12/2026 10:00: the
// buttons, "Atualizar" with and without the list's batch, "Envia", "Complementar" and "Substituir",
// and the complementary title screen. The print dialog and the composer are worked by the modal
// driver; every message box is scripted.

#include "module/boleto/U_PlugBoleto.h"
#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/forms/NumEdit.h"
#include "module/foundation/Shell.h"
#include "module/foundation/U_Notify.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/module/boleto/RespostasPlugBoleto.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestHttpService.h"

#include <QDir>
#include <QFile>

using namespace quira;
using receivables::TF_Titulo_Receber_Novo_Detalhe;

namespace {

// Expected from both Atualizar and Substituir. On the single screen it arrives as a message box,
// in the batch as the text of an exception.
const QString kComRecebimentos = QStringLiteral(
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!");
const QString kValorModificado = QStringLiteral(
    "Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção Substituir ou "
    "Complementar!");
const QString kSemRecebimentos = QStringLiteral(
    "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção Substituir!");
const QString kSemBoleto = QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");
const QString kNaoExiste = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");

// Builds the list and its record screen for each test and replaces what would leave the process:
// clocks, settings, started programs and modal forms. A test normally prepares rows, calls abre,
// queues the expected messages in dialogos and then clicks through clica.
class AbaBoleto : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        configuracao_ = qgetenv("QUIRA_SETTINGS");
        // The name lies in a fresh temporary folder where nothing is written, so settings of the
        // machine running the test do not reach the screens.
        qputenv("QUIRA_SETTINGS", (test::makeTempDir() + QStringLiteral("/none.conf")).toUtf8());
        qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
        const QDateTime agora = makeDateTime(QDate(2026, 12, 20), QTime(10, 0));
        // The database server and the application each have a clock, and both get the same
        // instant, so a default date is the same whichever one it is taken from.
        banco.setServerNow(agora);
        Clock::setFixed(agora);
        // Nothing is really started: the command line is kept as one string, program first, and
        // true reports success to the caller. Tests then tell viewing from printing by how the
        // string begins.
        iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            iniciados << (QStringList{programa} + argumentos).join(u' ');
            return true;
        });
        // The default for tests that expect no dialog: an unexpected form is reported as a failure
        // and closed with cancel, so it cannot leave the run waiting. A test that does expect one
        // puts its own driver in place.
        ui::Application().SetModalDriver([](ui::TForm& f) {
            ADD_FAILURE() << "modal form not expected: " << f.objectName().toStdString();
            f.SetModalResult(ui::mrCancel);
        });
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        // The global is set as well as the member, so code that reaches the list through the
        // global finds this instance. TearDown clears it after the list is freed.
        F_Titulo_Receber_Novo = lista;
        F = lista->Detalhe();
    }
    void TearDown() override
    {
        // The record screen is hidden and a pending edit cancelled before the list is freed. abre
        // leaves the title in edit, so this is the usual state at the end of a test.
        if (F && F->isVisible())
            F->hide();
        db::Query* q = lista->Q_Titulo_Receber;
        if (q->Active() && q->State() != db::dsBrowse)
            q->Cancel();
        lista->Free();
        F_Titulo_Receber_Novo = nullptr;
        // Verified after the list is gone, so a message shown while the screens close is still
        // held against the script. The failure handler has to stay in place until then and is
        // removed last.
        dialogos->Verify();
        // Test drivers capture local variables by reference, and those are gone once the test body
        // ends, so the driver is dropped here.
        ui::Application().SetModalDriver({});
        qunsetenv("QUIRA_CIPHER_KEY");
        qputenv("QUIRA_SETTINGS", configuracao_);
        SetIniciaPrograma(iniciaAnterior_);
        Clock::reset();
        ui::SetScriptFailureHandler({});
    }

    // The list on the title (or, `todos`, on every title of the company), its row on `titulo`.
    void lista_em(int titulo, bool todos = false)
    {
        // An edit left by an earlier abre is cancelled first, so the query can be closed and
        // opened again with new parameters.
        db::Query& q = *lista->Q_Titulo_Receber;
        if (q.Active() && q.State() != db::dsBrowse)
            q.Cancel();
        q.Close();
        // The company is read from the title itself, because some tests move a title to another
        // company before showing it.
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(
            valor(QStringLiteral("SELECT CODIGO_EMPRESA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(titulo)).toDouble());
        // A key of 0 asks for every title of the company, as the batch tests need; otherwise the
        // query is narrowed to the one title.
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(todos ? 0 : titulo);
        for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(s)).SetAsString(QStringLiteral("S"));
        q.Open();
        // Being inside a helper, this assertion leaves only the helper when the title is not
        // found; the calling test carries on with the failure recorded.
        ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), titulo)) << titulo;
    }
    // The record screen on the title as "Altera" leaves it, on the boleto tab.
    void abre(int titulo)
    {
        // Hidden first so that the later Show is a real showing even when the test already had the
        // screen open, and the buttons and the grid are worked out for the new title.
        F->hide();
        lista_em(titulo);
        lista->Q_Titulo_Receber->Edit();
        F->Show();
        F->PageControl1->SetActivePage(F->TabBoleto);
        // The change handler is called by hand, so loading the tab does not depend on whether
        // setting the active page from code raises the event.
        F->PageControl1Change(F->PageControl1);
    }
    // The user's click: a silent stop ends it quietly, as the application's handler would.
    static void clica(ui::TControl* botao)
    {
        // Only EAbort is swallowed. Another exception passes through to the test, so a click that
        // fails in an unexpected way is not hidden.
        try {
            botao->Click();
        } catch (const EAbort&) {
        }
    }
    // Compares the five buttons at once, in the order view, send, Atualizar, Complementar,
    // Substituir. A false result does not say which button differed.
    bool botoes(bool visualiza, bool envia, bool atualizar, bool complementar, bool substituir)
    {
        return F->btnVisualizaBoleto->Enabled() == visualiza && F->btnEnvia->Enabled() == envia &&
               F->btnNovoBoleto->Enabled() == atualizar && F->btnComplementar->Enabled() == complementar &&
               F->btnSubstituirBoleto->Enabled() == substituir;
    }
    int boletos(int titulo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(titulo)).toInt();
    }
    // Stores a boleto without going through the dialog. The grid query does not see the row until
    // it is opened again, so call this before abre or reopen the query afterwards.
    void boletoGravado(int id, int titulo, const QString& nome, const QByteArray& pdf = {})
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, "
                                       "NOME_ARQUIVO, BOLETO_IMPRESSO, ORIGEM, VALOR_BOLETO, DATA_CRIACAO) VALUES (:i, :t, :n, :b, 'M', 10, :d)")});
        q.ParamByName(QStringLiteral("i")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("t")).SetAsInteger(titulo);
        q.ParamByName(QStringLiteral("n")).SetAsString(nome);
        q.ParamByName(QStringLiteral("b")).SetAsBlob(pdf);
        // The minute comes from the id, so a higher id is also a later boleto: 960 gives 09:00 and
        // 961 gives 09:01. This holds only while the ids do not cross a multiple of 60; 1019 would
        // give 09:59 but 1020 again 09:00.
        q.ParamByName(QStringLiteral("d")).SetAsDateTime(makeDateTime(QDate(2026, 12, 20), QTime(9, id % 60)));
        q.ExecSQL();
    }

    TF_Titulo_Receber_Novo* lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    QStringList iniciados;

private:
    // The start function that was in force before SetUp, handed back in TearDown so the
    // replacement, which captures this fixture, does not outlive it.
    TIniciaPrograma iniciaAnterior_;
    QByteArray configuracao_;
};

} // namespace

TEST_F(AbaBoleto, ButtonsOfTheTabAndTheSupplierCodeRule)
{
    abre(851);
    EXPECT_TRUE(botoes(true, true, true, true, true));
    // A wallet species of a title typed by hand: all five closed.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = 'METODO_C'"));
    // The setting is changed before the title is opened, since the state of the buttons is worked
    // out while the tab is being shown.
    abre(856);
    EXPECT_TRUE(botoes(false, false, false, false, false));
    // A supplier authorisation code keeps view and e-mail only.
    abre(855);
    EXPECT_TRUE(botoes(true, true, false, false, false));
    EXPECT_EQ(F->qryTituloReceberBoleto->RecordCount(), 1);
    EXPECT_EQ(F->qryTituloReceberBoleto->FieldByName(QStringLiteral("DESCRICAO_ORIGEM"))->AsString(), QStringLiteral("Manual"));
}

TEST_F(AbaBoleto, NewBoletoRefusalsAndTheDialog)
{
    // Receipts.
    abre(852);
    // Expected messages are queued before the click, because the box is answered while Click is
    // still running.
    dialogos->ExpectMessage(kComRecebimentos);
    clica(F->btnNovoBoleto);
    // A boleto and an instruction that changed the value.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, "
                           "CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (40, 'Alterar Valor', 1, 'N', 'V', 1)"));
    // The instruction type above says that it changes a field of the title; this row ties it to
    // 854. Both rows must exist before abre reads the title.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER) VALUES (940, 40, 854)"));
    abre(854);
    dialogos->ExpectMessage(kValorModificado);
    clica(F->btnNovoBoleto);
    // Not approved for the account: the warning, and no dialog.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 82 WHERE SEQUENCIAL_TITULO_RECEBER = 851"));
    // Opened again after the update, so the screen works with account 82 and not with the account
    // it had read earlier.
    abre(851);
    dialogos->ExpectMessageContaining(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 76543"));
    clica(F->btnNovoBoleto);
    // Otherwise the dialog for the title, and the boleto it made heads the grid.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 81 WHERE SEQUENCIAL_TITULO_RECEBER = 851"));
    abre(851);
    boletoGravado(960, 851, QStringLiteral("antigo.pdf"));
    // The row was added behind the open grid. Reading it again puts one older boleto in the grid
    // before the click, so the later count of 2 shows that exactly one was added.
    F->qryTituloReceberBoleto->Close();
    F->qryTituloReceberBoleto->Open();
    int mostrados = 0;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        // The cast is to a reference, so a form of another class throws instead of being taken for
        // the print dialog.
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f);
        ++mostrados;
        EXPECT_EQ(d.SequencialTitulo, 851);
        EXPECT_FALSE(d.ImpressaoBoletoPelaTelaTituloReceber);
        // The driver plays the part of the dialog: it stores the boleto and raises
        // NovoBoletoGerado to tell the tab about it. No real boleto is composed in this test.
        boletoGravado(961, 851, QStringLiteral("novo.pdf"));
        d.NovoBoletoGerado = true;
        f.SetModalResult(ui::mrOk);
    });
    clica(F->btnNovoBoleto);
    EXPECT_EQ(mostrados, 1);
    // The test does not reopen the query after the click, so seeing the second row proves that the
    // tab refreshed its grid itself.
    EXPECT_EQ(F->qryTituloReceberBoleto->RecordCount(), 2);
    F->qryTituloReceberBoleto->First();
    EXPECT_EQ(F->qryTituloReceberBoleto->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString(), QStringLiteral("novo.pdf"));
    EXPECT_EQ(F->qryTituloReceberBoleto->FieldByName(QStringLiteral("VALOR_BOLETO"))->DisplayText(), QStringLiteral("10,00"));
}

TEST_F(AbaBoleto, ViewAndSendWithoutABoletoAskToIssueOne)
{
    abre(851);
    // The question is answered no, so neither click may go on to the print dialog. The default
    // driver is still in place and would report a dialog that opened.
    dialogos->ExpectMessage(kNaoExiste, ui::mrNo);
    clica(F->btnVisualizaBoleto);
    dialogos->ExpectMessage(kNaoExiste, ui::mrNo);
    clica(F->btnEnvia);
    EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(AbaBoleto, SendAttachesTheStoredPdfUnderItsBaseNameAndRemovesIt)
{
    const QByteArray pdf("%PDF-1.4 boleto 123");
    // The blanks around the stored name are deliberate: both the attachment name and the file on
    // disk are expected without them.
    boletoGravado(970, 851, QStringLiteral(" Tit123.pdf "), pdf);
    abre(851);
    // Expected paths are made by appending the file name directly, so the folder has to come back
    // with its closing separator.
    const QString pasta = PastaTemporaria();
    QStringList assuntos, mensagens, anexos;
    QByteArray conteudo;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& n = dynamic_cast<TF_Notify&>(f);
        assuntos << n.edtAssunto->Text();
        mensagens << n.meMensagens->Text();
        for (const auto& a : n.listaAnexos) {
            anexos << a->nomeArquivo.toString() + QLatin1Char('|') + a->caminhoArquivo.toString();
            // The content has to be read while the composer is open, because the file is expected
            // to be gone once the click returns.
            QFile arquivo(a->caminhoArquivo.toString());
            if (arquivo.open(QIODevice::ReadOnly))
                conteudo = arquivo.readAll();
        }
        f.SetModalResult(ui::mrCancel);
    });
    dialogos->ExpectMessage(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), ui::mrYes);
    clica(F->btnEnvia);
    EXPECT_EQ(anexos, QStringList{QStringLiteral("Tit123.pdf|") + pasta + QStringLiteral("Tit123.pdf")});
    EXPECT_EQ(conteudo, pdf);
    // The subject reaches the composer with its placeholders still unfilled, so this compares the
    // template text and not the company name or due date.
    EXPECT_EQ(assuntos, QStringList{QStringLiteral("Boleto <EMPRESA_RAZAO_SOCIAL> - vencimento <TITULO_DATA_VENCIMENTO>")});
    // Asserted and not just expected, because the next line takes the first element and an empty
    // list would break it.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("segue o boleto referente à nota"))) << mensagens[0].toStdString();
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("Tit123.pdf")));

    // A stored name with folders writes only its last part into the private folder.
    boletoGravado(971, 851, QStringLiteral("../../x/Tit9.pdf"), pdf);
    // Once read again, the grid offers boleto 971, created at 09:11 against 09:10 for 970, and
    // that is the one the second click sends.
    F->qryTituloReceberBoleto->Close();
    F->qryTituloReceberBoleto->Open();
    // The driver is still the one set above and it appends, so the first attachment must be
    // removed before the second send is compared. Subjects and messages keep growing but are not
    // looked at again.
    anexos.clear();
    dialogos->ExpectMessage(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), ui::mrYes);
    clica(F->btnEnvia);
    EXPECT_EQ(anexos, QStringList{QStringLiteral("Tit9.pdf|") + pasta + QStringLiteral("Tit9.pdf")});
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("Tit9.pdf")));
    // Looks where the file would have landed had the folders in the stored name been followed,
    // besides checking that the plain name was removed.
    EXPECT_FALSE(QDir(pasta + QStringLiteral("../../x")).exists(QStringLiteral("Tit9.pdf")));
}

TEST_F(AbaBoleto, ComplementAndSubstituteOnTheScreen)
{
    // No boleto.
    abre(851);
    dialogos->ExpectMessage(kSemBoleto);
    clica(F->btnComplementar);
    dialogos->ExpectMessage(kSemBoleto);
    clica(F->btnSubstituirBoleto);
    // Born of a substitute boleto.
    abre(854);
    // The blank at the end belongs to the expected text; without it the comparison would fail.
    dialogos->ExpectMessage(QStringLiteral(
        "Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto Substituto ou Complementar! "));
    clica(F->btnComplementar);
    // Receipts and the withdrawal instruction: the complement opens ("C"), the substitute refuses.
    abre(852);
    // Declared outside the driver because it collects over two titles: 852 adds the complement and
    // 853 the substitute.
    QStringList abertas;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& c = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&>(f);
        abertas << c.v_origem_processo + QLatin1Char('|') + c.Caption();
        f.SetModalResult(ui::mrCancel);
    });
    clica(F->btnComplementar);
    dialogos->ExpectMessage(kComRecebimentos);
    // The driver is still set, so a screen opened here by mistake would add an entry to the list
    // and break the comparison further down.
    clica(F->btnSubstituirBoleto);
    // No receipts, the withdrawal instruction: the substitute opens ("S").
    abre(853);
    dialogos->ExpectMessage(kSemRecebimentos);
    clica(F->btnComplementar);
    clica(F->btnSubstituirBoleto);
    // Exactly two entries in this order: the two refused clicks in between opened nothing, and one
    // screen class serves both purposes, told apart by the letter and the caption.
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("C|Título a Receber Detalhe - Boleto Complementar"),
                                    QStringLiteral("S|Título a Receber Detalhe - Boleto Substituto")}));
    // The title is read again after the screen, in edit.
    EXPECT_EQ(lista->Q_Titulo_Receber->State(), db::dsEdit);
    // Without the withdrawal instruction the company's code is named.
    executa(QStringLiteral("UPDATE QUIRA_VEN.PARAMETROS SET CODIGO_INSTRUCAO_CANCELAMENTO = 9 WHERE CODIGO_EMPRESA = 1"));
    // The code required by the company is now 9, which 853 does not carry, so the same click that
    // opened the substitute before is refused.
    abre(853);
    dialogos->ExpectMessage(QStringLiteral(
        "Operação não permitida! O título não possui a instrução (9) de retirada do banco. Por favor verifique!"));
    clica(F->btnSubstituirBoleto);
}

namespace {

// Adds what the list does around the record screen in a batch. The order matters: lista_em first,
// because it reopens the query, then marca, then lote.
class LoteBoleto : public AbaBoleto {
protected:
    void marca(std::initializer_list<int> titulos)
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        for (int t : titulos) {
            ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), t)) << t;
            // Raised again for every title just before its edit, so the marking does not depend on
            // the flag surviving the previous Post.
            lista->Estado.vSelecao = true;
            q.Edit();
            q.FieldByName(QStringLiteral("CHECK"))->SetValue(1);
            q.Post();
        }
    }
    // The marked titles in the order the batch walks them.
    QList<int> ordem(std::initializer_list<int> titulos)
    {
        QList<int> r;
        db::Query& q = *lista->Q_Titulo_Receber;
        // The walk leaves the query at its end; lote locates a title again before it starts, so
        // the position left here does no harm.
        for (q.First(); !q.Eof(); q.Next())
            if (std::find(titulos.begin(), titulos.end(), q.FieldByName(QStringLiteral("CHAVE"))->AsInteger()) != titulos.end())
                r << q.FieldByName(QStringLiteral("CHAVE"))->AsInteger();
        return r;
    }
    // The reasons recorded in the database for a title the batch refused; an empty list means
    // nothing was recorded against it.
    QStringList falhas(int titulo)
    {
        return linhas(QStringLiteral("SELECT MENSAGEM FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(titulo));
    }
    // The batch as the list runs it, from the row of `atual`.
    void lote(int atual)
    {
        ASSERT_TRUE(lista->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), atual));
        F->ImpressaoBoletoPelaTelaTituloReceber = true;
        // The show handler is called directly because the batch uses the record screen without
        // showing it. The flag above must already be set, so that the handler sees that it works
        // for the list.
        F->FormShow(F);
        // Clicked without clica, so an exception that stops the batch, even a silent one, reaches
        // the test.
        F->btnNovoBoleto->Click();
    }
};

} // namespace

TEST_F(LoteBoleto, OneDialogForConsecutiveTitlesAndTheRefusedOnesRecorded)
{
    lista_em(851, true);
    marca({851, 856, 857});
    lista->BoletosNovos = true;
    const QList<int> walk = ordem({851, 856, 857});
    // Takes 856 out of the walk and keeps the order of the other two. A walk of 856, 851, 857
    // gives 851 and 857; 851, 857, 856 gives the same, because the last place falls back to the
    // middle one. An incomplete walk gives an empty list, which the assertion below stops.
    const QList<int> cobranca = walk.count() == 3 ? QList<int>{walk[0] == 856 ? walk[1] : walk[0], walk.back() == 856 ? walk[1] : walk.back()}
                                                  : QList<int>{};
    ASSERT_EQ(cobranca.size(), 2);
    QList<double> mostrados;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f);
        mostrados << d.SequencialTitulo;
        EXPECT_TRUE(d.ImpressaoBoletoPelaTelaTituloReceber);
        // What the user chose, kept on the list for the titles that follow.
        lista->ImpressaoBoletoDataBase = makeDateTime(QDate(2026, 12, 28));
        lista->ImpressaoBoletoJustificativa = QStringLiteral("Boletos do lote de dezembro");
        lista->ImpressaoBoletoValorDocumento = 0;
        lista->ImprimeVisualiza = QStringLiteral("V");
        // The dialog is cancelled although the choices were stored on the list, so the first title
        // gets no boleto while the choices still serve the next one.
        f.SetModalResult(ui::mrCancel);
    });
    // The account's boletos seal its configuration, with a warning.
    dialogos->ExpectMessage(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"));
    lote(851);
    // A single entry, although two titles qualify: the second was issued without the user being
    // asked again.
    EXPECT_EQ(mostrados, QList<double>{double(cobranca[0])});
    EXPECT_EQ(falhas(856), QStringList{QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!")});
    // The last one went through the dialog unseen with the kept choices: viewed, and stored with
    // the kept justification.
    const QString justificativa =
        valor(QStringLiteral("SELECT MAX(JUSTIFICATIVA) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(cobranca[1]))
            .toString();
    EXPECT_EQ(justificativa, QStringLiteral("Boletos do lote de dezembro"));
    EXPECT_TRUE(falhas(cobranca[1]).isEmpty());
    ASSERT_EQ(iniciados.size(), 1);
    // The kept choice V means view, so the one program started is the desktop opener and not the
    // printer command.
    EXPECT_TRUE(iniciados[0].startsWith(QLatin1String("xdg-open "))) << iniciados[0].toStdString();
    EXPECT_EQ(boletos(cobranca[0]), 0);
    // The batch holds back the controls of the list while it walks the rows; they must be released
    // when it ends, or the grid would stay frozen.
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
}

TEST_F(LoteBoleto, UnapprovedAccountAndATitleWithoutAccount)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1, SEQUENCIAL_CONTA_CORRENTE = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 851"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 857"));
    lista_em(851, true);
    marca({851, 857});
    // The order is part of the test: the unapproved account has to come before the title without
    // account, or the final check on the flag would prove nothing.
    ASSERT_EQ(ordem({851, 857}), (QList<int>{851, 857}));
    F->vErroHomologacao = false;
    // Started from the second title on purpose. Both titles still get their message, so the batch
    // walks the marked rows from the beginning and not from the current one.
    lote(857);
    // The species is written with five digits, 1 becoming 00001, and the account number stands
    // between quotes with a blank on either side.
    EXPECT_EQ(falhas(851), QStringList{QStringLiteral(
                               "ATENÇÃO: Não está homologada a impressão de boleto para a conta \" 765432 \", espécie de cobrança 00001 e não "
                               "será possível a emissão do boleto, por favor, contacte o administrador do sistema!")});
    EXPECT_EQ(falhas(857), QStringList{QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!")});
    // The later title without account does not hide the earlier divergence.
    EXPECT_TRUE(F->vErroHomologacao);
}

TEST_F(LoteBoleto, ATitleWithReceiptsStopsTheBatchAfterItsCleanUp)
{
    // Gives 857 a receipt, which the batch treats differently from the refusals recorded per
    // title: it ends the whole run.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, USUARIO) "
                           "VALUES (957, 857, 852, 1, 11, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 10, 10, 'QUIRA')"));
    lista_em(857);
    marca({857});
    // Caught here because the batch raises the refusal instead of showing a box. Returning
    // normally is the failure, hence the line after the call.
    try {
        lote(857);
        ADD_FAILURE() << "the batch went on";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), kComRecebimentos);
    }
    // Even when left through an exception, the batch must have dropped its dialog and released the
    // controls of the list.
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe_Boleto, nullptr);
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
}

namespace {

class Complementar : public AbaBoleto {
protected:
    void TearDown() override
    {
        // Freed before the base class frees the list: the screen is created with the record screen
        // as its owner, so in the other order this pointer could refer to a form already
        // destroyed.
        if (tela)
            tela->Free();
        AbaBoleto::TearDown();
    }
    // Shows the complementary screen for a title, freeing the previous one first. A reference from
    // an earlier call is therefore dead after the next call, which is why the tests take a new one
    // each time.
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& mostra(int titulo, const QString& origem = QStringLiteral("S"))
    {
        if (tela)
            tela->Free();
        abre(titulo);
        tela = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(F);
        // Set between creation and showing, because the screen prepares itself for a complement
        // (C) or a substitute (S) when it is shown.
        tela->v_origem_processo = origem;
        tela->Show();
        return *tela;
    }
    // The title made from `origem`: number, value, due date, species, bank, account.
    QString gerado(int origem)
    {
        // Conversion rows link origin and destination through a shared conversion number, so the
        // table is joined to itself to get from one to the other. The value is multiplied by 100
        // so that 450,00 reads 45000, free of any decimal separator. Without a conversion the
        // result is empty.
        return valor(QStringLiteral(
                         "SELECT T.NUMERO_TITULO || '|' || (T.VALOR * 100) || '|' || TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') || '|' || "
                         "T.ID_ESPECIE_COBRANCA || '|' || T.CODIGO_BANCO || '|' || T.SEQUENCIAL_CONTA_CORRENTE FROM QUIRA_FIN.TITULO_RECEBER T "
                         "WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT D.SEQUENCIAL_TITULO_DESTINO FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, "
                         "QUIRA_FIN.ITEM_CONVERSAO_RECEBER O WHERE D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO AND O.SEQUENCIAL_TITULO_ORIGEM = %1)")
                         .arg(origem))
            .toString();
    }
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar* tela = nullptr;
};

} // namespace

TEST_F(Complementar, ProposalOfDueDateNumberBankAndAccount)
{
    // Due 10/12, server at 20/12: today; the number's next instalment.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1234/02' WHERE SEQUENCIAL_TITULO_RECEBER = 853"));
    auto& c = mostra(853);
    EXPECT_EQ(c.edtDataVencimento->Date(), QDate(2026, 12, 20));
    EXPECT_EQ(c.edtTitulo->Text(), QStringLiteral("1234/03"));
    EXPECT_EQ(c.edtBanco->Text(), QStringLiteral("341"));
    // The box shows the account number while this returns the key of the account record. The two
    // differ, as the correspondent account at the end shows: number 9001, key 748.
    EXPECT_EQ(c.ContaCorrenteEscolhida(), 81);
    EXPECT_EQ(c.B_Gravar->Caption(), QStringLiteral("&Gravar"));
    // There is no new title to look at yet, so the detail button stays closed until something has
    // been recorded.
    EXPECT_FALSE(c.b_detalhe->Enabled());
    // "1234/03" taken by a title of the same company, client and species; a later due date kept.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1234/03' WHERE SEQUENCIAL_TITULO_RECEBER = 857"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('05/01/2027', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_RECEBER = 853"));
    auto& d = mostra(853);
    // The search goes on past numbers in use: from 1234/02 the next is 03, now held by 857, so 04
    // is proposed.
    EXPECT_EQ(d.edtTitulo->Text(), QStringLiteral("1234/04"));
    EXPECT_EQ(d.edtDataVencimento->Date(), QDate(2027, 1, 5));
    // Letters (company 2): the search ends at the next free letter.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 2, NUMERO_TITULO = '500-B' WHERE SEQUENCIAL_TITULO_RECEBER = 853"));
    EXPECT_EQ(mostra(853).edtTitulo->Text(), QStringLiteral("500-C"));
    // A correspondent bank starts bank and account.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 1, BANCO_CORRESPONDENTE = 748, SEQ_CONTA_CORRESPONDENTE = 748 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 853"));
    auto& e = mostra(853);
    EXPECT_EQ(e.edtBanco->Text(), QStringLiteral("748"));
    EXPECT_EQ(e.edtContaCorrente->Text(), QStringLiteral("9001"));
    EXPECT_EQ(e.ContaCorrenteEscolhida(), 748);
}

TEST_F(Complementar, RecordingUndoingAndTheirRefusals)
{
    auto& c = mostra(853, QStringLiteral("S"));
    // A bank that does not exist, then another bank's account.
    c.edtBanco->SetText(QStringLiteral("999"));
    dialogos->ExpectMessage(QStringLiteral("Banco inválido! Verifique!"));
    clica(c.B_Gravar);
    // Bank 237 exists, but the account box still holds an account of bank 341, so this time the
    // refusal comes from the account check.
    c.edtBanco->SetText(QStringLiteral("237"));
    dialogos->ExpectMessage(QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"));
    clica(c.B_Gravar);
    // Checked after both refusals: neither attempt may leave a conversion or a new title behind.
    EXPECT_TRUE(gerado(853).isEmpty());
    // "Aberto" passes the open value (450,00); "Atualizado" the updated one, with fine and interest.
    // (Leaving the bank box for the account box proposed Bradesco's default account.)
    c.edtBanco->SetText(QStringLiteral("341"));
    c.edtContaCorrente->SetText(QStringLiteral("54321"));
    // Setting the text from code does not leave the box, so the exit handler is called by hand to
    // turn the typed number into the chosen account.
    c.edtContaCorrenteExit(c.edtContaCorrente);
    c.cxRadioGroupValor->SetItemIndex(1);
    dialogos->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    clica(c.B_Gravar);
    // Read in order: title number, 45000 cents, which is the open value of 450,00, today as the
    // due date since the origin is overdue, species 81, bank 341 and account key 81.
    EXPECT_EQ(gerado(853), QStringLiteral("000863/02|45000|20/12/2026|81|341|81"));
    // One button does both jobs and its caption tells which comes next: after recording, the next
    // click on it undoes.
    EXPECT_EQ(c.B_Gravar->Caption(), QStringLiteral("&Desfazer"));
    EXPECT_TRUE(c.b_detalhe->Enabled());
    EXPECT_TRUE(c.b_imprime->Enabled());
    // Undone while it has no boleto.
    dialogos->ExpectMessage(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), ui::mrYes);
    dialogos->ExpectMessage(QStringLiteral("Conversão desfeita com sucesso!"));
    clica(c.B_Gravar);
    EXPECT_TRUE(gerado(853).isEmpty());
    EXPECT_EQ(c.B_Gravar->Caption(), QStringLiteral("&Gravar"));
    c.cxRadioGroupValor->SetItemIndex(0);
    dialogos->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    clica(c.B_Gravar);
    const QStringList partes = gerado(853).split(u'|');
    ASSERT_EQ(partes.size(), 6);
    // Item 0 asks for the updated value. Only a lower bound is checked, since fine and interest
    // come on top of the 45000 cents that are open.
    EXPECT_GT(partes[1].toInt(), 45000);
    // Without a boleto yet, printing opens the print dialog on the new title.
    const int novo = valor(QStringLiteral("SELECT MAX(D.SEQUENCIAL_TITULO_DESTINO) FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, "
                                           "QUIRA_FIN.ITEM_CONVERSAO_RECEBER O WHERE D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO "
                                           "AND O.SEQUENCIAL_TITULO_ORIGEM = 853")).toInt();
    double dialogo = 0;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        dialogo = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f).SequencialTitulo;
        f.SetModalResult(ui::mrCancel);
    });
    clica(c.b_imprime);
    // The dialog must be given the generated title and not 853, on which the screen was opened.
    EXPECT_EQ(dialogo, novo);
    // Once the new title has a boleto, undoing is refused.
    boletoGravado(980, novo, QStringLiteral("novo.pdf"), QByteArray("%PDF-1.4 novo"));
    dialogos->ExpectMessage(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), ui::mrYes);
    dialogos->ExpectMessage(QStringLiteral("Operação não permitida o boleto já foi impresso!"));
    clica(c.B_Gravar);
    // After the refusal the conversion and its title must still be there, with no part already
    // removed.
    EXPECT_FALSE(gerado(853).isEmpty());
    // The new title, read-only.
    QString chave;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Detalhes Título Receber"));
        // Read while the detail form is open, so it shows which title the query stood on at that
        // moment.
        chave = c.Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
        f.SetModalResult(ui::mrCancel);
    });
    clica(c.b_detalhe);
    EXPECT_EQ(chave, QString::number(novo));
    // Its stored boleto opens on the own route.
    iniciados.clear();
    // No dialog is expected this time. The driver from the step above is still active, and its
    // caption check would report the print dialog if it opened.
    clica(c.b_imprime);
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_F(Complementar, ANewTitleOnAServiceAccountPrintsThroughTheService)
{
    // Declared before the guard below, so on leaving the test the variables that point at this
    // server are removed first and the server ends afterwards.
    test::TestHttpService servico;
    qputenv("QUIRA_SERVICO_BOLETO_URL", servico.baseUrl().toUtf8());
    qputenv("QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", servico.baseUrl().toUtf8());
    qputenv("QUIRA_SERVICO_BOLETO_CNPJ_SH", "11222333000181");
    qputenv("QUIRA_SERVICO_BOLETO_TOKEN_SH", "0123456789abcdef0123456789abcdef");
    // Replaces the wait between calls to the service with nothing, so the test does not spend real
    // time, and keeps the previous function for the guard to put back.
    const boleto::TPausaPlugBoleto pausa = boleto::SetPausaPlugBoleto([](int) {});
    // A destructor does the clean-up so that it also runs when an assertion leaves the test early;
    // otherwise later tests would inherit the service addresses and the empty pause.
    struct Fim {
        boleto::TPausaPlugBoleto pausa;
        ~Fim()
        {
            boleto::SetPausaPlugBoleto(pausa);
            for (const char* n : {"QUIRA_SERVICO_BOLETO_URL", "QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", "QUIRA_SERVICO_BOLETO_CNPJ_SH",
                                  "QUIRA_SERVICO_BOLETO_TOKEN_SH"})
                qunsetenv(n);
        }
    } fim{pausa};
    using namespace test::plugboleto;
    // The four answers form one chain: registering gives c1, the status query reports on c1, the
    // print request gives protocol p1, and asking for p1 returns the PDF.
    servico.on("POST", kLote, test::HttpAnswer{200, sucesso(QStringLiteral("c1"))});
    servico.on("GET", kBoletos, test::HttpAnswer{200, situacao({QStringLiteral("c1")})});
    servico.on("POST", kImpressao, test::HttpAnswer{200, protocolo(QStringLiteral("p1"))});
    servico.on("GET", kImpressao + QStringLiteral("/p1"), test::HttpAnswer{200, QByteArray("%PDF-1.4 lote"), "application/pdf"});

    // The new title on the 'PM' account 83, its boleto stored: printed through the service.
    auto& c = mostra(853, QStringLiteral("C"));
    dialogos->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    clica(c.B_Gravar);
    const int novo = valor(QStringLiteral("SELECT MAX(D.SEQUENCIAL_TITULO_DESTINO) FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, "
                                           "QUIRA_FIN.ITEM_CONVERSAO_RECEBER O WHERE D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO "
                                           "AND O.SEQUENCIAL_TITULO_ORIGEM = 853")).toInt();
    // The account is changed directly on the generated title, after the conversion, so only the
    // printing step meets the service account.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 83, NUMERO_TITULO_BANCO = '24681' "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(novo));
    boletoGravado(990, novo, QStringLiteral("novo.pdf"), QByteArray("%PDF-1.4 novo"));
    iniciados.clear();
    clica(c.b_imprime);
    int registros = 0;
    // Each comparison counts as 0 or 1, so the sum is the number of registration calls. One is
    // expected: printing registers the boleto a single time.
    for (const auto& r : servico.requests())
        registros += r.method == "POST" && r.path == kLote;
    EXPECT_EQ(registros, 1);
    ASSERT_EQ(iniciados.size(), 1);
    // The stored boleto would be opened in a viewer on the other route; here the file fetched from
    // the service goes to the printer command.
    EXPECT_TRUE(iniciados[0].startsWith(QLatin1String("lp "))) << iniciados[0].toStdString();
}

TEST_F(Complementar, UndoingAfterASecondComplementKeepsAnEarlierTitleWithItsBoleto)
{
    // The origin stays open, so a later showing can complement it again; the undo removes every
    // title made from it, so a boleto of the earlier one refuses it as well.
    auto& c = mostra(852, QStringLiteral("C"));
    dialogos->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    clica(c.B_Gravar);
    const int primeiro = valor(QStringLiteral("SELECT MAX(D.SEQUENCIAL_TITULO_DESTINO) FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, "
                                              "QUIRA_FIN.ITEM_CONVERSAO_RECEBER O WHERE D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO "
                                              "AND O.SEQUENCIAL_TITULO_ORIGEM = 852")).toInt();
    // Only the first generated title gets a boleto. The second will have none, so a check limited
    // to the latest title would let the undo through.
    boletoGravado(981, primeiro, QStringLiteral("primeiro.pdf"), QByteArray("%PDF-1.4 primeiro"));
    // The earlier screen is freed by this call, so only the new reference may be used from here
    // on.
    auto& d = mostra(852, QStringLiteral("C"));
    dialogos->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    clica(d.B_Gravar);
    dialogos->ExpectMessage(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), ui::mrYes);
    dialogos->ExpectMessage(QStringLiteral("Operação não permitida o boleto já foi impresso!"));
    clica(d.B_Gravar);
    // The lower bound leaves out titles converted from 852 with a smaller key than the first one
    // made here. The two that remain are the ones this test created, and both must survive the
    // refused undo.
    EXPECT_EQ(linhas(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM QUIRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER IN "
                                    "(SELECT D.SEQUENCIAL_TITULO_DESTINO FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, QUIRA_FIN.ITEM_CONVERSAO_RECEBER O "
                                    "WHERE D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO AND O.SEQUENCIAL_TITULO_ORIGEM = 852) "
                                    "AND T.SEQUENCIAL_TITULO_RECEBER >= %1")
                         .arg(primeiro))
                  .size(),
              2);
    EXPECT_EQ(boletos(primeiro), 1);
    // The button still offers the undo, since the refusal leaves the screen in its recorded state.
    EXPECT_EQ(d.B_Gravar->Caption(), QStringLiteral("&Desfazer"));
}

TEST_F(Complementar, AnAccountKeptWithLeadingZerosIsFoundForItsBank)
{
    // The HSBC collection account 835 is kept as "05123"; the number box reads 5123.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 399, SEQUENCIAL_CONTA_CORRENTE = 835 WHERE SEQUENCIAL_TITULO_RECEBER = 853"));
    auto& c = mostra(853, QStringLiteral("S"));
    EXPECT_EQ(c.edtBanco->Text(), QStringLiteral("399"));
    // The account is looked up from what the box shows, 5123. Compared as text this would miss the
    // stored 05123, so finding key 835 proves that the leading zero does not matter.
    c.edtContaCorrenteExit(c.edtContaCorrente);
    EXPECT_EQ(c.ContaCorrenteEscolhida(), 835);
    EXPECT_EQ(c.lblContaCorrente->Caption(), QStringLiteral("HSBC Cobrança"));
    dialogos->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    clica(c.B_Gravar);
    const QStringList partes = gerado(853).split(u'|');
    ASSERT_EQ(partes.size(), 6);
    // Fields 4 and 5 are the bank and the account key of the new title, so the account found
    // through the box is also the one recorded.
    EXPECT_EQ(partes[4], QStringLiteral("399"));
    EXPECT_EQ(partes[5], QStringLiteral("835"));
}
