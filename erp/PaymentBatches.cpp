/*
 * Lists the approved payment batches of the session's company, hands one to its bank's remittance
 * routine, and builds new batches out of payment instructions. The database holds the state that
 * links these steps: approval inserts a batch with SITUACAO 'A', the listing selects that state,
 * and sending counts as done when the row reads 'E'. Listing also settles whether a batch's
 * routine can be called, and sending refuses a batch not marked so. Approval checks each
 * instruction again under a lock on the account, whatever an earlier list of open instructions
 * showed.
 */
#include "erp/PaymentBatches.h"

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <functional>
#include <memory>

namespace quira::erp {

namespace {

// Forms are freed through their own Free, as the screen layer wants.
struct FreeForm {
    void operator()(ui::TForm* form) const { form->Free(); }
};

// Reads the state straight from the table, so it reflects what the remittance routine left there.
// A missing row gives a null string, which equals no state and therefore counts as not sent.
QString situacao(const HostSession& session, double sequencial)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = :sequencial"));
    q.ParamByName(QStringLiteral("sequencial")).SetAsFloat(sequencial);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

} // namespace

std::vector<PaymentBatch> approvedPaymentBatches(const HostSession& session)
{
    db::Query q;
    q.SetDatabase(&session.database());
    // The 'A' and 'E' filters match what approvePayments inserts. The join to BANCO is an inner
    // one, so a batch whose bank has no row there is left out, while a bank with an empty routine
    // name is still listed, as unavailable.
    q.SQL().SetText(QStringLiteral(
        "SELECT V.SEQUENCIAL_PAGAMENTO, V.NUMERO_PAGAMENTO, V.DATA_PAGAMENTO, V.CODIGO_BANCO, V.BANCO, V.VALOR_PAGAMENTO, "
        "       B.REMESSA_PAGAMENTO_ELETRONICO "
        "  FROM QUIRA_FIN.V_PAGAMENTO_ELETRONICO V "
        "  JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = V.CODIGO_BANCO "
        " WHERE V.SITUACAO = 'A' AND V.TIPO = 'E' AND V.CODIGO_EMPRESA = :empresa "
        " ORDER BY V.DATA_PAGAMENTO, V.SEQUENCIAL_PAGAMENTO"));
    q.ParamByName(QStringLiteral("empresa")).SetAsInteger(session.options().company);
    q.Open();
    std::vector<PaymentBatch> batches;
    for (q.First(); !q.Eof(); q.Next()) {
        PaymentBatch b;
        b.sequencial = q.Fields(0)->AsFloat();
        b.numero = q.Fields(1)->AsFloat();
        b.dataPagamento = q.Fields(2)->AsDate();
        b.codigoBanco = q.Fields(3)->AsInteger();
        b.banco = q.Fields(4)->AsString();
        b.valor = q.Fields(5)->AsFloat();
        // The name is normalised before it is looked up, and the same text is used later to fetch
        // the entry point: " EX_ABC " becomes "ex_abc".
        b.rotina = q.Fields(6)->AsString().trimmed().toLower();
        // Only the remittance entry points of the export table are ever called.
        b.available = isPaymentFileExport(b.rotina) && session.available(b.rotina.toLatin1().constData());
        batches.push_back(b);
    }
    return batches;
}

// Availability is tested first; of the rest, an empty routine means the bank has none set up, and
// a name such as "ex_abc" gives "ex_abc: não disponível nesta versão".
QString paymentBatchState(const PaymentBatch& batch)
{
    if (batch.available)
        return QStringLiteral("disponível");
    if (batch.rotina.isEmpty())
        return QStringLiteral("banco sem rotina de remessa");
    return batch.rotina + QStringLiteral(": não disponível nesta versão");
}

// The screens are prepared in a fixed order: the approved batches are opened, the cursor is placed
// on the wanted one, and then the routine runs on that position. The answer comes from the batch's
// row afterwards, since the routine's call yields no result here.
bool sendPaymentBatch(const HostSession& session, const PaymentBatch& batch)
{
    if (!batch.available)
        throw Exception(QStringLiteral("Payment batch %1: %2").arg(batch.sequencial).arg(paymentBatchState(batch)));
    auto exportacao = session.entryAs<PaymentFileExport>(batch.rotina.toLatin1().constData());
    const QString base = session.database().DatabaseName();
    std::unique_ptr<TF_Enviar_Pagamento_Banco, FreeForm> tela(new TF_Enviar_Pagamento_Banco(nullptr, base));
    std::unique_ptr<TF_Enviar_Pagamento_Banco_Senha, FreeForm> senha(new TF_Enviar_Pagamento_Banco_Senha(nullptr));
    tela->AbrePagamentos(QStringLiteral("A"));
    // The PaymentBatch may be older than the data: a batch sent or withdrawn since it was listed
    // is not among those just opened, and the call stops before the routine could work on another
    // row.
    if (!tela->LocalizaPagamento(batch.sequencial))
        throw Exception(QStringLiteral("Payment batch %1 is no longer approved").arg(batch.sequencial));
    // The routine takes the address of a form variable, so a plain pointer is lent to it.
    // Ownership stays with tela, which frees the form even if the routine changes this copy.
    TF_Enviar_Pagamento_Banco* variavel = tela.get();
    // After a silent abort the state is still read below, so a batch marked 'E' before the abort
    // reports true. Any other exception passes through, and both forms are freed on the way out.
    try {
        exportacao(&variavel, senha.get());
    } catch (const EAbort&) {
    }
    return situacao(session, batch.sequencial) == QLatin1String("E");
}

namespace {

// Why the instruction cannot join a batch on the account; empty when it can.
QString recusaInstrucao(db::Query& q)
{
    // This test has to come first. The query's left joins keep the account's row when the
    // instruction is unknown, leaving its columns null, and both CASE flags then yield 1; tested
    // earlier, they would blame the company or the bank.
    if (q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->IsNull())
        return QStringLiteral("instrução de pagamento não encontrada");
    if (!q.FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull())
        return QStringLiteral("título %1 já liquidado").arg(q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString().trimmed());
    if (q.FieldByName(QStringLiteral("OUTRA_EMPRESA"))->AsInteger() != 0)
        return QStringLiteral("título %1 de outra empresa").arg(q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString().trimmed());
    if (q.FieldByName(QStringLiteral("OUTRO_BANCO"))->AsInteger() != 0)
        return QStringLiteral("banco %1 diferente do banco da conta (%2)")
            .arg(q.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->AsString(), q.FieldByName(QStringLiteral("BANCO_CONTA"))->AsString());
    // EM_LOTE is 0 when no item without a bank answer holds the instruction, otherwise the highest
    // number among such batches. Approval numbers start at 1, so 0 is free to mean none; with 12
    // the text reads "já está no lote 12, ainda sem retorno".
    if (q.FieldByName(QStringLiteral("EM_LOTE"))->AsInteger() != 0)
        return QStringLiteral("já está no lote %1, ainda sem retorno").arg(q.FieldByName(QStringLiteral("EM_LOTE"))->AsString());
    return {};
}

// The instruction with what decides whether it may join a batch of the account.
const char* const SqlInstrucao =
    "SELECT M.ID_TITULO_PAGAR_MODALIDADE, M.SEQUENCIAL_TITULO_PAGAR, M.VALOR, M.CODIGO_BANCO_MODALIDADE, T.NUMERO_TITULO, T.DATA_BAIXA,"
    "       CASE WHEN T.CODIGO_EMPRESA = C.CODIGO_EMPRESA THEN 0 ELSE 1 END OUTRA_EMPRESA,"
    "       CASE WHEN M.CODIGO_BANCO_MODALIDADE = A.CODIGO_BANCO THEN 0 ELSE 1 END OUTRO_BANCO, A.CODIGO_BANCO BANCO_CONTA,"
    "       NVL((SELECT MAX(P.NUMERO_PAGAMENTO) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"
    "              JOIN QUIRA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = I.SEQUENCIAL_PAGAMENTO"
    "             WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO IS NULL), 0) EM_LOTE"
    "  FROM QUIRA_FIN.CONTA_CORRENTE C"
    "  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
    "  LEFT JOIN QUIRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = :ID"
    "  LEFT JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR"
    " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA";

} // namespace

// Applies as joins and filters the same conditions recusaInstrucao tests one by one, so the two
// must change together. An unknown account gives an empty list, not an exception. An instruction
// whose items all have RETORNO filled is offered again while its title is open.
std::vector<OpenInstruction> openInstructions(const HostSession& session, double account)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().SetText(QStringLiteral(
        "SELECT M.ID_TITULO_PAGAR_MODALIDADE, T.NUMERO_TITULO, QUIRA_FIN.DESCRICAO_TITULO(T.SEQUENCIAL_TITULO_PAGAR) FORNECEDOR, M.VALOR"
        "  FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M"
        "  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR"
        "  JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = :CONTA AND C.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
        "  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA AND A.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE"
        " WHERE T.DATA_BAIXA IS NULL"
        "   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"
        "                    WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO IS NULL)"
        " ORDER BY T.DATA_VENCIMENTO, M.ID_TITULO_PAGAR_MODALIDADE"));
    q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(account);
    q.Open();
    std::vector<OpenInstruction> out;
    for (q.First(); !q.Eof(); q.Next())
        out.push_back({q.Fields(0)->AsFloat(), q.Fields(1)->AsString().trimmed(), q.Fields(2)->AsString(), q.Fields(3)->AsFloat()});
    return out;
}

ApprovedBatch approvePayments(const HostSession& session, double account, const QDate& date, const QList<double>& instructions)
{
    if (instructions.isEmpty())
        throw Exception(QStringLiteral("Nenhuma instrução de pagamento informada."));
    if (!date.isValid())
        throw Exception(QStringLiteral("Data de pagamento inválida."));
    db::Database& base = session.database();
    db::Query conta;
    conta.SetDatabase(&base);
    conta.SQL().SetText(QStringLiteral("SELECT C.CODIGO_EMPRESA FROM QUIRA_FIN.CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA"));
    conta.ParamByName(QStringLiteral("CONTA")).SetAsFloat(account);
    conta.Open();
    // Checked before the lock and the instruction query, as both rely on the account's row: the
    // UPDATE would lock nothing, and the query, which starts from CONTA_CORRENTE, would return no
    // row for recusaInstrucao to read. Format 'f' without decimals prints 1234567 in full, not as
    // 1.23457e+06.
    if (conta.IsEmpty())
        throw Exception(QStringLiteral("Conta corrente %1 não encontrada.").arg(account, 0, 'f', 0));
    const double empresa = conta.Fields(0)->AsFloat();

    db::UnitOfWork trabalho(base);
    // The account's row is held first: a second approval on the account waits here until this one
    // ends, so it sees this batch's number and items (no two batches with one number, no
    // instruction in two batches).
    {
        // Setting the key to itself changes no data but takes the row lock. The lock belongs to
        // the transaction, so it outlasts this query object and its block.
        db::Query trava;
        trava.SetDatabase(&base);
        trava.SQL().SetText(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET SEQUENCIAL_CONTA_CORRENTE = SEQUENCIAL_CONTA_CORRENTE"
                                           " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"));
        trava.ParamByName(QStringLiteral("CONTA")).SetAsFloat(account);
        trava.ExecSQL();
    }
    struct Item {
        double id, titulo, valor;
    };
    // All instructions are checked and collected before the first insert, so a refusal on the last
    // one comes before any batch row exists.
    std::vector<Item> itens;
    for (double id : instructions) {
        // A repeat within the same request has to be caught here, because the EM_LOTE test sees
        // only items already in the table. Comparing doubles with == is exact for whole numbers up
        // to 2^53.
        for (const Item& i : itens)
            if (i.id == id)
                throw Exception(QStringLiteral("Instrução %1: informada mais de uma vez.").arg(id, 0, 'f', 0));
        db::Query q;
        q.SetDatabase(&base);
        q.SQL().SetText(QString::fromLatin1(SqlInstrucao));
        q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
        q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(account);
        q.Open();
        const QString recusa = recusaInstrucao(q);
        if (!recusa.isEmpty())
            throw Exception(QStringLiteral("Instrução %1: %2.").arg(id, 0, 'f', 0).arg(recusa));
        // Title and amount come from the row just checked, so the caller chooses which
        // instructions are paid but not for how much.
        itens.push_back({id, q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat(), q.FieldByName(QStringLiteral("VALOR"))->AsFloat()});
    }
    // Returns the first column of the first row without an emptiness test, so it suits queries
    // sure to give a row, as the two selects from DUAL below do.
    const auto valor = [&](const QString& sql, const QList<QPair<QString, double>>& p) {
        db::Query q;
        q.SetDatabase(&base);
        q.SQL().SetText(sql);
        for (const auto& [nome, v] : p)
            q.ParamByName(nome).SetAsFloat(v);
        q.Open();
        return q.Fields(0)->AsFloat();
    };
    // The caller binds through a callback because the parameters differ in type: the batch insert
    // needs a date besides its numbers.
    const auto executa = [&](const QString& sql, const std::function<void(db::Query&)>& vincula) {
        db::Query q;
        q.SetDatabase(&base);
        q.SQL().SetText(sql);
        vincula(q);
        q.ExecSQL();
    };
    ApprovedBatch lote;
    // Takes the higher of the account's last batch number and its stored counter, plus one: 7 and
    // 9 give 10, and with neither present the first batch is 1. It must run under the account
    // lock, or two approvals could read the same maximum.
    lote.numero = valor(QStringLiteral("SELECT GREATEST(NVL((SELECT MAX(NUMERO_PAGAMENTO) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO"
                                       " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA), 0), NVL((SELECT MAX(NUMERO_PAGAMENTO)"
                                       " FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA), 0)) + 1 FROM DUAL"),
                        {{QStringLiteral("CONTA"), account}});
    // Fetched ahead because the batch row and each item carry it. Oracle sequences do not roll
    // back, so an approval that fails after this point leaves a gap in these values.
    lote.sequencial = valor(QStringLiteral("SELECT QUIRA_FIN.SQ_PAGAMENTO_ELETRONICO.NEXTVAL FROM DUAL"), {});
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE,"
                           " NUMERO_PAGAMENTO, DATA_PAGAMENTO, SITUACAO, TIPO, DATA_CRIACAO, USUARIO_CRIACAO)"
                           " VALUES (:SEQ, :EMPRESA, :CONTA, :NUMERO, :DATA, 'A', 'E', SYSDATE, USER)"),
            [&](db::Query& q) {
                q.ParamByName(QStringLiteral("SEQ")).SetAsFloat(lote.sequencial);
                q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
                q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(account);
                q.ParamByName(QStringLiteral("NUMERO")).SetAsFloat(lote.numero);
                // Midnight keeps the time part of the column empty, so the payment date compares
                // equal to a plain date.
                q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(QDateTime(date, QTime(0, 0)));
            });
    for (const Item& i : itens) {
        executa(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO,"
                               " SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR)"
                               " VALUES (QUIRA_FIN.SQ_ITEM_PAGAMENTO_ELETRONICO.NEXTVAL, :SEQ, :TITULO, :ID, :VALOR)"),
                [&](db::Query& q) {
                    q.ParamByName(QStringLiteral("SEQ")).SetAsFloat(lote.sequencial);
                    q.ParamByName(QStringLiteral("TITULO")).SetAsFloat(i.titulo);
                    q.ParamByName(QStringLiteral("ID")).SetAsFloat(i.id);
                    q.ParamByName(QStringLiteral("VALOR")).SetAsFloat(i.valor);
                });
        lote.valor += i.valor;
    }
    // Keeps the counter level with the batch just numbered, so its number is not given out again
    // even if the batch row is later removed. An account without a parameter row updates nothing,
    // and numbering then rests on the batches alone.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET NUMERO_PAGAMENTO = :NUMERO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"),
            [&](db::Query& q) {
                q.ParamByName(QStringLiteral("NUMERO")).SetAsFloat(lote.numero);
                q.ParamByName(QStringLiteral("CONTA")).SetAsFloat(account);
            });
    // Comes after the last write, so that batch, items and counter are completed together; an
    // exception anywhere above leaves the function without reaching it.
    trabalho.Done();
    lote.itens = int(itens.size());
    return lote;
}

} // namespace quira::erp
