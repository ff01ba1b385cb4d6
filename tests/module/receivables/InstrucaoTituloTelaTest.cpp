// The collection instruction screen, stand-alone, on the demo database (clocks at 10/03/2025
// 09:00), the detail dialog driven by a modal driver and every message scripted.

#include "module/receivables/U_Instrucao_Titulo.h"

#include "module/foundation/U_Erro.h"
#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/support/KeyInput.h"

#include <gtest/gtest.h>

using namespace quira;

namespace {

namespace M = MensagensInstrucaoTitulo;

class TelaInstrucao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(test::Agora);
        ui::Application().CreateForm(F_Instrucao_Titulo);
        tela = F_Instrucao_Titulo;
        tela->Show();
    }
    void TearDown() override
    {
        ui::Application().SetModalDriver({});
        if (F_Instrucao_Titulo)
            F_Instrucao_Titulo->Free();
        dialogos->Verify();
        Clock::reset();
    }

    // The code typed and its box left.
    void codigo(const QString& c)
    {
        tela->Edit_Instrucao->SetText(c);
        tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    }
    // Every open title of the company combo's choice.
    int pesquisaTodos()
    {
        tela->ComboBox1->SetItemIndex(tela->ComboBox1->Items().indexOf(QStringLiteral("Favorecido")));
        tela->ComboBox2->SetItemIndex(tela->ComboBox2->Items().indexOf(QStringLiteral("Contendo")));
        tela->Word_Search->SetText(QString());
        tela->B_Pesquisa->Click();
        return tela->Q_Titulo->RecordCount();
    }
    // The detail dialog answers with a complement, then OK (or Cancel).
    void dialogo(const QString& complemento, bool ok = true)
    {
        ui::Application().SetModalDriver([complemento, ok](ui::TForm& f) {
            auto& d = static_cast<TF_Instrucao_Titulo_Detalhe&>(f);
            d.DBEdit1->SetText(complemento);
            d.Q_InstrucaoPost();
            (ok ? d.B_OK : d.B_Cancela)->Click();
        });
    }
    // Three pending protests, the third for a title gone from the database by the time of the
    // confirmation, so that its insert fails.
    void tresPendentesATerceiraFalha()
    {
        codigo(QStringLiteral("9"));
        ASSERT_GE(pesquisaTodos(), 3);
        dialogo(QStringLiteral("5"));
        for (int i = 0; i < 3; ++i) {
            tela->Q_Titulo->First();
            tela->b_adiciona->Click();
        }
        ASSERT_EQ(pendentes().size(), 3);
        db::Dataset& p = *tela->Q_Instrucao;
        p.Last();
        p.Edit();
        p.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(999999);
        p.Post();
    }
    QList<double> pendentes()
    {
        QList<double> l;
        db::Dataset& q = *tela->Q_Instrucao;
        for (q.First(); !q.Eof(); q.Next())
            l << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        return l;
    }

    test::Sessao banco;
    ui::TScopedDialogs dialogos;
    TF_Instrucao_Titulo* tela = nullptr;
};

} // namespace

TEST_F(TelaInstrucao, AddingRemovingAndConfirmingKeepTheTotal)
{
    const qint64 antes = banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO"));
    codigo(QStringLiteral("9"));
    EXPECT_EQ(tela->Lb_Instrucao->Caption(), QStringLiteral("Protestar"));
    const int todos = pesquisaTodos();
    ASSERT_GE(todos, 3);

    tela->Q_Titulo->First();
    const double primeiro = tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsFloat();
    const double valorPrimeiro = tela->Q_Titulo->FieldByName(QStringLiteral("Valor"))->AsFloat();
    // Cancel changes neither list nor total.
    dialogo(QStringLiteral("5"), false);
    tela->b_adiciona->Click();
    EXPECT_TRUE(pendentes().isEmpty());
    EXPECT_EQ(tela->Label6->Caption(), QStringLiteral("0,00"));

    dialogo(QStringLiteral("5"));
    tela->b_adiciona->Click();
    EXPECT_EQ(pendentes(), QList<double>{primeiro});
    // The title left the list.
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), todos - 1);
    EXPECT_FALSE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), primeiro));
    EXPECT_DOUBLE_EQ(tela->valor_total, valorPrimeiro);

    // Two selected titles: those two only, with the complement of the one dialog.
    tela->Q_Titulo->First();
    const double segundo = tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsFloat();
    tela->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    tela->Q_Titulo->Last();
    const double ultimo = tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsFloat();
    tela->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    dialogo(QStringLiteral("7"));
    tela->b_adiciona->Click();
    EXPECT_EQ(pendentes(), (QList<double>{primeiro, segundo, ultimo}));
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), todos - 3);

    // Removing the first row takes its value off the total.
    const double total = tela->valor_total;
    tela->Q_Instrucao->First();
    tela->b_removeClick(nullptr);
    EXPECT_EQ(pendentes(), (QList<double>{segundo, ultimo}));
    EXPECT_DOUBLE_EQ(tela->valor_total, total - valorPrimeiro);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), todos - 2);
    const QString mostrado = tela->Label6->Caption();

    dialogos->ExpectMessage(M::Confirmada);
    tela->b_confirmar->Click();
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO")), antes + 2);
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO_COBRANCA = 9 "
                                          "AND COMPLEMENTO = '7' AND DATA = TO_DATE('10/03/2025', 'DD/MM/YYYY')")),
              2);
    EXPECT_TRUE(pendentes().isEmpty());
    EXPECT_EQ(tela->Label6->Caption(), mostrado);
    EXPECT_FALSE(tela->b_confirmar->Enabled());
}

TEST_F(TelaInstrucao, TheDialogRefusesNegativeNumbersAndBadDatesAndStaysOpen)
{
    codigo(QStringLiteral("9"));
    pesquisaTodos();
    int vezes = 0;
    ui::Application().SetModalDriver([&vezes](ui::TForm& f) {
        auto& d = static_cast<TF_Instrucao_Titulo_Detalhe&>(f);
        d.DBEdit1->SetText(QStringLiteral("-5"));
        d.Q_InstrucaoPost();
        d.B_OK->Click();
        ++vezes;
        EXPECT_EQ(d.ModalResult(), 0);
        d.B_Cancela->Click();
    });
    dialogos->ExpectMessage(M::ValorNegativo);
    tela->b_adiciona->Click();
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(pendentes().isEmpty());

    codigo(QStringLiteral("2"));
    ui::Application().SetModalDriver([](ui::TForm& f) {
        auto& d = static_cast<TF_Instrucao_Titulo_Detalhe&>(f);
        d.DBEdit1->SetText(QStringLiteral("31/02/2026"));
        d.Q_InstrucaoPost();
        d.B_OK->Click();
        EXPECT_EQ(d.ModalResult(), 0);
        d.B_Cancela->Click();
    });
    dialogos->ExpectMessage(M::DataInvalida);
    tela->b_adiciona->Click();
    EXPECT_TRUE(pendentes().isEmpty());
}

// The species box starts enabled; an abatement code typed and added without ever leaving the
// code box is still an abatement (the dialog opens and the typed complement is written), not a
// species change.
TEST_F(TelaInstrucao, ACodeAddedBeforeItsBoxWasLeftIsWhatTheCodeIs)
{
    pesquisaTodos();
    EXPECT_TRUE(tela->Edit_Especie->Enabled());
    tela->Edit_Instrucao->SetText(QStringLiteral("1"));
    dialogo(QStringLiteral("12,50"));
    tela->b_adiciona->Click();
    ASSERT_EQ(pendentes().size(), 1);
    EXPECT_EQ(tela->Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral("12,50"));
    EXPECT_TRUE(tela->Q_Instrucao->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->IsNull());
}

TEST_F(TelaInstrucao, ASpeciesChangeNeedsItsSpeciesAndForBankCollectionTheAccount)
{
    pesquisaTodos();
    codigo(QStringLiteral("5"));
    EXPECT_TRUE(tela->Edit_Especie->Enabled());
    // Leaving the species box empty is refused.
    dialogos->ExpectMessage(M::SelecioneEspecie);
    EXPECT_THROW(tela->Edit_EspecieExit(tela->Edit_Especie), EAbort);
    dialogos->ExpectMessage(M::SelecioneEspecie);
    tela->b_adiciona->Click();
    EXPECT_TRUE(pendentes().isEmpty());

    // Bank collection through Itaú: local company and an Itaú account of it first.
    tela->Edit_Especie->SetText(QStringLiteral("1"));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    EXPECT_EQ(tela->Lb_Especie->Caption(), QStringLiteral("COBRANCA BANCARIA ITAU"));
    ASSERT_TRUE(tela->pnlContaCorrente->Visible());
    dialogos->ExpectMessage(M::InformeEmpresaLocal);
    tela->b_adiciona->Click();
    tela->EdtEmpresaLocal->SetText(QStringLiteral("99"));
    dialogos->ExpectMessage(M::EmpresaLocalNaoCadastrada);
    tela->EdtEmpresaLocalExit(tela->EdtEmpresaLocal);
    EXPECT_TRUE(tela->lblDescricaoEmpresaLocal->Caption().isEmpty());
    tela->EdtEmpresaLocal->SetText(QStringLiteral("1"));
    tela->EdtEmpresaLocalExit(tela->EdtEmpresaLocal);
    EXPECT_FALSE(tela->lblDescricaoEmpresaLocal->Caption().isEmpty());
    dialogos->ExpectMessage(M::ContaNaoInformada);
    tela->b_adiciona->Click();
    tela->EdtContaCorrente->SetText(QStringLiteral("765432"));   // Bradesco's
    dialogos->ExpectMessage(M::ContaNaoCadastrada);
    tela->b_adiciona->Click();
    EXPECT_TRUE(pendentes().isEmpty());

    // Itaú's account: added at once, without the dialog, the species as complement.
    tela->EdtContaCorrente->SetText(QStringLiteral("12345"));
    ASSERT_GT(tela->Q_Titulo->RecordCount(), 0);
    tela->b_adiciona->Click();
    ASSERT_EQ(pendentes().size(), 1);
    db::Dataset& p = *tela->Q_Instrucao;
    EXPECT_EQ(p.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral("1"));
    EXPECT_EQ(p.FieldByName(QStringLiteral("OBSERVACAO"))->AsString(), QStringLiteral("."));
    EXPECT_EQ(p.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsInteger(), 1);
    EXPECT_EQ(p.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsInteger(), 1);
    EXPECT_EQ(tela->lblDescricaoBanco->Caption(), QStringLiteral("341 - ") + tela->contaCorrenteSelecionada.nomeBanco);

    // The company's own portfolio needs neither.
    tela->Edit_Especie->SetText(QStringLiteral("2"));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    EXPECT_FALSE(tela->pnlContaCorrente->Visible());
    tela->b_adiciona->Click();
    EXPECT_EQ(pendentes().size(), 2);
}

// A species change confirmed from the account box, as Alt+A and Alt+C leave the focus there: the
// screen's own emptying of the species and account boxes is no exit of the user's, so the
// confirmation ends with "Operação confirmada !" alone and the focus in the code box (the boxes'
// checks asked for the species just emptied, and the confirmed instruction looked refused).
TEST_F(TelaInstrucao, ASpeciesChangeConfirmedFromTheAccountBoxEndsWithItsConfirmationAlone)
{
    pesquisaTodos();
    codigo(QStringLiteral("5"));
    tela->Edit_Especie->SetText(QStringLiteral("1"));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    tela->EdtEmpresaLocal->SetText(QStringLiteral("1"));
    tela->EdtEmpresaLocalExit(tela->EdtEmpresaLocal);
    tela->EdtContaCorrente->SetFocus();
    tela->EdtContaCorrente->SetText(QStringLiteral("12345"));
    tela->b_adiciona->Click();
    ASSERT_EQ(pendentes().size(), 1);
    ASSERT_EQ(tela->ActiveControl(), tela->EdtContaCorrente);
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO_COBRANCA = 5");
    const qint64 antes = banco.numero(contagem);
    dialogos->ExpectMessage(M::Confirmada);
    tela->b_confirmar->Click();
    EXPECT_EQ(banco.numero(contagem), antes + 1);
    EXPECT_TRUE(pendentes().isEmpty());
    EXPECT_EQ(tela->ActiveControl(), tela->Edit_Instrucao);

    // From the species box the same.
    codigo(QStringLiteral("5"));
    tela->Edit_Especie->SetText(QStringLiteral("2"));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    tela->Edit_Especie->SetFocus();
    tela->b_adiciona->Click();
    ASSERT_EQ(pendentes().size(), 1);
    dialogos->ExpectMessage(M::Confirmada);
    tela->b_confirmar->Click();
    EXPECT_EQ(banco.numero(contagem), antes + 2);
    EXPECT_EQ(tela->ActiveControl(), tela->Edit_Instrucao);
}

// Search-and-include gathers: two searches list the titles both found; a title-column click
// orders by that column alone.
TEST_F(TelaInstrucao, SearchAndIncludeGathersAndAColumnClickOrdersByItAlone)
{
    codigo(QStringLiteral("9"));
    const int todos = pesquisaTodos();
    ASSERT_GE(todos, 3);
    // Two titles by their numbers, one search each, the second code's dialog cancelled each time.
    QStringList numeros;
    for (tela->Q_Titulo->First(); numeros.size() < 2 && !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next())
        numeros << tela->Q_Titulo->FieldByName(QStringLiteral("Numero"))->AsString();
    tela->ComboBox1->SetItemIndex(tela->ComboBox1->Items().indexOf(QStringLiteral("Numero")));
    tela->ComboBox2->SetItemIndex(tela->ComboBox2->Items().indexOf(QStringLiteral("=")));
    tela->RadioIdentico->setChecked(true);
    dialogo(QString(), false);
    for (const QString& n : numeros) {
        tela->Word_Search->SetText(n);
        tela->SpeedButton2->Click();
    }
    QStringList listados;
    for (tela->Q_Titulo->First(); !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next())
        listados << tela->Q_Titulo->FieldByName(QStringLiteral("Numero"))->AsString();
    listados.sort();
    numeros.sort();
    EXPECT_EQ(listados, numeros);

    pesquisaTodos();
    tela->DBGrid1TitleClick(tela->DBGrid1->Columns()[3]);   // Número
    tela->DBGrid1TitleClick(tela->DBGrid1->Columns()[7]);   // Valor
    EXPECT_EQ(tela->Q_Titulo->SQL().Text().count(QStringLiteral("ORDER BY \"")), 1);
    EXPECT_TRUE(tela->Q_Titulo->SQL().Text().contains(QStringLiteral("ORDER BY \"Valor\"")));
    double anterior = -1;
    for (tela->Q_Titulo->First(); !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next()) {
        const double v = tela->Q_Titulo->FieldByName(QStringLiteral("Valor"))->AsFloat();
        EXPECT_GE(v, anterior);
        anterior = v;
    }
}

// A confirmation that fails at its third row writes nothing and keeps the pending list; once the
// faulty row is removed, confirming again writes each of the others once.
TEST_F(TelaInstrucao, AFailedConfirmationWritesNothingAndTheNextWritesEachRowOnce)
{
    const qint64 antes = banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO"));
    ASSERT_NO_FATAL_FAILURE(tresPendentesATerceiraFalha());
    db::Dataset& p = *tela->Q_Instrucao;
    EXPECT_ANY_THROW(tela->b_confirmarClick(tela->b_confirmar));
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO")), antes);
    EXPECT_EQ(pendentes().size(), 3);
    EXPECT_TRUE(tela->b_confirmar->Enabled());

    p.Last();
    tela->b_removeClick(nullptr);
    dialogos->ExpectMessage(M::Confirmada);
    tela->b_confirmar->Click();
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO")), antes + 2);
    // Its own transaction is committed.
    EXPECT_FALSE(banco.base().InTransaction());
}

// Confirmed inside a transaction the caller holds: a failure at the third row takes back the
// confirmation's rows alone (the caller's own change stays, its transaction still runs); a
// successful one leaves its rows to the caller's commit or rollback.
TEST_F(TelaInstrucao, InsideTheCallersTransactionAFailureTakesBackItsOwnRowsAndTheCommitStaysTheCallers)
{
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO");
    const QString descricao = QStringLiteral("SELECT DESCRICAO FROM QUIRA_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = 1");
    const qint64 antes = banco.numero(contagem);
    const QString descricaoAntes = banco.texto(descricao);
    ASSERT_NO_FATAL_FAILURE(tresPendentesATerceiraFalha());
    db::Dataset& p = *tela->Q_Instrucao;

    db::Database& base = banco.base();
    base.StartTransaction();
    base.Execute(QStringLiteral("UPDATE QUIRA_FIN.INSTRUCAO_COBRANCA SET DESCRICAO = 'Do chamador' WHERE CODIGO_INSTRUCAO_COBRANCA = 1"));
    EXPECT_ANY_THROW(tela->b_confirmarClick(tela->b_confirmar));
    EXPECT_TRUE(base.InTransaction());
    EXPECT_EQ(banco.numero(contagem), antes);
    EXPECT_EQ(banco.texto(descricao), QStringLiteral("Do chamador"));
    EXPECT_EQ(pendentes().size(), 3);

    p.Last();
    tela->b_removeClick(nullptr);
    dialogos->ExpectMessage(M::Confirmada);
    tela->b_confirmar->Click();
    EXPECT_TRUE(base.InTransaction());
    EXPECT_EQ(banco.numero(contagem), antes + 2);
    EXPECT_TRUE(pendentes().isEmpty());
    base.Rollback();
    EXPECT_EQ(banco.numero(contagem), antes);
    EXPECT_EQ(banco.texto(descricao), descricaoAntes);
}

// "Todos os Títulos de Pastas Fechadas": the open titles on closed load lists, of a species sent
// to the bank and collected through it, without an instruction that goes to the bank yet; the
// "Espécie" box narrows them to one title species.
TEST_F(TelaInstrucao, ClosedLoadListsListTheirTitlesStillToBeSent)
{
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_TITULO SET REMESSA_BANCARIA = 1 WHERE SEQUENCIAL_ESPECIE_TITULO = 1"));
    banco.executa(QStringLiteral("INSERT INTO QUIRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, DATA_BAIXA) VALUES (50, TO_DATE('01/03/2025', 'DD/MM/YYYY'))"));
    banco.executa(QStringLiteral("INSERT INTO QUIRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, DATA_BAIXA) VALUES (51, NULL)"));
    const struct {
        int chave;
        int romaneio;
        int especieCobranca;
    } titulos[] = {{9001, 50, 1}, {9002, 51, 1}, {9003, 50, 1}, {9004, 50, 2}};
    for (const auto& t : titulos) {
        banco.executa(QStringLiteral(
                          "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                          "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, CODIGO_EMPENHO, "
                          "ID_ESPECIE_COBRANCA) SELECT %1, 1, 1, CODIGO_CLIENTE, 1, 'PF-%1', TO_DATE('01/03/2025', 'DD/MM/YYYY'), "
                          "TO_DATE('30/03/2025', 'DD/MM/YYYY'), 100, 'D', CODIGO_EMPENHO, %2 FROM QUIRA_FIN.TITULO_RECEBER "
                          "WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM QUIRA_FIN.TITULO_RECEBER)")
                          .arg(t.chave)
                          .arg(t.especieCobranca));
        banco.executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, "
                                     "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (%1, %1, %1)")
                          .arg(t.chave));
        banco.executa(QStringLiteral("INSERT INTO QUIRA_VEN.ITEM_ROMANEIO (ID_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) "
                                     "VALUES (%1, %2, %1)")
                          .arg(t.chave)
                          .arg(t.romaneio));
    }
    // 9003 already has a protest, which goes to the bank.
    banco.executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                                 "SEQUENCIAL_TITULO_RECEBER, DATA, COMPLEMENTO) VALUES (9003, 9, 9003, TO_DATE('05/03/2025', 'DD/MM/YYYY'), '5')"));

    tela->CheckBox2->SetChecked(true);
    tela->CheckBox2Click(tela->CheckBox2);
    EXPECT_TRUE(tela->cbEspecie->Visible());
    auto chaves = [this] {
        tela->B_Pesquisa->Click();
        QList<int> l;
        // The demo's own closed load list aside.
        for (tela->Q_Titulo->First(); !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next())
            if (tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsInteger() >= 9000)
                l << tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsInteger();
        return l;
    };
    EXPECT_EQ(chaves(), QList<int>{9001});
    tela->cbEspecie->SetChecked(true);
    tela->cbEspecieClick(tela->cbEspecie);
    tela->edEspecie->SetText(QStringLiteral("DS"));
    EXPECT_TRUE(chaves().isEmpty());
    tela->edEspecie->SetText(QStringLiteral("DM"));
    tela->edEspecieExit(tela->edEspecie);
    EXPECT_EQ(tela->lblEspecieTitulo->Caption(), QStringLiteral("DUPLICATA MERCANTIL"));
    EXPECT_EQ(chaves(), QList<int>{9001});
    ASSERT_TRUE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), 9001));
    EXPECT_FALSE(tela->Q_Titulo->FieldByName(QStringLiteral("Favorecido"))->AsString().isEmpty());

    // Ticking "Período" unticks the closed load lists.
    tela->CheckBox1->SetChecked(true);
    tela->CheckBox1Click(tela->CheckBox1);
    EXPECT_FALSE(tela->CheckBox2->Checked());
    EXPECT_FALSE(tela->cbEspecie->Visible());
}

// Insert on the title grid adds and Ctrl+Del on the pending grid removes, each only while its
// button is enabled; F3 in a box clicks its lookup button while that button is enabled.
TEST_F(TelaInstrucao, PopUpKeysAndF3FollowTheirButtons)
{
    codigo(QStringLiteral("9"));
    ASSERT_GE(pesquisaTodos(), 1);
    dialogo(QStringLiteral("5"));
    test::PressKey(tela->DBGrid1->Widget(), Qt::Key_Insert);
    EXPECT_EQ(pendentes().size(), 1);
    tela->b_adiciona->SetEnabled(false);
    test::PressKey(tela->DBGrid1->Widget(), Qt::Key_Insert);
    EXPECT_EQ(pendentes().size(), 1);
    tela->b_remove->SetEnabled(false);
    test::PressKey(tela->DBGrid2->Widget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(pendentes().size(), 1);
    tela->b_remove->SetEnabled(true);
    test::PressKey(tela->DBGrid2->Widget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(pendentes().isEmpty());

    int cliques = 0;
    for (ui::TSpeedButton* b : {tela->b_instrucao, tela->b_especie, tela->SpeedButton1, tela->b_pesquisaEmpresaLocal,
                                tela->b_pesquisaContaCorrente})
        b->OnClick = [&cliques](QObject*) { ++cliques; };
    const auto f3 = [](ui::TEdit* caixa) {
        int tecla = Qt::Key_F3;
        ASSERT_TRUE(caixa->OnKeyDown);
        caixa->OnKeyDown(caixa, tecla, {});
    };
    const std::pair<ui::TEdit*, ui::TSpeedButton*> caixas[] = {
        {tela->Edit_Instrucao, tela->b_instrucao}, {tela->Edit_Especie, tela->b_especie}, {tela->edEspecie, tela->SpeedButton1},
        {tela->EdtEmpresaLocal, tela->b_pesquisaEmpresaLocal}, {tela->EdtContaCorrente, tela->b_pesquisaContaCorrente}};
    for (const auto& [caixa, botao] : caixas) {
        const int antes = cliques;
        botao->SetEnabled(false);
        f3(caixa);
        EXPECT_EQ(cliques, antes) << caixa->Name().toStdString();
        botao->SetEnabled(true);
        f3(caixa);
        EXPECT_EQ(cliques, antes + 1) << caixa->Name().toStdString();
    }
}
