/*
 * Builds texts for the screen that gives instructions to titles: WHERE clauses for its list, the
 * name of the column holding a return's instruction code, and the amount that goes into the
 * complement. Every function works from its arguments alone, without database access or shared
 * state.
 */
#include "module/receivables/InstrucaoTitulo.h"

#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

#include <cmath>

namespace quira::receivables {

TPredicadoPesquisa LinhaFiltroTitulo(const QStringList& colunas, const QString& coluna, const QString& operador,
                                     const QString& valor, TCaixaPesquisa caixa)
{
    const QString nome = ColunaPesquisa(colunas, coluna);
    QString texto = valor;
    if (caixa == TCaixaPesquisa::Maiusculas)
        texto = texto.toUpper();
    else if (caixa == TCaixaPesquisa::Minusculas)
        texto = texto.toLower();
    TPredicadoPesquisa p = Predicado(operador, texto);
    QString citado = nome;
    // Inside a quoted SQL identifier a double quote is written twice; left single, it would end
    // the name early.
    citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    p.Sql = QStringLiteral("WHERE \"") + citado + QStringLiteral("\" ") + p.Sql;
    return p;
}

QString ExclusaoPendentes(const QList<double>& chaves)
{
    if (chaves.isEmpty())
        return {};
    QStringList grupos;
    // Oracle accepts at most 1000 expressions in an IN list, so 2500 keys become groups of 1000,
    // 1000 and 500. They are joined by AND because a title must be missing from every group.
    for (qsizetype inicio = 0; inicio < chaves.size(); inicio += 1000) {
        QStringList numeros;
        for (qsizetype i = inicio; i < std::min(chaves.size(), inicio + 1000); ++i)
            numeros << QString::number(qint64(std::llround(chaves[i])));
        grupos << QStringLiteral("\"Chave\" not In ( ") + numeros.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("WHERE ") + grupos.join(QStringLiteral(" AND "));
}

QString ColunaInstrucaoDevolucao(bool cobrancaEletronica, int tipoDevolucao, bool integral, bool quebraPeso)
{
    const char* classificacao = cobrancaEletronica ? "CLASSIFICACAO_COM_ENVIO" : "CLASSIFICACAO_SEM_ENVIO";
    const char* parcial = cobrancaEletronica ? "CODIGO_INSTRUCAO_PARCIAL" : "INSTRUCAO_PARCIAL_DEPOSITO";
    const char* inteira = cobrancaEletronica ? "CODIGO_INSTRUCAO_INTEGRAL" : "INSTRUCAO_INTEGRAL_DEPOSITO";
    const char* outraVenda = cobrancaEletronica ? "DEVOLUCAO_OUTRA_VENDA_C_ENVIO" : "DEVOLUCAO_OUTRA_VENDA_S_ENVIO";
    QString coluna;
    // Weight loss matters only for DevDevolucao, and is tested before `integral`. A kind matching
    // none of the tests gives an empty name.
    if ((tipoDevolucao == DevDevolucao && quebraPeso) || tipoDevolucao == DevClassificacao)
        coluna = QLatin1String(classificacao);
    else if (tipoDevolucao == DevDevolucao || tipoDevolucao == DevRefaturamento)
        coluna = QLatin1String(integral ? inteira : parcial);
    if (tipoDevolucao == DevAbatimentoOutraVenda)
        coluna = QLatin1String(outraVenda);
    return coluna;
}

double Truncar(double valor)
{
    double inteiro = 0;
    const double fracao = std::modf(valor, &inteiro);
    // The small addition offsets binary fractions: 1.005 is stored slightly low, yet gives 0.5001,
    // third decimal 5, and so 1.01. By the same steps 10.124 gives 10.12.
    const double a = fracao * 100 + 0.0001;
    double centavos = 0;
    const double resto = std::modf(a, &centavos);
    const double terceiro = std::trunc(resto * 10);
    return inteiro + centavos / 100 + (terceiro >= 5 ? 0.01 : 0);
}

QString ComplementoDevolucao(const ContextoComplementoDevolucao& d, const TituloComplemento& t)
{
    if (d.composicao == QLatin1String("O"))
        return floatToStr(Truncar(d.descontoSobrepreco));
    if (!d.agrupado) {
        if (d.integral || d.tipoDevolucao == DevBonificacao || d.tipoDevolucao == DevClassificacao) {
            const double v = d.totalDesconto2 + d.totalValorIcmsSt;
            // The discount is limited to the open amount: 90 plus 15 of ICMS ST against 100 open
            // gives 100.
            if (t.valorAberto >= v)
                return formatFloat(QStringLiteral("0.00"), v);
            return floatToStr(t.valorAberto);
        }
        return floatToStr(d.totalGeral);
    }
    // With a value of 100, 30 already abated and a discount of 80, 100 < 110, so only the
    // remaining 70 is used.
    if (t.valor < t.abatimento + d.totalDesconto)
        return floatToStr(t.valor - t.abatimento);
    return floatToStr(d.totalDesconto);
}

} // namespace quira::receivables
