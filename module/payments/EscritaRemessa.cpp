/*
 * Runs the writing of a batch and keeps its counts. escreve() asks the source for the lotes, then
 * calls the file header, escreveLote() for each lote and the file trailer, all supplied by the
 * bank's own writer. That writer hands its finished lines to grava(), which sends them out and
 * counts them in one step, so a line sent straight to saida_ would be missing from the totals.
 */
#include "module/payments/EscritaRemessa.h"

#include "module/foundation/TextHelpers.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

namespace quira::payments {

QString TipoInscricao(const QString& tipoPessoa)
{
    // The match is exact, so a lower-case "f" or an empty column also gives "2".
    return tipoPessoa.trimmed() == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2");
}

QString DigitosDe(const LinhaRemessa& linha, const char* coluna)
{
    return SomenteDigitos(linha.texto(QLatin1String(coluna)));
}

QString SeuNumero(const LinhaRemessa& item)
{
    return QString(item.texto(QStringLiteral("TIPO")) + item.texto(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO"))).trimmed();
}

bool EhUma(const QString& codigo, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

bool Vazio(const LinhaRemessa& linha, const char* coluna)
{
    return linha.textoAparado(QLatin1String(coluna)).isEmpty();
}

QString NumeroDocumentoTitulo(const QString& numeroTitulo)
{
    // The cut comes before the removals: "123-45/6789" becomes "123-45/678", then "12345678". A
    // second "-" or "/" stays in the text.
    QString n = numeroTitulo.left(10);
    if (const qsizetype h = n.indexOf(u'-'); h >= 0)
        n.remove(h, 1);
    if (const qsizetype b = n.indexOf(u'/'); b >= 0)
        n.remove(b, 1);
    return n;
}

bool NumeroTituloValido(const QString& numeroTitulo)
{
    double valor = 0;
    return tryStrToFloat(NumeroDocumentoTitulo(numeroTitulo), valor);
}

void PartesSegmentoJ52(Registro& registro, const LinhaRemessa& item, bool sacador)
{
    auto parte = [&](const char* tipo, const char* documento, const char* nome, const char* pessoa) {
        registro.texto(tipo, TipoInscricao(item.texto(QLatin1String(pessoa))))
            .texto(documento, DigitosDe(item, documento))
            .texto(nome, item.texto(QLatin1String(nome)));
    };
    parte("TIPO_INSCRICAO_PAGADOR", "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR");
    parte("TIPO_INSCRICAO_FAVORECIDO", "CNPJ_FAVORECIDO", "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO");
    if (sacador)
        parte("TIPO_INSCRICAO_SACADOR", "CNPJ_CPF_SACADOR", "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR");
}

namespace {

const LinhaRemessa& parametroDa(FonteRemessa& fonte)
{
    // Runs while the writer is being built, so a missing row stops the job before any record goes
    // out.
    const LinhaRemessa* parametro = fonte.parametro();
    if (!parametro)
        throw Exception(MsgDiretorio);
    return *parametro;
}

} // namespace

EscritaRemessa::EscritaRemessa(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais)
    : fonte_(fonte), saida_(saida), totais_(totais), pagamento_(fonte.pagamento()), parametro_(parametroDa(fonte)),
      dataPagamento_(pagamento_.data(QStringLiteral("DATA_PAGAMENTO"))), agora_(Clock::now())
{
}

void EscritaRemessa::escreve()
{
    const std::vector<LoteRemessa> lotes = fonte_.lotes();
    if (lotes.empty() && headerSemLotes_)
        headerArquivo();
    for (const LoteRemessa& lote : lotes) {
        // Comparing addresses finds the first lote, which works because the loop takes references.
        // lote_ points into this local vector and is valid only until escreve() returns.
        if (&lote == &lotes.front())
            headerArquivo();
        lote_ = &lote;
        // Starts at 1 for the lote's header, which grava() does not add because it is a control
        // record. registroNoLote_ is not reset here, so a writer that numbers by lote must do it.
        registrosLote_ = 1;
        escreveLote();
    }
    trailerArquivo(lotes.empty() ? 0 : lotes.back().quantidadeLotes);
}

void EscritaRemessa::grava(const QString& linha, bool controle)
{
    saida_.linha(linha);
    totais_.qtdeRegistros += 1;
    if (controle) {
        totais_.qtdeRegistrosControle += 1;
    } else {
        // Counts records, not items: an item written as two segments adds 2.
        totais_.qtdeTitulosGerados += 1;
        ++registrosLote_;
    }
}

Registro EscritaRemessa::detalhe(const LeiauteRegistro& leiaute) const
{
    Registro r(leiaute);
    // Only reads registroNoLote_, so the caller must advance it before asking for the record.
    r.texto("NUMERO_LOTE", numeroLote()).texto("NUMERO_REGISTRO", QString::number(registroNoLote_));
    return r;
}

} // namespace quira::payments
