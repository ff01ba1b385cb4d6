/*
 * Turns an observation template and the values of one title into the instruction texts of a
 * boleto, in three steps linked only by their arguments and results. SubstituiObservacao fills the
 * placeholders and reports whether two of them were present. ComporInstrucoes takes that text and
 * those marks, rebuilds the title's list and uses the abatement mark to decide whether the
 * abatement field is filled. LinhasInstrucao then cuts the text, or the list when the text is
 * blank, into eight short lines.
 */
#include "module/boleto/InstrucoesBoleto.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"

#include <functional>

namespace quira::boleto {

namespace {

// A spacer entry. It takes a place in the list like any text, so it counts towards the eight
// lines.
const QString kDoisBrancos = QStringLiteral("  ");
// With this correspondent the observation gets no spacer before it, and METODO_E adds its fixed
// texts only for bank 453.
const QString kBancoSemBrancos = QStringLiteral("320");

// No thousands separator here, unlike milhar: 1234.5 gives 1234,50 here and 1.234,50 there.
QString valor2(Currency v) { return formatFloat(QStringLiteral("####0.00"), v); }
QString milhar(Currency v) { return formatFloat(QStringLiteral(",0.00"), v); }
QString data(const QDate& d) { return d.isValid() ? dateToStr(d) : QString(); }

// One replacement step: a value that cannot be had leaves the text as it was before the step.
void substitui(QString& texto, const std::function<void(QString&)>& passo)
{
    // The step works on a copy that is taken over only if it finishes, so a step with two
    // replacements applies both or neither.
    QString novo = texto;
    try {
        passo(novo);
    } catch (...) {
        return;
    }
    texto = novo;
}

// Throws for a missing value even when the text lacks the placeholder; substitui catches it and
// drops the step. An empty value is valid and simply removes the placeholder.
void troca(QString& texto, const QString& marcador, const std::optional<QString>& valor)
{
    if (!valor)
        throw std::runtime_error("valor indisponível");
    texto.replace(marcador, *valor);
}

} // namespace

ObservacaoSubstituida SubstituiObservacao(const QString& modelo, const ValoresObservacao& v)
{
    ObservacaoSubstituida r;
    QString& t = r.texto;
    t = modelo;
    substitui(t, [&](QString& s) { troca(s, QStringLiteral("<numero nota>"), v.numeroNota); });
    substitui(t, [&](QString& s) { troca(s, QStringLiteral("<numero pedido>"), v.numeroPedido); });
    // Customer and agent share one step, so a failed agent lookup leaves both placeholders in the
    // text.
    substitui(t, [&](QString& s) {
        troca(s, QStringLiteral("<codigo cliente>"), v.codigoCliente);
        troca(s, QStringLiteral("<codigo agente>"), v.codigoAgente);
    });
    // The mark records that the placeholder was there, even if it is replaced by nothing. In
    // variable mode an abatement of 1234.5 on the original value gives a sentence with R$1.234,50,
    // and a zero one gives no text. Outside that mode the bare amount is written, 0,00 included.
    substitui(t, [&](QString& s) {
        r.observacaoValorAbatimento = 0;
        const QString marcador = QStringLiteral("<valor abatimento>");
        if (s.contains(marcador))
            r.observacaoValorAbatimento = 1;
        QString valor;
        if (v.gerarObsPadraoVariaveis == 1) {
            if (v.descontoAbatimento > Currency() && v.opcaoValor == 0)
                valor = QStringLiteral(" Conceder Abatimento de R$") + milhar(v.descontoAbatimento)
                    + QStringLiteral(" sobre o Valor do Título");
        } else {
            valor = milhar(v.descontoAbatimento);
        }
        s.replace(marcador, valor);
    });
    substitui(t, [&](QString& s) { s.replace(QStringLiteral("<valor_multa>"), valor2(v.valorMulta)); });
    // Same scheme as the abatement: in variable mode 5 days give a full sentence and 0 days
    // nothing, otherwise just the number, even 0.
    substitui(t, [&](QString& s) {
        r.observacaoDiasProtesto = 0;
        const QString marcador = QStringLiteral("<dias protesto>");
        if (s.contains(marcador))
            r.observacaoDiasProtesto = 1;
        QString valor;
        if (v.gerarObsPadraoVariaveis == 1) {
            if (v.diasProtesto > 0)
                valor = QStringLiteral("Sujeito a Protesto após ") + QString::number(v.diasProtesto)
                    + QStringLiteral(" dias do Vencimento");
        } else {
            valor = QString::number(v.diasProtesto);
        }
        s.replace(marcador, valor);
    });
    // The opening bracket is part of each marker, so replacing <multa> cannot touch the end of
    // <percentual multa>.
    substitui(t, [&](QString& s) {
        s.replace(QStringLiteral("<valor multa>"), valor2(v.valorMulta));
        s.replace(QStringLiteral("<multa>"), valor2(v.multa));
        s.replace(QStringLiteral("<percentual multa>"), valor2(v.multa));
    });
    substitui(t, [&](QString& s) {
        s.replace(QStringLiteral("<valor mora diaria>"), valor2(v.moraDiaria));
        s.replace(QStringLiteral("<percentual mora diaria>"), valor2(v.percentualMoraDiaria));
    });
    substitui(t, [&](QString& s) {
        s.replace(QStringLiteral("<valor desconto>"), valor2(v.valorDesconto));
        s.replace(QStringLiteral("<percentual desconto>"), valor2(v.desconto));
    });
    substitui(t, [&](QString& s) { s.replace(QStringLiteral("<data desconto>"), data(v.dataDesconto)); });
    substitui(t, [&](QString& s) { s.replace(QStringLiteral("<data protesto>"), data(v.dataProtesto)); });
    return r;
}

// Starts from an empty list, so a second call on the same title does not repeat lines. The species
// of document is left as it was unless a branch below sets it.
void ComporInstrucoes(TCobTitulo& titulo, const DadosInstrucoes& d)
{
    QStringList& linhas = titulo.Instrucoes;
    linhas.clear();
    titulo.GeraObsevacaoPadraoVariaveis = 0;

    bool observacaoIncluida = false;
    // Presence counts, not content: an empty but present observation still takes a line and keeps
    // the METODO_E texts out.
    if (d.observacao) {
        if (d.bancoCorrespondente != kBancoSemBrancos)
            linhas << kDoisBrancos;
        titulo.GeraObsevacaoPadraoVariaveis = d.gerarObsPadraoVariaveis;
        linhas << *d.observacao;
        observacaoIncluida = true;
    }

    const QString linhaMulta = QStringLiteral("Apos o vencimento cobrar ") + floatToStr(d.multa.toDouble())
        + QStringLiteral("%");
    if (d.metodoFaturamento == QLatin1String("METODO_B") && d.empresaLocal == 1) {
        linhas << kDoisBrancos;
        if (!d.laser) {
            // The limit itself belongs to the longer term: 300,00 gives 20 days, 300,01 gives 5.
            linhas << (d.valor > Currency::fromInt(300)
                           ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                           : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
            linhas << kDoisBrancos;
        }
        linhas << QStringLiteral("C.N.P.J./CEDENTE - ") + d.cgcCedente;
        linhas << kDoisBrancos;
        // Two spacers stand in for the observation and the spacer before it, so outside the laser
        // print the list reaches eight entries either way.
        if (!observacaoIncluida)
            linhas << kDoisBrancos << kDoisBrancos;
        linhas << QStringLiteral("(") + d.codigoClienteRepresentante + QStringLiteral(") (NF: ") + d.numeroNota
                + QStringLiteral(")");
    } else if (d.metodoFaturamento == QLatin1String("METODO_E") && !observacaoIncluida) {
        if (d.banco == 453) {
            titulo.EspecieDocumento = edFatura;
            // Value option 2 leaves the fine out, as its closing text says the amount already
            // includes it.
            if (d.opcaoValor != 2)
                linhas << linhaMulta;
            linhas << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (d.bancoCorrespondente != kBancoSemBrancos) {
            // Set before the bank is looked at, so bank 1 gets this species even when it gets no
            // lines.
            titulo.EspecieDocumento = edFatura;
            if (d.laser) {
                linhas << linhaMulta;
                if (d.observacaoDiasProtesto == 0)
                    linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
                linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
            } else if (d.banco != 1) {
                if (d.opcaoValor != 2)
                    linhas << linhaMulta;
                linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
                if (d.observacaoDiasProtesto == 0)
                    linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
            }
        }
    } else if (d.metodoFaturamento == QLatin1String("METODO_H") && d.banco == 107) {
        titulo.EspecieDocumento = edFatura;
        if (d.opcaoValor != 2)
            linhas << QStringLiteral("Após o vencimento cobrar R$") + milhar(d.valor * d.multa)
                    + QStringLiteral(" diários, referentes a mora.");
        linhas << QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }

    if (d.opcaoValor == 2 && !d.laser) {
        linhas << QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
        linhas << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    }

    // The abatement reaches its field only with the parameter at 1 and no abatement placeholder in
    // the template. An abatement of 15,00 then stays 15,00; in any other case the field is zero.
    titulo.DescontoAbatimento = (d.descontoAbatimentoBoleto != 1 || d.observacaoValorAbatimento == 1)
        ? Currency()
        : d.descontoAbatimento;
}

std::array<QString, 8> LinhasInstrucao(const QString& observacaoSubstituida, const QStringList& instrucoes)
{
    constexpr int kLargura = 70;
    std::array<QString, 8> linhas;
    if (!observacaoSubstituida.trimmed().isEmpty()) {
        QString texto = observacaoSubstituida;
        texto.remove(QLatin1Char('\r'));
        texto.remove(QLatin1Char('\n'));
        for (QString& linha : linhas) {
            const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
            if (ponto < 0)
                break;   // text after the last full stop is not stored
            // A sentence is trimmed first and then cut, not wrapped. "Pagar no banco. Sem
            // desconto." gives two lines, each with its full stop.
            linha = texto.left(ponto + 1).trimmed().left(kLargura);
            // Removes the whole sentence, so what was cut beyond 70 characters does not spill into
            // the next line.
            texto.remove(0, ponto + 1);
        }
        // Also reached when the text has no full stop: all eight lines are then empty, and the
        // list is not used instead.
        return linhas;
    }
    // A shorter list leaves the remaining lines empty; entries after the eighth are dropped.
    for (int i = 0; i < int(linhas.size()) && i < instrucoes.size(); ++i)
        linhas[i] = instrucoes[i].left(kLargura);
    return linhas;
}

} // namespace quira::boleto
