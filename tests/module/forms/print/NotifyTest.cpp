/*
 * Checks the path of an e-mail notification from the composer form, or straight from notificar,
 * into the queue tables of a test database. A counting connection sits between the module and the
 * session and notes the number of queued rows at each commit, which shows where transactions begin
 * and end. The fixture seeds one process, a message template, three entities with their addresses
 * and a user, and the tests read results back through the raw session. Message boxes are scripted:
 * each expected dialog is registered with its answer before the call that opens it. The remaining
 * tests cover address rules, tag replacement, size texts, sorting and the lookup dialog.
 */
#include "database/Database.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/U_Notify.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/db/Database.h"
#include "tests/module/forms/print/PrintTestSupport.h"
#include "tests/platform/ui/grid/GridTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <memory>

using namespace quira;
using namespace quira::ui;

namespace {

// Null, like a type outside the switch, gives an invalid QVariant, which reads as 0 through
// toInt() and as an empty text through toString().
QVariant toVariant(const db::Value& v)
{
    switch (v.type) {
    case db::ValueType::Null: return {};
    case db::ValueType::Integer: return QVariant::fromValue(qlonglong(v.i));
    case db::ValueType::Float: return v.f;
    case db::ValueType::Text: return v.s;
    case db::ValueType::Blob: return v.b;
    case db::ValueType::DateTime: return v.dt;
    }
    return {};
}

// The session as the module sees it, counting the commits and what each one made visible.
class CountingConnection : public db::Connection {
public:
    // Keeps a reference to the session, which must outlive this wrapper.
    explicit CountingConnection(db::Session& inner) : inner_(inner) {}
    std::unique_ptr<db::Statement> prepare(const QString& sql) override { return inner_.prepare(sql); }
    bool inTransaction() const override { return inner_.inTransaction(); }
    void begin() override { inner_.begin(); }
    void commit() override
    {
        // Counted on the same session before the commit is passed on, so the rows about to be
        // committed are already included. The numbers are table totals, not differences: two
        // notifications with two attachments each give (1, 2) and then (2, 4).
        commits.append(qMakePair(toVariant(inner_.queryValue(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao"))).toInt(),
                                 toVariant(inner_.queryValue(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao_anexo"))).toInt()));
        inner_.commit();
    }
    void rollback() override { inner_.rollback(); }
    QDateTime serverNow() const override { return inner_.serverNow(); }
    void setServerClock(std::function<QDateTime()> clock) override { inner_.setServerClock(std::move(clock)); }
    void setTrace(std::function<void(const QString&)> trace) override { inner_.setTrace(std::move(trace)); }

    // Rows of the queue tables at each commit: (notifications, attachments).
    QList<QPair<int, int>> commits;

private:
    db::Session& inner_;
};

// Three layers are stacked here: the test database owns the session, the counting connection wraps
// it, and dataBase is what the module talks to. Tests query through sql, so their own reads do not
// pass through the counter.
class Notify : public quira::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        database_ = quira::test::createTestDatabase(quira::test::TestContent::Schema);
        sql = &database_->session();
        // A fixed clock makes the creation date predictable; the queue row is later compared with
        // 02/06/2025 09:30.
        sql->setServerClock([] { return QDateTime(QDate(2025, 6, 2), QTime(9, 30)); });
        // Each entity has a part to play: 10 has two "FI" addresses and one "CO", 11 has none and
        // so triggers the missing address warning, and 12 is linked to the QUIRA user, whose "PE"
        // address becomes a second sender. No process 999 exists, which one test uses to make an
        // insert fail.
        sql->executeScript(QStringLiteral(
            "INSERT INTO QUIRA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
            "VALUES (1, 'Boletos', 'financeiro@empresa.com.br');\n"
            "INSERT INTO QUIRA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
            "VALUES (1, 1, 'Boleto <EMPRESA_CNPJ>', 'Segue o boleto.');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 510, 'Alfa Comércio');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (11, 511, 'Beta Indústria');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (12, 512, 'Usuário Quira');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) "
            "VALUES (1, 10, 'contas@alfa.com.br', 'FI');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) "
            "VALUES (2, 10, 'vendas@alfa.com.br', 'CO');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) "
            "VALUES (3, 10, 'cobranca@alfa.com.br', 'FI');\n"
            "INSERT INTO QUIRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, EMAIL, TIPO_MAIL) "
            "VALUES (4, 12, 'eu@empresa.com.br', 'PE');\n"
            "INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'Eu', 'QUIRA', 12);\n"));
        counting = std::make_unique<CountingConnection>(*sql);
        dataBase = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        // From here on the module's statements and commits go through the counter; the seed script
        // above ran directly on the session and is not counted.
        dataBase->Attach(counting.get());
        dir = quira::test::makeTempDir();
    }
    void TearDown() override
    {
        // Taken down from the outside in: screens first, then the database object that points to
        // the counter, then the counter that refers to the session, and last the owner of the
        // session.
        ScreenTest::TearDown();
        dataBase.reset();
        counting.reset();
        database_.reset();
    }

    // Opening for write truncates, so a second call with the same name replaces the earlier
    // content.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The file really exists on disk, because sending reads it by path. The entity decides who
    // receives it: 0 means every notification, while 10 or 11 limits it to that entity.
    std::shared_ptr<TAnexo> anexo(const QString& name, const QVariant& entidade, const QByteArray& bytes = "%PDF")
    {
        auto a = std::make_shared<TAnexo>();
        a->nomeArquivo = name;
        a->caminhoArquivo = file(name, bytes);
        a->idEntidade = entidade;
        return a;
    }
    static std::shared_ptr<TEntidade> entidade(int id)
    {
        auto e = std::make_shared<TEntidade>();
        e->idEntidade = id;
        return e;
    }
    // Builds a notification that passes validation, so a test changes just the field it is about.
    // The entity id is also stored as chave, which is how the queries find the row again.
    std::shared_ptr<TNotificacoes> notificacao(const std::shared_ptr<TEntidade>& e, const QString& email)
    {
        auto n = std::make_shared<TNotificacoes>();
        n->chave = e->idEntidade;
        n->tabela = QStringLiteral("QUIRA_FIN.TITULO_RECEBER");
        n->remetente = QStringLiteral("financeiro@empresa.com.br");
        n->destinatario = email;
        n->assunto = QStringLiteral("Boleto");
        n->mensagem = QStringLiteral("Segue o boleto.");
        n->nome = QStringLiteral("Cliente");
        n->codigoEmpresa = 1;
        n->idProcesso = 1;
        n->Entidade = e;
        return n;
    }
    QVariant value(const QString& query) { return toVariant(sql->queryValue(query)); }
    // The first column of every row, as text.
    QString column(const QString& query)
    {
        auto stmt = sql->prepare(query);
        QStringList values;
        while (stmt->step())
            values << toVariant(stmt->column(0)).toString();
        return values.join(u',');
    }

    std::unique_ptr<quira::test::TestDatabase> database_;
    // Borrowed from database_ and valid only until TearDown resets it.
    db::Session* sql = nullptr;
    std::unique_ptr<CountingConnection> counting;
    std::unique_ptr<db::Database> dataBase;
    QString dir;
};

} // namespace

TEST(NotifyRules, ValidaEmail)
{
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"a@bc.com", true},               // 8 characters
        {"a@b.com", false},               // 7 characters
        {"ana@empresa.com.br", true},
        {"ana @empresa.com.br", true},    // spaces pass
        {"ana,b@empresa.com", true},      // commas pass
        {"ana@@empresa.com", false},
        {"ana@emp@resa.com", false},
        {"anaempresa.com.br", false},
        {"ana@empresacombr", false},
        {".ana@empresa.com", false},
        {"ana@empresa.com.", false},
        {"@anaempresa.com", false},
        {"anaempresa.com@", false},
        {"ana.@empresa.com", false},
        {"ana@.empresa.com", false},
        {"joão@empresa.com", false},
        {"ana@empresa.com.ç", false},
        {"ana;b@empresa.com", false},
        {"ana/b@empresa.com", false},
        {"ana(b)@empresa.com", false},
        {"ana+b@empresa.com", false},
        {"ana\xC2\xB2@empresa.com", false},     // ²
        {"ana\xCB\x9C@empresa.com", false},     // small tilde
        {"ana_b-c@empresa.com", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(ValidaEmail(QString::fromUtf8(c.email)), c.valid);
    }
    // Tested apart from the table, since a C string would end at the null character and the check
    // would never see it.
    EXPECT_FALSE(ValidaEmail(QStringLiteral("ana@empresa.com") + QChar(0)));
}

// Tags are matched without regard to case and at each occurrence, so <empresa_cnpj> and
// <Empresa_Cnpj> both receive the value.
TEST(NotifyRules, TagsIgnoreLetterCaseAndSizesAreShortened)
{
    // The third tag has no name. It must leave the message untouched, so no "x" may turn up in the
    // result.
    const QList<TTag> tags{TTag(QStringLiteral("<EMPRESA_CNPJ>"), QStringLiteral("12.345.678/0001-90")),
                           TTag(QStringLiteral("<cliente>"), QStringLiteral("Alfa")), TTag(QString(), QStringLiteral("x"))};
    EXPECT_EQ(SubstituiVariavelMensagem(tags, QStringLiteral("CNPJ <empresa_cnpj> de <CLIENTE>; de novo <Empresa_Cnpj>.")),
              QStringLiteral("CNPJ 12.345.678/0001-90 de Alfa; de novo 12.345.678/0001-90."));

    // A unit is left only when its limit is exceeded: 1024 is still bytes and 1025 becomes 1 Kb,
    // 1048576 is still 1024 Kb and 1048577 becomes 1 Mb. Decimals use a comma and are dropped when
    // they round to nothing: 1536 / 1024 gives "1,5", while 1025 / 1024 gives "1".
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {
        {0, " bytes"},        {1, "1 bytes"},      {1024, "1024 bytes"},  {1025, "1 Kb"},
        {1536, "1,5 Kb"},     {1048576, "1024 Kb"}, {1048577, "1 Mb"},    {5 * 1048576 + 524288, "5,5 Mb"},
        {1073741825, "1 Gb"}, {-1, "-1 bytes"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(FormataTamanhoBytes(s.bytes), QString::fromUtf8(s.text)) << s.bytes;
    // A missing file is reported as -1, which keeps it apart from an empty file.
    EXPECT_EQ(TamanhoArquivoBytes(QStringLiteral("/nao/existe")), -1);
}

// Two notifications share one attachment list, and each must pick its own files from it and be
// committed before the next one starts.
TEST_F(Notify, EachNotificationIsCommittedWithItsOwnAttachments)
{
    auto alfa = entidade(10);
    alfa->adicionarTag(QStringLiteral("<EMPRESA_CNPJ>"), QStringLiteral("12.345.678/0001-90"));
    // The tag is registered with no value; the sender fills it with the names of the files chosen
    // for that notification.
    alfa->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
    auto beta = entidade(11);
    const QList<std::shared_ptr<TAnexo>> anexos{anexo(QStringLiteral("boleto.pdf"), 0, "%PDF boleto"),
                                                anexo(QStringLiteral("alfa.pdf"), 10), anexo(QStringLiteral("beta.pdf"), 11)};
    auto n1 = notificacao(alfa, QStringLiteral("contas@alfa.com.br;cobranca@alfa.com.br"));
    n1->assunto = QStringLiteral("Boleto <empresa_cnpj>");
    n1->mensagem = QStringLiteral("CNPJ <Empresa_Cnpj>\r\nAnexos: <lista_anexo>");
    n1->ListaAnexos = anexos;
    auto n2 = notificacao(beta, QStringLiteral("contas@beta.com.br"));
    n2->ListaAnexos = anexos;

    EXPECT_TRUE(notificar({n1, n2}));
    // The first commit sees one notification with boleto.pdf and alfa.pdf, the second adds beta's
    // with boleto.pdf and beta.pdf. A single commit at the end would give one entry, (2, 4).
    EXPECT_EQ(counting->commits, (QList<QPair<int, int>>{{1, 2}, {2, 4}}));
    EXPECT_FALSE(dataBase->InTransaction());

    EXPECT_EQ(value(QStringLiteral("SELECT assunto FROM quira.notificacao WHERE chave = '10'")).toString(),
              QStringLiteral("Boleto 12.345.678/0001-90"));
    // Names are joined with "; " and beta.pdf is missing from the list, so the text follows the
    // same selection as the stored attachments. The line break in the message survives.
    EXPECT_EQ(value(QStringLiteral("SELECT mensagem FROM quira.notificacao WHERE chave = '10'")).toString(),
              QStringLiteral("CNPJ 12.345.678/0001-90\r\nAnexos: boleto.pdf; alfa.pdf"));
    // Joins the columns into one text so that a single comparison covers the row. The user and the
    // date are not set by the test: they come from the session and the fixed clock.
    EXPECT_EQ(value(QStringLiteral("SELECT destinatario || '|' || remetente || '|' || tipo || '|' || enviado || '|' || "
                                   "tabela || '|' || codigo_empresa || '|' || id_processo_notificacao || '|' || "
                                   "usuario_criacao || '|' || TO_CHAR(data_criacao, 'DD/MM/YYYY HH24:MI') "
                                   "FROM quira.notificacao WHERE chave = '10'"))
                  .toString(),
              QStringLiteral("contas@alfa.com.br;cobranca@alfa.com.br|financeiro@empresa.com.br|E|0|"
                             "QUIRA_FIN.TITULO_RECEBER|1|1|QUIRA|02/06/2025 09:30"));
    // The key is generated on insert, so it is looked up through chave before the attachment rows
    // can be tied to this notification.
    const QString id1 = value(QStringLiteral("SELECT id_notificacao FROM quira.notificacao WHERE chave = '10'")).toString();
    EXPECT_EQ(column(QStringLiteral("SELECT nome_arquivo FROM quira.notificacao_anexo WHERE id_notificacao = ") + id1
                     + QStringLiteral(" ORDER BY id_notificacao_anexo")),
              QStringLiteral("boleto.pdf,alfa.pdf"));
    // boleto.pdf is stored once per notification, so the id is needed to pick one of the two
    // copies; the bytes must equal those written to disk.
    EXPECT_EQ(value(QStringLiteral("SELECT anexo FROM quira.notificacao_anexo WHERE nome_arquivo = 'boleto.pdf' "
                                   "AND id_notificacao = ")
                    + id1)
                  .toByteArray(),
              QByteArray("%PDF boleto"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao_anexo a JOIN quira.notificacao n "
                                   "ON n.id_notificacao = a.id_notificacao WHERE n.chave = '11' AND a.nome_arquivo = 'beta.pdf'"))
                  .toInt(),
              1);
}

// The two kinds of failure differ in reach. A refused notification row takes its attachments with
// it, while an unreadable attachment is left out and its notification is still queued.
TEST_F(Notify, FailedRowsAreReportedAndTheOthersStillQueued)
{
    auto alfa = entidade(10);
    auto missing = std::make_shared<TAnexo>();
    missing->nomeArquivo = QStringLiteral("sumiu.pdf");
    // This path is never written, so reading the file fails at send time.
    missing->caminhoArquivo = dir + QStringLiteral("/sumiu.pdf");
    missing->idEntidade = 0;
    auto bad = notificacao(entidade(11), QStringLiteral("contas@beta.com.br"));
    bad->idProcesso = 999;   // no such process: the notification row is refused
    bad->ListaAnexos = {anexo(QStringLiteral("beta.pdf"), 0)};
    auto good = notificacao(alfa, QStringLiteral("contas@alfa.com.br"));
    good->ListaAnexos = {missing, anexo(QStringLiteral("alfa.pdf"), 10)};

    TScopedDialogs dialogs;
    // The refused notification comes first in the list, so its message is expected before the
    // attachment's.
    dialogs->ExpectMessageContaining(QStringLiteral("Erro ao gerar Notificação. Erro: "), mrOk);
    dialogs->ExpectMessageContaining(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: "), mrOk);
    // One failure is enough for a false result, even though part of the work was committed.
    EXPECT_FALSE(notificar({bad, good}));
    // Index 1 is the second dialog shown, the attachment error.
    EXPECT_EQ(dialogs->Shown().value(1).type, mtError);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao")).toInt(), 1);
    // beta.pdf was readable but belonged to the refused notification, so it must not be left
    // behind in the table.
    EXPECT_EQ(column(QStringLiteral("SELECT nome_arquivo FROM quira.notificacao_anexo ORDER BY nome_arquivo")),
              QStringLiteral("alfa.pdf"));
    // The good notification accounts for the single commit; the failed one must end its
    // transaction without committing, or InTransaction() below would still be true.
    EXPECT_EQ(counting->commits.size(), 1);
    EXPECT_FALSE(dataBase->InTransaction());
}

// One form is sent several times in a row, so each stage depends on the selection, attachments and
// addresses left by the one before.
TEST_F(Notify, TheComposerQueuesTicketRowsAndOnlyReportsSuccessWhenEverythingWasQueued)
{
    auto* form = TForm::Create<TF_Notify>(&Application());
    // The lookup form lives as long as the composer: it exists once the composer is created and
    // the global is null again after Free.
    EXPECT_NE(F_PesquisaGlobal2, nullptr);
    auto alfa = entidade(10);
    alfa->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
    form->gerenciarNotificacoes(1, QStringLiteral("QUIRA_FIN.TITULO_RECEBER"), {alfa, entidade(11)}, 1, true);
    EXPECT_EQ(form->cmbRemetente->KeyValue().toString(), QStringLiteral("financeiro@empresa.com.br"));
    EXPECT_EQ(form->cmbRemetente->ListKeys().size(), 2);   // the process's sender and the user's own address
    db::MemoryDataset* grid = form->qryDestinatario;
    // One row per entity, in the order given. Alfa's "FI" addresses are joined with a semicolon,
    // and its "CO" address is left out for this process.
    ASSERT_EQ(grid->RecordCount(), 2);
    EXPECT_EQ(grid->FieldByName(QStringLiteral("EMAIL"))->AsString(), QStringLiteral("contas@alfa.com.br;cobranca@alfa.com.br"));
    EXPECT_EQ(grid->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), 510);
    grid->Next();
    // An entity without an address still gets its row, with an empty EMAIL that the user can fill
    // in.
    EXPECT_EQ(grid->FieldByName(QStringLiteral("EMAIL"))->AsString(), QString());

    TScopedDialogs dialogs;
    auto first = anexo(QStringLiteral("boleto.pdf"), 0);
    EXPECT_TRUE(form->adicionarAnexo(*first, 0));
    dialogs->ExpectMessage(mtWarning, QStringLiteral("ATENÇÃO: O Arquivo \" boleto.pdf\" já foi anexado. Por favor verifique."),
                           mrOk);
    // Adding the same file a second time is refused with a warning and the list keeps one entry.
    EXPECT_FALSE(form->adicionarAnexo(*first, 0));
    EXPECT_EQ(form->listaAnexos.size(), 1);
    form->Show();
    EXPECT_EQ(form->lvAnexos->ItemCount(), 1);
    form->edtAssunto->SetText(QStringLiteral("Boletos"));
    form->meMensagens->SetText(QStringLiteral("Anexos: <LISTA_ANEXO>"));

    // Entity 11 has no address: nothing is queued, the form closes.
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    // One recipient without an address stops the whole send: Alfa's row was valid, yet the table
    // is still empty afterwards.
    dialogs->ExpectMessage(mtWarning, QStringLiteral("É Necessário informar o Email para a Entidade: 11 - Beta Indústria!"), mrOk);
    form->btnEnviar->Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao")).toInt(), 0);

    // Only Alfa, with a new address typed in: registered in lower case, and everything queued.
    form->Show();
    // Entity 11 was ticked, as the refused send shows, so inverting takes it out; Alfa is then
    // ticked explicitly.
    form->b_InverterSelecao->Click();
    grid->First();
    grid->Edit();
    grid->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
    // The space after the semicolon and the capital letters are deliberate: the address must be
    // stored trimmed and in lower case.
    grid->FieldByName(QStringLiteral("EMAIL"))->SetAsString(QStringLiteral("contas@alfa.com.br; Novo@Alfa.com.br"));
    grid->Post();
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    dialogs->ExpectMessage(mtWarning, QStringLiteral("Notificações Geradas com Sucesso!"), mrOk);
    form->btnEnviar->Click();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao WHERE chave = '10'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT mensagem FROM quira.notificacao")).toString(), QStringLiteral("Anexos: boleto.pdf"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira_ven.entidade_email WHERE id_entidade = 10 "
                                   "AND email = 'novo@alfa.com.br' AND tipo_mail = 'FI'"))
                  .toInt(),
              1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira_ven.entidade_email WHERE id_entidade = 10")).toInt(), 4);

    // An attachment that cannot be read: its error is shown and no success message follows.
    QFile::remove(first->caminhoArquivo.toString());
    form->Show();
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    dialogs->ExpectMessageContaining(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: "), mrOk);
    form->btnEnviar->Click();
    // Checks that the expected dialogs so far have appeared before their texts are counted.
    dialogs->Verify();
    EXPECT_EQ(dialogs->ShownTexts().count(QStringLiteral("Notificações Geradas com Sucesso!")), 1);   // the earlier send only
    // The notification itself is queued despite the unreadable attachment, which brings the total
    // to 2.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM quira.notificacao")).toInt(), 2);

    // Nobody ticked.
    form->Show();
    // With nobody ticked, the question still comes first and the warning follows. The form stays
    // open here, unlike after the missing address.
    form->b_DesmarcarTodos->Click();
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    dialogs->ExpectMessage(mtWarning,
                           QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."), mrOk);
    form->btnEnviar->Click();
    EXPECT_TRUE(form->isVisible());

    form->Free();
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
}

// Clicks go through the grid's own site, so the title handling of the form is exercised instead of
// setting SortOrder directly.
TEST_F(Notify, RecipientsSortByAnyTitleButTheTickColumns)
{
    using ui::grid::ColumnSortOrder;
    auto* form = TForm::Create<TF_Notify>(&Application());
    form->gerenciarNotificacoes(1, QStringLiteral("QUIRA_FIN.TITULO_RECEBER"), {entidade(11), entidade(10)}, 1, false);
    form->Show();
    ui::grid::GridTable* table = form->grdDestinatario->Site();
    // The click helper wants a model column index, so the column object is translated through the
    // grid model at each click.
    auto clickTitleOf = [table](ui::grid::GridColumn* column) {
        ui::grid::test::clickTitle(table, table->gridModel()->modelColumnOf(column));
    };
    clickTitleOf(form->colRazaoSocial);
    EXPECT_EQ(form->colRazaoSocial->SortOrder(), ColumnSortOrder::Ascending);
    // Clicking the tick column must change nothing: it gets no sort order itself, and the sort by
    // name set just before stays in place.
    clickTitleOf(form->colSelecionado);
    EXPECT_EQ(form->colSelecionado->SortOrder(), ColumnSortOrder::None);
    EXPECT_EQ(form->colRazaoSocial->SortOrder(), ColumnSortOrder::Ascending);
    clickTitleOf(form->colCodigo);
    EXPECT_EQ(form->colCodigo->SortOrder(), ColumnSortOrder::Ascending);
    clickTitleOf(form->colEmail);
    EXPECT_EQ(form->colEmail->SortOrder(), ColumnSortOrder::Ascending);
    form->Free();
}

// The valid notification is checked first and passes, then the first bad one ends the check.
// Passing the bad one twice proves the stop, since a second warning would have no expected dialog.
TEST_F(Notify, ValidationStopsAtTheFirstBadNotification)
{
    // A space after the semicolon is accepted, so addresses in a list may be separated by "; ".
    auto ok = notificacao(entidade(10), QStringLiteral("contas@alfa.com.br; cobranca@alfa.com.br"));
    const struct {
        std::function<void(TNotificacoes&)> change;
        const char* message;
    } cases[] = {
        {[](TNotificacoes& n) { n.mensagem = QStringLiteral("  "); }, "É Necessário Informar uma Mensagem para a Entidade: 11 - Cliente!"},
        {[](TNotificacoes& n) { n.remetente = QString(); }, "É Necessário Informar o Remetente para a Entidade: 11 - Cliente!"},
        {[](TNotificacoes& n) { n.assunto = QString(); }, "É Necessário Informar o Assunto para a Entidade: 11 - Cliente!"},
        {[](TNotificacoes& n) { n.destinatario = QString(); }, "É Necessário informar o Email para a Entidade: 11 - Cliente!"},
        {[](TNotificacoes& n) { n.destinatario = QStringLiteral("a@beta.com.br;"); }, "Email Inválido para a Entidade: 11 - Cliente!"},
        {[](TNotificacoes& n) { n.destinatario = QStringLiteral("a@beta.com.br;b@.beta.com"); },
         "Email Inválido para a Entidade: 11 - Cliente!"},
    };
    TScopedDialogs dialogs;
    EXPECT_TRUE(validarListaDeEmail({ok}));
    for (const auto& c : cases) {
        auto bad = notificacao(entidade(11), QStringLiteral("contas@beta.com.br"));
        c.change(*bad);
        // The texts name the entity by its id and by the notification's nome, hence "11 - Cliente"
        // and not the seeded "Beta Indústria".
        dialogs->ExpectMessage(mtWarning, QString::fromUtf8(c.message), mrOk);
        EXPECT_FALSE(validarListaDeEmail({ok, bad, bad}));
    }
}

// Both lookup buttons open the same dialog with a different query, and what comes back is added to
// the existing text instead of replacing it, except for the subject.
TEST_F(Notify, TemplatesAndFurtherAddressesComeFromTheLookupDialog)
{
    auto* form = TForm::Create<TF_Notify>(&Application());
    form->gerenciarNotificacoes(1, QStringLiteral("QUIRA_FIN.TITULO_RECEBER"), {entidade(10)}, 1, false);
    // The last argument of gerenciarNotificacoes is false here, so the attachment panel is hidden
    // and the message box has this height.
    EXPECT_EQ(form->meMensagens->Height(), 378);
    EXPECT_FALSE(form->pnlAnexo->Visible());
    form->Show();
    QStringList columns;
    // The driver stands in for the user while the dialog is open, so it must be set before the
    // click that opens it. The cast relies on the lookup being the form shown. Column names are
    // copied out to a local because they are checked after the dialog has closed.
    Application().SetModalDriver([&](TForm& f) {
        auto& lookup = static_cast<TF_PesquisaGlobal2&>(f);
        columns = lookup.Query->FieldNames();
        lookup.Query->First();
        lookup.B_OK->Click();
    });
    form->meMensagens->SetText(QStringLiteral("Prezado cliente,"));
    form->btnLocalizarAssunto->Click();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Código"), QStringLiteral("Assunto"), QStringLiteral("Mensagem")}));
    EXPECT_EQ(form->edtAssunto->Text(), QStringLiteral("Boleto <EMPRESA_CNPJ>"));
    // The greeting typed beforehand stays as the first line and the template's message follows on
    // its own line.
    EXPECT_EQ(form->meMensagens->Lines(), (QStringList{QStringLiteral("Prezado cliente,"), QStringLiteral("Segue o boleto.")}));

    // Process 1 offers the entity's addresses that are not "FI": the commercial one.
    QStringList offered;
    Application().SetModalDriver([&](TForm& f) {
        auto& lookup = static_cast<TF_PesquisaGlobal2&>(f);
        // Reading the list leaves the cursor past the last row, so it goes back to the first
        // before OK picks the current one.
        for (lookup.Query->First(); !lookup.Query->Eof(); lookup.Query->Next())
            offered << lookup.Query->Fields(0)->AsString() + u'/' + lookup.Query->Fields(1)->AsString();
        lookup.Query->First();
        lookup.B_OK->Click();
    });
    form->btnEmailDestinatario->Click();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("vendas@alfa.com.br/Comercial")}));
    // The chosen address is appended to the two already in the row, with the same separator.
    EXPECT_EQ(form->qryDestinatario->FieldByName(QStringLiteral("EMAIL"))->AsString(),
              QStringLiteral("contas@alfa.com.br;cobranca@alfa.com.br;vendas@alfa.com.br"));
    // The change has been posted: the dataset is back in browse state and not left in the middle
    // of an edit.
    EXPECT_EQ(form->qryDestinatario->State(), db::dsBrowse);
}
