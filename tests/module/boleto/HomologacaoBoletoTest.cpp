// The configuration seal: the key of the settings in force, its storage while an account is being
// homologated, the divergence rows once it is homologated, and their report. The boleto data set
// is a fixture row; the cipher constant is set by the test and the clocks are pinned.

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_Rel_DivergenciaHomologacao.h"
#include "module/boleto/U_ValidacaoHomologacaoBoleto.h"

#include "module/forms/U_Preview.h"
#include "module/foundation/Cipher.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/report/Page.h"
#include "platform/ui/Forms.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/support/TestEnv.h"

#include <map>

using namespace quira;

namespace {

// The expected texts are spelled out here, so a change of wording in the module shows up as a
// failed test. The first two are dialog messages; the third is stored in CAMPO_ALTERADO of a
// divergence row, where a setting's caption would otherwise stand.
const QString kAdvertencia = QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!");
const QString kErroQuantidade = QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!");
const QString kLinhaQuantidade = QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE");

// The boleto data set's columns the key reads, in key order, with the fixture's values (SQL
// literals). The two correspondent columns stay null: account 81 is its own account.
std::vector<std::pair<QString, QString>> colunasBoleto()
{
    std::vector<std::pair<QString, QString>> c;
    const char* nomes[] = {
        "NUMERO_DOCUMENTO_BOLETO", "IMPRESSAO_VENCIMENTO_FAT", "COMPLEMENTO_CEDENTE", "VALOR_MINIMO_BOLETO",
        "NAO_EMITE_BOLETO_FATURAMENTO", "TAXA_ADICIONAL", "PERCENTUAL_MORA_DIARIA", "LOCAL_PAGAMENTO", "CARTEIRA",
        "CARTEIRA_IMPRESSAO", "ESPECIE_BOLETO", "NOME_CEDENTE", "IMPRIME_ENDERECO_CEDENTE", "ENDERECO_CEDENTE",
        "IMPRIME_SACADOR_AVALISTA", "USO_BANCO_COBRANCA", "IMPRIME_DIGITO_VERIFICADOR", "NOSSO_NUMERO_REGRA_PADRAO",
        "ACEITE_COBRANCA", "CODIGO_CEDENTE_FORMATADO", "CODIGO_CEDENTE", "DIGITO_CEDENTE", "CODIGO_EMPRESA_BANCO",
        "IDENTIFICACAO_EMPRESA_COBRANCA", "SEQ_CONTA_CORRENTE_DEFAULT", "CONTA_CORRENTE_DEFAULT",
        "DIGITO_CONTA_CORRENTE_DEFAULT", "TIPO_CONTA", "MULTA", "TIPO_IDENTIFICADOR_BOLETO", "COBRANCA_REGISTRADA",
        "TIPO_COBRANCA_CARTEIRA", "CIP", "BOLETO_RESPONSABILIDADE", "DIAS_PROTESTO", "CODIGO_CONVENIO_PAGAMENTO",
        "LINHA_DIGITAVEL_RECIB_PAGADOR", "OPERACAO_DAYCOVAL", "CODIGO_CEDENTE_DAYCOVAL", "DIGITO_CEDENTE_DAYCOVAL",
        "NOME_BENEFICIARIO", "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "NOSSO_NUMERO_INI",
        "NOSSO_NUMERO_FIM", "PREFIXO_BOLETO", "QUANTIDADE_RESTA_MSG", "FLAG_MENSAGEM"};
    // Each column gets the literal 'vN', N being its position counted from 1, so a value found in
    // the key tells which column it came from: NOME_BENEFICIARIO is 'v41' and FLAG_MENSAGEM 'v48'.
    // A name inserted in the middle renumbers those after it, and the index checks of the key test
    // move with them.
    int i = 0;
    for (const char* n : nomes) {
        ++i;
        c.emplace_back(QString::fromLatin1(n), QStringLiteral("'v%1'").arg(i));
    }
    // Overwrites by column name. A name that is not in the list changes nothing and raises no
    // error.
    auto poe = [&c](const char* nome, const QString& literal) {
        for (auto& [n, v] : c)
            if (n == QLatin1String(nome))
                v = literal;
    };
    // Literals are SQL text, so strings carry their own quotes while numbers and NULL stand bare.
    poe("SEQ_CONTA_CORRENTE_DEFAULT", QStringLiteral("81"));
    poe("SEQ_CONTA_CORRESPONDENTE", QStringLiteral("NULL"));
    poe("BANCO_CORRESPONDENTE", QStringLiteral("NULL"));
    poe("DIAS_PROTESTO", QStringLiteral("5"));
    poe("NOME_CEDENTE", QStringLiteral("'Quira Demonstração Indústria Ltda'"));
    poe("CARTEIRA", QStringLiteral("'109'"));
    return c;
}

// Builds a one-row SELECT over DUAL, so a test can describe a whole configuration without filling
// tables. A test passes in trocas the columns that should differ, for example DIAS_PROTESTO as
// '10' or NULL; a misspelled name is ignored and the default stays.
QString consultaBoleto(const std::map<QString, QString>& trocas = {})
{
    QStringList partes;
    for (auto [nome, literal] : colunasBoleto()) {
        if (auto t = trocas.find(nome); t != trocas.end())
            literal = t->second;
        partes << literal + QStringLiteral(" ") + nome;
    }
    // These two are outside the 48 columns and do not enter the key. The check copies them to the
    // rows it writes, which is where the 81 and the 2 in the expected divergences and history come
    // from.
    partes << QStringLiteral("81 ID_ESPECIE_COBRANCA") << QStringLiteral("2 SEQUENCIAL_TITULO_RECEBER");
    return QStringLiteral("SELECT ") + partes.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL");
}

// Holds a form whose three queries and three text settings make up the key, plus one homologation
// row for account 81. A test opens the data set with abreBoleto, optionally seals that state with
// homologa, changes something and runs the check. The cipher constant and settings path live in
// the process environment, so TearDown has to put them back.
class Homologacao : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        chaveSalva_ = qgetenv("QUIRA_CIPHER_KEY");
        // Read apart from the value because qgetenv returns an empty array for an unset variable
        // too; TearDown needs to know whether to restore or unset it.
        tinhaChave_ = qEnvironmentVariableIsSet("QUIRA_CIPHER_KEY");
        configuracao_ = qgetenv("QUIRA_SETTINGS");
        // The path lies in a temporary directory where no such file is written, so a settings file
        // of the machine cannot supply a cipher constant to the test that removes it.
        qputenv("QUIRA_SETTINGS", (test::makeTempDir() + QStringLiteral("/none.conf")).toUtf8());
        qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
        // The length is counted in UTF-8 bytes, so an accented letter in the constant would count
        // as two. A failed ASSERT in SetUp skips the test body, but TearDown still runs and
        // restores the environment.
        ASSERT_EQ(qgetenv("QUIRA_CIPHER_KEY").size(), TamanhoConstanteCifra);

        garante(QStringLiteral("QUIRA_FIN.CONTA_CORRENTE"), QStringLiteral("SEQUENCIAL_CONTA_CORRENTE = 81"),
                QStringLiteral("INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA,"
                               " NUMERO_CONTA, DIGITO_CONTA, NOME) VALUES (81, 1, 1, '54321', '0', 'Itaú Cobrança')"));
        garante(QStringLiteral("QUIRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("ID_ESPECIE_COBRANCA = 81"),
                QStringLiteral("INSERT INTO QUIRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO)"
                               " VALUES (81, 'Cobrança Itaú', 'CO', 341)"));
        // The row is deleted and inserted anew, so a seal, version or state left by an earlier
        // test cannot leak in. It starts with HOMOLOGADO 0, an account still being homologated,
        // and without a key.
        executa(QStringLiteral("DELETE FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE SEQUENCIAL_CONTA_CORRENTE = 81"));
        executa(QStringLiteral("INSERT INTO QUIRA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA,"
                               " SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (81, 81, 81, 0)"));
        // The seal and its history are stamped with the server's time, so this is the 09:05:30
        // expected in the first history row.
        banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(9, 5, 30)));

        form = std::make_unique<TF_eDocImpressaoBoleto>(nullptr);
        // Only the SQL is set here; abreBoleto opens the queries. The 0 and the 1 differ so that
        // the two parameter sources can be told apart in the key, at positions 41 and 52.
        form->Q_ParametrosFinanceiro->SQL().Assign({QStringLiteral("SELECT 0 IMPRIME_COMPROVANTE_ENTREGA FROM DUAL")});
        form->Q_Parametros->SQL().Assign({QStringLiteral("SELECT 1 DESCONTO_ABATIMENTO_BOLETO FROM DUAL")});
        form->V_ObservacaoBoleto = QStringLiteral("Não receber após 30 dias.");
        form->V_PostoAgencia = QStringLiteral("01");
        // The text brings its own separators: five bars make six key fields, of which the last
        // four are empty. One bar more or less would change the number of fields in the key.
        form->V_DadosAgenciaBoleto = QStringLiteral("1234|5||||");
    }
    void TearDown() override
    {
        form.reset();
        // Undoes the fixed time the report test sets, which would otherwise stay in force for the
        // tests that follow.
        Clock::reset();
        if (tinhaChave_)
            qputenv("QUIRA_CIPHER_KEY", chaveSalva_);
        else
            qunsetenv("QUIRA_CIPHER_KEY");
        qputenv("QUIRA_SETTINGS", configuracao_);
    }

    // Puts a configuration in front of the check. Tests that compare call it twice: first with the
    // values to seal, then with the values in force. It also reopens the parameter queries, which
    // the closed-query test relies on in its second round.
    void abreBoleto(const std::map<QString, QString>& trocas = {})
    {
        form->Q_Impressao_Boleto_Laser->Close();
        form->Q_Impressao_Boleto_Laser->SQL().Assign({consultaBoleto(trocas)});
        form->Q_Impressao_Boleto_Laser->Open();
        form->Q_ParametrosFinanceiro->Open();
        form->Q_Parametros->Open();
    }
    // Builds the clear key from the same form state the check reads, so call it after abreBoleto.
    // It follows later changes: once the observation or the data set changes, it no longer returns
    // what was sealed.
    QString chaveAtual()
    {
        return MontaChaveHomologacao(*form->Q_Impressao_Boleto_Laser, *form->Q_ParametrosFinanceiro, *form->Q_Parametros,
                                     form->V_ObservacaoBoleto, form->V_PostoAgencia, form->V_DadosAgenciaBoleto);
    }
    // Seals the fixture's configuration as homologated.
    void homologa(const QString& chaveClara)
    {
        // Writes the row directly instead of going through the check, because the check itself
        // only seals accounts that are still being homologated. Version 1 is set along with the
        // key, since another version is not compared.
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({QStringLiteral("UPDATE QUIRA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1, VERSAO_CHAVE_BOLETO = 1,"
                                       " CHAVE_BOLETO = :C WHERE ID_HOMOLOGACAO_BOLETO = 81")});
        // An empty clear key skips the cipher and is stored as an empty value. Enciphering it
        // would still yield the start value's two characters, and the empty-key case would not be
        // reached.
        q.ParamByName(QStringLiteral("C")).SetAsString(chaveClara.isEmpty() ? QString()
                                                                             : Criptografa(QStringLiteral("E"), chaveClara, {}));
        q.ExecSQL();
    }
    // Returns one bar-joined text per row, old value before new, such as "81|81|2|Dias
    // Protesto|10|5". The sort by caption keeps the order stable. It reads through the current
    // session, which matters in the two-session test.
    QStringList divergencias()
    {
        return linhas(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER,"
                                     " CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO FROM QUIRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"
                                     " ORDER BY CAMPO_ALTERADO"));
    }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;

private:
    QByteArray chaveSalva_, configuracao_;
    bool tinhaChave_ = false;
};

} // namespace

TEST_F(Homologacao, TheKeyHoldsTheFiftyEightSettingsInTableOrder)
{
    // A null column must still take its place in the key. Were the prefix left out, position 55
    // would hold the next column and the later captions would name the wrong settings.
    abreBoleto({{QStringLiteral("PREFIXO_BOLETO"), QStringLiteral("NULL")}});
    const QStringList campos = DivideTexto(chaveAtual(), QStringLiteral("|"));
    ASSERT_EQ(campos.size(), QuantidadeCamposChaveHomologacao);
    // Captions and fields are matched by index alone, so both lists need the same length and
    // order: caption 34 and field 34 are both the protest days.
    ASSERT_EQ(LegendasChaveHomologacao().size(), QuantidadeCamposChaveHomologacao);
    EXPECT_EQ(campos[0], QStringLiteral("v1"));
    EXPECT_EQ(campos[11], QStringLiteral("Quira Demonstração Indústria Ltda"));
    EXPECT_EQ(campos[24], QStringLiteral("81"));
    EXPECT_EQ(campos[34], QStringLiteral("5"));
    EXPECT_EQ(LegendasChaveHomologacao()[34], QStringLiteral("Dias Protesto"));
    // The first 41 columns sit at their own index. Three fields from outside the data set follow,
    // which moves column 42, the correspondent account, from index 41 to 44.
    EXPECT_EQ(campos[40], QStringLiteral("v41"));
    EXPECT_EQ(campos[41], QStringLiteral("0"));                            // financial parameters
    EXPECT_EQ(campos[42], QStringLiteral("Não receber após 30 dias."));    // observation
    EXPECT_EQ(campos[43], QStringLiteral("01"));                           // agency post
    EXPECT_EQ(campos[44], QString());                                      // null correspondent account
    // The agency text splits into six fields, 46 to 51, because its bars are the key's own
    // separator. With the sales parameter at 52, ten fields now come from outside the data set: 48
    // + 10 = 58, and the last column lands at 47 + 10 = 57.
    EXPECT_EQ(campos.mid(46, 6), (QStringList{QStringLiteral("1234"), QStringLiteral("5"), {}, {}, {}, {}}));
    EXPECT_EQ(LegendasChaveHomologacao()[46], QStringLiteral("Agencia Default"));
    EXPECT_EQ(LegendasChaveHomologacao()[50], QStringLiteral("Conta Correspondente"));
    EXPECT_EQ(campos[52], QStringLiteral("1"));                            // sales parameters
    EXPECT_EQ(campos[55], QString());                                      // null prefix
    EXPECT_EQ(campos[57], QStringLiteral("v48"));
    EXPECT_EQ(LegendasChaveHomologacao()[57], QStringLiteral("Exibir Aviso de Término da Faixa"));
}

TEST_F(Homologacao, WhileBeingHomologatedEachCheckSealsTheKeyAndWritesItsHistory)
{
    // Null counts as not yet homologated, just like 0. The row expected further down shows that
    // the check also writes the 0 back.
    executa(QStringLiteral("UPDATE QUIRA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = NULL WHERE ID_HOMOLOGACAO_BOLETO = 81"));
    abreBoleto();
    // One warning per check, queued before the calls because the dialog is answered while the
    // check runs.
    dialogos->ExpectMessage(ui::mtWarning, kAdvertencia, ui::mrOk, QStringLiteral(".:: Advertência ::."));
    dialogos->ExpectMessage(ui::mtWarning, kAdvertencia, ui::mrOk, QStringLiteral(".:: Advertência ::."));
    ValidaHomologacaoBoleto(form.get());
    const QString primeira = valor(QStringLiteral("SELECT CHAVE_BOLETO FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81")).toString();
    // Thirty seconds later, so the second write can be recognised by its time.
    banco.setServerNow(makeDateTime(QDate(2026, 12, 17), QTime(9, 6, 0)));
    ValidaHomologacaoBoleto(form.get());
    const QString segunda = valor(QStringLiteral("SELECT CHAVE_BOLETO FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81")).toString();

    // Both checks sealed the key (the seal's start value is drawn at random, so two seals of one key
    // are the same text once in 256: the history below tells the two writes apart).
    EXPECT_EQ(Criptografa(QStringLiteral("D"), primeira, {}), chaveAtual());
    // Compared after deciphering, since the sealed texts themselves vary with the random start
    // value.
    EXPECT_EQ(Criptografa(QStringLiteral("D"), segunda, {}), chaveAtual());
    // The start value takes two characters and each key character two more, accented ones
    // included: a key of 100 characters gives a seal of 202.
    EXPECT_EQ(segunda.size(), 2 + 2 * chaveAtual().size());
    // The homologation row is overwritten, so it carries the second check's time, while the
    // history below gains a row per check.
    EXPECT_EQ(linhas(QStringLiteral("SELECT HOMOLOGADO, USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO,"
                                    " TO_CHAR(DATA_CHAVE_BOLETO, 'DD/MM/YYYY HH24:MI:SS') FROM QUIRA_FIN.HOMOLOGACAO_BOLETO"
                                    " WHERE ID_HOMOLOGACAO_BOLETO = 81")),
              QStringList{QStringLiteral("0|%1|1|17/12/2026 09:06:00").arg(UsuarioBanco())});
    EXPECT_EQ(linhas(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO, SEQUENCIAL_TITULO_RECEBER, USUARIO,"
                                    " TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM QUIRA_FIN.HISTORICO_HOMOLOGACAO"
                                    " ORDER BY ID_HISTORICO_HOMOLOGACAO")),
              (QStringList{QStringLiteral("81|81|B|2|%1|17/12/2026 09:05:30").arg(UsuarioBanco()),
                           QStringLiteral("81|81|B|2|%1|17/12/2026 09:06:00").arg(UsuarioBanco())}));
    EXPECT_TRUE(divergencias().isEmpty());
    // The module keeps the current homologation record between calls; an id of 0 shows that the
    // check cleared it on its way out.
    EXPECT_EQ(HomologacaoBoletoAtual().Id_homologacao_boleto, 0);
}

TEST_F(Homologacao, AHomologatedAccountRecordsWhatChangedAgainstTheSeal)
{
    const QString conta = QStringLiteral("81|81|2|");
    // One configuration at sealing time against the default one in force at the check. An empty
    // observacaoAtual keeps the fixture's observation, and caixaDeErro marks the cases where the
    // number of fields differs.
    struct Caso {
        const char* nome;
        std::map<QString, QString> selado;   // the configuration sealed at homologation
        bool seloVazio;
        QString observacaoAtual;
        QStringList esperado;
        bool caixaDeErro;
    };
    // A trailing space alone is a divergence: '109 ' against '109'. When the counts differ, one
    // row records both counts less one instead of comparing settings: 58 fields give 57, an empty
    // key gives -1, and the bar in "a|b" splits the observation into two fields, giving 58.
    const Caso casos[] = {
        {"unchanged", {}, false, {}, {}, false},
        {"protest days 5 to 10", {{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("10")}}, false, {},
         {conta + QStringLiteral("Dias Protesto|10|5")}, false},
        {"case of a text", {{QStringLiteral("CARTEIRA"), QStringLiteral("'109 '")}}, false, {},
         {conta + QStringLiteral("Carteira|109 |109")}, false},
        {"empty stored key", {}, true, {}, {conta + kLinhaQuantidade + QStringLiteral("|-1|57")}, true},
        {"a bar in the observation", {}, false, QStringLiteral("a|b"), {conta + kLinhaQuantidade + QStringLiteral("|57|58")}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abreBoleto(c.selado);
        // Set back before sealing, because a case may have left another observation on the form
        // and it would end up in the seal.
        form->V_ObservacaoBoleto = QStringLiteral("Não receber após 30 dias.");
        homologa(c.seloVazio ? QString() : chaveAtual());
        // From here the default values are in force, so the sealed ones become VALOR_ANTIGO:
        // sealed 10 and current 5 give "10|5".
        abreBoleto();
        if (!c.observacaoAtual.isEmpty())
            form->V_ObservacaoBoleto = c.observacaoAtual;
        if (c.caixaDeErro)
            dialogos->ExpectMessage(ui::mtError, kErroQuantidade, ui::mrOk, QStringLiteral(".:: Erro ::."));
        ValidaHomologacaoBoleto(form.get());
        dialogos->Verify();
        // Equality with this case's rows alone also proves that the check removes the rows of the
        // round before.
        EXPECT_EQ(divergencias(), c.esperado);
        EXPECT_EQ(ContaDivergenciasHomologacao(), !c.esperado.isEmpty());
        // An account already homologated is only compared; nothing is sealed, so no history is
        // written.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.HISTORICO_HOMOLOGACAO")).toInt(), 0);
    }
}

TEST_F(Homologacao, AClosedParametersQueryStopsTheCheckInsteadOfReadingEmptySettings)
{
    abreBoleto();
    homologa(chaveAtual());
    // Each query is closed in turn while the other stays open, so the message has to name the
    // right one.
    for (db::Query* fechada : {form->Q_ParametrosFinanceiro, form->Q_Parametros}) {
        SCOPED_TRACE(fechada->objectName().toStdString());
        abreBoleto();
        fechada->Close();
        try {
            ValidaHomologacaoBoleto(form.get());
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("A chave de homologação do boleto não pode ser montada: a consulta %1 está fechada.")
                                       .arg(fechada->objectName()));
        }
        // The configuration equals its seal, so a row here could only come from reading the closed
        // query's setting as empty, for instance "" instead of the sealed 0 at position 41.
        EXPECT_TRUE(divergencias().isEmpty());
        // The record must be cleared on the error path as well, or the next check would start with
        // this account's data.
        EXPECT_EQ(HomologacaoBoletoAtual().Id_homologacao_boleto, 0);
    }
    EXPECT_TRUE(dialogos->Shown().isEmpty());
}

TEST_F(Homologacao, OnlyKeyVersionOneIsComparedAndAnAccountWithoutARowIsLeftAlone)
{
    // Sealed with 9 days and checked with 5, so a comparison would be certain to find a
    // difference; only the version keeps it from happening.
    abreBoleto({{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("9")}});
    homologa(chaveAtual());
    executa(QStringLiteral("UPDATE QUIRA_FIN.HOMOLOGACAO_BOLETO SET VERSAO_CHAVE_BOLETO = 2 WHERE ID_HOMOLOGACAO_BOLETO = 81"));
    abreBoleto();
    ValidaHomologacaoBoleto(form.get());
    EXPECT_TRUE(divergencias().isEmpty());

    // While being homologated a version-2 row gets an empty key.
    executa(QStringLiteral("UPDATE QUIRA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 0 WHERE ID_HOMOLOGACAO_BOLETO = 81"));
    dialogos->ExpectMessage(ui::mtWarning, kAdvertencia, ui::mrOk, QStringLiteral(".:: Advertência ::."));
    ValidaHomologacaoBoleto(form.get());
    // The version stays 2 and the key is null; NVL makes that null visible in the joined text.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NVL(CHAVE_BOLETO, '<nulo>'), VERSAO_CHAVE_BOLETO FROM QUIRA_FIN.HOMOLOGACAO_BOLETO"
                                    " WHERE ID_HOMOLOGACAO_BOLETO = 81")),
              QStringList{QStringLiteral("<nulo>|2")});

    // No homologation row: the divergences of the session's previous check go, nothing is written.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (CAMPO_ALTERADO) VALUES ('anterior')"));
    executa(QStringLiteral("DELETE FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81"));
    // The planted row has to disappear although there is no account row to compare with; otherwise
    // a later report would show the divergence of another check.
    ValidaHomologacaoBoleto(form.get());
    EXPECT_TRUE(divergencias().isEmpty());
    EXPECT_FALSE(ContaDivergenciasHomologacao());
    // The single history row comes from the version-2 check above. A count of 2 would mean that
    // the check without a row had written one.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.HISTORICO_HOMOLOGACAO")).toInt(), 1);
}

TEST_F(Homologacao, AMissingCipherKeyNamesTheSettingAndLeavesNoState)
{
    abreBoleto();
    // Removing the variable after SetUp works because the constant is looked up when the key is
    // enciphered.
    qunsetenv("QUIRA_CIPHER_KEY");
    try {
        ValidaHomologacaoBoleto(form.get());
        ADD_FAILURE() << "the check went on without the cipher key";
    } catch (const ECipherKey& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CIPHER_KEY"))) << e.message().toStdString();
    }
    EXPECT_EQ(HomologacaoBoletoAtual().Id_homologacao_boleto, 0);
    // The row is still being homologated, so this check would have written history; the failure
    // has to come before that write.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.HISTORICO_HOMOLOGACAO")).toInt(), 0);
}

TEST_F(Homologacao, EachSessionSeesOnlyTheDivergencesOfItsOwnCheck)
{
    abreBoleto({{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("10")}});
    homologa(chaveAtual());
    abreBoleto();
    ValidaHomologacaoBoleto(form.get());
    ASSERT_EQ(divergencias().size(), 1);
    // Makes the seal visible to the second session, which would otherwise find the row
    // unhomologated and raise the warning. The divergence rows survive the commit but remain
    // private to this session.
    executa(QStringLiteral("COMMIT"));

    // A second workstation checks a title whose configuration did not change.
    std::unique_ptr<db::Session> outra = banco.openSession();
    // The form's queries reach the database through this component, so swapping its session makes
    // the same form act as another workstation.
    banco.dataBase().Detach();
    banco.dataBase().Attach(outra.get());
    EXPECT_TRUE(divergencias().isEmpty());
    // Opened with the sealed 10 days, so this check finds no difference, and clearing the old rows
    // must not touch those of the first session.
    abreBoleto({{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("10")}});
    ValidaHomologacaoBoleto(form.get());
    EXPECT_TRUE(divergencias().isEmpty());
    EXPECT_FALSE(ContaDivergenciasHomologacao());
    // Closed while its own session is still attached, before the first one is put back.
    form->Q_Impressao_Boleto_Laser->Close();
    banco.dataBase().Detach();
    banco.dataBase().Attach(&banco.sql());

    EXPECT_EQ(divergencias(), QStringList{QStringLiteral("81|81|2|Dias Protesto|10|5")});
    EXPECT_TRUE(ContaDivergenciasHomologacao());
}

TEST_F(Homologacao, TheReportShowsTheDivergencesUnderTheirAccount)
{
    abreBoleto({{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("5")}});
    homologa(chaveAtual());
    abreBoleto({{QStringLiteral("DIAS_PROTESTO"), QStringLiteral("10")}});
    ValidaHomologacaoBoleto(form.get());
    // The report prints the workstation's time, not the server's, and writes the hour without a
    // leading zero: 9:05.
    Clock::setFixed(makeDateTime(QDate(2026, 12, 17), QTime(9, 5)));

    QStringList textos;
    int paginas = 0;
    // Takes the place of the user while the preview is open modally. The page count and texts are
    // copied out before the click on B_Sair ends the preview. The cast holds because the preview
    // is the only modal form this report opens.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        auto& preview = static_cast<TF_Preview&>(f);
        paginas = preview.ppViewer1->pageCount();
        textos = preview.ppViewer1->document().texts();
        preview.B_Sair->Click();
    });
    TF_Rel_DivergenciaHomologacao rel(nullptr);
    rel.Pr_ImprimeDivergenciaHomologacao();
    // The driver holds references to local variables of this test, so it must not remain installed
    // after the test ends.
    ui::Application().SetModalDriver({});

    EXPECT_EQ(paginas, 1);
    for (const QString& t : QStringList{QStringLiteral("Divergências Homologação Boleto"), QStringLiteral("(01)Quira Demonstração Indústria Ltda"),
                             QStringLiteral("341 - Itaú Unibanco S.A."), QStringLiteral("1234 - Campinas Centro"),
                             QStringLiteral("54321-0 - Itaú Cobrança"), QStringLiteral("81 - Cobrança Itaú"),
                             QStringLiteral("Empresa:"), QStringLiteral("Campo Alterado"), QStringLiteral("Valor Antigo"),
                             QStringLiteral("Valor Novo"), QStringLiteral("Dias Protesto"), QStringLiteral("5"),
                             QStringLiteral("10"), UsuarioBanco(), QStringLiteral("17/12/2026 9:05"), QStringLiteral("1")})
        EXPECT_TRUE(textos.contains(t)) << t.toStdString() << " not in " << textos.join(u'|').toStdString();
    EXPECT_FALSE(rel.Q_DivergenciaHomologacaoBoleto->Active());
}

TEST_F(Homologacao, AnObservationAsLongAsItsColumnIsSealedAndCompared)
{
    // The account's and bank's observation holds up to 2000 characters; the key around it is longer.
    abreBoleto();
    // The observation alone adds 4000 characters to the seal, so storing and reading it back tests
    // long values, not just the cipher.
    form->V_ObservacaoBoleto = QString(2000, u'o');
    dialogos->ExpectMessage(ui::mtWarning, kAdvertencia, ui::mrOk, QStringLiteral(".:: Advertência ::."));
    ValidaHomologacaoBoleto(form.get());
    const QString selada = valor(QStringLiteral("SELECT CHAVE_BOLETO FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81")).toString();
    EXPECT_EQ(Criptografa(QStringLiteral("D"), selada, {}), chaveAtual());

    // Only the state changes; the seal and version written by the check stay, so the next call
    // compares against them.
    executa(QStringLiteral("UPDATE QUIRA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1 WHERE ID_HOMOLOGACAO_BOLETO = 81"));
    // The difference is the case of the last character. It would be missed by a comparison that
    // ignores case or stops short of the full length, and the divergence row must hold both texts
    // whole.
    form->V_ObservacaoBoleto = QString(1999, u'o') + u'O';
    ValidaHomologacaoBoleto(form.get());
    EXPECT_EQ(divergencias(), QStringList{QStringLiteral("81|81|2|Observação|%1|%2").arg(QString(2000, u'o'), QString(1999, u'o') + u'O')});
}
