#include "tests/module/payments/RemessaTestDatabase.h"

#include "database/Database.h"
#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

namespace quira::test {

RemessaTestDatabase::RemessaTestDatabase(const QString& pasta, int lote, const QString& variante)
    : connection_(openTestSession(TestContent::Demo)),
      dataBase_(std::make_unique<db::Database>(QStringLiteral("Data_Base"))),
      pasta_(pasta.isEmpty() ? makeTempDir() : pasta),
      lote_(lote)
{
    if (!variante.isEmpty())
        database::loadDemoVariant(*connection_, variante);
    dataBase_->Attach(connection_.get());
    db::Query q;
    q.SetDatabase(dataBase_.get());
    q.SQL().Add(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :pasta"));
    q.ParamByName(QStringLiteral("pasta")).SetAsString(pasta_);
    q.ExecSQL();
    tela = new TF_Enviar_Pagamento_Banco(nullptr);
    senha = new TF_Enviar_Pagamento_Banco_Senha(nullptr);
    posicionaLote();
}

RemessaTestDatabase::~RemessaTestDatabase()
{
    tela->Free();
    senha->Free();
    dataBase_.reset();
    connection_.reset();
}

void RemessaTestDatabase::executa(const QString& sql)
{
    db::Query q;
    q.SetDatabase(dataBase_.get());
    q.SQL().Add(sql);
    q.ExecSQL();
}

void RemessaTestDatabase::guardaTabela(const QString& tabela, const QString& outroNome)
{
    // Each engine's own form: the embedded one keeps a schema's tables as SCHEMA__TABLE, the
    // server renames within the schema.
    if (testDbEngine() == DbEngine::Postgres)
        connection_->executeRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tabela, outroNome.section(u'.', -1)));
    else
        connection_->executeRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QString(tabela).replace(u'.', QLatin1String("__")),
                                                                              QString(outroNome).replace(u'.', QLatin1String("__"))));
}

QVariant RemessaTestDatabase::valor(const QString& sql)
{
    db::Query q;
    q.SetDatabase(dataBase_.get());
    q.SQL().Add(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

void RemessaTestDatabase::posicionaLote()
{
    tela->AbrePagamentos(QStringLiteral("A"));
    tela->LocalizaPagamento(lote_);
}

} // namespace quira::test
