/*
 * Holds two independent functions that share no state: one maps the characters of a title number,
 * the other computes an amount from a row of values. The day is an argument, so the same row and
 * day give the same amount. That amount is built in steps: base less rebate, charges for lateness,
 * discounts, then the fee.
 */
#include "module/payables/ValorTituloPagar.h"

namespace quira {

QString LimpaNumeroTitulo(const QString& numero)
{
    QString r = numero;
    // Characters are replaced one for one in a copy, so length and positions are kept: "Nº12ã"
    // becomes "N.12a".
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'$': case u'@': case u'^': case u'`': case u'~': case 0x00AA: case 0x00B4: case 0x00BA:
            c = u'.';
            continue;
        default:
            break;
        }
        if (u >= 0x00C0 && u <= 0x00C4) c = u'A';
        else if (u >= 0x00C8 && u <= 0x00CB) c = u'E';
        else if (u >= 0x00CC && u <= 0x00CF) c = u'I';
        else if (u >= 0x00D2 && u <= 0x00D6) c = u'O';
        else if (u >= 0x00D9 && u <= 0x00DC) c = u'U';
        else if (u >= 0x00E0 && u <= 0x00E4) c = u'a';
        else if (u >= 0x00E8 && u <= 0x00EB) c = u'e';
        else if (u >= 0x00EC && u <= 0x00EF) c = u'i';
        else if (u >= 0x00F2 && u <= 0x00F6) c = u'o';
        else if (u >= 0x00F9 && u <= 0x00FC) c = u'u';
    }
    return r;
}

Currency ValorLiquidoTitulo(const ValoresTituloPagar& t, QDate hoje)
{
    if (t.dataBaixa.isValid())
        return {};
    const Currency zero;
    Currency base = t.valor;
    const bool comAbatimento = t.abatimento > zero;
    if (comAbatimento)
        base -= t.abatimento;

    // A weekend due date is paid on the Monday without charges.
    QDate referencia = t.vencimentoOriginal;
    // Due on Saturday the 6th and paid on Monday the 8th, the reference moves to the 8th and
    // nothing is late. On Tuesday the 9th there is no shift, and interest counts three days from
    // the 6th.
    if (referencia.isValid() && hoje.dayOfWeek() == Qt::Monday) {
        if (referencia.dayOfWeek() == Qt::Saturday)
            referencia = referencia.addDays(2);
        else if (referencia.dayOfWeek() == Qt::Sunday)
            referencia = referencia.addDays(1);
    }
    const bool atrasado = referencia.isValid() && hoje > referencia;
    const Currency multa = atrasado && t.multa > zero ? t.multa : zero;
    const Currency juros = atrasado && t.moraDiaria > zero ? t.moraDiaria * referencia.daysTo(hoje) : zero;
    const Currency jurosFixos = t.valorJuros > zero ? t.valorJuros : zero;

    Currency desconto;
    // The limit date itself still earns the discount. A percentage applies to the full value, not
    // to the base after the rebate: 2 on 1000.00 gives 20.00 even with a rebate of 100.00.
    if (t.dataDesconto.isValid() && t.dataDesconto >= hoje && t.desconto > zero)
        desconto = t.descontoPercentual ? t.desconto * t.valor / Currency::fromInt(100) : t.desconto;
    // The daily discount counts to the agreed due date itself, not to the Monday after it.
    const Currency descontoDiario = t.vencimentoOriginal.isValid() && t.vencimentoOriginal > hoje && t.descontoDiario > zero
                                        ? t.descontoDiario * hoje.daysTo(t.vencimentoOriginal)
                                        : zero;

    const Currency bruto = base + multa + juros + jurosFixos;
    Currency resultado;
    // With gross 900.00, discount 20.00 and daily discount 5.00, a title without rebate gives
    // 875.00 and one with a rebate 880.00.
    if (!comAbatimento)
        resultado = bruto - desconto - descontoDiario;
    else
        resultado = desconto > zero ? bruto - desconto : bruto - descontoDiario;
    return resultado + t.taxaBoleto;
}

} // namespace quira
