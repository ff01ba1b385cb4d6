// The record screen's observations, comments, commission, conversion and credit-bureau tabs, the
// exchange quotation and the read-only opener, over the demo's title 4701 and its neighbours
// (database/demo/receber_titulo_notas.sql). The follow-up and record screens are worked by a modal
// driver; every message box is scripted. The session's user is QUIRA.

#include "erp/objects/U_AprovacaoTituloPagar.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "module/receivables/AbreTituloReceberConsulta.h"
#include "module/receivables/TituloReceber.h"
#include "module/receivables/U_Acompanhamento_Titulo_Receber.h"
#include "module/receivables/U_MensagemNossoNumero.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/UpdateSql.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/module/receivables/LinhaDaListaDoDetalhe.h"
#include "tests/platform/ui/DisplayTestSupport.h"
#include "tests/support/KeyInput.h"

#include <functional>

namespace quira::test {
namespace {

using namespace quira::receivables;

// Initialised with the other statics, so the display is asked for before a fixture's SetUp can
// run.
const bool onDisplay = RequestDisplay();

// Expected texts handed to the scripted dialogs. They must follow the screen's wording to the
// letter, the unusual spellings included, or the expectation no longer describes the box that
// opens.
const QString Excluir = QStringLiteral("Deseja excluir registro?");
const QString NaoAltera = QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!");
const QString NaoExclui = QStringLiteral(
    "Não foi possível excluir o comentário. Por favor, verifique os parametros de \"Crédito e Cobrança\" nos Parâmetros de Vendas!");
const QString Sistema = QStringLiteral("Mensagem do Sistema");

// Clicks the way a user would: an exception leaving the handler goes to the application's
// exception handler, not up into the test. In NotasTest that handler appends the message to
// `erros`, so a test can check both the refusal and the state left behind. HandleException is
// called inside the catch block, while the exception is still the current one.
void clica(ui::TControl* botao)
{
    try {
        botao->Click();
    } catch (...) {
        ui::Application().HandleException(botao->Widget());
    }
}

// Builds the record screen without its list screen: `q`, `ds`, `estado` and `regras` play the
// list's part and reach the form through a ListaDoDetalhe. A test first calls `mostra` to load a
// title, then `aba` to turn to a tab, and works the controls on `F`. Errors raised through `clica`
// end up in `erros`, and follow-up screens opened are counted in `telas`.
class NotasTest : public ui::test::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip raised in the base SetUp only leaves the base method, so this one has to stop by
        // itself before it creates a form.
        if (IsSkipped())
            return;
        // Workstation and server clocks are set apart on purpose, 10:15:30 against 10:00:00, so a
        // stored time tells which of the two it was taken from.
        Clock::setFixed(makeDateTime(QDate(2026, 12, 16), QTime(10, 15, 30)));
        sessao.sql().setServerClock([] { return makeDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
        // The handler captures this fixture, which is why TearDown takes it off again.
        ui::Application().OnException = [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
        ConfiguraUpd_Titulo_Receber(upd);
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign(LinhaDaListaDoDetalhe());
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        ds.SetDataSet(&q);
        // The form needs the rules in its list and the rules need the form. The knot is undone by
        // making the rules first, passing their pointer through `lista`, and giving them the
        // screen with setTela once it exists.
        regras = std::make_unique<RegrasTituloReceber>(estado, nullptr);
        regras->liga(q);
        ListaDoDetalhe lista;
        lista.Q_Titulo_Receber = &q;
        lista.DS_Titulo_Receber = &ds;
        lista.Estado = &estado;
        lista.Regras = regras.get();
        F = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe>(nullptr, lista);
        regras->setTela(F);
    }
    void TearDown() override
    {
        // Also runs after a skipped SetUp, when `F` is still null and deleting it does nothing.
        // The form goes while `q`, `ds`, `estado` and `regras` are still alive, because it holds
        // pointers to them. Driver, exception handler and fixed clock are global to the
        // application and would otherwise reach into the next test.
        ui::Application().SetModalDriver({});
        delete F;
        ui::Application().OnException = nullptr;
        Clock::reset();
        DisplayTest::TearDown();
    }
    // Loads the title with this key and shows it as if freshly opened from the list. May be called
    // several times in one test, and the row is left in edit, so a test can set fields of `q`
    // directly.
    void mostra(int chave)
    {
        // Hidden first so that the Show below is a real showing again when the form was already up
        // for an earlier title.
        F->hide();
        // An earlier call left its row in edit. Cancelling drops that row's changes, so nothing of
        // the former title is carried into Close.
        if (q.Active() && (q.State() == db::dsEdit || q.State() == db::dsInsert))
            q.Cancel();
        q.Close();
        q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        q.Open();
        ASSERT_FALSE(q.IsEmpty()) << chave;
        q.Edit();
        F->Show();
        // Lets the events queued by the showing run before the test looks at the controls.
        QCoreApplication::processEvents();
    }
    // Passes through the first tab so that choosing `pagina` is a change of page even when it was
    // already the current one; otherwise its page-change handling might not run.
    void aba(ui::TTabSheet* pagina)
    {
        F->PageControl1->SelectPageByUser(F->TabSheet1);
        F->PageControl1->SelectPageByUser(pagina);
    }
    // Collects one column as the user reads it: DisplayText gives "750,00", not 750. The walk
    // moves the dataset's own cursor and leaves it at the end, so a test that needs a given row
    // afterwards calls First or Locate.
    QStringList coluna(db::Query* d, const char* nome)
    {
        QStringList l;
        for (d->First(); !d->Eof(); d->Next())
            l << d->FieldByName(QString::fromUtf8(nome))->DisplayText();
        return l;
    }
    void executa(const QString& s) { sessao.executa(s); }
    qint64 conta(const QString& s) { return sessao.numero(s); }
    QString texto(const QString& s) { return sessao.texto(s); }
    // The follow-up screen, shown modally: `trabalho` works it; what it leaves unsaved is dropped.
    void naTelaDeAcompanhamento(std::function<void(TF_Acompanhamento_Titulo_Receber&)> trabalho)
    {
        // The driver stays installed until another replaces it or TearDown clears it, so it holds
        // its own copy of `trabalho`. Casting to a reference makes any other kind of modal form
        // throw instead of being worked by mistake.
        ui::Application().SetModalDriver([this, trabalho](ui::TForm& form) {
            auto& tela = dynamic_cast<TF_Acompanhamento_Titulo_Receber&>(form);
            ++telas;
            trabalho(tela);
            // After a successful save the table is back in browse and there is nothing to drop.
            if (tela.MainTable && tela.MainTable->State() != db::dsBrowse)
                tela.MainTable->Cancel();
            // Work that pressed the save button may have closed the form already; its result is
            // then left as it is. Only a form still open is cancelled, so that the modal call can
            // return.
            if (form.isVisible())
                form.SetModalResult(ui::mrCancel);
        });
    }

    // Members are destroyed in reverse order, so `regras` goes before the `estado` and `q` it was
    // tied to.
    Sessao sessao;
    ui::TScopedDialogs dialogos;
    db::Query q;
    db::UpdateSql upd;
    db::DataSource ds;
    EstadoListaTituloReceber estado;
    std::unique_ptr<RegrasTituloReceber> regras;
    // Created without an owner and deleted in TearDown.
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    // Messages of the exceptions that reached the application handler, in order of arrival. Tests
    // that expect no failure check that it is empty and print its content if not.
    QStringList erros;
    // Zero after an action proves that it was stopped before the follow-up screen opened.
    int telas = 0;
};

// ---------------------------------------------------------------------------------------------
// Observations

TEST_F(NotasTest, ObservationDeleteIsWrittenAtOnceAndItsCacheKeptInReturnsMode)
{
    // Title 4701 starts with two observations of 750,00. One is deleted in the ordinary mode and
    // the other in returns mode, so the stored count goes 2, 1, 0 while the cache behaves
    // differently each time.
    mostra(4701);
    const QString obs = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = 4701");
    EXPECT_EQ(coluna(F->Q_Observacao, "VALOR"), (QStringList{"750,00", "750,00"}));
    // A row posted without a value is no row.
    F->b_add_pagar->Click();
    F->Q_Observacao->FieldByName(QStringLiteral("DIA"))->SetAsString(QStringLiteral("25"));
    F->Q_Observacao->Post();
    EXPECT_EQ(F->Q_Observacao->RecordCount(), 2);

    F->Q_Observacao->First();
    // In the ordinary mode the delete is applied and its cache cleared together: one row is left
    // in the table and no update is pending.
    clica(F->b_exclui_pagar);
    EXPECT_EQ(conta(obs), 1);
    EXPECT_FALSE(F->Q_Observacao->UpdatesPending());

    // With this flag on, the row still leaves the table, but the cached delete stays pending. The
    // flag is put back right after the click so that the checks below run in the ordinary mode.
    F->Assistente()->titulo_devolucao = true;
    F->Q_Observacao->First();
    clica(F->b_exclui_pagar);
    F->Assistente()->titulo_devolucao = false;
    EXPECT_EQ(conta(obs), 0);
    EXPECT_TRUE(F->Q_Observacao->UpdatesPending());
    // Drops the delete kept in the cache, which the table has already seen.
    F->Q_Observacao->CancelUpdates();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The observations are applied as a whole or not at all. One row is changed and another deleted,
// and the database refuses only the delete. The sum is watched instead of the count because a
// count would miss the changed row: 750 + 750 gives 1500, and a first row written alone would make
// it 850.
TEST_F(NotasTest, ARefusedObservationDeleteWritesNoneOfThePendingRows)
{
    mostra(4701);
    const QString soma = QStringLiteral("SELECT SUM(OBSERVACAO4) FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = 4701");
    const qint64 antes = conta(soma);
    F->Q_Observacao->First();
    F->Q_Observacao->Edit();
    F->Q_Observacao->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(100);
    F->Q_Observacao->Post();
    // Moves off the changed row, so that the cache holds an update and a delete on two different
    // rows.
    F->Q_Observacao->Last();
    // Refuses DELETE only. The update could succeed by itself, so an unchanged sum shows that it
    // was undone or never sent, not that it was refused too.
    test::addRefusingTrigger(sessao.sql(), QStringLiteral("TRG_RECUSA_OBS"), QStringLiteral("QUIRA_FIN.TITULO_RECEBER_OBSERVACAO"),
                             QStringLiteral("DELETE"), QStringLiteral("recusada"));
    clica(F->b_exclui_pagar);
    test::dropRefusingTrigger(sessao.sql(), QStringLiteral("TRG_RECUSA_OBS"), QStringLiteral("QUIRA_FIN.TITULO_RECEBER_OBSERVACAO"));
    // Must stop the test when it fails, as the next line reads the first entry.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("recusada"))) << erros[0].toStdString();
    EXPECT_EQ(conta(soma), antes);   // the changed row was not written either
    // The refusal may not leave a transaction open, or later work would join it.
    EXPECT_FALSE(sessao.base().InTransaction());
    // Both changes stay pending for the title's save.
    EXPECT_TRUE(F->Q_Observacao->UpdatesPending());
    F->Q_Observacao->CancelUpdates();
}

// ---------------------------------------------------------------------------------------------
// Comments

TEST_F(NotasTest, CommentsNewestFirstAndWhoMayDeleteThem)
{
    // The ownership cases below only mean what they say while the connected user is QUIRA, the
    // author of comment 4702.
    ASSERT_EQ(UsuarioBanco(), QStringLiteral("QUIRA"));
    mostra(4701);
    aba(F->TabSheet6);
    EXPECT_EQ(coluna(F->Q_Comentario, "ID_COMENTARIO_TITULO_RECEBER"), (QStringList{"4703", "4702", "4701"}));
    EXPECT_EQ(F->Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString(), QStringLiteral("CAIXA"));

    const QString existe = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = %1");
    // One deletion attempt: `ajuste` is executed first, then the delete button is pressed on
    // `comentario`. `excluido` decides both which box is expected and whether the row is gone
    // afterwards.
    struct Caso {
        const char* nome;
        const char* ajuste;   // the sales parameters of company 1
        int comentario;       // 4701 and 4703 are CAIXA's, 4702 QUIRA's
        bool excluido;
    };
    // The cases build on each other, so their order matters. The first switches the others right
    // off; the second runs a harmless SELECT to keep it off and is refused on 4703; the third
    // switches it on and deletes that same 4703. The last removes the parameters row altogether,
    // and 4701 is by then the only one of the three comments left to try.
    const Caso casos[] = {
        {"own, with the own right", "UPDATE QUIRA_VEN.PARAMETROS SET BO_PERMITE_USUARIO_EXCLUIR = 1, BO_PERMITE_OUTROS_EXCLUIR = 0 "
                                    "WHERE CODIGO_EMPRESA = 1", 4702, true},
        {"another's, listed without the others right", "SELECT 1 FROM DUAL", 4703, false},
        {"another's, listed with the others right", "UPDATE QUIRA_VEN.PARAMETROS SET BO_PERMITE_OUTROS_EXCLUIR = 1 "
                                                    "WHERE CODIGO_EMPRESA = 1", 4703, true},
        {"company without sales parameters", "DELETE FROM QUIRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1", 4701, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QString::fromUtf8(c.ajuste));
        ASSERT_TRUE(F->Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), c.comentario));
        // An allowed delete asks for confirmation and is answered yes. A refused one shows only
        // the information box, with no question before it.
        if (c.excluido)
            dialogos->ExpectMessage(ui::mtConfirmation, Excluir, ui::mrYes);
        else
            dialogos->ExpectMessage(ui::mtInformation, NaoExclui, ui::mrOk, Sistema);
        clica(F->b_Del_comentario);
        // Verified inside the loop so that a box that never came is reported under its own case.
        dialogos->Verify();
        EXPECT_EQ(conta(existe.arg(c.comentario)), c.excluido ? 0 : 1);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(NotasTest, AnotherUsersCommentIsNotOpenedForChangeNotEvenByDoubleClick)
{
    mostra(4701);
    aba(F->TabSheet6);
    // The empty work only counts. Should the screen open against expectation, the driver closes it
    // and `telas` gives it away, instead of the test waiting on a modal form.
    naTelaDeAcompanhamento([](TF_Acompanhamento_Titulo_Receber&) {});
    ASSERT_TRUE(F->Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 4703));
    dialogos->ExpectMessage(ui::mtInformation, NaoAltera, ui::mrOk, Sistema);
    clica(F->b_Mod_Comentario);
    dialogos->ExpectMessage(ui::mtInformation, NaoAltera, ui::mrOk, Sistema);
    // Double click is a second way into the change, so it has to meet the same ownership check as
    // the button.
    F->DBGrid4->OnDblClick(F->DBGrid4);
    dialogos->Verify();
    EXPECT_EQ(telas, 0);
}

TEST_F(NotasTest, ANewCommentCarriesTheWorkstationTimeAndTheUser)
{
    mostra(4701);
    aba(F->TabSheet6);
    naTelaDeAcompanhamento([](TF_Acompanhamento_Titulo_Receber& tela) {
        tela.MainTable->FieldByName(QStringLiteral("COMENTARIO"))->SetAsString(QStringLiteral("Ligar de novo na segunda."));
        tela.B_Grava->Click();
    });
    F->b_add_adiciona->Click();
    EXPECT_EQ(telas, 1);
    // Seconds 30 can only come from the workstation clock, since the server's reads 10:00:00. The
    // row is found by its text because the key given to it is not known to the test.
    EXPECT_EQ(texto(QStringLiteral("SELECT TO_CHAR(DATA_OCORRENCIA, 'DD/MM/YYYY HH24:MI:SS') || '|' || USUARIO || '|' || SEQUENCIAL_TITULO_RECEBER "
                                   "FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE COMENTARIO = 'Ligar de novo na segunda.'")),
              QStringLiteral("16/12/2026 10:15:30|QUIRA|4701"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A comment longer than the list's 200 characters is opened whole: saved unchanged it keeps its
// 300, and changed at its start it keeps its end.
TEST_F(NotasTest, ALongCommentIsNeverShortenedBySaving)
{
    mostra(4701);
    aba(F->TabSheet6);
    const QString comprimento = QStringLiteral("SELECT LENGTH(COMENTARIO) FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = 4702");
    // Kept from before the first save, so that the last check can compare the whole text and not
    // just its length.
    const QString original = texto(QStringLiteral("SELECT COMENTARIO FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = 4702"));
    ASSERT_EQ(original.size(), 300);
    ASSERT_TRUE(F->Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 4702));
    // Shows that the list really holds a cut text; without this the test would pass without
    // proving anything.
    EXPECT_EQ(F->Q_Comentario->FieldByName(QStringLiteral("COMENTARIO"))->AsString().size(), 200);

    int lido = 0;
    // `lido` is captured by reference and filled while the click below is running, so it is read
    // only after that click returns.
    naTelaDeAcompanhamento([&lido](TF_Acompanhamento_Titulo_Receber& tela) {
        lido = int(tela.MainTable->FieldByName(QStringLiteral("COMENTARIO"))->AsString().size());
        // Changes another field so that there is something to save while the comment is left
        // alone. Had the screen been fed from the list's row, this save could write 200 characters
        // over the 300.
        tela.MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))->SetAsDateTime(makeDateTime(QDate(2026, 12, 21)));
        tela.B_Grava->Click();
    });
    clica(F->b_Mod_Comentario);
    EXPECT_EQ(lido, 300);
    EXPECT_EQ(conta(comprimento), 300);
    // The list is back to 200 characters, on the same comment.
    EXPECT_EQ(F->Q_Comentario->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->AsInteger(), 4702);
    EXPECT_EQ(F->Q_Comentario->FieldByName(QStringLiteral("COMENTARIO"))->AsString().size(), 200);

    // Replaces the earlier driver. The prefix adds 8 characters to 300, so the stored text must
    // come to 308 with its end intact; a text cut before the change would give 208.
    naTelaDeAcompanhamento([](TF_Acompanhamento_Titulo_Receber& tela) {
        db::Field* c = tela.MainTable->FieldByName(QStringLiteral("COMENTARIO"));
        c->SetAsString(QStringLiteral("URGENTE ") + c->AsString());
        tela.B_Grava->Click();
    });
    clica(F->b_Mod_Comentario);
    EXPECT_EQ(texto(QStringLiteral("SELECT COMENTARIO FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = 4702")),
              QStringLiteral("URGENTE ") + original);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Commission and conversions

TEST_F(NotasTest, TheTransferredCommissionPanelListsTheConversionsDestinations)
{
    // Conversion 900 turns title 4707, worth 650, into titles 905 and 906 of 325 each. The titles
    // and the conversion are inserted before the items that refer to them, and all of it before
    // the title is shown.
    for (const char* sql : {
             "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) "
             "VALUES (905, 1, 201, '000900/01', TO_DATE('05/01/2027', 'DD/MM/YYYY'), 325)",
             "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) "
             "VALUES (906, 1, 201, '000900/02', TO_DATE('05/02/2027', 'DD/MM/YYYY'), 325)",
             "INSERT INTO QUIRA_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, CODIGO_CLIENTE) VALUES (900, 201)",
             "INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, VALOR, TIPO_BAIXA) "
             "VALUES (9001, 900, 4707, 650, 47)",
             "INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO, VALOR) "
             "VALUES (9002, 900, 905, 325)",
             "INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO, VALOR) "
             "VALUES (9003, 900, 906, 325)",
         })
        executa(QString::fromUtf8(sql));
    mostra(4707);
    aba(F->TabSheet8);
    // A panel in use fills its tab; the collapsed one further down has no alignment and height 0.
    EXPECT_EQ(F->Pnl_ComissaoConversao->Align(), ui::alClient);
    // Each destination gives number and key followed by a carriage return, the last one too, so
    // the caption ends in a line break.
    EXPECT_EQ(F->Lbl_TituloConversao->Caption(),
              QStringLiteral("000900/01, chave 905") + QChar(13) + QStringLiteral("000900/02, chave 906") + QChar(13));

    // Title 4703 was converted without commission reversal: the panel stays collapsed.
    mostra(4703);
    aba(F->TabSheet8);
    EXPECT_EQ(F->Pnl_ComissaoConversao->Align(), ui::alNone);
    EXPECT_EQ(F->Pnl_ComissaoConversao->Height(), 0);

    // The commission entries and the cancelled write-off follow the list's row.
    mostra(4701);
    // The second entry takes back the first, 45,00 and -45,00, and both are listed instead of
    // being netted to nothing.
    EXPECT_EQ(coluna(F->Q_Comissao, "Comissão"), (QStringList{"45,00", "-45,00"}));
    EXPECT_EQ(coluna(F->Q_Comissao, "Razão Social"), (QStringList{"ANA REPRESENTACOES LTDA", "ANA REPRESENTACOES LTDA"}));
    EXPECT_EQ(F->Grd_Comissao->Columns().Count(), 22);
    EXPECT_EQ(coluna(F->Q_HistCancelamentoBaixa, "Valor"), QStringList{"300,00"});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Origins are gathered over all the title's conversions, while destinations come from the last one
// alone. That is why the footers differ: 4.000,00 over three origins against 2.000,00 over two
// destinations.
TEST_F(NotasTest, ATitleInTwoConversionsListsTheOriginsOfBothAndTheLastOnesDestinations)
{
    mostra(4701);
    aba(F->TabConversao);
    // Checked before the grids, so that a failure while opening the tab is reported by its own
    // message and not as a wrong list.
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(coluna(F->Q_Origem, "SEQUENCIAL_TITULO_ORIGEM"), (QStringList{"4703", "4701", "4704"}));
    EXPECT_EQ(F->cxGrid1DBTableView1->DataController().Summary().FooterSummaryTexts(0), QStringLiteral("4.000,00"));
    EXPECT_EQ(coluna(F->Q_Destino, "SEQUENCIAL_TITULO_RECEBER"), (QStringList{"4705", "4706"}));
    EXPECT_EQ(F->cxGrid2DBTableView1->DataController().Summary().FooterSummaryTexts(0), QStringLiteral("2.000,00"));
    // Lowest, highest and count together pin the rows down: two rows with ends 4790 and 4791 can
    // be nothing but those two numbers.
    EXPECT_EQ(texto(QStringLiteral("SELECT MIN(NUMERO) || ',' || MAX(NUMERO) || ',' || COUNT(*) FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 50")),
              QStringLiteral("4790,4791,2"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Credit bureau

class SerasaTest : public NotasTest {
protected:
    // What the boleto generator was given, together with what the database held at that moment.
    // The defaults are the opposite of what the closed-batch test expects, so a value that was
    // never filled in cannot pass for a right one.
    struct Chamada {
        QString origem, operacao;
        int opcaoValor = -1;
        QDateTime dataBase;
        bool regerar = false, enviar = false, somenteLinha = true, imprimir = true;
        double item = 0, empresa = 0;
        qint64 tituloNaLista10 = 0;
        qint64 titulosGerados = 0;
    };
    // Puts a recorder in place of the form's boleto generator; call it before the click. The call
    // is recorded before `falha` runs, so a generator that throws still leaves its entry. Without
    // `falha` it reports success.
    void gerador(std::function<void()> falha = {})
    {
        F->GerarBoletoPefin = [this, falha](TF_eDocImpressaoBoleto& g, const QString& origem, const QString& operacao, int opcao,
                                            const QDateTime& dataBase, const QString&, bool regerar, bool enviar, bool linha) {
            // Filled by position, so these values must keep the order of the members of Chamada.
            // The two counts at the end are set separately below.
            Chamada c{origem, operacao, opcao, dataBase, regerar, enviar, linha, g.Imprimir, g.ID_SERASA_PEFIN_ITEM, g.Empresa};
            // Read during the call, because the generated title no longer exists once the click
            // has returned.
            c.tituloNaLista10 = conta(QStringLiteral("SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 10"));
            c.titulosGerados = conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'PEFIN-4711'"));
            chamadas << c;
            if (falha)
                falha();
            return true;
        };
    }
    // Counts every generated title by its number prefix, whichever item it was made for.
    qint64 titulosPefin() { return conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE 'PEFIN-%'")); }
    // Link from item 4711 to its generated title. An empty link comes back as the text "<null>",
    // which is what the tests compare with.
    QString vinculo()
    {
        return texto(QStringLiteral("SELECT SEQUENCIAL_TITULO_GERADO FROM QUIRA_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 4711"));
    }
    // One entry per call of the generator; empty means that the click was stopped before reaching
    // it.
    QList<Chamada> chamadas;
};

TEST_F(SerasaTest, WithoutAnItemTheGridsAreEmptyAndVisualizaOff)
{
    mostra(4703);
    aba(F->TabSerasa);
    EXPECT_TRUE(F->Q_OrigemSerasa->IsEmpty());
    EXPECT_TRUE(F->Q_BoletoSerasa->IsEmpty());
    EXPECT_FALSE(F->btnVisualizaBoletoSerasa->Enabled());
}

// The button stays enabled for an open batch and the refusal comes on the click. Neither a
// generator call nor a PEFIN title may exist afterwards, so the batch has to be checked before
// anything is written.
TEST_F(SerasaTest, AnOpenBatchRefusesTheBoletoAndWritesNothing)
{
    gerador();
    mostra(4707);
    aba(F->TabSerasa);
    ASSERT_TRUE(F->btnVisualizaBoletoSerasa->Enabled());
    dialogos->ExpectMessage(ui::mtError,
                            QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa 12 ainda não foi fechada. Por favor, verifique!"),
                            ui::mrOk);
    clica(F->btnVisualizaBoletoSerasa);
    dialogos->Verify();
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(titulosPefin(), 0);
}

// The generator works on a stored title, so one is made for it, committed, handed over and then
// removed again. The entry recorded during the call sees that title; the checks after the click
// see neither title nor link.
TEST_F(SerasaTest, AClosedBatchMakesTheBoletoThroughATitleThatGoesAgain)
{
    gerador();
    mostra(4701);
    aba(F->TabSerasa);
    EXPECT_EQ(coluna(F->Q_OrigemSerasa, "SEQUENCIAL_TITULO_RECEBER"), (QStringList{"4701", "4702"}));
    EXPECT_EQ(F->grdOrigemSerasaDBTableView1->DataController().Summary().FooterSummaryTexts(0), QStringLiteral("2.300,00"));
    clica(F->btnVisualizaBoletoSerasa);
    // Stops here if the generator was not reached, as the first entry is read next; the collected
    // errors tell why.
    ASSERT_EQ(chamadas.size(), 1) << erros.join('\n').toStdString();
    const Chamada& c = chamadas[0];
    EXPECT_EQ(c.origem, QStringLiteral("M"));
    EXPECT_EQ(c.operacao, QStringLiteral("N"));
    EXPECT_EQ(c.opcaoValor, 0);
    // The 10th, not the fixed today of the 16th: the base date is not taken from the clock.
    EXPECT_EQ(c.dataBase.date(), QDate(2026, 12, 10));
    EXPECT_TRUE(c.regerar);
    EXPECT_TRUE(c.enviar);
    EXPECT_FALSE(c.somenteLinha);
    EXPECT_FALSE(c.imprimir);
    EXPECT_EQ(c.item, 4711);
    EXPECT_EQ(c.empresa, 1);
    EXPECT_EQ(c.titulosGerados, 1);   // committed by the block before the generator runs
    EXPECT_GT(c.tituloNaLista10, 0);
    EXPECT_EQ(titulosPefin(), 0);
    EXPECT_EQ(vinculo(), QStringLiteral("<null>"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// By the time the generator fails its title is already committed, so rolling back cannot remove
// it: the clean-up has to run on the failing path as well. Comparing the whole list also shows
// that the clean-up adds no error of its own and does not hide the generator's.
TEST_F(SerasaTest, AFailingGeneratorLeavesNeitherTitleNorLinkAndShowsItsError)
{
    gerador([] { throw Exception(QStringLiteral("Conta corrente sem carteira.")); });
    mostra(4701);
    aba(F->TabSerasa);
    clica(F->btnVisualizaBoletoSerasa);
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(erros, QStringList{QStringLiteral("Conta corrente sem carteira.")});
    EXPECT_EQ(titulosPefin(), 0);
    EXPECT_EQ(vinculo(), QStringLiteral("<null>"));
}

// A consultation opened read-only writes nothing through the tabs: neither a comment changed by
// double click on the grid (which stays enabled for reading) nor the credit-bureau boleto.
TEST_F(SerasaTest, AReadOnlyConsultationChangesNoCommentAndMakesNoBoleto)
{
    gerador();
    mostra(4701);
    // The flag alone is set after the title was shown, so it has to be applied to the controls by
    // the call that follows.
    F->SomenteConsulta = true;
    F->AplicaSomenteConsulta();
    aba(F->TabSheet6);
    const QString comentario = QStringLiteral("SELECT COMENTARIO FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = 4702");
    const QString antes = texto(comentario);
    // Comment 4702 belongs to the session's user, so the ownership check would let it through.
    // Only the read-only state can keep the screen from opening.
    ASSERT_TRUE(F->Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 4702));
    // Would really write if the screen opened, so a missing guard shows in the stored text as well
    // as in `telas`.
    naTelaDeAcompanhamento([](TF_Acompanhamento_Titulo_Receber& tela) {
        tela.MainTable->FieldByName(QStringLiteral("COMENTARIO"))->SetAsString(QStringLiteral("MUDADO"));
        tela.B_Grava->Click();
    });
    F->DBGrid4->OnDblClick(F->DBGrid4);
    EXPECT_EQ(telas, 0);
    EXPECT_EQ(texto(comentario), antes);

    aba(F->TabSerasa);
    // The item must be there, since the button is also off for a title without one; only then does
    // a disabled button speak for the read-only state.
    ASSERT_FALSE(F->Q_BoletoSerasa->IsEmpty());
    EXPECT_FALSE(F->btnVisualizaBoletoSerasa->Enabled());
    clica(F->btnVisualizaBoletoSerasa);
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(titulosPefin(), 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Walking the instructions of a read-only consultation does not bring back their change and delete.
TEST_F(NotasTest, AReadOnlyConsultationKeepsTheInstructionButtonsOff)
{
    mostra(74);
    F->SomenteConsulta = true;
    F->AplicaSomenteConsulta();
    aba(F->TabSheet5);
    // Moving to another instruction is the moment at which the buttons could be switched on again
    // for the new row.
    ASSERT_TRUE(F->Q_Instrucao->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 7401));   // deletable when editing
    EXPECT_FALSE(F->b_del_instrucao->Enabled());
    EXPECT_FALSE(F->Exclui2->Enabled());
    EXPECT_FALSE(F->b_mod_Instrucao->Enabled());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Item 4799 is added beside the demo's 4711, both holding title 4701. The origins show which was
// taken: 4711 covers 4701 and 4702, while 4799 has 4701 alone.
TEST_F(SerasaTest, ATitleInTwoItemsShowsTheNewer)
{
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, ID_SERASA_PEFIN, CODIGO_EMPRESA, INDICADOR_TIPO_COMUNICADO, "
                           "NUMERO_TITULO, VALOR_BOLETO) VALUES (4799, 4711, 1, 'B', 'PEFIN-4799', 1500)"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO (ID_SERASA_PEFIN_ITEM_DOCUMENTO, ID_SERASA_PEFIN_ITEM, "
                           "SEQUENCIAL_TITULO_RECEBER) VALUES (4799, 4799, 4701)"));
    mostra(4701);
    aba(F->TabSerasa);
    EXPECT_EQ(coluna(F->Q_BoletoSerasa, "ID_SERASA_PEFIN_ITEM"), QStringList{"4799"});
    EXPECT_EQ(coluna(F->Q_OrigemSerasa, "SEQUENCIAL_TITULO_RECEBER"), QStringList{"4701"});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Exchange quotation (server date 16/12/2026)

TEST_F(NotasTest, QuotationOfANationalTitleAndOfACurrencyRatedOnlyTheDayBefore)
{
    mostra(4701);
    // Reopened so that its values are worked out from the row now shown.
    F->Q_Cotacao->Close();
    F->Q_Cotacao->Open();
    EXPECT_EQ(F->Q_Cotacao->FieldByName(QStringLiteral("VALOR_LIQUIDADO_CONVERSAO"))->AsFloat(), 0);
    // Nothing was received, so the open amount is the title's whole converted total.
    EXPECT_EQ(F->Q_Cotacao->FieldByName(QStringLiteral("VALOR_ABERTO_CONVERSAO"))->AsFloat(), q.FieldByName(QStringLiteral("VALOR_TOTAL_CONVERTIDO"))->AsFloat());
    EXPECT_EQ(F->Q_Cotacao->FieldByName(QStringLiteral("VALOR_ABERTO_CONVERSAO"))->DisplayText(), QStringLiteral("1.500,00"));

    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (9, 'DOLAR TESTE', 'US$')"));
    // The only rate of this currency is dated the 15th, a day before the server's date.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (9, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 5.4321)"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_INDICE = 9 WHERE SEQUENCIAL_TITULO_RECEBER = 4708"));
    mostra(4708);
    // The list's row carries the day's rate; the receipt summary 1.000,00 received in the currency.
    q.FieldByName(QStringLiteral("COTACAO_HOJE"))->SetAsFloat(5.4321);
    // The summary is replaced by one fixed row so that the amount does not depend on receipts in
    // the demo. It is opened before the quotation, whose values are computed from it and from the
    // rate set above.
    F->Q_Resumo->Close();
    F->Q_Resumo->SQL().Assign({QStringLiteral("SELECT 0 VALOR_LIQUIDO_N, 1000 VALOR_LIQUIDO_E1, 0 VALOR_LIQUIDO_E2, 0 VALOR_LIQUIDO_DOLAR FROM DUAL")});
    F->Q_Resumo->Open();
    F->Q_Cotacao->Close();
    F->Q_Cotacao->Open();
    EXPECT_DOUBLE_EQ(F->Q_Cotacao->FieldByName(QStringLiteral("COTACAO_HOJE"))->AsFloat(), 5.4321);
    // 1000 received times the rate 5.4321 gives 5432.10.
    EXPECT_DOUBLE_EQ(F->Q_Cotacao->FieldByName(QStringLiteral("VALOR_LIQE1_CONVERSAO"))->AsFloat(), 5432.10);
    EXPECT_EQ(F->Q_Cotacao->FieldByName(QStringLiteral("VALOR_LIQE1_CONVERSAO"))->DisplayText(), QStringLiteral("5.432,10"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The read-only opener and the our-number message

class ConsultaTest : public ui::test::DisplayTest {
protected:
    // This fixture keeps no form of its own; the tests create and free theirs. The driver must
    // still be cleared, as it may hold references to a test's local variables.
    void TearDown() override
    {
        ui::Application().SetModalDriver({});
        DisplayTest::TearDown();
    }
    Sessao sessao;
    ui::TScopedDialogs dialogos;
};

TEST_F(ConsultaTest, ATitleOfAnotherCompanyShowsReadOnlyAndTheTimerRunsAfterwards)
{
    const qint64 chave = sessao.numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM QUIRA_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA = 2"));
    // With no title of company 2 the minimum would be null and the rest of the test would have
    // nothing to open.
    ASSERT_GT(chave, 0);
    const QString antes = sessao.texto(QStringLiteral("SELECT NUMERO_TITULO || '|' || VALOR FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave));
    auto* aprovacao = ui::TForm::Create<TF_AprovacaoTituloPagar>(nullptr, DataBaseName);
    aprovacao->Abre();
    // The opener receives only this form, so the rows its queries stand on decide which title is
    // shown. Company first, then title.
    ASSERT_TRUE(aprovacao->Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), 2));
    ASSERT_TRUE(aprovacao->Q_Titulo->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave));
    // Switched off beforehand, so that finding it on afterwards proves that the opener did it.
    aprovacao->Timer1->SetEnabled(false);

    // Copied from the screen while it is open, since the checks come after the opener has
    // returned. Each flag starts at the opposite of what is expected, so a driver that never ran
    // cannot pass.
    struct Visto {
        qint64 chave = 0;
        bool valor = true, novo = true, parcela = true, grava1 = true, grava = true, sair = false;
    } visto;
    int telas = 0;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        auto& tela = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe&>(form);
        ++telas;
        visto.chave = tela.Lista().Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->AsInteger();
        visto.valor = !tela.DBEdit4->ReadOnly();
        visto.novo = tela.Novo1->Visible();
        // Asked relative to the form, so the answer does not depend on whether the form itself is
        // on the display.
        visto.parcela = tela.b_parcela->isVisibleTo(&tela);
        visto.grava1 = tela.Grava1->Visible();
        visto.grava = tela.B_Grava->Enabled();
        visto.sair = tela.B_Sair->Enabled();
        // Forces a change into the row just before leaving. The stored number and value are
        // compared at the end, so this 1 must have been dropped.
        tela.Lista().Q_Titulo_Receber->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(1);
        tela.B_Sair->Click();
    });
    AbreTituloReceberConsulta(*aprovacao);
    EXPECT_EQ(telas, 1);
    EXPECT_EQ(visto.chave, chave);
    EXPECT_FALSE(visto.valor);
    EXPECT_FALSE(visto.novo);
    EXPECT_FALSE(visto.parcela);
    EXPECT_FALSE(visto.grava1);
    EXPECT_FALSE(visto.grava);
    EXPECT_TRUE(visto.sair);
    EXPECT_TRUE(aprovacao->Timer1->Enabled());
    // The opener must not leave the list screen's global pointer set, neither here nor after the
    // failure below.
    EXPECT_EQ(F_Titulo_Receber_Novo, nullptr);
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT NUMERO_TITULO || '|' || VALOR FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)),
              antes);

    // A failure goes on to the caller, with the timer running again.
    aprovacao->Timer1->SetEnabled(false);
    // Thrown while the screen is being shown, so the opener has to restore the timer and tidy up
    // on its way out with the exception.
    ui::Application().SetModalDriver([](ui::TForm&) { throw Exception(QStringLiteral("Falha ao mostrar o título.")); });
    EXPECT_THROW(AbreTituloReceberConsulta(*aprovacao), Exception);
    EXPECT_TRUE(aprovacao->Timer1->Enabled());
    EXPECT_EQ(F_Titulo_Receber_Novo, nullptr);
    aprovacao->Free();
}

TEST_F(ConsultaTest, TheOurNumberMessageShowsTheCallersTextInRedOverTheFixedLines)
{
    // The message has two ways out, the button and the Esc key, and each is tried on a fresh form.
    for (const bool esc : {false, true}) {
        auto* f = ui::TForm::Create<TF_MensagemNossoNumero>(nullptr);
        f->lblMensagem->SetCaption(QStringLiteral("A faixa de nosso-número da conta 81 terminou."));
        f->SeqNumeroConta = 81;
        EXPECT_EQ(f->Caption(), QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
        EXPECT_EQ(f->lblMensagem->FontColor(), ui::clRed);
        EXPECT_TRUE(f->lblMensagem->Font().bold());
        EXPECT_EQ(f->lblMensagem->Alignment(), ui::taCenter);
        EXPECT_TRUE(f->lblMensagem->WordWrap());
        // Compared line by line; the blanks closing the first two lines belong to the text.
        EXPECT_EQ(f->Label1->Caption().split(u'\n'),
                  (QStringList{QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize "),
                               QStringLiteral("a Faixa de números válidos, acesse o cadastro de Contas Correntes "),
                               QStringLiteral("e desmarque a opção de \"Exibir aviso de término da faixa\".")}));
        EXPECT_EQ(f->B_Sair->Caption(), QStringLiteral("&Ok"));
        // `esc` is captured by value, so each round's driver keeps its own way of closing.
        ui::Application().SetModalDriver([esc](ui::TForm& form) {
            auto& m = dynamic_cast<TF_MensagemNossoNumero&>(form);
            if (esc)
                PressKey(&m, Qt::Key_Escape);
            else
                m.B_Sair->Click();
        });
        f->ShowModal();
        EXPECT_FALSE(f->isVisible());
        f->Free();
    }
}

} // namespace
} // namespace quira::test
