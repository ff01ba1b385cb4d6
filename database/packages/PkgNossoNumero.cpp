// QUIRA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO: the our number of a receivable title.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

void registerPkgNossoNumero()
{
    using namespace db::sqlite;
    // (p_sequencial_titulo_receber): a title whose NUMERO_TITULO_BANCO is neither blank nor "."
    // keeps it. Otherwise the bank's TIPO_NUMERACAO_BOLETO (null: "B") picks the counter: "B" the
    // bank's NUMERO_BOLETO, "C" the account's (the title's correspondent account, else its own,
    // else the bank's default); the counter goes up by one and the title takes it as plain text.
    // Any other kind leaves the title without an our number. The caller commits.
    registerServerProcedure(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO"), 1, 1,
        [](SqliteConnection& s, std::vector<Value>& a) {
            if (a[0].isNull())
                raiseApplicationError(20001, QStringLiteral("Título não informado."));
            const Value titulo = Value::integer(std::llround(numberArgument(a[0])));
            const auto linha = s.prepare(QStringLiteral(
                "SELECT T.NUMERO_TITULO_BANCO, T.CODIGO_BANCO, NVL(B.TIPO_NUMERACAO_BOLETO, 'B'),"
                " NVL(NVL(T.SEQ_CONTA_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE), B.SEQUENCIAL_CONTA_CORRENTE)"
                " FROM QUIRA_FIN.TITULO_RECEBER T LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :titulo"));
            linha->bind(QStringLiteral("titulo"), titulo);
            if (!linha->step())
                raiseApplicationError(20002, QStringLiteral("Título a receber não encontrado."));
            const QString atual = linha->column(0).isNull() ? QString() : linha->column(0).s.trimmed();
            if (!atual.isEmpty() && atual != QLatin1String("."))
                return;
            const Value banco = linha->column(1);
            const QString tipo = linha->column(2).s.trimmed();
            const Value conta = linha->column(3);
            Value numero = Value::null();
            if (tipo == QLatin1String("B")) {
                s.execute(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET NUMERO_BOLETO = NVL(NUMERO_BOLETO, 0) + 1"
                                         " WHERE CODIGO_BANCO = :banco"),
                          {{QStringLiteral("banco"), banco}});
                numero = s.queryValue(QStringLiteral("SELECT NUMERO_BOLETO FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = :banco"),
                                      {{QStringLiteral("banco"), banco}});
            } else if (tipo == QLatin1String("C")) {
                s.execute(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = NVL(NUMERO_BOLETO, 0) + 1"
                                         " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta"),
                          {{QStringLiteral("conta"), conta}});
                numero = s.queryValue(QStringLiteral("SELECT NUMERO_BOLETO FROM QUIRA_FIN.CONTA_CORRENTE"
                                                     " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta"),
                                      {{QStringLiteral("conta"), conta}});
            }
            const Value texto = numero.isNull()
                ? Value::null()
                : Value::text(QString::number(std::llround(numberArgument(numero))));
            s.execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :numero"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"),
                      {{QStringLiteral("numero"), texto}, {QStringLiteral("titulo"), titulo}});
        });
}

} // namespace quira::database::packages
