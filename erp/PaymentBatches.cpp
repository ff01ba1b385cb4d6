#include "erp/PaymentBatches.h"

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <memory>

namespace quira::erp {

namespace {

// Forms are freed through their own Free, as the screen layer wants.
struct FreeForm {
    void operator()(ui::TForm* form) const { form->Free(); }
};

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
        b.rotina = q.Fields(6)->AsString().trimmed().toLower();
        // Only the remittance entry points of the export table are ever called.
        b.available = isPaymentFileExport(b.rotina) && session.available(b.rotina.toLatin1().constData());
        batches.push_back(b);
    }
    return batches;
}

QString paymentBatchState(const PaymentBatch& batch)
{
    if (batch.available)
        return QStringLiteral("disponível");
    if (batch.rotina.isEmpty())
        return QStringLiteral("banco sem rotina de remessa");
    return batch.rotina + QStringLiteral(": não disponível nesta versão");
}

bool sendPaymentBatch(const HostSession& session, const PaymentBatch& batch)
{
    if (!batch.available)
        throw Exception(QStringLiteral("Payment batch %1: %2").arg(batch.sequencial).arg(paymentBatchState(batch)));
    auto exportacao = session.entryAs<PaymentFileExport>(batch.rotina.toLatin1().constData());
    const QString base = session.database().DatabaseName();
    std::unique_ptr<TF_Enviar_Pagamento_Banco, FreeForm> tela(new TF_Enviar_Pagamento_Banco(nullptr, base));
    std::unique_ptr<TF_Enviar_Pagamento_Banco_Senha, FreeForm> senha(new TF_Enviar_Pagamento_Banco_Senha(nullptr));
    tela->AbrePagamentos(QStringLiteral("A"));
    if (!tela->LocalizaPagamento(batch.sequencial))
        throw Exception(QStringLiteral("Payment batch %1 is no longer approved").arg(batch.sequencial));
    TF_Enviar_Pagamento_Banco* variavel = tela.get();
    try {
        exportacao(&variavel, senha.get());
    } catch (const EAbort&) {
    }
    return situacao(session, batch.sequencial) == QLatin1String("E");
}

} // namespace quira::erp
