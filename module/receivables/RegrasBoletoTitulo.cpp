/*
 * Decides whether a title's boleto buttons are open, whether a complementary or substitute title
 * may be made, and which number to propose for it. DecideComplementoSubstituto tests the title's
 * situation from the most general refusal to the most specific and returns either permission to
 * open or a message for the caller to show. PropoeNumeroTitulo splits the number with
 * DivideNumeroTitulo, then tries successive instalments through two callbacks, so that formatting
 * and database lookups stay with the caller.
 */
#include "module/receivables/RegrasBoletoTitulo.h"

namespace quira::receivables {

bool BotoesBoletoHabilitados(const DadosBotoesBoleto& dados)
{
    // The three conditions are alternatives: a "CO" species or an origin "F" opens the buttons
    // whatever the invoicing method is.
    if (dados.temEspecie && !dados.temNotaSaida && dados.calculoFaturamento == QLatin1String("METODO_A"))
        return true;
    if (dados.tipoEspecie == QLatin1String("CO"))
        return true;
    return dados.origem == QLatin1String("F");
}

namespace MensagensBoletoTitulo {
QString SemBoleto()
{
    return QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");
}
QString ComRecebimentos()
{
    return QStringLiteral("Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção "
                          "Complementar!");
}
QString SemRecebimentos()
{
    return QStringLiteral("Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção "
                          "Substituir!");
}
QString ValorModificado()
{
    return QStringLiteral("Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção "
                          "Substituir ou Complementar!");
}
QString JaBaixado()
{
    return QStringLiteral("Operação não permitida porque o título já foi baixado. Por favor verifique!");
}
QString NaoExisteBoleto()
{
    return QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?");
}
QString OriginadoDeConversao(AcaoBoleto acao)
{
    return QStringLiteral("Não é permitido gerar um Boleto %1 de um Título que foi originado de um Boleto Substituto ou Complementar! ")
        .arg(acao == AcaoBoleto::Complementar ? QStringLiteral("Complementar") : QStringLiteral("Substituto"));
}
// The complement's text also mentions a title already paid off, because that path gives this same
// refusal for a zero value; the substitute path has JaBaixado for it.
QString SemRetirada(AcaoBoleto acao, const QString& codigoInstrucao)
{
    return QStringLiteral("Operação não permitida! O título não possui a instrução (") + codigoInstrucao +
           (acao == AcaoBoleto::Complementar ? QStringLiteral(") de retirada do banco, ou já está baixado. Por favor verifique!")
                                             : QStringLiteral(") de retirada do banco. Por favor verifique!"));
}
} // namespace MensagensBoletoTitulo

DecisaoBoleto DecideComplementoSubstituto(AcaoBoleto acao, const SituacaoBoletoTitulo& t)
{
    using namespace MensagensBoletoTitulo;
    // Builds a refusal: abre stays false and the caller shows the text in the given kind.
    auto mostra = [](QString texto, ui::TMsgDlgType tipo = ui::mtInformation) { return DecisaoBoleto{false, std::move(texto), tipo}; };
    if (!t.temBoleto)
        return mostra(SemBoleto());
    if (t.originadoDeConversao)
        return mostra(OriginadoDeConversao(acao), ui::mtError);
    // Both actions need the withdrawal flag at exactly 1 and a positive updated value.
    const bool podeGerar = t.possuiRetiradaBanco == 1 && t.valorAtualizado > 0;
    if (acao == AcaoBoleto::Complementar) {
        // Receipts separate the two actions: a complement requires them and a substitute forbids
        // them, and each refusal points the user to the other option.
        if (!t.temRecebimentos)
            return mostra(SemRecebimentos());
        if (podeGerar)
            return DecisaoBoleto{true, {}, ui::mtInformation};
        return mostra(SemRetirada(acao, t.codigoInstrucaoCancelamento));
    }
    if (t.temRecebimentos)
        return mostra(ComRecebimentos());
    if (podeGerar)
        return DecisaoBoleto{true, {}, ui::mtInformation};
    // The withdrawal is present but podeGerar failed. A value of exactly 0 means the title is paid
    // off; otherwise the default decision goes back, with neither opening nor text.
    if (t.possuiRetiradaBanco != 0)
        return t.valorAtualizado == 0 ? mostra(JaBaixado()) : DecisaoBoleto{};
    return mostra(SemRetirada(acao, t.codigoInstrucaoCancelamento));
}

} // namespace quira::receivables

namespace quira::receivables {

PartesNumeroTitulo DivideNumeroTitulo(const QString& numero, const QString& separador)
{
    const QString sep = separador.isEmpty() ? QStringLiteral("/") : separador;
    QString formatado = numero;
    formatado.replace(u'/', u'-');
    // Slashes become dashes first and dashes become the separator second, so a number that mixes
    // both marks is searched for one mark.
    formatado.replace(QStringLiteral("-"), sep);
    // Positions from 1, 0 when absent, as the database's INSTR gives them.
    auto posicao = [&](int ocorrencia) {
        qsizetype p = -1;
        for (int i = 0; i < ocorrencia; ++i) {
            // The search resumes one character after the previous hit, so the lambda finds the
            // first, second or third occurrence as asked.
            p = formatado.indexOf(sep, p + 1);
            if (p < 0)
                return qsizetype(0);
        }
        return p + 1;
    };
    const qsizetype inicio = posicao(1) + 1;
    const qsizetype terceira = posicao(3);
    const qsizetype fim = terceira > 0 ? terceira - 1 : -1;
    PartesNumeroTitulo r;
    const qsizetype tamanhoPrefixo = inicio - QString::number(fim).size();
    r.prefixo = tamanhoPrefixo > 0 ? numero.left(tamanhoPrefixo) : QString();
    // fim + 1 is the zero-based index just after the third separator; the cut is made in the
    // original number, so the suffix keeps its own marks.
    r.sufixo = fim > 0 ? numero.mid(fim + 1) : QString();
    const QString trecho = fim < inicio ? formatado.mid(inicio - 1) : formatado.mid(inicio - 1, fim - inicio + 1);
    QString digitos;
    // Only digits count: "100/2A" gives instalment 2, while "100/B" gives none and falls back to
    // 1.
    for (QChar c : trecho)
        if (c.isDigit())
            digitos += c;
    r.parcela = digitos.isEmpty() ? 1 : digitos.toLongLong();
    return r;
}

QString PropoeNumeroTitulo(const QString& numero, const QString& separador,
                           const std::function<QString(const QString& base, qint64 parcela)>& formata,
                           const std::function<bool(const QString& candidato)>& existe)
{
    const PartesNumeroTitulo partes = DivideNumeroTitulo(numero, separador);
    qint64 parcela = partes.parcela;
    QString candidato;
    do {
        // The increment comes before the first test, so the title's own instalment is not
        // proposed. If 100/2 is the source and 100/3 exists, the result is instalment 4.
        ++parcela;
        // A number without a prefix was all instalment, so the new instalment itself serves as the
        // base.
        candidato = formata(partes.prefixo.isEmpty() ? QString::number(parcela) : partes.prefixo, parcela);
        if (!partes.sufixo.isEmpty())
            candidato += QStringLiteral("/") + partes.sufixo;
    } while (existe(candidato));
    return candidato;
}

} // namespace quira::receivables
