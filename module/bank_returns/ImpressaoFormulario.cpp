/*
 * Formats values for printed forms, sends a finished file to the forms printer and records the job
 * in the database afterwards. The calls are meant to nest: a TravaArquivo is held while the file
 * is written and while EnviaArquivoImpressora sends it, and GravaAposImpressao runs once the
 * printer has the bytes. Failures leave as exceptions, so a later step does not run after a failed
 * one.
 */
#include "module/bank_returns/ImpressaoFormulario.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/devices/FormsPrinter.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quira::bank_returns {

QString TextoValor(double valor)
{
    return formatFloat(QStringLiteral("#,##0.00"), valor);
}

QString TextoMoeda(double valor)
{
    return formatCurrency(valor);
}

QString TextoInteiro(double valor)
{
    return formatFloat(QStringLiteral("#,##0"), valor);
}

QString TextoFormato(const QString& formato, double valor)
{
    return formatFloat(formato, valor);
}

QString TextoData(const QDateTime& data)
{
    return data.isValid() ? formatDateTime(QStringLiteral("dd/mm/yyyy"), data) : QString();
}

void ImpDireita(textprint::RDprint& impressora, int linha, int colunaFinal, const QString& texto,
                std::initializer_list<textprint::Fonte> fontes)
{
    // "1.234,56" has 8 characters, so with final column 80 it starts at 73 and fills 73 to 80. A
    // text longer than colunaFinal gives a start below 1.
    const int coluna = colunaFinal + 1 - int(texto.size());
    if (fontes.size() == 0)
        impressora.Imp(linha, coluna, texto);
    else
        impressora.ImpF(linha, coluna, texto, fontes);
}

QString MaiusculasAscii(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return r;
}

void EnviaArquivoImpressora(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw devices::ERawPrinterError(
            QStringLiteral("Não foi possível ler o arquivo \"%1\" para a impressora: %2").arg(caminho, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    // readAll returns what it got even when reading broke off, so the error is tested before a
    // partial document can reach the printer.
    if (arquivo.error() != QFileDevice::NoError)
        throw devices::ERawPrinterError(
            QStringLiteral("Não foi possível ler o arquivo \"%1\" para a impressora: %2").arg(caminho, arquivo.errorString()));
    devices::formsPrinter().send(bytes);
}

TravaArquivo::TravaArquivo(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho + QStringLiteral(".lock"));
    // The lock lives in a file beside the real one, so rewriting the real file does not disturb
    // it. The .lock file stays on disk; closing the descriptor is what frees the lock.
    fd_ = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int r = fd_ < 0 ? -1 : 0;
    // A signal that interrupts the wait sets EINTR, and the wait starts again; another error ends
    // it.
    while (r == 0 && ::flock(fd_, LOCK_EX) != 0)
        r = errno == EINTR ? 0 : -1;
    if (r != 0) {
        // errno is saved first because close may overwrite it.
        const int erro = errno;
        if (fd_ >= 0)
            ::close(fd_);
        throw Exception(QStringLiteral("Não foi possível reservar o arquivo \"%1\": %2")
                            .arg(caminho, QString::fromLocal8Bit(std::strerror(erro))));
    }
}

TravaArquivo::~TravaArquivo()
{
    ::close(fd_);
}

void GravaAposImpressao(const std::function<void(db::Database& base)>& grava)
{
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw db::EDatabaseError(QStringLiteral("Banco de dados \"%1\" não encontrado.").arg(DataBaseName));
    // Inside the host's transaction a failure must take back this job's rows alone: a half-written
    // job would leave some printed documents recorded and others not once the host commits.
    db::UnitOfWork trabalho(*base);
    // If grava throws, Done is not reached and the unit of work takes the rows back.
    grava(*base);
    trabalho.Done();
}

} // namespace quira::bank_returns
