// The our-number range check of the boleto generation form: banks refuse boletos once the range
// they gave the beneficiary is used up, so the user is warned while there is still time to ask
// for a new one. The check only warns; the run that calls it goes on whatever it answers.

#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/U_MensagemNossoNumero.h"
#include "platform/ui/Forms.h"

#include <cmath>

namespace quira {

namespace {

// A number as the warning shows it: no separators, no decimals when it has none.
QString numeroTexto(double valor)
{
    // The finite and 1e15 tests come before the cast because converting a NaN or a value too large
    // for qlonglong is undefined; below 1e15 a double still holds every integer exactly. 1234567.0
    // gives "1234567", 12.5 takes the other path.
    if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
        return QString::number(static_cast<qlonglong>(valor));
    return QString::number(valor, 'g', 15);
}

double numero(db::Query& q, const QString& coluna)
{
    db::Field* f = q.FieldByName(coluna);
    return f->IsNull() ? 0.0 : f->AsFloat();
}

} // namespace

// An ordinary function, so both result arguments are built before the comparison, unlike the
// branches of a ?: expression.
QVariant IIFVariant(const QVariant& a, const QVariant& b, const QVariant& sim, const QVariant& nao)
{
    return a == b ? sim : nao;
}

// Reads the last number used from the bank or from the account, as TIPO_NUMERACAO_BOLETO says, and
// compares it with the end of the account's range. True means the next number is already past that
// end; a range that is merely running out is warned about but answers false.
bool TF_eDocImpressaoBoleto::VerificaFaixaNossoNumero(const QVariant& CodigoBanco, const QVariant& SeqNumeroConta)
{
    bool resultado = false;
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({
            QStringLiteral("/*PRG# 4405*/"),
            QStringLiteral("SELECT NVL(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO,"),
            QStringLiteral("       CASE NVL(B.TIPO_NUMERACAO_BOLETO, 'B')"),
            QStringLiteral("         WHEN 'B' THEN NVL(B.NUMERO_BOLETO, 0)"),
            QStringLiteral("         WHEN 'C' THEN NVL(C.NUMERO_BOLETO, 0)"),
            QStringLiteral("       END NUMERO_BOLETO,"),
            QStringLiteral("       B.NOME NOME_BANCO,"),
            QStringLiteral("       C.NUMERO_CONTA || '-' || C.DIGITO_CONTA || '(' || C.NOME || ')' NOME_CONTA,"),
            QStringLiteral("       C.NOSSO_NUMERO_INI, C.NOSSO_NUMERO_FIM, C.FLAG_MENSAGEM, C.QUANTIDADE_RESTA_MSG"),
            QStringLiteral("  FROM QUIRA_FIN.BANCO B"),
            QStringLiteral("  JOIN QUIRA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO"),
            QStringLiteral("  JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
            QStringLiteral(" WHERE B.CODIGO_BANCO = :CODIGO_BANCO"),
            QStringLiteral("   AND C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA"),
        });
        q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(CodigoBanco.toDouble());
        q.ParamByName(QStringLiteral("SEQ_NUMERO_CONTA")).SetAsFloat(SeqNumeroConta.toDouble());
        q.Open();
        // An account without a range end is not checked. This must come before numero(), which
        // turns null into 0: an end of 0 would count as a used-up range for every counter from 0
        // up.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("NOSSO_NUMERO_FIM"))->IsNull())
            return false;

        const QString tipo = q.FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO"))->AsString();
        const double atual = numero(q, QStringLiteral("NUMERO_BOLETO"));
        // The counter holds the last number used, so the comparison and the "Atual" of the message
        // take the one after it.
        const double proximo = atual + 1;
        const double fim = numero(q, QStringLiteral("NOSSO_NUMERO_FIM"));
        const QString conta = QStringLiteral("da conta corrente ") + q.FieldByName(QStringLiteral("NOME_CONTA"))->AsString();
        const QString limite = QStringLiteral("\rNosso-Número: ") + QStringLiteral(" Atual  -> ") + numeroTexto(proximo)
            + QStringLiteral(" Limite -> ") + numeroTexto(fim) + QStringLiteral("\rEntre em contato com o Banco ")
            + q.FieldByName(QStringLiteral("NOME_BANCO"))->AsString() + QStringLiteral(", para obter uma nova faixa.");

        // With an end of 1000: counter 1000 makes the next number 1001, which warns and returns
        // true; counter 999 makes it 1000, which warns with the same text but returns false. With
        // QUANTIDADE_RESTA_MSG 50 and FLAG_MENSAGEM 1, the softer warning starts at counter 950,
        // since 950 + 50 reaches 1000.
        if (fim <= proximo) {
            // Set before the message is shown, so a failure inside the form still leaves the right
            // answer to return.
            resultado = fim < proximo;
            MostraMensagemNossoNumero(QStringLiteral("A faixa de nosso-número ")
                                          + IIFVariant(tipo, QStringLiteral("B"), QStringLiteral("acabou!"),
                                                       conta + QStringLiteral(" acabou!")).toString()
                                          + limite,
                                      SeqNumeroConta);
        } else if (fim <= atual + numero(q, QStringLiteral("QUANTIDADE_RESTA_MSG"))
                   && numero(q, QStringLiteral("FLAG_MENSAGEM")) == 1) {
            MostraMensagemNossoNumero(QStringLiteral("A faixa de nosso-número atual ")
                                          + IIFVariant(tipo, QStringLiteral("B"), QStringLiteral("está acabando!!"),
                                                       conta + QStringLiteral(" está acabando!!")).toString()
                                          + limite,
                                      SeqNumeroConta);
        }
    } catch (...) {
        // Only a warning: the run goes on whatever failed here.
    }
    return resultado;
}

void TF_eDocImpressaoBoleto::MostraMensagemNossoNumero(const QString& Mensagem, const QVariant& SeqNumeroConta)
{
    ui::Application().CreateForm(F_MensagemNossoNumero);
    // The local pointer makes sure that the form freed below is the one created here, even if the
    // global changes while the modal form is open. An error is passed on after the form is freed,
    // and VerificaFaixaNossoNumero swallows it.
    TF_MensagemNossoNumero* form = F_MensagemNossoNumero;
    try {
        form->lblMensagem->SetCaption(Mensagem);
        form->SeqNumeroConta = SeqNumeroConta;
        form->ShowModal();
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
}

} // namespace quira
