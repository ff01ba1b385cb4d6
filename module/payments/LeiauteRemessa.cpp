#include "module/payments/LeiauteRemessa.h"

#include "module/payments/MensagensRemessa.h"
#include "platform/base/Windows1252.h"

namespace quira::payments {

void SaidaMemoria::linha(const QString& registro)
{
    conteudo_ += encodeWindows1252(registro);
    conteudo_ += "\r\n";
    ++linhas_;
}

void ChecaModalidadeFinalidade(const LinhaRemessa& item, bool modalidadeGerada,
                               const std::function<void(const QString&)>& loga)
{
    const QString modalidade = item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const bool semFinalidade = item.textoAparado(QStringLiteral("FINALIDADE_DOC")).isEmpty();
    const bool titulo = item.textoAparado(QStringLiteral("TIPO")) == QLatin1String("D");
    if (titulo) {
        if (modalidade.isEmpty())
            loga(MsgModalidadeLancamento);
        if (semFinalidade)
            loga(MsgTipoServico);
        if ((modalidade == QLatin1String("13") || modalidade == QLatin1String("19") || modalidade == QLatin1String("28"))
            && item.textoAparado(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).isEmpty())
            loga(MsgLinhaDigitavel);
    }
    if (modalidade.isEmpty())
        loga(MsgModalidade);

    // An item that would get no record is refused here, so that a batch is never marked sent
    // for a file that lacks one of its items.
    if (!titulo && semFinalidade)
        loga(MsgFinalidade);
    if (!modalidade.isEmpty() && !modalidadeGerada)
        loga(msgModalidadeNaoGerada(modalidade));
}

} // namespace quira::payments
