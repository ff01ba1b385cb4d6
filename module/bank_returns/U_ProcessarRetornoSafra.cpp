/*
 * Reads a fixed-column layout in which the character at column 108 of a line tells where its
 * amounts, account and payment date are. There are no batch headers, so a record is built from its
 * own line alone. One value passes outside the record: reconhece puts the transfer item in
 * transferencia_, and localiza uses it to find the transfer. The two must therefore run in turn
 * for the same line, before the next one overwrites it.
 */
#include "module/bank_returns/U_ProcessarRetornoSafra.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "platform/db/Dataset.h"
#include "platform/base/Trim.h"
#include "platform/db/Field.h"
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

namespace quira::bank_returns {

namespace {

const QString Transferencia = QStringLiteral("T");
const QString SemData = QStringLiteral("000000");

// Main codes that come with the secondary codes of the rejection.
bool CodigoComDetalhe(const QString& codigo)
{
    // Static, so the text is split once, on the first call.
    static const QStringList codigos = QStringLiteral("11,12,13,14,15,16,19,20,21").split(u',');
    return codigos.contains(codigo);
}

// A blank amount field (or a kind without amount) is 0; anything else is read as the amount it
// holds, and fails when it is not one.
QString Valor(const QString& linha, int inicio, int tamanho, RegistroRetorno& r)
{
    const QString texto = CampoValor(linha, inicio, tamanho, r);
    return texto.isEmpty() ? QStringLiteral("0") : texto;
}

} // namespace

QString NumeroItemSafra(const QString& texto)
{
    const QString t = trimControls(texto);
    // Compares with '0' to '9' because QChar::isDigit would also let in digits of other scripts. A
    // single other character, as in "12A", makes the whole item "0". The number stays text, since
    // 24 digits do not fit in 64 bits.
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("0");
    qsizetype zeros = 0;
    // Stops before the last digit, so "000120" gives "120" and "000" gives "0", not an empty text.
    while (zeros < t.size() - 1 && t.at(zeros) == u'0')
        ++zeros;
    return t.mid(zeros);
}

std::optional<ItemEncontrado> LeitorSafra::localiza(RegistroRetorno& registro, TF_Processar_Retorno&)
{
    // The kind picks the lookup here, so this must come before the kind is changed to "X" below.
    // When nothing is found, the record keeps the kind it was read with.
    const std::optional<ItemEncontrado> item
        = registro.tipo == Transferencia ? LocalizaTransferencia(transferencia_) : LocalizaItemModalidade(registro.item);
    // Only a payable item with its payment instruction shows its kind.
    if (item && item->modalidade.toLongLong() <= 0)
        registro.tipo = QStringLiteral("X");
    return item;
}

void LeitorSafra::examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno&)
{
    // A remittance is the file sent to the bank, so it holds no results to process.
    if (Campo(linha, 2, 1) == QLatin1String("1"))
        RecusaRemessa();
}

LeitorRetorno::Reconhecimento LeitorSafra::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno&)
{
    // mid counts from 0 where Campo counts from 1: these are column 108 and columns 109 to 110.
    const QString tipo = linha.mid(107, 1);
    const QString codigo = linha.mid(108, 2);
    r.tipo = Campo(linha, 38, 1);
    r.item = NumeroItemSafra(Campo(linha, 39, 24));
    transferencia_ = Campo(linha, 121, 15);
    const bool transferencia = r.tipo == Transferencia;
    // Transfers are let through whatever their item, since their key is the one at 121, not the
    // one at 39. Other lines are dropped when the item came out as "0", when the kind is "A", or
    // when it is "K" with code "11".
    if (!transferencia
        && (r.item == QLatin1String("0") || tipo == QLatin1String("A") || (tipo == QLatin1String("K") && codigo == QLatin1String("11"))))
        return {false, true};

    r.cgc = Campo(linha, 63, 14);
    r.numeroTitulo = Campo(linha, 80, 10);
    r.fornecedor = Campo(linha, 296, 30);
    r.formatoData = FormatoData::DDMMAA20;
    r.dataVencimento = Campo(linha, 147, 6);
    r.formaPagamento = QStringLiteral("00");
    // These defaults stand for a kind other than "C", "L" and "K". A "C" line replaces the amounts
    // but keeps the date of zeros, which is six long like the other dates of this layout.
    r.valorDocumento = r.valorPagamento = QStringLiteral("0");
    r.dataPagamento = SemData;
    r.campoTotal = FormaCampoTotal::Nenhum;
    r.modeloCampoTotal = QStringLiteral("{BANCO}/{AGENCIA}/{CONTA_CORRENTE}");
    if (tipo == QLatin1String("C")) {
        r.campoTotal = FormaCampoTotal::Modelo;
        r.banco = Campo(linha, 127, 3);
        r.agencia = Campo(linha, 346, 7);
        r.conta = Campo(linha, 353, 10);
        r.valorDocumento = r.valorPagamento = Valor(linha, 153, 13, r);
    } else if (tipo == QLatin1String("L")) {
        r.campoTotal = FormaCampoTotal::Modelo;
        r.banco = Campo(linha, 247, 3);
        r.agencia = Campo(linha, 250, 7);
        r.conta = Campo(linha, 260, 10);
        r.valorDocumento = Valor(linha, 153, 13, r);
        // Only this kind has a paid amount of its own; "C" and "K" use one field for both.
        r.valorPagamento = Valor(linha, 218, 13, r);
        r.dataPagamento = Campo(linha, 385, 6);
    } else if (tipo == QLatin1String("K")) {
        r.campoTotal = FormaCampoTotal::Nome;
        r.valorDocumento = r.valorPagamento = Valor(linha, 358, 13, r);
        r.dataPagamento = Campo(linha, 371, 6);
    }

    r.ocorrencias.fill(QStringLiteral("00"));
    if (CodigoComDetalhe(codigo)) {
        r.ocorrencias[0] = codigo;
        r.ocorrencias[1] = Campo(linha, 166, 3);
        const QString outros = Campo(linha, 169, 105);
        if (!outros.isEmpty())
            r.ocorrencias[2] = outros.mid(0, 3).trimmed();
        if (outros.size() > 5)
            r.ocorrencias[3] = outros.mid(3, 3).trimmed();
        if (outros.size() > 8)
            r.ocorrencias[4] = outros.mid(6, 3).trimmed();
    }
    return {true, true};
}

bool LeitorSafra::aceita(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    return AlgumaOcorrencia(retorno, {"00"});
}

void LeitorSafra::fim(TF_Processar_Retorno& tela)
{
    // The class does not set RetornoAgendamento itself, so the button follows the value found on
    // the screen.
    tela.b_processa->SetEnabled(tela.RetornoAgendamento != 1);
}

void ProcessarRetornoSafra(TF_Processar_Retorno** tela)
{
    LeitorSafra leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
