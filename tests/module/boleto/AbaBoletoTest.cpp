// The boleto tab of the receivable-title record screen over the list, on the demo's titles 851 to
// 857 (database/demo/titulos_receber_boleto_tela.sql), both clocks at 20/12/2026 10:00: the
// buttons, "Atualizar" with and without the list's batch, "Envia", "Complementar" and "Substituir",
// and the complementary title screen. The print dialog and the composer are worked by the modal
// driver; every message box is scripted.

#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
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
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

using namespace quira;
using receivables::TF_Titulo_Receber_Novo_Detalhe;

namespace {

const QString kComRecebimentos = QStringLiteral(
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!");
const QString kValorModificado = QStringLiteral(
    "Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção Substituir ou "
    "Complementar!");
const QString kSemRecebimentos = QStringLiteral(
    "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção Substituir!");
const QString kSemBoleto = QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");
const QString kNaoExiste = QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");

class AbaBoleto : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        const QDateTime agora = makeDateTime(QDate(2026, 12, 20), QTime(10, 0));
        banco.setServerNow(agora);
        Clock::setFixed(agora);
        iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            iniciados << (QStringList{programa} + argumentos).join(u' ');
            return true;
        });
        ui::Application().SetModalDriver([](ui::TForm& f) {
            ADD_FAILURE() << "modal form not expected: " << f.objectName().toStdString();
            f.SetModalResult(ui::mrCancel);
        });
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        F_Titulo_Receber_Novo = lista;
        F = lista->Detalhe();
    }
    void TearDown() override
    {
        if (F && F->isVisible())
            F->hide();
        db::Query* q = lista->Q_Titulo_Receber;
        if (q->Active() && q->State() != db::dsBrowse)
            q->Cancel();
        lista->Free();
        F_Titulo_Receber_Novo = nullptr;
        dialogos->Verify();
        ui::Application().SetModalDriver({});
        SetIniciaPrograma(iniciaAnterior_);
        Clock::reset();
        ui::SetScriptFailureHandler({});
    }

    // The list on every title, its row on `titulo`.
    void lista_em(int titulo)
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        if (q.Active() && q.State() != db::dsBrowse)
            q.Cancel();
        q.Close();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(titulo);
        for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(s)).SetAsString(QStringLiteral("S"));
        q.Open();
        ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), titulo)) << titulo;
    }
    // The record screen on the title as "Altera" leaves it, on the boleto tab.
    void abre(int titulo)
    {
        F->hide();
        lista_em(titulo);
        lista->Q_Titulo_Receber->Edit();
        F->Show();
        F->PageControl1->SetActivePage(F->TabBoleto);
        F->PageControl1Change(F->PageControl1);
    }
    // The user's click: a silent stop ends it quietly, as the application's handler would.
    static void clica(ui::TControl* botao)
    {
        try {
            botao->Click();
        } catch (const EAbort&) {
        }
    }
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
        q.ParamByName(QStringLiteral("d")).SetAsDateTime(makeDateTime(QDate(2026, 12, 20), QTime(9, id % 60)));
        q.ExecSQL();
    }

    TF_Titulo_Receber_Novo* lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    QStringList iniciados;

private:
    TIniciaPrograma iniciaAnterior_;
};

} // namespace

TEST_F(AbaBoleto, ButtonsOfTheTabAndTheSupplierCodeRule)
{
    abre(851);
    EXPECT_TRUE(botoes(true, true, true, true, true));
    // A wallet species of a title typed by hand: all five closed.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = 'METODO_C'"));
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
    dialogos->ExpectMessage(kComRecebimentos);
    clica(F->btnNovoBoleto);
    // A boleto and an instruction that changed the value.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, "
                           "CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (40, 'Alterar Valor', 1, 'N', 'V', 1)"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER) VALUES (940, 40, 854)"));
    abre(854);
    dialogos->ExpectMessage(kValorModificado);
    clica(F->btnNovoBoleto);
    // Not approved for the account: the warning, and no dialog.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 82 WHERE SEQUENCIAL_TITULO_RECEBER = 851"));
    abre(851);
    dialogos->ExpectMessageContaining(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 76543"));
    clica(F->btnNovoBoleto);
    // Otherwise the dialog for the title, and the boleto it made heads the grid.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 86 WHERE SEQUENCIAL_TITULO_RECEBER = 851"));
    abre(851);
    boletoGravado(960, 851, QStringLiteral("antigo.pdf"));
    F->qryTituloReceberBoleto->Close();
    F->qryTituloReceberBoleto->Open();
    int mostrados = 0;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f);
        ++mostrados;
        EXPECT_EQ(d.SequencialTitulo, 851);
        EXPECT_FALSE(d.ImpressaoBoletoPelaTelaTituloReceber);
        boletoGravado(961, 851, QStringLiteral("novo.pdf"));
        d.NovoBoletoGerado = true;
        f.SetModalResult(ui::mrOk);
    });
    clica(F->btnNovoBoleto);
    EXPECT_EQ(mostrados, 1);
    EXPECT_EQ(F->qryTituloReceberBoleto->RecordCount(), 2);
    F->qryTituloReceberBoleto->First();
    EXPECT_EQ(F->qryTituloReceberBoleto->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString(), QStringLiteral("novo.pdf"));
    EXPECT_EQ(F->qryTituloReceberBoleto->FieldByName(QStringLiteral("VALOR_BOLETO"))->DisplayText(), QStringLiteral("10,00"));
}

TEST_F(AbaBoleto, ViewAndSendWithoutABoletoAskToIssueOne)
{
    abre(851);
    dialogos->ExpectMessage(kNaoExiste, ui::mrNo);
    clica(F->btnVisualizaBoleto);
    dialogos->ExpectMessage(kNaoExiste, ui::mrNo);
    clica(F->btnEnvia);
    EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(AbaBoleto, SendAttachesTheStoredPdfUnderItsBaseNameAndRemovesIt)
{
    const QByteArray pdf("%PDF-1.4 boleto 123");
    boletoGravado(970, 851, QStringLiteral(" Tit123.pdf "), pdf);
    abre(851);
    const QString pasta = PastaTemporaria();
    QStringList assuntos, mensagens, anexos;
    QByteArray conteudo;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& n = dynamic_cast<TF_Notify&>(f);
        assuntos << n.edtAssunto->Text();
        mensagens << n.meMensagens->Text();
        for (const auto& a : n.listaAnexos) {
            anexos << a->nomeArquivo.toString() + QLatin1Char('|') + a->caminhoArquivo.toString();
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
    EXPECT_EQ(assuntos, QStringList{QStringLiteral("Boleto <EMPRESA_RAZAO_SOCIAL> - vencimento <TITULO_DATA_VENCIMENTO>")});
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("segue o boleto referente à nota"))) << mensagens[0].toStdString();
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("Tit123.pdf")));

    // A stored name with folders writes only its last part into the private folder.
    boletoGravado(971, 851, QStringLiteral("../../x/Tit9.pdf"), pdf);
    F->qryTituloReceberBoleto->Close();
    F->qryTituloReceberBoleto->Open();
    anexos.clear();
    dialogos->ExpectMessage(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), ui::mrYes);
    clica(F->btnEnvia);
    EXPECT_EQ(anexos, QStringList{QStringLiteral("Tit9.pdf|") + pasta + QStringLiteral("Tit9.pdf")});
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("Tit9.pdf")));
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
    dialogos->ExpectMessage(QStringLiteral(
        "Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto Substituto ou Complementar! "));
    clica(F->btnComplementar);
    // Receipts and the withdrawal instruction: the complement opens ("C"), the substitute refuses.
    abre(852);
    QStringList abertas;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& c = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&>(f);
        abertas << c.v_origem_processo + QLatin1Char('|') + c.Caption();
        f.SetModalResult(ui::mrCancel);
    });
    clica(F->btnComplementar);
    dialogos->ExpectMessage(kComRecebimentos);
    clica(F->btnSubstituirBoleto);
    // No receipts, the withdrawal instruction: the substitute opens ("S").
    abre(853);
    dialogos->ExpectMessage(kSemRecebimentos);
    clica(F->btnComplementar);
    clica(F->btnSubstituirBoleto);
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("C|Título a Receber Detalhe - Boleto Complementar"),
                                    QStringLiteral("S|Título a Receber Detalhe - Boleto Substituto")}));
    // The title is read again after the screen, in edit.
    EXPECT_EQ(lista->Q_Titulo_Receber->State(), db::dsEdit);
    // Without the withdrawal instruction the company's code is named.
    executa(QStringLiteral("UPDATE QUIRA_VEN.PARAMETROS SET CODIGO_INSTRUCAO_CANCELAMENTO = 9 WHERE CODIGO_EMPRESA = 1"));
    abre(853);
    dialogos->ExpectMessage(QStringLiteral(
        "Operação não permitida! O título não possui a instrução (9) de retirada do banco. Por favor verifique!"));
    clica(F->btnSubstituirBoleto);
}
