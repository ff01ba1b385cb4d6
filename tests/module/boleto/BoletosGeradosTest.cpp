// Opening and printing of stored and generated boletos: what reaches the desktop's programs (the
// program starter is replaced by a recorder), the merged file, the user's document mode and the
// batch and interactive answers.

#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/Shell.h"
#include "platform/base/DateTime.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/support/SamplePdf.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace quira;

namespace {

constexpr double kTitulo = 2;   // a demo title

// Fixture for the three entry points tried here. With the program starter replaced, the tests
// check command lines instead of opened windows or printed paper. Each test starts with a new
// form, an empty list of calls and no document mode stored for any employee.
class BoletosGerados : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        // Each start is stored as one string, the program and its arguments joined by blanks, such
        // as "lp /pasta/Novo.pdf". iniciaOk is read at the time of the call, so a test can make
        // starts fail halfway through. The lambda holds this, so it must not stay installed longer
        // than the fixture lives.
        anterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            chamadas << (QStringList{programa} + argumentos).join(u' ');
            return iniciaOk;
        });
        form = std::make_unique<TF_eDocImpressaoBoleto>(nullptr);
        // A stored mode wins over the form's own choice, so a value left in the table would decide
        // the result of every test below.
        executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = NULL"));
    }
    void TearDown() override
    {
        // The form goes first, while the recorder is still in place; only then does the previous
        // starter return.
        form.reset();
        SetIniciaPrograma(anterior_);
    }
    // Stores one boleto for title 2, the same number as kTitulo. The creation date is a parameter
    // because the choice of the newest rests on it.
    void guardaBoleto(const QString& nome, const QByteArray& conteudo, const QDateTime& criacao)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                                       " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) VALUES"
                                       " (QUIRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, 2, :NOME, :PDF, :DATA)")});
        q.ParamByName(QStringLiteral("NOME")).SetAsString(nome);
        q.ParamByName(QStringLiteral("PDF")).SetAsBlob(conteudo);
        q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(criacao);
        q.ExecSQL();
    }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    QStringList chamadas;
    bool iniciaOk = true;

private:
    TIniciaPrograma anterior_;
};

} // namespace

TEST_F(BoletosGerados, TheNewestStoredBoletoIsOpenedOrPrinted)
{
    // With no stored row the answer is false and no program is started.
    EXPECT_FALSE(form->ImprimeBoletoGerado(kTitulo, true));
    EXPECT_TRUE(chamadas.isEmpty());

    guardaBoleto(QStringLiteral("Antigo.pdf"), "%PDF antigo", makeDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    guardaBoleto(QStringLiteral("Novo.pdf"), "%PDF novo", makeDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    EXPECT_TRUE(form->ImprimeBoletoGerado(kTitulo, true));
    EXPECT_TRUE(form->ImprimeBoletoGerado(kTitulo, false));
    // The second argument chooses the program: true opens with xdg-open, false prints with lp.
    // Both get the newer file under its stored name in the temporary folder, whose path already
    // ends in a separator.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("xdg-open ") + PastaTemporaria() + QStringLiteral("Novo.pdf"),
                                     QStringLiteral("lp ") + PastaTemporaria() + QStringLiteral("Novo.pdf")}));

    // A printer that cannot be started is named; the desktop's outcome is not the boleto's.
    iniciaOk = false;
    dialogos->ExpectMessageContaining(QStringLiteral("Não foi possível iniciar o programa lp"), ui::mrOk);
    EXPECT_TRUE(form->ImprimeBoletoGerado(kTitulo, false));
}

TEST_F(BoletosGerados, TheRunsBoletosAreMergedInOrderAndTheUsersModeWins)
{
    const QString pasta = test::makeTempDir();
    const QStringList boletos{test::pdfWithPages(pasta, QStringLiteral("a"), 1), test::pdfWithPages(pasta, QStringLiteral("b"), 1)};
    const QString unido = PastaTemporaria() + QStringLiteral("Merge.pdf");

    // Imprimir is untouched here and the first call goes to lp, so a new form prints. With false
    // the merged file is opened. In the third call Imprimir is true again, yet the user's 'V'
    // still leads to xdg-open.
    EXPECT_TRUE(form->ImprimeBoletosGerados(boletos));
    form->Imprimir = false;
    EXPECT_TRUE(form->ImprimeBoletosGerados(boletos));
    form->Imprimir = true;
    executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = 'V' WHERE USERNAME = 'QUIRA'"));
    EXPECT_TRUE(form->ImprimeBoletosGerados(boletos));
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("lp ") + unido, QStringLiteral("xdg-open ") + unido,
                                     QStringLiteral("xdg-open ") + unido}));

    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {unido, QStringLiteral("-")});
    // pdftotext must be installed: without it the wait returns false and the test stops here
    // instead of comparing an empty text.
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    ASSERT_TRUE(lido.contains(QStringLiteral("a página 1")) && lido.contains(QStringLiteral("b página 1"))) << lido.toStdString();
    EXPECT_LT(lido.indexOf(QStringLiteral("a página 1")), lido.indexOf(QStringLiteral("b página 1")));

    // A printer that cannot be started is named.
    executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = NULL"));
    // The mode was set back to NULL just above, so Imprimir, still true, leads to lp again and the
    // failed start can be seen.
    iniciaOk = false;
    dialogos->ExpectMessageContaining(QStringLiteral("Não foi possível iniciar o programa lp"), ui::mrOk);
    EXPECT_TRUE(form->ImprimeBoletosGerados(boletos));
}

TEST_F(BoletosGerados, NothingToPrintAndAnUnreadableFile)
{
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Nenhum Boleto a Ser Impresso!"), ui::mrOk);
    // An empty list counts as handled, true with an information box. When the call comes from the
    // title screen, the flag below turns the same list into false without a box, which the count
    // of one at the end confirms.
    EXPECT_TRUE(form->ImprimeBoletosGerados({}));
    dialogos->Verify();

    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_FALSE(form->ImprimeBoletosGerados({}));

    form->ImpressaoBoletoPelaTelaTituloReceber = false;
    const QString pasta = test::makeTempDir();
    const QString estragado = pasta + QStringLiteral("/estragado.pdf");
    QFile f(estragado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();
    // The first file is a good PDF, but one unreadable file refuses the whole list: nothing is
    // merged halfway and no program starts.
    EXPECT_FALSE(form->ImprimeBoletosGerados({test::pdfWithPages(pasta, QStringLiteral("a"), 1), estragado}));
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_TRUE(dialogos->Shown().size() == 1);   // only the information box above
}
