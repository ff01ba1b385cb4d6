// The stored boletos on the demo database: what a generated boleto writes, which stored boleto is
// read back and where its file goes. Server and workstation clocks are pinned.

#include "module/boleto/RegistroBoleto.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/foundation/ModuleTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quira;
using namespace quira::boleto;

namespace {

// Checks what storing, reopening and numbering boletos leaves in the database and on disk. Tests
// write small source files into a folder of their own, pass them to GravaBoletoGerado or insert
// rows directly, then compare the stored columns, read by plain SQL, with the file that
// CarregarBoleto puts in the temporary folder. The server clock is moved before the inserts whose
// order in time matters. The last two tests follow the form's start-up values and the drawing of a
// title's bank number, including which transactions stay open.
constexpr double kTitulo = 801;   // the demo title of boleto issuing, without a stored boleto

class RegistroBoleto : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so a clock fixed in one test doesn't carry over
    // to the next.
    ~RegistroBoleto() override { Clock::reset(); }

    // Writes the bytes as they are, since the tests compare content and need no real PDF.
    // WriteOnly truncates, so a second call with the same name replaces the first file. The file
    // is flushed and closed when f goes out of scope, before the caller uses the path.
    QString pdf(const QByteArray& conteudo, const QString& nome = QStringLiteral("Tit801.pdf"))
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    // One filled-in boleto shared by the tests, so the expected values further down are the ones
    // set here. Only the path varies.
    BoletoGerado boleto(const QString& caminho)
    {
        BoletoGerado b;
        b.caminhoPdf = caminho;
        b.origem = QStringLiteral("M");
        b.mensagemCompleta = {QStringLiteral("Linha 1"), QStringLiteral("Linha 2")};
        // Longer than the column takes: the credit-bureau test reads back 70 of these 80
        // characters.
        b.localPagamento = QString(80, u'L');
        b.linhasInstrucao[0] = QStringLiteral("Primeira.");
        b.linhaDigitavel = QStringLiteral("34191.09008 00000.000000 00000.000000 1 00000000123450");
        b.valorBoleto = Currency::parse(QStringLiteral("1234,50"));
        b.sequencialTitulo = kTitulo;
        return b;
    }

    // First column of the first row, or an invalid QVariant when no row matches. An invalid value
    // turns into 0 or an empty string, so an expectation of those two can't tell a missing row
    // from an empty one.
    QVariant valor(const QString& sql)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
    }

    // Goes round GravaBoletoGerado, so a test can store names and empty contents of its own
    // choice. The statement gives no date, which is why callers set the server clock first.
    void insereLinha(const QString& nome, const QByteArray& conteudo)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
                                       " SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO) VALUES"
                                       " (QUIRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, 801, :NOME, :PDF)")});
        q.ParamByName(QStringLiteral("NOME")).SetAsString(nome);
        q.ParamByName(QStringLiteral("PDF")).SetAsBlob(conteudo);
        q.ExecSQL();
    }

    // Reads the file and then deletes it, so a later check on the same path can't pass on a
    // leftover. It is closed first because some platforms refuse to remove an open file. A file
    // that can't be opened reads as empty and fails the comparison.
    QByteArray lido(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        const QByteArray r = f.readAll();
        f.close();
        QFile::remove(caminho);
        return r;
    }

    test::ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
    // Holds the source files and is removed with the fixture. Loaded boletos go to
    // PastaTemporaria() instead, so a test can't mistake its source for the result.
    QTemporaryDir pasta;
};

} // namespace

TEST_F(RegistroBoleto, TheNewestOfThreeStoredBoletosIsReadBackAndEveryRowStays)
{
    EXPECT_FALSE(ExisteBoletoTitulo(kTitulo));
    for (int minuto : {0, 5, 10}) {
        // Five minutes between rows gives each its own moment, and the row of 10:10 is the newest.
        banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(10, minuto)));
        // Item 0 stores the boleto under the title; a nonzero item sends it to the credit-bureau
        // row. The three files share one name and differ in content: "PDF 10:0", "PDF 10:5" and
        // "PDF 10:10".
        ASSERT_TRUE(GravaBoletoGerado(boleto(pdf("PDF 10:" + QByteArray::number(minuto))), 0));
        EXPECT_TRUE(ExisteBoletoTitulo(kTitulo));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801")).toInt(), 3);
    // With three rows of the same file name, the name proves nothing about which one was chosen;
    // the content compared below does.
    const QString caminho = CarregarBoleto(kTitulo);
    EXPECT_EQ(caminho, PastaTemporaria() + QStringLiteral("Tit801.pdf"));
    EXPECT_EQ(lido(caminho), QByteArray("PDF 10:10"));

    // ROWNUM = 1 may pick any of the three rows, which is fine because they hold the same message.
    // Each line ends in CR LF, the last one too.
    EXPECT_EQ(valor(QStringLiteral("SELECT MENSAGEM_COMPLETA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801 AND ROWNUM = 1")).toString(),
              QStringLiteral("Linha 1\r\nLinha 2\r\n"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 801")).toString(),
              boleto(QString()).linhaDigitavel);
    EXPECT_EQ(valor(QStringLiteral("SELECT ORIGEM || '|' || LINHA_INSTRUCAO_1 FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801 AND ROWNUM = 1")).toString(),
              QStringLiteral("M|Primeira."));
    // Scaled to cents so that a whole number is compared: 1234.50 * 100 = 123450.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_BOLETO * 100 FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801 AND ROWNUM = 1")).toDouble(),
              123450.0);
}

TEST_F(RegistroBoleto, StoredNamesStayInThePrivateFolder)
{
    // Both clocks get the same instant, so the expected name holds whichever of them supplies it.
    Clock::setFixed(makeDateTime(QDate(2026, 12, 17), QTime(10, 30, 5)));
    banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(10, 30, 5)));
    insereLinha(QStringLiteral("   "), "em branco");
    // A name of blanks counts as none and is built from title, date and time: Tit + 801 + 17122026
    // + 103005 + .pdf.
    EXPECT_EQ(CarregarBoleto(kTitulo), PastaTemporaria() + QStringLiteral("Tit80117122026103005.pdf"));
    EXPECT_EQ(lido(PastaTemporaria() + QStringLiteral("Tit80117122026103005.pdf")), QByteArray("em branco"));

    // A later server time makes the next row the newest, ahead of the blank-named one.
    banco.setServerNow(makeDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    insereLinha(QStringLiteral("../../.bashrc"), "fora");
    const QString caminho = CarregarBoleto(kTitulo);
    // Each slash becomes an underscore, so the dots no longer climb out of the folder, and .pdf is
    // added because the name lacks it.
    EXPECT_EQ(caminho, PastaTemporaria() + QStringLiteral(".._.._.bashrc.pdf"));
    EXPECT_EQ(lido(caminho), QByteArray("fora"));

    // Backslash and tab are replaced as well. The extension is recognised in capitals, so no
    // second one is added.
    EXPECT_EQ(NomeArquivoPdfSeguro(QStringLiteral("a\\b\tc.PDF")), QStringLiteral("a_b_c.PDF"));
}

TEST_F(RegistroBoleto, AnUnwritableTargetGivesAnEmptyPathAndNoMessage)
{
    banco.setServerNow(makeDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    const QString ocupado = PastaTemporaria() + QStringLiteral("ocupado.pdf");
    // A directory under the file's own name blocks the write whatever rights the user running the
    // test has.
    ASSERT_TRUE(QDir().mkpath(ocupado));
    insereLinha(QStringLiteral("ocupado.pdf"), "x");
    EXPECT_EQ(CarregarBoleto(kTitulo), QString());
    EXPECT_TRUE(dialogos->Shown().isEmpty());
    // PastaTemporaria() isn't the fixture's folder, so the directory has to be removed by hand.
    QDir(ocupado).removeRecursively();
    EXPECT_EQ(CarregarBoleto(3), QString());   // no stored boleto
}

TEST_F(RegistroBoleto, ARowWithoutItsFileIsNoStoredBoleto)
{
    // The newest row holds no PDF: opening, printing or e-mailing it would hand on an empty file.
    banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    insereLinha(QStringLiteral("Anterior.pdf"), "PDF anterior");
    banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(10, 5)));
    insereLinha(QStringLiteral("Vazio.pdf"), QByteArray());
    // The older row does have a PDF, but there is no falling back to it: handing on the previous
    // boleto would pass it off as the current one.
    EXPECT_EQ(CarregarBoleto(kTitulo), QString());
    EXPECT_FALSE(QFile::exists(PastaTemporaria() + QStringLiteral("Vazio.pdf")));
    EXPECT_TRUE(dialogos->Shown().isEmpty());
}

TEST_F(RegistroBoleto, TheCreditBureauItemTakesItsBoletoAndNothingElseChanges)
{
    db::Query q;
    q.SetDatabase(&banco.dataBase());
    q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, SEQUENCIAL_TITULO_RECEBER) VALUES (7, 801)")});
    q.ExecSQL();
    // Read before storing, so the test can show that the title keeps its value without knowing
    // what the demo data holds.
    const QVariant linhaAntes = valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    // Item 7 receives the file name, texts and PDF, while the title gets neither a stored boleto
    // nor a new typeable line.
    ASSERT_TRUE(GravaBoletoGerado(boleto(pdf("PEFIN", QStringLiteral("Pefin7.pdf"))), 7));
    EXPECT_FALSE(ExisteBoletoTitulo(kTitulo));
    EXPECT_EQ(valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 801")), linhaAntes);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME_ARQUIVO || '|' || LINHA_INSTRUCAO_1 || '|' || LENGTH(LOCAL_PAGAMENTO) FROM QUIRA_FIN.SERASA_PEFIN_ITEM "
                                   "WHERE ID_SERASA_PEFIN_ITEM = 7")).toString(),
              QStringLiteral("Pefin7.pdf|Primeira.|70"));
    EXPECT_EQ(valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM QUIRA_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 7")).toByteArray(), QByteArray("PEFIN"));
}

TEST_F(RegistroBoleto, AMissingPdfFileRaisesAndStoresNothing)
{
    // The folder exists and the file doesn't. The failure arrives as an exception, not as a false
    // result, and no row may be left behind.
    EXPECT_ANY_THROW(GravaBoletoGerado(boleto(pasta.filePath(QStringLiteral("nao_existe.pdf"))), 0));
    EXPECT_FALSE(ExisteBoletoTitulo(kTitulo));
}

TEST_F(RegistroBoleto, TheFormStartsWithItsDefaultsAndTheBillingMethodOfTheConfiguration)
{
    auto executa = [&](const QString& sql) {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.ExecSQL();
    };
    // Three different values, so a field filled from the wrong column would show.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = 'METODO_B', CALCULO_MORA = 'METODO_C',"
                           " CALCULO_MULTA = 'METODO_M'"));
    {
        // The form has the configured methods as soon as it is constructed, so the configuration
        // must be updated first.
        TF_eDocImpressaoBoleto form(nullptr);
        EXPECT_TRUE(form.Imprimir);
        EXPECT_FALSE(form.Faturamento);
        EXPECT_EQ(form.ID_SERASA_PEFIN_ITEM, 0);
        EXPECT_EQ(form.Metodo_Faturamento, QStringLiteral("METODO_B"));
        EXPECT_EQ(form.Calculo_Mora, QStringLiteral("METODO_C"));
        EXPECT_EQ(form.Calculo_Multa, QStringLiteral("METODO_M"));

        // A credit-bureau item set on the form sends the boleto to the item.
        executa(QStringLiteral("INSERT INTO QUIRA_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM) VALUES (9)"));
        form.ID_SERASA_PEFIN_ITEM = 9;
        const BoletoGerado b = boleto(pdf("ITEM"));
        // The form's version takes no item argument; the boleto goes to the item held in
        // ID_SERASA_PEFIN_ITEM.
        ASSERT_TRUE(form.GravaBoletoGerado(b.caminhoPdf, b.origem, b.mensagemCompleta, b.localPagamento, b.linhasInstrucao,
                                           b.linhaDigitavel, b.justificativa, b.valorBoleto, kTitulo));
        EXPECT_FALSE(form.ExisteBoletoTitulo(kTitulo));
        EXPECT_EQ(form.carregarBoleto(kTitulo), QString());
    }
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = NULL"));
    // A null method and, below, a configuration table without rows both give an empty string. Each
    // check builds a new form to read the changed table.
    EXPECT_EQ(TF_eDocImpressaoBoleto(nullptr).Metodo_Faturamento, QString());
    executa(QStringLiteral("DELETE FROM QUIRA.CONFIG_QUIRA"));
    EXPECT_EQ(TF_eDocImpressaoBoleto(nullptr).Metodo_Faturamento, QString());
}

TEST_F(RegistroBoleto, OurNumberIsDrawnOnTheServerAndCommitted)
{
    auto executa = [&](const QString& sql) {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.ExecSQL();
    };
    // Account and bank are looked up so that the test doesn't depend on the demo data's keys.
    const int conta = valor(QStringLiteral("SELECT MIN(SEQUENCIAL_CONTA_CORRENTE) FROM QUIRA_FIN.CONTA_CORRENTE")).toInt();
    const int codigoBanco = valor(QStringLiteral("SELECT A.CODIGO_BANCO FROM QUIRA_FIN.CONTA_CORRENTE C JOIN QUIRA_FIN.AGENCIA A"
                                                 " ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA WHERE C.SEQUENCIAL_CONTA_CORRENTE = %1")
                                      .arg(conta)).toInt();
    // A lone '.' counts as no number yet, as does the blank used further down; otherwise it would
    // be kept like '1234'.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.', SEQ_CONTA_CORRESPONDENTE = NULL,"
                           " CODIGO_BANCO = %1, SEQUENCIAL_CONTA_CORRENTE = %2 WHERE SEQUENCIAL_TITULO_RECEBER = 801").arg(codigoBanco).arg(conta));
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C' WHERE CODIGO_BANCO = %1").arg(codigoBanco));
    // Kind 'C' draws from the account's counter: 985 becomes 986, which is stored in both the
    // account and the title.
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 985 WHERE SEQUENCIAL_CONTA_CORRENTE = %1").arg(conta));

    // An opener's open transaction is committed with the number.
    banco.dataBase().StartTransaction();
    EXPECT_EQ(ObtemNossoNumero(kTitulo), QStringLiteral("986"));
    EXPECT_FALSE(banco.dataBase().InTransaction());
    // A rollback after the draw would undo an uncommitted number. The 986 read next shows that it
    // was already permanent.
    banco.dataBase().StartTransaction();
    banco.dataBase().Rollback();
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_BOLETO FROM QUIRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = %1").arg(conta)).toInt(), 986);
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 801")).toString(),
              QStringLiteral("986"));

    // A number already drawn is kept.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '1234' WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    EXPECT_EQ(ObtemNossoNumero(kTitulo), QStringLiteral("1234"));

    // Another numbering kind leaves the title without one, and no error.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = ' ' WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'X' WHERE CODIGO_BANCO = %1").arg(codigoBanco));
    EXPECT_EQ(ObtemNossoNumero(kTitulo), QString());

    // The bank-wide counter.
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = NULL, NUMERO_BOLETO = 41 WHERE CODIGO_BANCO = %1").arg(codigoBanco));
    EXPECT_EQ(ObtemNossoNumero(kTitulo), QStringLiteral("42"));

    // A failing block raises and leaves no transaction open.
    EXPECT_ANY_THROW(ObtemNossoNumero(999999));
    EXPECT_FALSE(banco.dataBase().InTransaction());
}
