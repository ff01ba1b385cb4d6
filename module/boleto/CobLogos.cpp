/*
 * Draws a bank's mark as a framed box with its code and short name, and keeps each finished image
 * in a cache keyed by code and size. LogoBanco looks in the cache under a lock and calls desenha
 * on a miss; desenha takes the name from NomeCurtoBanco. Cached images stay for the life of the
 * process.
 */
#include "module/boleto/CobLogos.h"

#include "platform/report/Fonts.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

namespace quira::boleto {

QString NomeCurtoBanco(const QString& codigo)
{
    static const QHash<QString, QString> nomes{
        {QStringLiteral("021"), QStringLiteral("Banestes")},     {QStringLiteral("033"), QStringLiteral("Santander")},
        {QStringLiteral("094"), QStringLiteral("Finaxis")},      {QStringLiteral("104"), QStringLiteral("Caixa")},
        {QStringLiteral("212"), QStringLiteral("Banco Original")}, {QStringLiteral("224"), QStringLiteral("Banco Fibra")},
        {QStringLiteral("246"), QStringLiteral("Banco ABC")},    {QStringLiteral("329"), QStringLiteral("QI")},
        {QStringLiteral("341"), QStringLiteral("Itaú")},         {QStringLiteral("356"), QStringLiteral("Banco Real")},
        {QStringLiteral("399"), QStringLiteral("HSBC")},         {QStringLiteral("457"), QStringLiteral("UY3")},
        {QStringLiteral("604"), QStringLiteral("Banco Industrial")}, {QStringLiteral("643"), QStringLiteral("Banco Pine")},
        {QStringLiteral("653"), QStringLiteral("Voiter")},       {QStringLiteral("707"), QStringLiteral("Daycoval")},
        {QStringLiteral("748"), QStringLiteral("Sicredi")},      {QStringLiteral("756"), QStringLiteral("Sicoob")},
    };
    return nomes.value(codigo, codigo);
}

namespace {

QImage desenha(const QString& codigo, const QSize& tamanho)
{
    report::ensureFonts();
    // A new QImage has undefined pixels, so the white fill has to come before any drawing.
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size; the -1 keeps the
    // right and bottom edges inside the image.
    p.drawRect(0, 0, tamanho.width() - 1, tamanho.height() - 1);
    const int altura = tamanho.height();
    // The code in a black square at the left, the short name beside it.
    const int quadrado = std::max(altura - 4, 1);
    // The square stays two pixels off the top, left and bottom edges, and at least one pixel wide
    // for very low boxes.
    p.fillRect(2, 2, quadrado, quadrado, Qt::black);
    QFont fonteCodigo = report::makeFont(report::FontSpec::arial(7, true), 96);
    p.setFont(fonteCodigo);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 2, quadrado, quadrado), Qt::AlignCenter, codigo);
    QFont fonteNome = report::makeFont(report::FontSpec::arial(altura >= 30 ? 10 : 8, true), 96);
    p.setFont(fonteNome);
    p.setPen(Qt::black);
    // The name starts four pixels after the square and stops two before the right edge. At 108 x
    // 27 the square is 23, so the text takes 77 pixels from x = 29.
    p.drawText(QRect(quadrado + 6, 0, tamanho.width() - quadrado - 8, altura), Qt::AlignVCenter | Qt::AlignLeft,
               NomeCurtoBanco(codigo));
    return imagem;
}

} // namespace

QImage LogoBanco(const QString& codigo, const QSize& tamanho)
{
    static QMutex guarda;
    static QHash<QString, QImage> prontos;
    const QString chave = codigo + u'/' + QString::number(tamanho.width()) + u'x' + QString::number(tamanho.height());
    // Held through the drawing as well, so two threads asking for the same new mark do not both
    // draw it and the hash is never read while it changes.
    QMutexLocker trava(&guarda);
    auto it = prontos.constFind(chave);
    if (it != prontos.constEnd())
        return *it;
    QImage imagem = desenha(codigo, tamanho);
    prontos.insert(chave, imagem);
    return imagem;
}

} // namespace quira::boleto
