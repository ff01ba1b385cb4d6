#include "module/bank_returns/CopiaCheque.h"

#include "module/bank_returns/ImpressaoFormulario.h"

namespace quira::bank_returns {

namespace {

QString espacos(int n)
{
    return QString(n, u' ');
}

// Padded on the left to the width; a longer text stays whole.
QString direita(const QString& texto, int largura)
{
    return texto.rightJustified(largura, u' ', false);
}

QString valorCopia(double valor)
{
    return TextoFormato(QStringLiteral("#,###,##0.00"), valor);
}

QString linhaCopia(const CopiaCheque& c, int pagina)
{
    return QString::number(c.numero) + u'/' + QString::number(pagina);
}

QString linhaBanco(const CopiaCheque& c)
{
    return espacos(12) + c.nomeBanco.left(40);
}

QString linhaAgencia(const CopiaCheque& c)
{
    return espacos(12) + c.agencia + espacos(44) + c.data;
}

QString linhaNominal(const CopiaCheque& c)
{
    return espacos(29) + c.nominal.left(45);
}

const QString Traco = espacos(5) + QString(69, u'=');

// The line of a page on which "CONTINUA NA PROXIMA COPIA" stands.
constexpr int LinhaContinua = 31;

} // namespace

QString LinhaPagamentoCopia(const PagamentoCopia& p)
{
    return espacos(3) + direita(p.codigoEspecie, 5) + u' ' + direita(p.numeroTitulo, 8) + u' ' + p.razaoSocial + u' '
           + direita(valorCopia(p.valorLiquido), 12);
}

QStringList ExtensoCopia(const QString& palavras)
{
    const QString maiusculas = MaiusculasAscii(palavras);
    return {espacos(7) + maiusculas.mid(0, 65), espacos(7) + maiusculas.mid(65, 100)};
}

QStringList LinhasCopiaCheque(const CopiaCheque& c)
{
    QStringList l;
    if (c.pagamentos.isEmpty())
        return l;
    int pagina = 1;
    qsizetype inicioPagina = 0;
    l << espacos(46) + QStringLiteral("Copia: ") + linhaCopia(c, pagina);
    l << linhaBanco(c);
    l << linhaAgencia(c);
    l << QString() << QString();
    l << espacos(8) + direita(c.documento, 10) + espacos(30) + valorCopia(c.valor);
    l << QString();
    l << ExtensoCopia(c.extenso);
    l << QString();
    l << linhaNominal(c);
    l << Traco;
    int naPagina = 0;
    for (const PagamentoCopia& p : c.pagamentos) {
        if (naPagina == PagamentosPaginaCopia) {
            // The continuation stands on the same line of every page and every page keeps its 34
            // lines: the header of a continued page is a line longer than the first page's, so
            // fewer empty lines come before it there.
            while (l.size() - inicioPagina < LinhaContinua - 1)
                l << QString();
            l << ContinuaCopia;
            while (l.size() - inicioPagina < LinhasPaginaCopia)
                l << QString();
            ++pagina;
            inicioPagina = l.size();
            l << QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR         Copia: ") + linhaCopia(c, pagina);
            l << linhaBanco(c);
            l << linhaAgencia(c);
            for (int i = 0; i < 8; ++i)
                l << QString();
            l << linhaNominal(c);
            l << Traco;
            naPagina = 0;
        }
        l << LinhaPagamentoCopia(p);
        ++naPagina;
    }
    // 22 - n empty lines after a one-page copy, 21 - n after a continued one's last page.
    while (l.size() - inicioPagina < LinhasPaginaCopia)
        l << QString();
    return l;
}

} // namespace quira::bank_returns
