// The payer's e-mail of a boleto, read back from the notification queue: recipients, sender,
// template tags, attachment, and the cases that queue nothing.

#include "module/boleto/LogEdoc.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/Shell.h"
#include "platform/base/Errors.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/support/TestEnv.h"

#include <QFile>

using namespace quira;

namespace {

constexpr double kTitulo = 9801;

class LogDeTeste : public TEdocLog {
public:
    void AdicionaLinha(const QString& texto, ui::TColor cor, bool negrito) override
    {
        linhas << QStringLiteral("%1|%2|%3").arg(texto).arg(cor == ui::clRed ? QStringLiteral("vermelho") : QStringLiteral("outra"))
                      .arg(negrito ? 1 : 0);
    }
    QStringList linhas;
};

class Notificacao : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        executa(QStringLiteral("INSERT INTO QUIRA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES (981, 1,"
                               " 'Boleto <EMPRESA_RAZAO_SOCIAL> - vencimento <TITULO_DATA_VENCIMENTO>',"
                               " '<EMPRESA_CNPJ>|<EMPRESA_CIDADE>|<CLIENTE_CNPJ>|<CLIENTE_LISTA_ATRASADOS>|<CLIENTE_SALDO_LIMITE_CREDITO>"
                               " nota <TITULO_NUMERO_NOTA>. Anexo: <LISTA_ANEXO>')"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 981 WHERE CODIGO_EMPRESA = 1"));
        // The company's city names a client tag: company tags go first, so it is replaced again.
        executa(QStringLiteral("UPDATE QUIRA_FIS.EMPRESA SET CIDADE = '<CLIENTE_RAZAO_SOCIAL>' WHERE CODIGO_EMPRESA = 1"));
        executa(QStringLiteral("INSERT INTO QUIRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, SERIE,"
                               " ID_NOTA_FISCAL, SITUACAO) VALUES (9801, 4521, 1, 201, '2', 9801, 'I')"));
        executa(QStringLiteral("INSERT INTO QUIRA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO, SERIE)"
                               " VALUES (9801, 'A', '4521', '2')"));
        for (int titulo : {9801, 9802}) {
            executa(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                                   " NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (%1, 1, %2, '00%1',"
                                   " TO_DATE('17/12/2026', 'DD/MM/YYYY'), 1234.50)")
                        .arg(titulo)
                        .arg(titulo == 9801 ? 201 : 999));
        }
        executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
                               " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (9801, 9801, 9801)"));
        form = std::make_unique<TF_eDocImpressaoBoleto>(nullptr);
        pasta = test::makeTempDir();
    }
    void TearDown() override
    {
        form.reset();
        SetEDoc(nullptr);
    }
    QString pdf(const QString& nome)
    {
        QFile f(pasta + QLatin1Char('/') + nome);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4 boleto");
        return f.fileName();
    }
    int fila() { return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA.NOTIFICACAO")).toInt(); }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    QString pasta;
};

} // namespace

TEST_F(Notificacao, OneEmailToTheFinancialAddressesWithTheBoletoAttached)
{
    EXPECT_EQ(form->EmailsEntidade(11), QStringLiteral("contas@boavista.example;tesouraria@boavista.example"));
    EXPECT_EQ(form->EmailsEntidade(12), QString());

    ASSERT_TRUE(form->GerarNotificacaoEnvioBoleto(kTitulo, pdf(QStringLiteral("Tit9801.pdf")), true));
    EXPECT_EQ(linhas(QStringLiteral("SELECT REMETENTE, DESTINATARIO, TABELA, CHAVE, CODIGO_EMPRESA, ID_PROCESSO_NOTIFICACAO, ENVIADO,"
                                    " ASSUNTO FROM QUIRA.NOTIFICACAO")),
              QStringList{QStringLiteral("cobranca@industria.quira.example|contas@boavista.example;tesouraria@boavista.example|"
                                         "QUIRA_FIN.TITULO_RECEBER|9801|1|1|0|"
                                         "Boleto Quira Demonstração Indústria Ltda - vencimento 17/12/2026")});
    EXPECT_EQ(valor(QStringLiteral("SELECT MENSAGEM FROM QUIRA.NOTIFICACAO")).toString(),
              QStringLiteral("11.222.333/0001-81|MERCADO BOA VISTA LTDA|22.333.444/0001-81|| nota 4521. Anexo: Tit9801.pdf"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO, ANEXO FROM QUIRA.NOTIFICACAO_ANEXO")),
              QStringList{QStringLiteral("Tit9801.pdf|%PDF-1.4 boleto")});
    EXPECT_TRUE(dialogos->Shown().isEmpty());
}

TEST_F(Notificacao, WithoutAPathTheNewestStoredBoletoOrNoneIsAttached)
{
    ASSERT_TRUE(form->GerarNotificacaoEnvioBoleto(kTitulo, true));
    EXPECT_EQ(fila(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA.NOTIFICACAO_ANEXO")).toInt(), 0);

    executa(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO,"
                           " BOLETO_IMPRESSO, DATA_CRIACAO) VALUES (QUIRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, 9801, 'Guardado.pdf',"
                           " 'PDF guardado', SYSDATE)"));
    ASSERT_TRUE(form->GerarNotificacaoEnvioBoleto(kTitulo, true));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA.NOTIFICACAO_ANEXO")), QStringList{QStringLiteral("Guardado.pdf")});
}

TEST_F(Notificacao, CallsThatQueueNothing)
{
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(kTitulo, QString(), false));
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0 WHERE CODIGO_EMPRESA = 1"));
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(kTitulo, QString(), true));
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1 WHERE CODIGO_EMPRESA = 1"));

    // Nothing can be sent without a sender: the caller must not announce an e-mail.
    executa(QStringLiteral("UPDATE QUIRA.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = '  ' WHERE ID_PROCESSO_NOTIFICACAO = 1"));
    EXPECT_FALSE(form->GerarNotificacaoEnvioBoleto(kTitulo, QString(), true));
    EXPECT_EQ(fila(), 0);
    EXPECT_TRUE(dialogos->Shown().isEmpty());

    // A title whose client row is missing has no notification data.
    const QString aviso = QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
    dialogos->ExpectMessage(ui::mtWarning, aviso, ui::mrOk);
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(9802, QString(), true));
    dialogos->Verify();
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    try {
        form->GerarNotificacaoEnvioBoleto(9802, QString(), true);
        ADD_FAILURE() << "batch mode must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), aviso);
    }
    EXPECT_EQ(fila(), 0);
}

TEST_F(Notificacao, TheHostsDocumentScreenGetsTheMissingAddressLinesOncePerForm)
{
    LogDeTeste log;
    SetEDoc(&log);
    executa(QStringLiteral("UPDATE QUIRA.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL WHERE ID_PROCESSO_NOTIFICACAO = 1"));
    executa(QStringLiteral("DELETE FROM QUIRA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 11"));
    const QStringList esperadas{
        QStringLiteral("É necessário informar o email do remetente(Processo Notificação 1) para a NFe 4521 série 2|vermelho|1"),
        QStringLiteral("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) para a NFe 4521 série 2"
                       "|vermelho|1")};
    EXPECT_FALSE(form->GerarNotificacaoEnvioBoleto(kTitulo, QString(), true));
    EXPECT_FALSE(form->GerarNotificacaoEnvioBoleto(kTitulo, QString(), true));
    EXPECT_EQ(log.linhas, esperadas);
    TF_eDocImpressaoBoleto outro(nullptr);
    EXPECT_FALSE(outro.GerarNotificacaoEnvioBoleto(kTitulo, QString(), true));
    EXPECT_EQ(log.linhas, esperadas + esperadas);

    // Without notification data the screen gets the red line instead of a box, also in batch mode.
    log.linhas.clear();
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_TRUE(form->GerarNotificacaoEnvioBoleto(9802, QString(), true));
    EXPECT_EQ(log.linhas, QStringList{QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.|vermelho|1")});

    // Workstations of country 5860 also see the text in a box, cut at a NUL character.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CODIGO_PAIS_EMPRESA = 5860"));
    dialogos->ExpectMessage(ui::mtWarning,
                            QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\rantes"),
                            ui::mrOk);
    EscreveLogEdoc(&log, QStringLiteral("antes") + QChar(u'\0') + QStringLiteral("depois"), ui::clBlack);
    EXPECT_TRUE(log.linhas.last().endsWith(QStringLiteral("|outra|0")));
    EXPECT_EQ(fila(), 0);
}

TEST_F(Notificacao, TheRecipientsAreTrimmedWithoutEmptyOrRepeatedAddresses)
{
    int id = 9900;
    for (const char* email : {" ", "Contas@BoaVista.example", " extra@boavista.example "})
        executa(QStringLiteral("INSERT INTO QUIRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) VALUES (%1, 11, '%2', 'FI')")
                    .arg(++id)
                    .arg(QString::fromLatin1(email)));
    const QString esperado = QStringLiteral("contas@boavista.example;tesouraria@boavista.example;extra@boavista.example");
    EXPECT_EQ(form->EmailsEntidade(11), esperado);
    ASSERT_TRUE(form->GerarNotificacaoEnvioBoleto(kTitulo, QString(), true));
    EXPECT_EQ(valor(QStringLiteral("SELECT DESTINATARIO FROM QUIRA.NOTIFICACAO")).toString(), esperado);

    // Only a blank address: nothing to send to.
    executa(QStringLiteral("DELETE FROM QUIRA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 11 AND ID_ENTIDADE_EMAIL <> 9901"));
    EXPECT_EQ(form->EmailsEntidade(11), QString());
}
