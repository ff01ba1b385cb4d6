#include "erp/CobrancaDemo.h"

#include "erp/BoletoDemoTitle.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"


namespace quira::erp {

namespace {

using boleto::TCobranca;

int usage(QTextStream& out)
{
    out << "cobranca needs: remessa CNAB240|CNAB400 SAIDA TITULO... | retorno ARQUIVO" << Qt::endl;
    return 2;
}

int report(const TCobranca& cobranca, bool result, QTextStream& out)
{
    for (const QString& line : cobranca.GerarRelatorio())
        out << line << Qt::endl;
    return result ? 0 : 1;
}

} // namespace

int runCobranca(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    const QString action = arguments.value(0);
    TCobranca cobranca;
    try {
        if (action == u"remessa") {
            if (arguments.size() < 4)
                return usage(out);
            const QString layout = arguments.at(1);
            if (layout == u"CNAB240")
                cobranca.LayoutArquivo = boleto::laCNAB240;
            else if (layout == u"CNAB400")
                cobranca.LayoutArquivo = boleto::laCNAB400;
            else
                return usage(out);
            cobranca.NomeArquivo = arguments.at(2);
            cobranca.TipoMovimento = boleto::tmRemessa;
            cobranca.DataArquivo = Clock::now();
            cobranca.NumeroArquivo = 1;
            for (const QString& file : arguments.mid(3)) {
                boleto::TCobTitulo titulo;
                readDemoTitle(session.fileBesideDatabase(file), titulo);
                cobranca.Titulos().Add(titulo);
            }
            const bool written = cobranca.GerarRemessa();
            if (written)
                out << "remittance written to " << cobranca.NomeArquivo << Qt::endl;
            else
                out << "the bank of the first title writes no remittance: no file written" << Qt::endl;
            return report(cobranca, written, out);
        }
        if (action == u"retorno") {
            if (arguments.size() != 2)
                return usage(out);
            cobranca.NomeArquivo = session.fileBesideDatabase(arguments.at(1));
            const bool read = cobranca.LerRetorno();
            if (!read)
                out << "nothing read from " << cobranca.NomeArquivo << " (two lines or fewer, or a bank that reads no return)"
                    << Qt::endl;
            return report(cobranca, read, out);
        }
    } catch (const Exception& e) {
        out << e.message() << Qt::endl;
        return 2;
    }
    return usage(out);
}

} // namespace quira::erp
