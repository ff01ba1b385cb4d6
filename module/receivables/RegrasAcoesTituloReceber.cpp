/*
 * Turns the rows of the title list into lines of a comma-separated export and works out the
 * numbering and due dates of a series of instalments. LinhaExportacao builds a line by passing
 * every field through a small formatter for codes, dates, texts or amounts, in the column order
 * that CabecalhoExportacaoTitulos announces. The instalment functions are independent of the
 * export: they split a title number, give the next instalment and list the dates. Nothing here
 * keeps state.
 */
#include "module/receivables/RegrasAcoesTituloReceber.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"

namespace quira::receivables {

namespace {

// A number field: the value's text, empty for null.
QString numeroTexto(const QVariant& v)
{
    // Blank suits codes and keys; amounts go through ValorExportacao instead, which writes a null
    // as 0.00.
    if (!v.isValid() || v.isNull())
        return {};
    return floatToStr(v.toDouble());
}

QString dataTexto(const QDate& d)
{
    return d.isValid() ? dateToStr(d) : QString();
}

} // namespace

QString CabecalhoExportacaoTitulos()
{
    // The captions must stay in the order in which LinhaExportacao appends its fields, or values
    // land under the wrong heading.
    return QStringLiteral("Empresa ,") + QStringLiteral("Chave ,") + QStringLiteral("Espécie ,") + QStringLiteral("Titulo ,")
           + QStringLiteral("Descrição ,") + QStringLiteral("Cliente ,") + QStringLiteral("Empenho ,") + QStringLiteral("Emissão ,")
           + QStringLiteral("Vencimento ,") + QStringLiteral("Vencimento Original ,") + QStringLiteral("Valor ,")
           + QStringLiteral("Data Baixa ,") + QStringLiteral("Valor Baixa ,") + QStringLiteral("Tipo Baixa, ")
           + QStringLiteral("Espécie Cobrança ");
}

QString ValorExportacao(const QVariant& valor)
{
    const double v = (valor.isValid() && !valor.isNull()) ? valor.toDouble() : 0.0;
    QString s = formatFloat(QStringLiteral("0.00"), v);
    // A comma would start a new column, so the decimal comma becomes a point: "1234,50" is written
    // as 1234.50.
    const qsizetype virgula = s.indexOf(u',');
    if (virgula >= 0)
        s[virgula] = u'.';
    return s;
}

QString TextoExportacao(const QString& texto)
{
    if (!texto.contains(u',') && !texto.contains(u'"') && !texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    QString s = texto;
    s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString LinhaExportacao(const LinhaExportacaoTitulo& l)
{
    QString s;
    s += numeroTexto(l.codigoEmpresa) + u',';
    s += numeroTexto(l.chave) + u',';
    s += TextoExportacao(l.codigoEspecie) + u',';
    s += TextoExportacao(l.numeroTitulo) + u',';
    s += TextoExportacao(l.descricaoTitulo) + u',';
    s += numeroTexto(l.codigoCliente) + u',';
    s += numeroTexto(l.codigoEmpenho) + u',';
    s += dataTexto(l.dataEmissao) + u',';
    s += dataTexto(l.dataVencimento) + u',';
    s += dataTexto(l.dataVencimentoOriginal) + u',';
    s += ValorExportacao(l.valor) + u',';
    s += dataTexto(l.dataBaixa) + u',';
    s += ValorExportacao(l.valorRecebido) + u',';
    s += numeroTexto(l.codigoTipoBaixa) + QStringLiteral(", ");
    s += TextoExportacao(l.descricaoEspecieCobranca);
    return s;
}

QString NomeArquivoExportacao(const QString& escolhido)
{
    return escolhido + QStringLiteral(".csv");
}

NumeroParcelasDividido DivideNumeroParcelas(const QString& numeroTitulo, const QString& separador)
{
    QString formatado = numeroTitulo;
    formatado.replace(u'/', u'-');
    // With "/" as separator, swapping these two replacements would leave dashes everywhere and no
    // separator to find.
    formatado.replace(QStringLiteral("-"), separador);
    // Positions from 1, 0 for a separator that is missing (an empty separator is never found).
    qsizetype primeiro = 0;
    qsizetype segundo = 0;
    if (!separador.isEmpty()) {
        primeiro = formatado.indexOf(separador) + 1;
        if (primeiro > 0)
            segundo = formatado.indexOf(separador, primeiro - 1 + separador.size()) + 1;
    }
    const qsizetype inicio = primeiro + 1;
    const qsizetype fim = segundo - 1;
    NumeroParcelasDividido r;
    // For "12345/02" and separator "/", primeiro is 6 and inicio 7, so the prefix is the first 5
    // characters.
    if (inicio - 2 > 0)
        r.prefixo = numeroTitulo.left(inicio - 2);
    // Without a second separator fim is -1 and the rest is taken, up to 100 characters;
    // "12345/02/A" gives fim 8 and the instalment "02".
    const QString parcela = fim < inicio ? formatado.mid(inicio - 1, 100) : formatado.mid(inicio - 1, fim - inicio + 1);
    r.parcela = parcela.trimmed();
    if (r.parcela.isEmpty())
        r.parcela = QStringLiteral("1");
    return r;
}

int PrimeiraParcelaSeguinte(const QString& parcela)
{
    bool ok = false;
    const int n = parcela.trimmed().toInt(&ok);
    return ok ? n + 1 : 1;
}

QList<QDate> VencimentosParcelas(const QDate& primeiro, int quantidade, bool fixo, int dias)
{
    QList<QDate> datas;
    QDate corrente = primeiro;
    for (int i = 1; i <= quantidade; ++i) {
        // From 1 March with dias 10, three instalments fall on the 11th, 21st and 31st; primeiro
        // itself is listed only when fixo.
        if (!fixo)
            corrente = corrente.addDays(dias);
        datas << corrente;
    }
    return datas;
}

} // namespace quira::receivables
