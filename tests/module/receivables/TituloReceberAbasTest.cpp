// The record screen's receipt history, receipt summary, negotiation and instructions tabs on a
// private X display, over the demo's titles 70 to 77 (database/demo/receber_recebimentos.sql) with
// both clocks at 10/03/2025 09:00. The instruction screen is worked by a modal driver and every
// message box is scripted.

#include "module/receivables/InstrucaoCobranca.h"
#include "module/receivables/TituloReceber.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/UpdateSql.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/module/receivables/LinhaDaListaDoDetalhe.h"
#include "tests/platform/ui/DisplayTestSupport.h"

#include <functional>

namespace quira::test {
namespace {

using namespace quira::receivables;

// Drives the real record screen against the database and compares what its tabs show, which
// buttons they enable and what they store. SetUp builds the list's query, its rules and the form
// over them; mostra() then loads one title in edit and shows it. Scripted boxes and the modal
// driver must be in place before the click that needs them, because that click returns only after
// the screen it opened has closed. Errors that reach the application's handler collect in erros,
// which the tests usually expect to be empty at the end.
const bool onDisplay = RequestDisplay();

// The expected texts are kept whole, so a change of wording in the screen makes the scripted box
// fail to match.
const QString ExclusaoForaDeOrdem = QStringLiteral(
    "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas de acordo com "
    "a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.");
const QString InstrucaoDeDevolucao = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) para efetuar a "
    "manutenção da instrução.");
const QString SemDireitoDeExcluir = QStringLiteral("Usuário não possui permissão para excluir a Instrução !");
const QString Excluir = QStringLiteral("Deseja excluir registro?");

// A click as the user's: an error ends in the application's handler (EAbort silently).
void clica(ui::TControl* botao)
{
    // The click is a direct call from the test, so an exception would otherwise leave the test
    // body. HandleException receives no exception object and has to run inside the catch block,
    // while the exception is still current.
    try {
        botao->Click();
    } catch (...) {
        ui::Application().HandleException(botao->Widget());
    }
}

class AbasTest : public ui::test::DisplayTest {
protected:
    // The user is chosen at construction, because the session is a member and exists before SetUp
    // runs.
    explicit AbasTest(const QString& usuario = {}) : sessao(usuario) {}
    void SetUp() override
    {
        DisplayTest::SetUp();
        // When the base class skips the test nothing below is built. TearDown still runs, with F
        // null, and deleting a null pointer does nothing.
        if (IsSkipped())
            return;
        // The clock is set before the form exists, so that the dates it proposes can be compared
        // with literal values.
        Clock::setFixed(Agora);
        ui::Application().OnException = [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
        ConfiguraUpd_Titulo_Receber(upd);
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign(LinhaDaListaDoDetalhe());
        // With cached updates an edit of the list's row stays in memory, and the update object
        // supplies the statements that would write it.
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        ds.SetDataSet(&q);
        // The rules and the form need each other. The rules are created without a screen, given to
        // the form through the list structure, and receive the form at the end.
        regras = std::make_unique<RegrasTituloReceber>(estado, nullptr);
        regras->liga(q);
        ListaDoDetalhe lista;
        // The form gets pointers to the fixture's members and owns none of them, so it has to be
        // destroyed before they are.
        lista.Q_Titulo_Receber = &q;
        lista.DS_Titulo_Receber = &ds;
        lista.Estado = &estado;
        lista.Regras = regras.get();
        // The list's search is only recorded, which lets a test see whether and how often the
        // screen asked for it.
        lista.Pesquisa = [this] { pesquisas << QStringLiteral("B_Pesquisa"); };
        F = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe>(nullptr, lista);
        regras->setTela(F);
    }
    void TearDown() override
    {
        // The driver and the error handler hold references to this fixture or to a test's locals,
        // so both are removed before the fixture goes away.
        ui::Application().SetModalDriver({});
        // The form is deleted here and not left to the members' destruction, because it still uses
        // the query, the rules and the state.
        delete F;
        ui::Application().OnException = nullptr;
        Clock::reset();
        DisplayTest::TearDown();
    }

    // The list's row of a stored title in edit, as the change button leaves it, and the showing.
    void mostra(int chave)
    {
        // Hiding first makes the Show below a new showing, so calling mostra() again for the same
        // title brings in data changed meanwhile.
        F->hide();
        // An edit left open by the previous title is dropped; otherwise it would still be pending
        // when the query closes.
        if (q.Active() && (q.State() == db::dsEdit || q.State() == db::dsInsert))
            q.Cancel();
        q.Close();
        q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        q.Open();
        // A fatal assertion leaves only this helper, not the test that called it, so the key is
        // printed to identify the title.
        ASSERT_FALSE(q.IsEmpty()) << chave;
        q.Edit();
        F->Show();
        // Work queued by the showing is finished here, before a test reads the controls.
        QCoreApplication::processEvents();
    }
    QStringList linhasDoHistorico(const QStringList& colunas)
    {
        QStringList linhas;
        db::Query* b = F->Q_Baixa;
        // The walk uses the tab's own query, so afterwards the grid stands past its last row and
        // not where it was.
        for (b->First(); !b->Eof(); b->Next()) {
            QStringList l;
            // DisplayText gives the value as the grid shows it, so formats and decimal commas are
            // compared too.
            for (const QString& c : colunas)
                l << b->FieldByName(c)->DisplayText();
            linhas << l.join(QLatin1Char('|'));
        }
        return linhas;
    }
    QString resumo(const char* coluna) { return F->Q_Resumo->FieldByName(QLatin1String(coluna))->DisplayText(); }
    QString bordero(const char* coluna) { return F->Q_Bordero->FieldByName(QLatin1String(coluna))->DisplayText(); }
    void executa(const QString& s) { sessao.executa(s); }
    qint64 conta(const QString& s) { return sessao.numero(s); }
    // Moves the instruction grid to the instruction with this key.
    void instrucao(int chave)
    {
        // Moving the row is what runs the tab's scroll rule, so the button states read after this
        // call belong to this instruction.
        ASSERT_TRUE(F->Q_Instrucao->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), chave)) << chave;
    }
    qint64 instrucoesDoTitulo(int chave)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave));
    }
    // The instruction screen, shown modally by the tab: `trabalho` works it, then it closes
    // without saving what is left.
    void naTelaDeInstrucao(std::function<void(TF_Titulo_Receber_Novo_Detalhe_Instrucao&)> trabalho)
    {
        // The driver copies `trabalho` because it outlives this call: it stays installed until
        // replaced or cleared. It does nothing by itself; the next modal showing runs it.
        ui::Application().SetModalDriver([this, trabalho](ui::TForm& form) {
            // The cast is to a reference, so if another form is shown the driver throws
            // std::bad_cast instead of working the wrong screen.
            auto& tela = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Instrucao&>(form);
            // Counted so that a test can tell a screen that never opened from one that opened and
            // changed nothing.
            ++telasDeInstrucao;
            trabalho(tela);
            // After a successful save the table is back in browse and there is nothing to drop.
            // After a refused one it is still in insert or edit, and the record is cancelled
            // before the screen closes.
            if (tela.MainTable && tela.MainTable->State() != db::dsBrowse)
                tela.MainTable->Cancel();
            form.SetModalResult(ui::mrCancel);
        });
    }
    db::Field* campoInstrucao(TF_Titulo_Receber_Novo_Detalhe_Instrucao& tela, const char* nome)
    {
        return tela.MainTable->FieldByName(QLatin1String(nome));
    }

    // Declared first, so the session is built before the queries and destroyed after them.
    Sessao sessao;
    ui::TScopedDialogs dialogos;
    db::Query q;
    db::UpdateSql upd;
    db::DataSource ds;
    EstadoListaTituloReceber estado;
    std::unique_ptr<RegrasTituloReceber> regras;
    // Created in SetUp and deleted in TearDown; the plain pointer does not free the form.
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    QStringList erros;
    QStringList pesquisas;
    int telasDeInstrucao = 0;
};

// ---------------------------------------------------------------------------------------------
// Receipt history

TEST_F(AbasTest, ReceiptHistoryOfEveryKindOfReceiptInDateOrder)
{
    mostra(70);
    const QStringList colunas{QStringLiteral("DATA"), QStringLiteral("DATA_LIQUIDACAO"), QStringLiteral("TIPO_BAIXA"),
                              QStringLiteral("DESCRICAO_BAIXA"), QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"),
                              QStringLiteral("BANCO"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA"), QStringLiteral("SITUACAO"),
                              QStringLiteral("ID_TRANSACAO_LIQUIDACAO"), QStringLiteral("CIFRA"), QStringLiteral("VALOR"),
                              QStringLiteral("ACRESCIMOS"), QStringLiteral("DESCONTOS"), QStringLiteral("VALOR_LIQUIDO"),
                              QStringLiteral("OBSERVACAO"), QStringLiteral("valor_recebido")};
    // In the first row the net value is 1.000 + 15 - 5 = 1.010. The last column repeats the
    // title's received total on each row: 1.010 + 1.100 = 2.110, with the cancelled 50 left out.
    EXPECT_EQ(linhasDoHistorico(colunas),
              (QStringList{
                  QStringLiteral("10/07/2024|10/07/2024|11|Banco|2|4471|341|1234|12345|Aprovação|7001|R$|1.000,00|15,00|5,00|1.010,00| |2.110,00"),
                  QStringLiteral("12/07/2024||12|Cheque Pré-Datado|PRE|123|237|5678|98765|Aprovação|7002|R$|1.100,00|0,00|0,00|1.100,00| |2.110,00"),
                  QStringLiteral("15/07/2024||13|Cancelamento|FAT|REC-070|0||0|Aprovação|7003|R$|50,00|0,00|0,00|50,00|"
                                 "SALDO CANCELADO NA NEGOCIACAO|2.110,00"),
              }));
    // Invoice write-offs of every kind count once gains and losses are controlled.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CONTROLA_LUCRO_PERDA = 1"));
    // The title is shown again so that its rows are read under the new setting; the total then
    // includes the cancellation, 2.110 + 50 = 2.160.
    mostra(70);
    for (F->Q_Baixa->First(); !F->Q_Baixa->Eof(); F->Q_Baixa->Next())
        EXPECT_EQ(F->Q_Baixa->FieldByName(QStringLiteral("valor_recebido"))->DisplayText(), QStringLiteral("2.160,00"));
    // The title has receipts: its currency is locked (R9).
    EXPECT_FALSE(F->DBEdit13->Enabled());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Cheque 123 pays title 72 too: title 70's history still shows its receipt once, with its own
// liquidation transaction.
TEST_F(AbasTest, ACheckThatAlsoPaidAnotherTitleIsOneRowOfTheHistory)
{
    // A second liquidation, 7009, is tied to title 72 through the same cheque, key 70. Matching on
    // the cheque alone would therefore find two liquidations for title 70.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO, CODIGO_TIPO_BAIXA, "
                           "VALOR) VALUES (79, 7009, 12, 300)"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, ID_TRANSACAO_TIPO_BAIXA, "
                           "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE) VALUES (79, 79, 72, NULL, 70)"));
    mostra(70);
    // Three rows, and the cheque keeps 7002; a fourth row or 7009 would mean that the other
    // title's payment had leaked in.
    EXPECT_EQ(linhasDoHistorico({QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR_LIQUIDO"),
                                 QStringLiteral("ID_TRANSACAO_LIQUIDACAO")}),
              (QStringList{"2|4471|1.010,00|7001", "PRE|123|1.100,00|7002", "FAT|REC-070|50,00|7003"}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, ADirectWriteOffAndAWriteOffAwaitingApproval)
{
    const QStringList colunas{QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR"),
                              QStringLiteral("ACRESCIMOS"), QStringLiteral("DESCONTOS"), QStringLiteral("VALOR_LIQUIDO"),
                              QStringLiteral("SITUACAO"), QStringLiteral("DESCRICAO_BAIXA")};
    // Title 71 was written off directly, so its row appears already approved; title 72 still waits
    // and is shown with that status.
    mostra(71);
    EXPECT_EQ(linhasDoHistorico(colunas), QStringList{QStringLiteral("BAI|REC-071|890,40|0,00|0,00|890,40|Aprovação|A Vista")});
    mostra(72);
    EXPECT_EQ(linhasDoHistorico(colunas),
              QStringList{QStringLiteral("FAT|REC-072|300,00|0,00|0,00|300,00|Aguardando Aprovação|A Vista")});
    // An approved write-off is no longer waiting.
    executa(QStringLiteral("UPDATE QUIRA_GER.RECEBIMENTO_FATURA_WF SET SITUACAO = 'A' WHERE ID_RECEBIMENTO_FATURA_WF = 72"));
    // Approval alone removes the waiting row. No receipt was stored for the title here, so its
    // history becomes empty.
    mostra(72);
    EXPECT_TRUE(F->Q_Baixa->IsEmpty());
    // A title neither received nor written off has no history, and its currency stays open.
    mostra(74);
    EXPECT_TRUE(F->Q_Baixa->IsEmpty());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, TheHistoryGridsColumnsAndTitleClickOrder)
{
    mostra(70);
    QStringList titulos;
    // The captions are read in grid order, so a moved column fails as well as a renamed one.
    for (int i = 0; i < F->DBGrid1->Columns().Count(); ++i)
        titulos << F->DBGrid1->Columns()[i]->Title().Caption();
    EXPECT_EQ(titulos, (QStringList{"Recebimento", "Crédito Conta", "Tipo Baixa", "Descrição", "Espécie", "Documento", "Banco",
                                    "Agência", "Conta", "Situação", "Código Transação", "Moeda", "Valor", "Acréscimos", "Descontos",
                                    "Valor Líquido", "Cotação", "Usuário", "Data Criação", "Comprov. Retenção", "Data Pagto",
                                    "Fatura", "Observação"}));
    // "Valor" sorts ascending: 50, 1.000, 1.100; a second click keeps it ascending.
    for (int vez = 0; vez < 2; ++vez) {
        // Index 12 is the "Valor" column in the list above. The order has to be numeric: sorted as
        // text, "1.000,00" would come before "50,00".
        F->DBGrid1->OnTitleClick(F->DBGrid1->Columns()[12]);
        EXPECT_EQ(linhasDoHistorico({QStringLiteral("VALOR")}), (QStringList{"50,00", "1.000,00", "1.100,00"}));
    }
}

// ---------------------------------------------------------------------------------------------
// Receipt summary

TEST_F(AbasTest, ReceiptSummaryPerCurrencyToTheCent)
{
    // The summary counts the cancellation that the history's total leaves out, hence 1.010 + 1.100
    // + 50 = 2.160 for title 70. For title 73 the receipt came through an exchange contract, so E1
    // falls from 1.000 to 0 once only bank receipts count. The setting is not put back, so the
    // last case runs under it too.
    struct Caso {
        const char* nome;
        int titulo;
        const char* preparo;
        const char* esperado;   // N | E1 | E2 | dollar
    } casos[] = {
        {"bank, cheque and a cancellation in reais", 70, nullptr, "2.160,00|0,00|0,00|2.160,00"},
        {"a US$ title through an exchange contract", 73, nullptr, "5.123,40|1.000,00|0,00|0,00"},
        {"received-currency accounting: E1 counts bank receipts only", 73,
         "UPDATE QUIRA.CONFIG_QUIRA SET CONTA_MOEDA_INTERNACIONAL = 1", "5.123,40|0,00|0,00|0,00"},
        {"a title without receipts", 74, nullptr, "0,00|0,00|0,00|0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.preparo)
            executa(QString::fromUtf8(c.preparo));
        mostra(c.titulo);
        // The query returns one row even for a title without receipts, which is why the panel can
        // show zeros instead of blanks.
        ASSERT_EQ(F->Q_Resumo->RecordCount(), 1);
        EXPECT_EQ(QStringList({resumo("VALOR_LIQUIDO_N"), resumo("VALOR_LIQUIDO_E1"), resumo("VALOR_LIQUIDO_E2"),
                               resumo("VALOR_LIQUIDO_DOLAR")})
                      .join(QLatin1Char('|')),
                  QString::fromUtf8(c.esperado));
        // The panel's texts show the same figures.
        EXPECT_EQ(F->DBText7->Caption(), resumo("VALOR_LIQUIDO_N"));
        EXPECT_EQ(F->DBText29->Caption(), resumo("VALOR_LIQUIDO_E1"));
        EXPECT_EQ(F->DBText21->Caption(), resumo("VALOR_LIQUIDO_DOLAR"));
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A title in a currency other than the configuration's foreign ones: its dollar figure is the sum
// of every receipt's net value over its rate, rounded once for display (three receipts of a third
// of US$ 100,00 are US$ 100,00, not 99,99); a receipt without a rate adds nothing.
TEST_F(AbasTest, TheDollarSummaryOfATitleInAnotherCurrencyRoundsTheSumNotEachReceipt)
{
    // Currency 4 is created for this test and given to title 75, so none of the configured foreign
    // currencies applies to it.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA, MASCARA) VALUES (4, 'IENE', 'JPY', '#,##0.00')"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_INDICE = 4 WHERE SEQUENCIAL_TITULO_RECEBER = 75"));
    const struct {
        int chave;
        const char* cotacao;
    } recebimentos[] = {{751, "3"}, {752, "3"}, {753, "3"}, {754, "NULL"}};
    for (const auto& r : recebimentos)
        executa(QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, "
                               "CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, VALOR_COTACAO) VALUES (%1, 75, 14, "
                               "TO_DATE('15/10/2017', 'DD/MM/YYYY'), 100, 100, %2)")
                    .arg(r.chave)
                    .arg(QLatin1String(r.cotacao)));
    mostra(75);
    // The net total counts the four receipts, 4 x 100 = 400. The dollar figure uses three of them,
    // 3 x (100 / 3) = 100,00.
    EXPECT_EQ(QStringList({resumo("VALOR_LIQUIDO_N"), resumo("VALOR_LIQUIDO_E1"), resumo("VALOR_LIQUIDO_E2"), resumo("VALOR_LIQUIDO_DOLAR")})
                  .join(QLatin1Char('|')),
              QStringLiteral("400,00|0,00|0,00|100,00"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Negotiation

TEST_F(AbasTest, NegotiationOfABankAFactoringAndAnAssociatedCompanysBordero)
{
    mostra(74);
    // Fatal, because the figures below have no meaning when the title has no negotiation row to
    // show.
    ASSERT_TRUE(F->TabSheet4->TabVisible());
    EXPECT_TRUE(F->cxRB_Banco->Checked());
    EXPECT_FALSE(F->cxRB_Factoring->Checked());
    EXPECT_EQ(bordero("QTD_TITULOS"), QStringLiteral("2"));
    EXPECT_EQ(bordero("CARTEIRA"), QStringLiteral("109 CARTEIRA SIMPLES"));
    EXPECT_EQ(bordero("CONTA_CORRENTE"), QStringLiteral("Agência: 1234 Itaú Movimento"));
    EXPECT_EQ(bordero("PRODUTO_FINANCEIRO"), QStringLiteral("1 - DESCONTO DE DUPLICATAS"));
    EXPECT_TRUE(bordero("NOME_BANCO").startsWith(QStringLiteral("341 "))) << bordero("NOME_BANCO").toStdString();
    EXPECT_EQ(bordero("VALOR_BRUTO"), QStringLiteral("12.345,67"));
    EXPECT_EQ(bordero("VALOR_LIQUIDO"), QStringLiteral("12.300,67"));
    EXPECT_EQ(bordero("RECOMPRA"), QStringLiteral("0,00"));
    EXPECT_EQ(bordero("VALOR_TAXA_BANCO"), QStringLiteral("0,00"));
    EXPECT_EQ(bordero("TAXA"), QStringLiteral("1,50"));
    // The text is looked up by component name at run time, so a renamed one gives null; the
    // assertion after it stops the test before the pointer is used.
    auto* valorBruto = dynamic_cast<ui::TDBText*>(F->FindComponent(QStringLiteral("DBTextValorBruto")));
    ASSERT_TRUE(valorBruto);
    EXPECT_EQ(valorBruto->Caption(), QStringLiteral("12.345,67"));
    // The tab change's check box: the list row's flag.
    F->MarcaTituloRetornadoCarteira();
    EXPECT_FALSE(F->dbckbTitRetornaCartCobranca->Checked());
    // The row can be written because mostra() left it in edit; the second call then copies the new
    // flag to the check box.
    q.FieldByName(QStringLiteral("RETORNADO_CARTEIRA_COBRANC"))->SetAsInteger(1);
    F->MarcaTituloRetornadoCarteira();
    EXPECT_TRUE(F->dbckbTitRetornaCartCobranca->Checked());

    mostra(75);
    EXPECT_TRUE(F->TabSheet4->TabVisible());
    EXPECT_TRUE(F->cxRB_Factoring->Checked());
    EXPECT_FALSE(F->cxRB_Banco->Checked());
    EXPECT_EQ(bordero("FACTORING"), QStringLiteral("1 ALFA FOMENTO MERCANTIL LTDA"));
    // A factoring company's bordero has no current account, and the field is empty instead of
    // keeping the previous title's bank text.
    EXPECT_EQ(bordero("CONTA_CORRENTE"), QString());

    mostra(76);
    EXPECT_TRUE(F->TabSheet4->TabVisible());
    // With an associated company neither radio button is checked, though the tab stays visible.
    // This also shows that title 75's choice was cleared.
    EXPECT_FALSE(F->cxRB_Factoring->Checked());
    EXPECT_FALSE(F->cxRB_Banco->Checked());

    // Same bank bordero, but the title's species has no portfolio: no row, no tab.
    mostra(77);
    EXPECT_TRUE(F->Q_Bordero->IsEmpty());
    EXPECT_FALSE(F->TabSheet4->TabVisible());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Instructions tab

TEST_F(AbasTest, InstructionGridAndTheScrollRule)
{
    mostra(74);
    // The exact count is needed first, because the keys 7401 to 7404 are visited one by one below.
    ASSERT_EQ(F->Q_Instrucao->RecordCount(), 4);
    EXPECT_EQ(F->DBGrid2->Columns().Count(), 16);
    EXPECT_EQ(F->DBGrid2->Columns()[6]->Title().Caption(), QStringLiteral("Observação"));
    EXPECT_EQ(F->DBGrid2->Hint(), QStringLiteral("Duplo clique para mostrar a observação"));
    EXPECT_TRUE(F->DBGrid2->ReadOnly());
    instrucao(7401);
    EXPECT_EQ(F->Q_Instrucao->FieldByName(QStringLiteral("DATA"))->DisplayText(), QStringLiteral("01/07/2024 10:00"));
    EXPECT_TRUE(F->b_del_instrucao->Enabled());
    EXPECT_TRUE(F->b_mod_Instrucao->Enabled());

    // Sent to the bank: no delete, and Ctrl+Del does nothing (no question).
    instrucao(7404);
    EXPECT_FALSE(F->b_del_instrucao->Enabled());
    EXPECT_FALSE(F->Exclui2->Enabled());
    // The item keeps its shortcut while disabled, and the pop-up must still not answer to it.
    EXPECT_EQ(F->Exclui2->ShortCut(), ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_FALSE(F->PopupMenu3->IsShortCut(ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier)));
    // Calling the handler directly goes past the disabled item, so the handler itself has to
    // refuse, and do so before asking anything.
    F->Exclui2Click(nullptr);
    EXPECT_TRUE(dialogos->Shown().isEmpty());
    EXPECT_EQ(instrucoesDoTitulo(74), 4);

    // Answered by the bank: no delete either.
    executa(QStringLiteral("UPDATE QUIRA_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_RETORNO = 1 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 7403"));
    // An approved instruction of a code that needs approval.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, DATA_CRIACAO, SITUACAO_APROVACAO) VALUES (7405, 3, 74, "
                           "TO_DATE('05/07/2024', 'DD/MM/YYYY'), 1, '10,00', TO_DATE('05/07/2024 08:00', 'DD/MM/YYYY HH24:MI'), 'A')"));
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET APROVACAO_PAGAMENTO = 0"));
    // Shown again so that the changed answer and the added instruction 7405 reach the grid.
    mostra(74);
    instrucao(7403);
    EXPECT_FALSE(F->b_del_instrucao->Enabled());
    instrucao(7405);
    EXPECT_TRUE(F->b_mod_Instrucao->Enabled());   // approval not configured
    // Only the setting changes here and the title is not shown again: the scroll rule must read
    // the setting each time it runs.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET APROVACAO_PAGAMENTO = 1"));
    // Stepping to 7401 and back makes the return to 7405 a real scroll, which evaluates its
    // buttons again.
    instrucao(7401);
    EXPECT_TRUE(F->b_mod_Instrucao->Enabled());   // a code without approval
    instrucao(7405);
    // Approval is now configured, the code needs it and the instruction is approved, so it can no
    // longer be changed.
    EXPECT_FALSE(F->b_mod_Instrucao->Enabled());
    // The status belongs to the row, unlike the setting, so the title has to be shown again before
    // the button opens.
    executa(QStringLiteral("UPDATE QUIRA_FIN.INSTRUCAO_TITULO SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 7405"));
    mostra(74);
    instrucao(7405);
    EXPECT_TRUE(F->b_mod_Instrucao->Enabled());

    // A title without instructions: nothing to change or delete.
    mostra(70);
    // With no current row both buttons must close, though they were open for the previous title.
    EXPECT_FALSE(F->b_del_instrucao->Enabled());
    EXPECT_FALSE(F->b_mod_Instrucao->Enabled());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, TitleUpdatingInstructionsGoNewestFirstOthersInAnyOrder)
{
    mostra(74);
    // "Não protestar" updates nothing: it goes first, though it is not the newest.
    instrucao(7403);
    // The answer is queued before the click, since the box appears and is answered while the click
    // is still running.
    dialogos->ExpectMessage(ui::mtConfirmation, Excluir, ui::mrYes);
    clica(F->b_del_instrucao);
    EXPECT_EQ(instrucoesDoTitulo(74), 3);

    // The older of the two that update the title is refused while the newer stands.
    instrucao(7401);
    dialogos->ExpectMessage(ui::mtConfirmation, Excluir, ui::mrYes);
    // The order rule is checked after the user has confirmed, so two boxes are expected, in this
    // sequence.
    dialogos->ExpectMessage(ui::mtError, ExclusaoForaDeOrdem, ui::mrOk);
    clica(F->b_del_instrucao);
    EXPECT_EQ(instrucoesDoTitulo(74), 3);
    // Once the newer 7402 is gone, 7401 is the newest of those that update the title, and the same
    // click now succeeds.
    instrucao(7402);
    dialogos->ExpectMessage(ui::mtConfirmation, Excluir, ui::mrYes);
    clica(F->b_del_instrucao);
    instrucao(7401);
    dialogos->ExpectMessage(ui::mtConfirmation, Excluir, ui::mrYes);
    clica(F->b_del_instrucao);
    EXPECT_EQ(instrucoesDoTitulo(74), 1);   // the one sent to the bank
    EXPECT_EQ(F->Q_Instrucao->RecordCount(), 1);
    // The master row is back in edit after each.
    EXPECT_EQ(q.State(), db::dsEdit);
    // Verify closes the script: a box that was expected but never shown is reported here.
    dialogos->Verify();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, DeletionRefusedForACodeTheUserMayNotGiveAndForAFinancialReturnsInstruction)
{
    // Code 10 ("Sustar Protesto") is refused to QUIRA.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, DATA_CRIACAO) VALUES (7410, 10, 74, "
                           "TO_DATE('06/07/2024', 'DD/MM/YYYY'), 1, '.', TO_DATE('06/07/2024 08:00', 'DD/MM/YYYY HH24:MI'))"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, DATA_CRIACAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (7411, 8, 74, "
                           "TO_DATE('06/07/2024', 'DD/MM/YYYY'), 1, '.', TO_DATE('06/07/2024 09:00', 'DD/MM/YYYY HH24:MI'), 55)"));
    // The two added instructions, 7410 and 7411, make six with the four stored ones.
    mostra(74);
    instrucao(7410);
    // Only this message is scripted: the permission for the code is checked before the
    // confirmation question is asked.
    dialogos->ExpectMessage(ui::mtInformation,
                            QStringLiteral("Operação não permitida! Usuário: \"QUIRA\", não tem permissão na instrução de cobrança.  "
                                           "Por favor, verifique!"),
                            ui::mrOk);
    clica(F->b_del_instrucao);
    instrucao(7411);
    dialogos->ExpectMessage(ui::mtConfirmation, Excluir, ui::mrYes);
    // The link to a financial return is checked after the confirmation, unlike the permission.
    dialogos->ExpectMessage(ui::mtError, InstrucaoDeDevolucao, ui::mrOk);
    clica(F->b_del_instrucao);
    EXPECT_EQ(instrucoesDoTitulo(74), 6);

    // Nor may it be changed here.
    naTelaDeInstrucao([this](TF_Titulo_Receber_Novo_Detalhe_Instrucao& tela) {
        // The field must really change, otherwise the save would have nothing to refuse.
        campoInstrucao(tela, "OBSERVACAO")->SetAsString(QStringLiteral("corrigida"));
        dialogos->ExpectMessage(ui::mtError, InstrucaoDeDevolucao, ui::mrOk);
        clica(tela.B_Grava);
    });
    clica(F->b_mod_Instrucao);
    // Without this count the database check below would also pass if the screen had never opened.
    EXPECT_EQ(telasDeInstrucao, 1);
    // NVL turns a null observation into "-", so the comparison shows that nothing was written.
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT NVL(OBSERVACAO, '-') FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 7411")),
              QStringLiteral("-"));
    dialogos->Verify();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, ANewInstructionsDefaultsChecksAndOneTransactionWithTheTitle)
{
    mostra(74);
    // The defaults: the sequence's key, the title, the user's id and name, the server's time.
    QStringList padroes;
    // The work holds the test's locals by reference. That is valid because the screen opens and
    // closes within the click below, while they still exist.
    naTelaDeInstrucao([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& tela) {
        for (const char* c : {"SEQUENCIAL_TITULO_RECEBER", "USUARIO", "USERNAME", "DATA_CRIACAO"})
            padroes << campoInstrucao(tela, c)->AsString();
        // The sequence's next key cannot be known in advance, so only whether it is at least 1000
        // is noted, as "1".
        padroes << QString::number(campoInstrucao(tela, "SEQUENCIAL_INSTRUCAO_RECEBER")->AsFloat() >= 1000);
        padroes << formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), campoInstrucao(tela, "DATA")->AsDateTime());
        // Without a code.
        dialogos->ExpectMessage(ui::mtError, QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."), ui::mrOk);
        clica(tela.B_Grava);
        // A species-change code the user may give goes through its own screen.
        campoInstrucao(tela, "CODIGO_INSTRUCAO_COBRANCA")->SetAsInteger(5);
        // This refusal comes for a code the user is allowed to give, so it is the kind of code,
        // not the permission, that stops it.
        dialogos->ExpectMessage(ui::mtInformation,
                                QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir do "
                                               "programa específico para inclusão de instruções -> \"Cadastro de Instruções\""),
                                ui::mrOk, QStringLiteral(".:: Atenção ::."));
        clica(tela.B_Grava);
        // One the user may not give: the permission message comes first.
        campoInstrucao(tela, "CODIGO_INSTRUCAO_COBRANCA")->SetAsInteger(10);
        dialogos->ExpectMessage(ui::mtInformation, MensagensInstrucao::SemPermissao(QStringLiteral("QUIRA"), QStringLiteral("Sustar Protesto")),
                                ui::mrOk);
        clica(tela.B_Grava);
    });
    F->b_add_instrucaoClick(nullptr);
    // The order follows the collection above: the four named fields, the key's check, then the
    // instruction's date cut to the minute.
    EXPECT_EQ(padroes, (QStringList{"74", QString::number(CodigoUsuarioBanco()), "QUIRA", "10/03/2025 09:00:00",
                                    "1", "10/03/2025 09:00"}))
        << padroes.join('|').toStdString();
    // Three refused saves store nothing, and the driver cancels the record left in the screen.
    EXPECT_EQ(instrucoesDoTitulo(74), 4);

    // The transaction fails after the title was re-read in it (the server had changed the title's
    // expenses meanwhile): no instruction is stored, and the row does not keep the undone value.
    naTelaDeInstrucao([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& tela) {
        campoInstrucao(tela, "CODIGO_INSTRUCAO_COBRANCA")->SetAsInteger(9);
        campoInstrucao(tela, "COMPLEMENTO")->SetAsString(QStringLiteral("5"));
        // The tab's own handler is kept and called first, so the failure comes after the title was
        // read again and before the transaction ends.
        auto refresh = tela.OnCommit;
        tela.OnCommit = [this, refresh](bool excluindo) {
            // Written through the same session, so the change belongs to the open transaction and
            // must be undone with it.
            executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DESPESAS = 77 WHERE SEQUENCIAL_TITULO_RECEBER = 74"));
            refresh(excluindo);
            throw Exception(QStringLiteral("falha ao reler o título"));
        };
        clica(tela.B_Grava);
        // While the screen is open the row still shows the undone 77; it is put right only by the
        // time the click returns, as checked below.
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESPESAS"))->AsFloat(), 77);
        // The failed save left the record unsaved, so closing the screen asks about it; the answer
        // is No.
        dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        tela.Close();
    });
    F->b_add_instrucaoClick(nullptr);
    EXPECT_EQ(instrucoesDoTitulo(74), 4);
    // The rollback covers the title as well as the instruction, so no stored row has the 77.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 74 AND DESPESAS = 77")), 0);
    EXPECT_NE(q.FieldByName(QStringLiteral("DESPESAS"))->AsFloat(), 77);
    EXPECT_TRUE(erros.join('\n').contains(QStringLiteral("falha ao reler o título"))) << erros.join('\n').toStdString();
    // The expected error is removed so that the final check sees only later ones.
    erros.clear();

    // An abatement of the whole title: the updated value is then 0 and the list reloads on close.
    naTelaDeInstrucao([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& tela) {
        // Code 1 with the title's whole value as complement, the case that brings the updated
        // value down to 0.
        campoInstrucao(tela, "CODIGO_INSTRUCAO_COBRANCA")->SetAsInteger(1);
        campoInstrucao(tela, "COMPLEMENTO")->SetAsString(QStringLiteral("1500,00"));
        // What the server's instruction processing does to the title.
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ABATIMENTO = VALOR WHERE SEQUENCIAL_TITULO_RECEBER = 74"));
        clica(tela.B_Grava);
    });
    F->b_add_instrucaoClick(nullptr);
    EXPECT_EQ(instrucoesDoTitulo(74), 5);
    // The flag remembers the full abatement until the form closes, and the closing then asks the
    // list to search again.
    EXPECT_EQ(F->gerou_abatimento_integral, 1);
    EXPECT_EQ(q.State(), db::dsEdit);
    // The row's edit is cancelled first, so that closing the form does not meet a pending change.
    q.Cancel();
    F->Close();
    // Exactly one search: the earlier additions, refused or rolled back, asked for none.
    EXPECT_EQ(pesquisas, QStringList{QStringLiteral("B_Pesquisa")});
    dialogos->Verify();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, AChangedObservationIsStoredAndTheGridShowsItAtOnce)
{
    mostra(74);
    instrucao(7403);
    // Starts false, so the check after the click fails if the screen never opened.
    bool codigoFechado = false;
    naTelaDeInstrucao([&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& tela) {
        // The code of a stored instruction cannot be changed, so its edit is disabled here.
        codigoFechado = !tela.DBEdit1->Enabled();
        campoInstrucao(tela, "OBSERVACAO")->SetAsString(QStringLiteral("Acordo renovado"));
        clica(tela.B_Grava);
    });
    clica(F->b_mod_Instrucao);
    EXPECT_TRUE(codigoFechado);
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT OBSERVACAO FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 7403")),
              QStringLiteral("Acordo renovado"));
    // Read without showing the title again: the tab has to refresh its own query after the save.
    EXPECT_EQ(F->Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString(), QStringLiteral("Acordo renovado"));
    EXPECT_EQ(q.State(), db::dsEdit);
    // The Insert key of the grid's pop-up adds, as the button does.
    naTelaDeInstrucao([](TF_Titulo_Receber_Novo_Detalhe_Instrucao&) {});
    // IsShortCut does more than answer: it runs the matching item, which is why the count of
    // opened screens reaches 2.
    EXPECT_TRUE(F->PopupMenu3->IsShortCut(ui::ShortCut(Qt::Key_Insert)));
    EXPECT_EQ(telasDeInstrucao, 2);
    // The second screen was closed without saving, so the number of instructions is unchanged.
    EXPECT_EQ(instrucoesDoTitulo(74), 4);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(AbasTest, TheObservationViewerOpensOnlyForAnObservation)
{
    mostra(74);
    QString mostrada;
    bool somenteLeitura = false;
    // The viewer is another form, so this test installs its own driver instead of the one for the
    // instruction screen.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        auto& v = dynamic_cast<TF_Titulo_Receber_Novo_Observacao_Instrucao&>(form);
        // The global pointer refers to the viewer only while it is open; after it closes the
        // pointer must be null again.
        EXPECT_EQ(F_Titulo_Receber_Novo_Observacao_Instrucao, &v);
        mostrada = v.DBMemo1->Text();
        somenteLeitura = v.DBMemo1->ReadOnly();
        form.SetModalResult(ui::mrOk);
    });
    instrucao(7402);   // no observation
    // Nothing may open here. If the driver ran, it would overwrite the text with what the viewer
    // shows.
    F->DBGrid2DblCick(nullptr);
    EXPECT_TRUE(mostrada.isEmpty());
    instrucao(7403);
    F->DBGrid2DblCick(nullptr);
    EXPECT_EQ(mostrada, QStringLiteral("Cliente com acordo de pagamento; nao protestar."));
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(F_Titulo_Receber_Novo_Observacao_Instrucao, nullptr);
}

// The cashier may not delete instructions, nor may a user without an employee row.
class AbasCaixaTest : public AbasTest {
protected:
    // The whole fixture then runs as this user, so the rights are those stored for it in the
    // database.
    AbasCaixaTest() : AbasTest(QStringLiteral("CAIXA")) {}
};

TEST_F(AbasCaixaTest, AUserWithoutTheRightIsRefusedBeforeTheQuestion)
{
    mostra(74);
    instrucao(7403);
    // One box only: the user's right to delete is checked before the question, which therefore
    // never appears.
    dialogos->ExpectMessage(ui::mtInformation, SemDireitoDeExcluir, ui::mrOk);
    clica(F->b_del_instrucao);
    // The title is not shown again after the employee row goes, and the refusal must be the same
    // when no row is found.
    executa(QStringLiteral("DELETE FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = 'CAIXA'"));
    dialogos->ExpectMessage(ui::mtInformation, SemDireitoDeExcluir, ui::mrOk);
    // This time the menu item is clicked instead of the button, so both ways lead to the same
    // check.
    F->Exclui2->Click();
    EXPECT_EQ(instrucoesDoTitulo(74), 4);
    dialogos->Verify();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

} // namespace
} // namespace quira::test
