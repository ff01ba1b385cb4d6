// The boleto generation run on the demo titles (801 Itaú, 802 Bradesco, 805 through the outside
// component, 806 with a changed sealed configuration, 807 not approved, 808 to 811 Santander,
// Caixa, HSBC and Sicredi): refusals in both modes, the stored rows and the merged file, the
// filling of the engine title, reuse and the send and print marks, the seal, the outside
// component through a recording stand-in, and the laser print. Clocks are pinned at 17/12/2026.

#include "module/boleto/CobRegistro.h"
#include "module/boleto/CobSaida.h"
#include "module/boleto/GeracaoBoletoInterna.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/CheckDigits.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/TextHelpers.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/support/SamplePdf.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace quira;
using namespace quira::boleto;
using namespace quira::com;

namespace {

const QString kAdvertencia = QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!");
const QString kSelo = QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
const QString kNaoAutorizada = QStringLiteral(
    "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!");

// The outside component as a recorder: what it was handed when it printed.
class CobreBemXGravador : public TCobreBemXContaCorrente {
public:
    explicit CobreBemXGravador(QList<CobreBemXGravador>* impressos) : impressos_(impressos) {}
    CobreBemXGravador(const CobreBemXGravador& o) : TCobreBemXContaCorrente(o), impressos_(nullptr) {}
    int MascaraNossoNumero() const override { return 8; }
    void ImprimeBoletosSemPreview() override { impressos_->append(*this); }

private:
    QList<CobreBemXGravador>* impressos_;
};

class Geracao : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        configuracao_ = qgetenv("QUIRA_SETTINGS");
        qputenv("QUIRA_SETTINGS", (test::makeTempDir() + QStringLiteral("/none.conf")).toUtf8());
        qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
        const QDateTime agora = makeDateTime(QDate(2026, 12, 17), QTime(10, 0));
        banco.setServerNow(agora);
        Clock::setFixed(agora);
        iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            iniciados << (QStringList{programa} + argumentos).join(u' ');
            return true;
        });
        saidaAnterior_ = SetSaidaBoleto({[this](TBoleto&) { ++previas; }, [this](TBoleto&) { ++impressas; },
                                         [] { return QStringList(); }});
        ui::Application().SetModalDriver([this](ui::TForm& f) {
            QStringList textos;
            for (ui::TLabel* l : f.findChildren<ui::TLabel*>())
                textos << l->Caption();
            modais << f.objectName() + QStringLiteral(": ") + textos.join(u'|');
            f.SetModalResult(ui::mrCancel);
        });
        // The homologation rows of the demo are used by the seal's own test.
        executa(QStringLiteral("DELETE FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81"));
        executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = NULL"));
        form = std::make_unique<TF_eDocImpressaoBoleto>(nullptr);
        form->ImpressaoBoletoPelaTelaTituloReceber = true;
    }
    void TearDown() override
    {
        form.reset();
        SetFabricaCobreBemX({});
        ui::Application().SetModalDriver({});
        SetSaidaBoleto(saidaAnterior_);
        SetIniciaPrograma(iniciaAnterior_);
        Clock::reset();
        qunsetenv("QUIRA_CIPHER_KEY");
        qputenv("QUIRA_SETTINGS", configuracao_);
    }

    void lista(const QList<int>& chaves, int numero = 10)
    {
        LimpaClausulaIn(numero);
        for (int c : chaves)
            InsereClausulaIn(numero, double(c));
    }
    bool gera(const QList<int>& titulos, bool regerar = true, const QString& operacao = QStringLiteral("I"),
              bool somenteLinha = false, const QString& origem = QStringLiteral("M"))
    {
        lista(titulos, origem == QLatin1String("A") ? 9 : 10);
        return form->GerarBoleto(origem, operacao, 0, makeDateTime(QDate(2026, 12, 17)), QStringLiteral("Segunda via"),
                                 regerar, true, somenteLinha);
    }
    int boletos(int titulo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo))
            .toInt();
    }
    int notificacoes(int titulo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA.NOTIFICACAO WHERE TABELA = 'QUIRA_FIN.TITULO_RECEBER'"
                                    " AND CHAVE = '%1'")
                         .arg(titulo))
            .toInt();
    }
    QString nossoNumero(int titulo)
    {
        return valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo))
            .toString();
    }
    // Stores a boleto for the title without a run.
    void guardaBoleto(int titulo)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                                       " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) VALUES"
                                       " (QUIRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, :NOME, :PDF, SYSDATE)")});
        q.ParamByName(QStringLiteral("T")).SetAsFloat(titulo);
        q.ParamByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Guardado%1.pdf").arg(titulo));
        QFile pdf(test::pdfWithPages(test::makeTempDir(), QStringLiteral("Guardado%1").arg(titulo), 1));
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        q.ParamByName(QStringLiteral("PDF")).SetAsBlob(pdf.readAll());
        q.ExecSQL();
    }
    // Fills the engine title from the title's row as a run does, without drawing a number.
    TCobTitulo& preenche(int titulo, int opcao = 0)
    {
        lista({titulo});
        PreparaImpressaoBoleto(*form->Q_Impressao_Boleto_Laser, form->sql_boleto_laser.split(u'\n'), SelecaoBoleto::Titulos,
                               static_cast<OpcaoValor>(opcao), makeDateTime(QDate(2026, 12, 17)));
        EXPECT_FALSE(form->Q_Impressao_Boleto_Laser->IsEmpty());
        GeracaoBoletoInterna::abreParametros(*form);
        GeracaoBoletoInterna::abreAgencia(*form);
        form->NumeroBoletoTitulo = QStringLiteral("123");
        GeracaoBoletoInterna::preencheCobBoleto(*form, opcao, false);
        return *form->CobBoleto;
    }
    static int paginas(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toInt();
    }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    QStringList iniciados, modais;
    int previas = 0, impressas = 0;

private:
    QByteArray configuracao_;
    TIniciaPrograma iniciaAnterior_;
    SaidaBoleto saidaAnterior_;
};

} // namespace

TEST_F(Geracao, EachRefusalIsRaisedInBatchModeAndShownOtherwise)
{
    // A first title without bank (its invoice 4521) and one whose bank has no default account.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
                           " CODIGO_CLIENTE, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA, SITUACAO_APROVACAO)"
                           " VALUES (820, 1, 1, 201, '000820', TO_DATE('01/12/2026', 'DD/MM/YYYY'),"
                           " TO_DATE('17/12/2026', 'DD/MM/YYYY'), 100, 81, 'A')"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
                           " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (820, 820, 801)"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,"
                           " CODIGO_CLIENTE, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA, CODIGO_BANCO,"
                           " SITUACAO_APROVACAO) VALUES (821, 1, 1, 201, '000821', TO_DATE('01/12/2026', 'DD/MM/YYYY'),"
                           " TO_DATE('17/12/2026', 'DD/MM/YYYY'), 100, 81, 341, 'A')"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = NULL WHERE CODIGO_BANCO = 341"));
    const struct {
        QList<int> titulos;
        QString mensagem;
    } casos[] = {
        {{803}, QStringLiteral("Não há boletos a serem impressos!")},
        {{820}, QStringLiteral("O título referente a nota 4521 não esta relacionado a nenhum banco!")},
        {{821}, QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!")},
        {{807, 808}, kNaoAutorizada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        form->ImpressaoBoletoPelaTelaTituloReceber = true;
        try {
            gera(c.titulos);
            ADD_FAILURE() << "no refusal";
        } catch (const ERecusaBoleto& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        form->ImpressaoBoletoPelaTelaTituloReceber = false;
        dialogos->ExpectMessage(ui::mtError, c.mensagem, ui::mrOk);
        EXPECT_THROW(gera(c.titulos), EAbort);
        dialogos->Verify();
    }
    // The later title was never reached; an unapproved title's boleto is made for its typeable line.
    EXPECT_EQ(boletos(808), 0);
    EXPECT_EQ(nossoNumero(808), QString());
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_TRUE(gera({807}, true, QStringLiteral("I"), true));
    EXPECT_EQ(boletos(807), 1);
}

TEST_F(Geracao, ARunStoresEveryBoletoQueuesItsEmailAndPrintsOneMergedFile)
{
    EXPECT_TRUE(gera({801, 802}));

    EXPECT_EQ(linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA, USUARIO_CRIACAO"
                                    " FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER IN (801, 802)"
                                    " ORDER BY SEQUENCIAL_TITULO_RECEBER")),
              (QStringList{QStringLiteral("801|M|1234,5|Segunda via|%1").arg(UsuarioBanco()),
                           QStringLiteral("802|M|500|Segunda via|%1").arg(UsuarioBanco())}));
    // 801's template has three sentences; 802 has none, so its lines are its instruction entries.
    EXPECT_EQ(linhas(QStringLiteral("SELECT LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4"
                                    " FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801")),
              QStringList{QStringLiteral("Após o vencimento cobrar multa de 2,00%.|Protestar após 5 dias.|Referente à NF 4521.|")});
    EXPECT_TRUE(valor(QStringLiteral("SELECT MENSAGEM_COMPLETA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801"))
                    .toString()
                    .contains(QStringLiteral("Referente à NF 4521.")));
    EXPECT_FALSE(valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 802"))
                     .toByteArray()
                     .isEmpty());

    EXPECT_EQ(nossoNumero(801), QStringLiteral("986"));
    for (int titulo : {801, 802}) {
        const QString linha = valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER"
                                                   " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                                        .arg(titulo))
                                  .toString();
        EXPECT_TRUE(ValidaLinhaDigitavel(SomenteDigitos(linha))) << linha.toStdString();
        EXPECT_EQ(notificacoes(titulo), 1);
        if (titulo == 801) {
            // Due 17/12/2026 (factor 1663 after the rollover) for 1.234,50.
            EXPECT_TRUE(linha.endsWith(QStringLiteral("16630000123450"))) << linha.toStdString();
            EXPECT_EQ(form->CobBoleto == nullptr, false);
        }
    }
    EXPECT_EQ(form->CobBoleto->CodigoBarra()->LinhaDigitavel(),
              valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 802"))
                  .toString());

    ASSERT_EQ(modais.size(), 1);
    EXPECT_TRUE(modais[0].contains(QStringLiteral("A faixa de nosso-número atual da conta corrente 54321-0(Itaú Cobrança) está acabando!!")));
    EXPECT_TRUE(modais[0].contains(QStringLiteral("Atual  -> 987 Limite -> 1000")));

    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_EQ(iniciados[0], QStringLiteral("lp ") + PastaTemporaria() + QStringLiteral("Merge.pdf"));
    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        EXPECT_EQ(paginas(PastaTemporaria() + QStringLiteral("Merge.pdf")), 2);
    }
    EXPECT_FALSE(banco.dataBase().InTransaction());
}

TEST_F(Geracao, TitlesWhoseFileNamesMeetWithinOneSecondArePrintedEachOnce)
{
    // Same our number and document number on two accounts, in the same second: one engine name.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '555', NUMERO_TITULO = '000900'"
                           " WHERE SEQUENCIAL_TITULO_RECEBER IN (808, 810)"));
    EXPECT_TRUE(gera({808, 810}));
    const QStringList nomes = linhas(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"
                                                    " WHERE SEQUENCIAL_TITULO_RECEBER IN (808, 810) ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Tit55500090017122026100000.pdf"), QStringLiteral("Tit55500090017122026100000_2.pdf")}));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (install-deps) reads the merged file";
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {PastaTemporaria() + QStringLiteral("Merge.pdf"), QStringLiteral("-")});
    p.waitForFinished();
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (int titulo : {808, 810}) {
        const QString linha = valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER"
                                                   " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                                        .arg(titulo))
                                  .toString();
        EXPECT_TRUE(texto.contains(linha)) << titulo;   // the second file wrote over the first's
    }
}

TEST_F(Geracao, TheFirstTitlesCompanyServesTheWholeRun)
{
    // 802 of company 2 after 801 of company 1: the run keeps company 1's parameters and beneficiary
    // (company 1's sales parameter set apart from company 2's 0).
    executa(QStringLiteral("UPDATE QUIRA_VEN.PARAMETROS SET DESCONTO_ABATIMENTO_BOLETO = 1 WHERE CODIGO_EMPRESA = 1"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 2, CODIGO_EMPRESA_LOCAL = 2"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = 802"));
    EXPECT_TRUE(gera({801, 802}));
    EXPECT_EQ(boletos(802), 1);
    EXPECT_EQ(form->Q_DadosCedente->FieldByName(QStringLiteral("CGC"))->AsString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(form->Q_Parametros->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger(), 1);
}

TEST_F(Geracao, TheEngineTitleIsFilledFromItsOwnRowOnly)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET CODIGO_CEDENTE = '12345678' WHERE SEQUENCIAL_CONTA_CORRENTE = 833"));
    TCobTitulo& santander = preenche(808);
    EXPECT_EQ(santander.Cedente.CodigoCedente, QStringLiteral("012345678"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET CODIGO_CEDENTE = '1234567' WHERE SEQUENCIAL_CONTA_CORRENTE = 833"));
    EXPECT_EQ(preenche(808).Cedente.CodigoCedente, QStringLiteral("1234567"));

    EXPECT_TRUE(preenche(809).Cedente.Cedente7posicoes);
    TCobTitulo& hsbc = preenche(810);
    EXPECT_EQ(hsbc.Carteira, QStringLiteral("CSB"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0 WHERE ID_ESPECIE_COBRANCA = 85"));
    EXPECT_EQ(preenche(810).Carteira, QStringLiteral("CNR"));

    // Itaú 801: no payment place, a payer of either kind, a guarantor without a document.
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET LOCAL_PAGAMENTO = NULL WHERE CODIGO_BANCO = 341"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, SACADOR_AVALISTA = 'AVALISTA SA',"
                           " CPF_CNPJ_AVALISTA = '-' WHERE SEQUENCIAL_CONTA_CORRENTE = 81"));
    form->Calculo_Mora.clear();   // the daily interest as an amount
    TCobTitulo& itau = preenche(801);
    EXPECT_EQ(itau.LocalPagamento, QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"));
    EXPECT_EQ(itau.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(itau.Sacado.NumeroCPFCGC, QStringLiteral("022333444000181"));
    EXPECT_EQ(itau.SacadoAvalista.Nome, QStringLiteral("AVALISTA SA"));
    EXPECT_EQ(itau.SacadoAvalista.NumeroCPFCGC, QStringLiteral("000000000000000"));
    EXPECT_EQ(itau.ValorDesconto, Currency::parse(QStringLiteral("30,86")));
    EXPECT_EQ(itau.ValorMoraJuros, Currency::parse(QStringLiteral("0,41")));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET TIPO_PESSOA = 'F', CGC = '123.456.789-09' WHERE CODIGO_CLIENTE = 201"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 81"));
    TCobTitulo& fisica = preenche(801, 2);
    EXPECT_EQ(fisica.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(fisica.Sacado.NumeroCPFCGC, QStringLiteral("12345678909"));
    // Nothing of the previous title stays; option 2 leaves discount, abatement and interest as new.
    EXPECT_EQ(fisica.SacadoAvalista.Nome, QString());
    EXPECT_EQ(fisica.ValorDesconto, Currency());
    EXPECT_EQ(fisica.ValorAbatimento, Currency());
    EXPECT_EQ(fisica.ValorMoraJuros, Currency());
    EXPECT_FALSE(fisica.DataDesconto.isValid());
    EXPECT_TRUE(fisica.Instrucoes.contains(QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.")));

    // Interest as a percentage of the value.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 1000, MORA_DIARIA = 0.033 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    form->Calculo_Mora = QStringLiteral("METODO_C");
    EXPECT_EQ(preenche(801).ValorMoraJuros, Currency::parse(QStringLiteral("0,33")));
    form->Calculo_Mora.clear();

    // Banks by their own rules, on Itaú's row: 741 and 107 print as 237 (741 with portfolio 19),
    // 707 and 453 take their codes, a correspondent 320 names the beneficiary company.
    for (const char* b : {"741", "107", "707", "453"})
        garante(QStringLiteral("QUIRA_FIN.BANCO"), QStringLiteral("CODIGO_BANCO = %1").arg(QLatin1String(b)),
                QStringLiteral("INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (%1, 'Banco %1')").arg(QLatin1String(b)));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET CODIGO_CEDENTE = '12345', CODIGO_OPERACAO = '9876',"
                           " IDENTIFICACAO_EMPRESA_COBRANCA = '00001212345678' WHERE SEQUENCIAL_CONTA_CORRENTE = 81"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 741 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    TCobTitulo& b741 = preenche(801);
    EXPECT_EQ(b741.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("237"));
    EXPECT_EQ(b741.Carteira, QStringLiteral("19"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 107 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    EXPECT_EQ(preenche(801).Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("237"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 707 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    TCobTitulo& b707 = preenche(801);
    EXPECT_EQ(b707.Cedente.CodigoCedente, QStringLiteral("000012345"));
    EXPECT_EQ(b707.Cedente.CodigoConvenio, QStringLiteral("9876"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 453 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    TCobTitulo& b453 = preenche(801);
    EXPECT_EQ(b453.Cedente.ContaBancaria.TipoContrato, QStringLiteral("12"));
    EXPECT_EQ(b453.Cedente.ContaBancaria.NumeroContrato, QStringLiteral("1234567"));
    EXPECT_EQ(b453.Cedente.ContaBancaria.DigitoContrato, QStringLiteral("8"));
    EXPECT_EQ(b453.Cedente.NumeroCPFCGC, QString());
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341, BANCO_CORRESPONDENTE = 320,"
                           " SEQ_CONTA_CORRESPONDENTE = 81 WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    TCobTitulo& b320 = preenche(801);
    EXPECT_EQ(b320.Cedente.NumeroCPFCGC, QStringLiteral("011222333000181"));
    EXPECT_EQ(b320.Cedente.RazaoSocial, QStringLiteral("Quira Demonstração Indústria Ltda"));
}

TEST_F(Geracao, StoredBoletosAreReusedAndTheMarksDecideWhatIsSentAndPrinted)
{
    // Reuse: no number drawn, nothing written; "N" queues the stored file again.
    guardaBoleto(802);
    EXPECT_TRUE(gera({802}, false, QStringLiteral("N")));
    EXPECT_EQ(boletos(802), 1);
    EXPECT_EQ(nossoNumero(802), QString());
    EXPECT_EQ(notificacoes(802), 1);
    EXPECT_EQ(iniciados.size(), 1);

    // A supplier code on the first title makes the second one reuse too.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = 'SUP-1' WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    guardaBoleto(801);
    iniciados.clear();
    EXPECT_TRUE(gera({801, 802}));
    EXPECT_EQ(boletos(801) + boletos(802), 2);
    EXPECT_EQ(iniciados.size(), 1);
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 801"));

    // Only titles without a stored boleto are printed; e-mails still follow Enviar.
    form->SetEnviaBoletoApenasSeNaoExistir(1);
    iniciados.clear();
    EXPECT_TRUE(gera({808, 802}));
    EXPECT_EQ(boletos(802), 2);
    EXPECT_EQ(notificacoes(802), 2);
    EXPECT_EQ(iniciados.size(), 1);   // 808's boleto alone
    form->SetEnviaBoletoApenasSeNaoExistir(0);

    // Invoicing with a species that neither e-mails nor prints: stored only.
    executa(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = 1 WHERE ID_ESPECIE_COBRANCA = 81"));
    iniciados.clear();
    const int antes = notificacoes(801);
    EXPECT_TRUE(gera({801}, true, QStringLiteral("I"), false, QStringLiteral("A")));
    EXPECT_EQ(boletos(801), 2);
    EXPECT_EQ(notificacoes(801), antes);
    EXPECT_TRUE(iniciados.isEmpty());

    // Faturamento: generated, stored and e-mailed; nothing is started.
    form->Faturamento = true;
    iniciados.clear();
    EXPECT_TRUE(gera({809}));
    EXPECT_EQ(boletos(809), 1);
    EXPECT_EQ(notificacoes(809), 1);
    EXPECT_TRUE(iniciados.isEmpty());

    // The invoicing's manager: the invoices of key list 9, the stored boleto reused and, for a
    // resend, e-mailed again.
    executa(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = 0 WHERE ID_ESPECIE_COBRANCA = 81"));
    lista({801}, 9);
    const int filas = notificacoes(801);
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opReenviar, true, false));
    EXPECT_EQ(boletos(801), 2);
    EXPECT_EQ(notificacoes(801), filas + 1);
}

TEST_F(Geracao, AFailureKeepsTheEarlierTitlesAndLeavesNoHalfStoredTitle)
{
    // The third title's value does not fit a barcode: the two before stay, nothing is printed.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 123456789012 WHERE SEQUENCIAL_TITULO_RECEBER = 810"));
    EXPECT_THROW(gera({808, 809, 810}), Exception);
    EXPECT_EQ(boletos(808) + boletos(809), 2);
    EXPECT_EQ(boletos(810), 0);
    EXPECT_EQ(nossoNumero(810), QStringLiteral("701"));
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_FALSE(banco.dataBase().InTransaction());

    // The title's typeable line cannot be written: its boleto row goes with it, and the e-mail
    // that would commit whatever is open is never queued.
    const bool servidor = test::testDbEngine() == test::DbEngine::Postgres;
    if (servidor) {
        banco.sql().executeRaw(QStringLiteral("CREATE FUNCTION quira_fin.recusa_linha() RETURNS trigger LANGUAGE plpgsql AS"
                                              " $$ BEGIN RAISE EXCEPTION 'linha recusada'; END $$"));
        banco.sql().executeRaw(QStringLiteral("CREATE TRIGGER recusa_linha BEFORE UPDATE OF linha_digitavel_boleto ON"
                                              " quira_fin.titulo_receber FOR EACH ROW EXECUTE FUNCTION quira_fin.recusa_linha()"));
    } else {
        banco.sql().executeRaw(QStringLiteral("CREATE TRIGGER RECUSA_LINHA BEFORE UPDATE OF LINHA_DIGITAVEL_BOLETO ON"
                                              " QUIRA_FIN__TITULO_RECEBER BEGIN SELECT RAISE(ABORT, 'linha recusada'); END"));
    }
    try {
        gera({811});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("linha recusada"))) << e.message().toStdString();
    }
    EXPECT_EQ(boletos(811), 0);
    EXPECT_EQ(notificacoes(811), 0);
    EXPECT_EQ(nossoNumero(811), QStringLiteral("121"));
    EXPECT_FALSE(banco.dataBase().InTransaction());
}

TEST_F(Geracao, AChangedSealedConfigurationPrintsNothing)
{
    // 806's account is homologated with an empty seal.
    const QString quantidade = QStringLiteral("chave de homologação");
    dialogos->ExpectMessageContaining(quantidade, ui::mrOk);
    try {
        gera({806});
        ADD_FAILURE() << "no refusal";
    } catch (const ERecusaBoleto& e) {
        EXPECT_EQ(e.message(), kSelo);
    }
    EXPECT_TRUE(form->VDivergenciaHomologacao);
    EXPECT_EQ(boletos(806), 0);

    form->ImpressaoBoletoPelaTelaTituloReceber = false;
    modais.clear();
    dialogos->ExpectMessageContaining(quantidade, ui::mrOk);
    dialogos->ExpectMessage(ui::mtError, kSelo, ui::mrOk);
    EXPECT_THROW(gera({806, 808}), EAbort);
    dialogos->Verify();
    EXPECT_EQ(modais.size(), 1);   // the divergence report's preview, closed
    EXPECT_EQ(boletos(806) + boletos(808), 0);

    // While being homologated: the warning, the key sealed, the boleto made.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE,"
                           " VERSAO_PATCH, HOMOLOGADO) VALUES (81, 81, 81, '1.0.0', 0)"));
    form->ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogos->ExpectMessage(ui::mtWarning, kAdvertencia, ui::mrOk, QStringLiteral(".:: Advertência ::."));
    EXPECT_TRUE(gera({801}));
    dialogos->Verify();
    EXPECT_FALSE(valor(QStringLiteral("SELECT CHAVE_BOLETO FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81")).isNull());
    EXPECT_EQ(boletos(801), 1);
    EXPECT_FALSE(form->VDivergenciaHomologacao);
}

TEST_F(Geracao, TheOutsideComponentGetsTheAccountAndTheDocumentAndEndsTheRun)
{
    // This build has no component: the account is named and nothing is stored.
    try {
        gera({805});
        ADD_FAILURE() << "no error";
    } catch (const ECobreBemXIndisponivel& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O componente externo de boletos (CobreBemX.ContaCorrente) não está disponível neste"
                                              " sistema; a conta 85310-4 está configurada para usá-lo."));
    }
    EXPECT_EQ(boletos(805), 0);
    EXPECT_EQ(nossoNumero(805), QStringLiteral("41"));

    QList<CobreBemXGravador> impressos;
    QStringList progIds;
    SetFabricaCobreBemX([&](const QString& progId) {
        progIds << progId;
        return std::make_unique<CobreBemXGravador>(&impressos);
    });
    // Without the image folder the run stops before printing.
    try {
        gera({805});
        ADD_FAILURE() << "no refusal";
    } catch (const ERecusaBoleto& e) {
        EXPECT_EQ(e.message(), QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro!"));
    }
    EXPECT_TRUE(impressos.isEmpty());

    qputenv("QUIRA_BOLETO_COMPONENTE_SMTP_USUARIO", "boletos@smtp");
    qputenv("QUIRA_BOLETO_COMPONENTE_SMTP_SENHA", "segredo");
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = 'C:\\Imagens' WHERE CODIGO_EMPRESA = 1"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1001/2' WHERE SEQUENCIAL_TITULO_RECEBER = 805"));
    EXPECT_THROW(gera({805, 808}), EAbort);
    qunsetenv("QUIRA_BOLETO_COMPONENTE_SMTP_USUARIO");
    qunsetenv("QUIRA_BOLETO_COMPONENTE_SMTP_SENHA");
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(progIds.last(), QStringLiteral("CobreBemX.ContaCorrente"));
    const CobreBemXGravador& c = impressos[0];
    EXPECT_EQ(c.CodigoAgencia, QStringLiteral("1234-5"));
    EXPECT_EQ(c.NumeroContaCorrente, QStringLiteral("85310-4"));
    EXPECT_EQ((QStringList{c.InicioNossoNumero, c.FimNossoNumero, c.ProximoNossoNumero}),
              (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
    const auto& email = c.PadroesBoleto.PadroesBoletoEmail;
    EXPECT_EQ(email.SMTP.Servidor, QStringLiteral("localhost"));
    EXPECT_EQ(email.SMTP.Porta, 25);
    EXPECT_EQ(email.SMTP.Usuario, QStringLiteral("boletos@smtp"));
    EXPECT_EQ(email.SMTP.Senha, QStringLiteral("segredo"));
    EXPECT_EQ(email.PadroesEmail.Assunto, QStringLiteral("Boleto de Cobrança"));
    EXPECT_EQ(email.PadroesEmail.FormaEnvio, 0);
    const auto& impresso = c.PadroesBoleto.PadroesBoletoImpresso;
    EXPECT_EQ(impresso.LayoutBoleto, QStringLiteral("CarnetReciboTopo"));
    EXPECT_EQ(impresso.CaminhoImagensCodigoBarras, QStringLiteral("C:\\Imagens\\"));
    EXPECT_EQ(impresso.ArquivoLogotipo, QStringLiteral("C:\\Imagens\\BannerCBX.gif"));
    EXPECT_EQ(impresso.MargemSuperior, 3);
    ASSERT_EQ(c.DocumentosCobranca.Count(), 1);
    const TCobreBemXDocumento& d = c.DocumentosCobranca[0];
    EXPECT_EQ(d.NumeroDocumento, QStringLiteral("1001-2"));
    EXPECT_EQ(d.CNPJSacado, QStringLiteral("22333444000181"));
    EXPECT_EQ(d.CPFSacado, QString());
    EXPECT_EQ(d.DataDocumento, QStringLiteral("17/12/2026"));
    EXPECT_EQ(d.DataProcessamento, QStringLiteral("17/12/2026"));
    EXPECT_EQ(d.DataVencimento, QStringLiteral("29/12/2026"));
    EXPECT_EQ(d.NossoNumero, QStringLiteral("41"));
    EXPECT_TRUE(d.CalculaDacNossoNumero);
    EXPECT_EQ(d.PercentualJurosDiaAtraso, 0);
    ASSERT_EQ(d.EnderecosEmailSacado.size(), 1);
    EXPECT_EQ(d.EnderecosEmailSacado[0].Nome, d.NomeSacado);
    EXPECT_EQ(boletos(805), 0);
    EXPECT_EQ(notificacoes(805), 0);
    EXPECT_EQ(nossoNumero(808), QString());

    // A bank's own receipt template, an agency without digit, a person payer, Caixa's our number
    // without its first digit.
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET HTML_BOLETO_COBREBEMX = '<p>recibo</p>' WHERE CODIGO_BANCO = 104"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.AGENCIA SET DIGITO_AGENCIA = ' ' WHERE SEQUENCIAL_AGENCIA = 104"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 834"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET TIPO_PESSOA = 'F', CGC = '123.456.789-09' WHERE CODIGO_CLIENTE = 201"));
    EXPECT_THROW(gera({809}), EAbort);
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_EQ(impressos[1].PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto, QStringLiteral("PadraoReciboPersonalizado"));
    EXPECT_EQ(impressos[1].PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado, QStringLiteral("<p>recibo</p>"));
    EXPECT_EQ(impressos[1].CodigoAgencia, QStringLiteral("4093"));
    EXPECT_EQ(impressos[1].DocumentosCobranca[0].CPFSacado, QStringLiteral("12345678909"));
    EXPECT_EQ(impressos[1].DocumentosCobranca[0].CNPJSacado, QString());
    EXPECT_EQ(impressos[1].DocumentosCobranca[0].NossoNumero, QStringLiteral("01"));

    // An our number of zeros stops the run.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '00000000' WHERE SEQUENCIAL_TITULO_RECEBER = 805"));
    try {
        gera({805});
        ADD_FAILURE() << "no refusal";
    } catch (const ERecusaBoleto& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nosso Número em branco ou Inválido (00000000)"));
    }
    EXPECT_EQ(impressos.size(), 2);
}

TEST_F(Geracao, TheLaserPrintShowsEachInvoicesBoletoAndStoresNothing)
{
    // 801 (invoice 4521) and Santander's 808 on an invoice of its own.
    executa(QStringLiteral("INSERT INTO QUIRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, SERIE)"
                           " VALUES (808, 4530, 1, 201, '2')"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
                           " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (808, 808, 808)"));
    lista({801, 808}, 9);
    form->Imprimir = false;
    form->B_ImpressaoLaser->Click();
    EXPECT_EQ(previas, 2);
    EXPECT_EQ(impressas, 0);
    EXPECT_EQ(form->CobBoleto->Cedente.CodigoCedente, QStringLiteral("001234567"));
    EXPECT_EQ(nossoNumero(801), QStringLiteral("986"));
    EXPECT_EQ(nossoNumero(808), QStringLiteral("5001"));
    EXPECT_EQ(boletos(801) + boletos(808), 0);
    EXPECT_EQ(notificacoes(801) + notificacoes(808), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 801")),
              QVariant());
    EXPECT_EQ(form->B_ImpressaoLaser->Caption(), QStringLiteral("&Impressão"));
    EXPECT_EQ(form->b_Sair->Caption(), QStringLiteral("&Sair"));
}

TEST(GeracaoBoletoRegistro, TheEngineKnowsTheTwentyEightBankClasses)
{
    QStringList esperados;
    for (int b : {707, 237, 1, 4, 275, 356, 33, 341, 453, 422, 399, 479, 409, 347, 653, 745, 748, 756, 104, 246, 212, 643, 224,
                  21, 604, 329, 457, 94})
        esperados << QStringLiteral("TCobBanco%1").arg(b, 3, 10, QLatin1Char('0'));
    esperados.sort();
    EXPECT_EQ(CobRegistro::NomesRegistrados(), esperados);
}
