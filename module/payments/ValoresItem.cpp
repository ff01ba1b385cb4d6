/*
 * Works out in cents what a payment item adds, deducts and is worth at face value, and builds and
 * checks its barcode and tax rate. Both Calcula functions read the title's discounts through
 * Descontos and finish in valores, which derives the nominal value; they differ in which charges
 * they let through. The Checa functions find beforehand what would make a writer throw or write a
 * bad field, and report it through a callback or a returned text.
 */
#include "module/payments/ValoresItem.h"

#include "module/boleto/CobFormatacao.h"
#include "module/foundation/CheckDigits.h"
#include "module/foundation/TextHelpers.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "platform/base/Errors.h"
#include "platform/base/Rounding.h"

#include <algorithm>
#include <limits>

namespace quira::payments {

namespace {

// A date's place in time, an empty date being the earliest of all.
qint64 diaOuMinimo(const QDate& data)
{
    // An empty discount or due date thus falls before a real payment date and its discount lapses,
    // while an empty payment date lets either date through.
    return data.isValid() ? data.toJulianDay() : std::numeric_limits<qint64>::min();
}

bool ehTitulo(const LinhaRemessa& item)
{
    return item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D");
}

ValoresItem valores(const LinhaRemessa& item, double acrescimos, double deducoes)
{
    ValoresItem v;
    v.bruto = centavos(item.numero(QStringLiteral("VALOR_BRUTO")));
    v.acrescimos = centavos(acrescimos);
    v.deducoes = centavos(deducoes);
    // In whole cents the sum is exact: 10500 to pay with 1000 of additions and 500 of deductions
    // gives a nominal of 10000.
    v.nominal = v.bruto - v.acrescimos + v.deducoes;
    return v;
}

// What both rules read of a title's discounts.
struct Descontos {
    explicit Descontos(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje)
        : hoje(hoje)
    {
        const double bruto = item.numero(QStringLiteral("VALOR_BRUTO"));
        desconto = item.numero(QStringLiteral("DESCONTO"));
        descontoDiario = item.numero(QStringLiteral("DESCONTO_DIARIO"));
        pagamento = diaOuMinimo(dataPagamento);
        dataDesconto = diaOuMinimo(item.data(QStringLiteral("DATA_DESCONTO1")));
        vencimento = item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
        diaVencimento = diaOuMinimo(vencimento);
        const bool percentual = item.textoAparado(QStringLiteral("TIPO_DESCONTO")) == QLatin1String("P");
        // A percentage is taken of VALOR_BRUTO: 5 on 200.00 gives 10.00. Otherwise DESCONTO is
        // already an amount.
        descontoFixo = percentual ? bruto * desconto / 100 : desconto;
    }
    // The discount of the first date applies while that date is on or after the payment date.
    bool descontoValido() const { return dataDesconto >= pagamento; }
    bool vencimentoValido() const { return diaVencimento >= pagamento; }
    // False when today's date or the due date is empty, so porDia has two real dates once this
    // holds.
    bool hojeAntesDoVencimento() const { return hoje.isValid() && diaOuMinimo(hoje) < diaVencimento; }
    // With 0.50 a day and 10 days from today to the due date this gives 5.00.
    double porDia() const { return descontoDiario * double(vencimento.toJulianDay() - hoje.toJulianDay()); }

    QDate hoje;
    double desconto = 0, descontoDiario = 0, descontoFixo = 0;
    qint64 pagamento = 0, dataDesconto = 0, diaVencimento = 0;
    QDate vencimento;
};

} // namespace

ValoresItem CalculaValoresDuasPartes(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje,
                                     DescontoDiarioSemAbatimento descontoDiario)
{
    double a1 = 0, a2 = 0, d1 = 0, d2 = 0;
    if (ehTitulo(item)) {
        const double despesas = item.numero(QStringLiteral("DESPESAS"));
        const double multa = item.numero(QStringLiteral("MULTA"));
        const double mora = item.numero(QStringLiteral("VALOR_MORA"));
        const double abatimento = item.numero(QStringLiteral("ABATIMENTO"));
        const Descontos d(item, dataPagamento, hoje);

        if (despesas != 0)
            a1 = despesas;
        if (item.inteiro(QStringLiteral("DIAS_ATRASO")) > 0) {
            // Take expenses 10, fine 2 and interest 3 on a late title: the expenses fill the first
            // part and the fine the second, giving 12 with the interest left out. Without expenses
            // the fine and the interest fill both parts, giving 5.
            if (a1 == 0) {
                a1 = multa;
                a2 = mora;
            } else if (multa > 0) {
                a2 = multa;
            } else if (item.numero(QStringLiteral("MORA_DIARIA")) > 0) {
                a2 = mora;
            }
        }
        if (abatimento > 0)
            d1 = abatimento;
        // An abatement takes the first part and leaves room for one discount: the fixed one while
        // its date holds, else the daily one, and descontoDiario is not consulted. Without an
        // abatement the fixed and the daily discount can both apply.
        if (d1 != 0) {
            if (d.descontoValido() && d.desconto > 0)
                d2 = d.descontoFixo;
            else if (d.vencimentoValido() && d.descontoDiario > 0)
                d2 = d.porDia();
        } else {
            if (d.descontoValido())
                d1 = d.descontoFixo;
            if (d.vencimentoValido() && d.descontoDiario > 0
                && (descontoDiario == DescontoDiarioSemAbatimento::AteOVencimento || d.hojeAntesDoVencimento()))
                d2 = d.porDia();
        }
    }
    return valores(item, a1 + a2, d1 + d2);
}

// Unlike the two-part rule, this adds the charges without looking at DIAS_ATRASO: expenses 10,
// fine 2 and interest 3 give 15, plus TAXA_BOLETO.
ValoresItem CalculaValoresSoma(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje)
{
    double acrescimos = 0, deducoes = 0;
    if (ehTitulo(item)) {
        acrescimos = item.numero(QStringLiteral("DESPESAS")) + item.numero(QStringLiteral("TAXA_BOLETO"))
                     + item.numero(QStringLiteral("VALOR_MORA")) + item.numero(QStringLiteral("MULTA"));
        const Descontos d(item, dataPagamento, hoje);
        deducoes = item.numero(QStringLiteral("ABATIMENTO"));
        if (d.descontoValido())
            deducoes += d.descontoFixo;
        if (d.vencimentoValido() && d.hojeAntesDoVencimento())
            deducoes += d.porDia();
    }
    return valores(item, acrescimos, deducoes);
}

namespace {

QString bancoDoBoleto(const LinhaRemessa& item)
{
    // Bank 33 gives "0339": the bank in three digits, then the currency digit of the boleto
    // barcode.
    return CompletaZerosEsquerda(item.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), 3) + QStringLiteral("9");
}

QString campoLivre(const LinhaRemessa& item)
{
    return CompletaEspacosDireita(MaiusculasAZ(RetiraAcentos(item.texto(QStringLiteral("CAMPO_LIVRE")))), 25);
}

} // namespace

QString CodigoBarrasInformado(const LinhaRemessa& item)
{
    // The parts add up to the barcode's 44 characters: 4 + 1 + 4 + 10 + 25. An empty check digit
    // becomes "0".
    return bancoDoBoleto(item)
           + CompletaZerosEsquerda(Primeiros(item.texto(QStringLiteral("DIGITO_CODIGO_BARRA")), 1), 1)
           + CompletaZerosEsquerda(item.texto(QStringLiteral("FATOR_VENCIMENTO")), 4)
           + TextoCentavos(centavos(item.numero(QStringLiteral("VALOR_DOCUMENTO"))), 10) + campoLivre(item);
}

QString CodigoBarrasSegmentoJ(const LinhaRemessa& item, const QDate& vencimento)
{
    if (centavos(item.numero(QStringLiteral("VALOR_DOCUMENTO"))) != 0)
        return CodigoBarrasInformado(item);
    // 07/10/1997 would read as "no due date" and an earlier day as a negative factor, a "-" in the
    // barcode: refused as the boleto engine refuses it.
    if (vencimento.isValid() && boleto::detail::fatorVencimento(vencimento) <= 0)
        throw Exception(QStringLiteral("O vencimento %1 do título %2 é anterior a 08/10/1997 e não cabe no código de barras")
                            .arg(vencimento.toString(u"dd/MM/yyyy"), item.texto(QStringLiteral("NUMERO_TITULO")).trimmed()));
    QString codigo = bancoDoBoleto(item) + QStringLiteral("0")
                     + CompletaZerosEsquerda(boleto::CalculaFatorVencimento(vencimento), 4)
                     + TextoCentavos(centavos(item.numero(QStringLiteral("VALOR_BRUTO"))), 10) + campoLivre(item);
    // Index 4 is position 5. The digit is worked out while the "0" holds its place, so the other
    // parts already sit at their final positions.
    codigo[4] = QChar(u'0' + DigitoCodigoBarras(codigo));
    return codigo;
}

bool ChecaCodigoBarrasSegmentoJ(const LinhaRemessa& item, const std::optional<QDate>& vencimento,
                                const std::function<void(const QString&)>& loga)
{
    try {
        // An empty date inside the optional still goes through CodigoBarrasSegmentoJ, where a
        // rebuild uses factor "0000"; std::nullopt goes straight to the stored parts.
        const QString codigo = vencimento ? CodigoBarrasSegmentoJ(item, *vencimento) : CodigoBarrasInformado(item);
        // Padding spaces or a letter from CAMPO_LIVRE fail here, and the test below then stops
        // before ValidaCodigoBarras.
        const bool digitos = std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (codigo.size() == 44 && digitos && ValidaCodigoBarras(codigo))
            return false;
        loga(MsgCodigoBarras);
    } catch (const Exception& e) {
        loga(e.message());
    }
    return true;
}

std::int64_t PercentualDarfSimples(std::int64_t valor, std::int64_t receita)
{
    if (receita == 0)
        throw Exception(MsgReceitaBruta);
    // 15000 cents on 1000000 give 150, which is 1.50%. Multiplying first keeps the fraction for
    // the rounding; a tie such as 12.5 goes to 12.
    return divideRounded(valor * 10000, receita, RoundingMode::HalfToEven);
}

QString ChecaDarfSimples(const LinhaRemessa& item, std::int64_t valor, int digitos)
{
    const std::int64_t receita = centavos(item.numero(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")));
    // Tested first so that the call below does not throw.
    if (receita == 0)
        return MsgReceitaBruta;
    // With 4 digits, a rate of 10000 (100.00%) needs 5 characters and is refused.
    if (TextoCentavos(PercentualDarfSimples(valor, receita), digitos).size() > digitos)
        return MsgPercentual;
    return {};
}

bool ChecaValoresNegativos(const LinhaRemessa& item, std::initializer_list<std::int64_t> valores,
                           const std::function<void(const QString&)>& loga)
{
    // Stops at the first negative amount, so an item logs one line at most; zero passes. The
    // parameter hides the helper function valores here.
    for (std::int64_t v : valores) {
        if (v < 0) {
            loga(msgValorNegativo(item.textoAparado(QStringLiteral("NUMERO_TITULO"))));
            return true;
        }
    }
    return false;
}

} // namespace quira::payments
