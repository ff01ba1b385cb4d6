/*
 * Turns the lines of a fixed-position payment return into RegistroRetorno values for
 * ProcessaRetorno, the shared routine that is handed this reader. The layout is chosen by the
 * first character and, for type "2", by the sub-kind in column 65; the pieces are then copied and
 * the bank's mark becomes "1" or "0". Dataset rows are judged separately, by their IR1 and
 * PROCESSAR columns.
 */
#include "module/bank_returns/U_ProcessarRetornoUnibanco.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ExtCtrls.h"

namespace quira::bank_returns {

namespace {

const QString Unibanco = QStringLiteral("409");

// Fills r.ocorrencias from index 0 in the order of the list, two characters per place. The array
// must have room for as many codes as the list names; the callers here pass five.
void Ocorrencias(const QString& linha, RegistroRetorno& r, std::initializer_list<int> lugares)
{
    size_t i = 0;
    for (int lugar : lugares)
        r.ocorrencias[i++] = Campo(linha, lugar, 2);
}

QString Processar(bool processar)
{
    return processar ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

LeitorRetorno::Reconhecimento LeitorUnibanco::reconhece(const QString& linha, RegistroRetorno& r, TF_Processar_Retorno&)
{
    const QString tipo = Campo(linha, 1, 1);
    if (tipo != QLatin1String("1") && tipo != QLatin1String("2"))
        return {};
    r.tipo = QStringLiteral("D");
    r.tipoDocumento = QStringLiteral("00");
    r.codigoBanco = Unibanco;
    r.formatoData = FormatoData::DDMMAA;
    // Columns 376 and 377 hold the mark for both record types, but the values that count differ:
    // 17 or 22 for type "1", 52 for type "2".
    const QString processar = Campo(linha, 376, 2);

    if (tipo == QLatin1String("1")) {
        r.item = Campo(linha, 273, 10);
        r.fornecedor = Campo(linha, 165, 30);
        r.banco = Campo(linha, 215, 3);
        r.agencia = Campo(linha, 195, 4);
        r.conta = Campo(linha, 199, 6);
        r.digitoConta = Campo(linha, 205, 1);
        r.campoTotal = FormaCampoTotal::Modelo;
        r.modeloCampoTotal = QStringLiteral("{BANCO}/{AGENCIA}/{CONTA_CORRENTE}-{DIGITO_CONTA_CORRENTE}/{FORNECEDOR}");
        r.valorDocumento = CampoValor(linha, 405, 13, r);
        r.valorPagamento = CampoValor(linha, 488, 13, r);
        r.processar = Processar(processar == QLatin1String("17") || processar == QLatin1String("22"));
        r.dataVencimento = Campo(linha, 399, 6);
        r.dataPagamento = Campo(linha, 378, 6);
        return {true, true};
    }

    const QString subtipo = Campo(linha, 65, 1);
    r.valorDocumento = r.valorPagamento = CampoValor(linha, 66, 13, r);
    r.processar = Processar(processar == QLatin1String("52"));
    // The size test matters because QString::contains is true for an empty string, so an empty
    // piece would otherwise pass as a general payment.
    if (subtipo.size() == 1 && QStringLiteral("0123478").contains(subtipo)) {
        r.item = Campo(linha, 79, 15);
        r.fornecedor = Campo(linha, 106, 30);
        r.banco = Campo(linha, 44, 4);
        r.agencia = Campo(linha, 48, 4);
        r.digitoAgencia = Campo(linha, 324, 1);
        r.conta = Campo(linha, 52, 10);
        r.digitoConta = Campo(linha, 325, 1);
        r.campoTotal = FormaCampoTotal::Conta;
        Ocorrencias(linha, r, {384, 386, 388, 400, 402});
        r.dataVencimento = Campo(linha, 253, 6);
        r.dataPagamento = Campo(linha, 351, 6);
    } else if (subtipo == QLatin1String("9")) {
        r.item = Campo(linha, 231, 15);
        r.fornecedor = Campo(linha, 106, 30);
        r.banco = Campo(linha, 44, 4);
        r.campoTotal = FormaCampoTotal::Nome;
        Ocorrencias(linha, r, {378, 380, 383, 385, 387});
        r.dataVencimento = Campo(linha, 253, 6);
        r.dataPagamento = Campo(linha, 100, 6);
    } else if (subtipo == QLatin1String("6")) {
        // A tax paid to Unibanco itself: the company's account, the kind of the tax guide.
        r.item = Campo(linha, 357, 11);
        r.fornecedor = Campo(linha, 13, 30);
        r.banco = Unibanco;
        r.agencia = Campo(linha, 2, 4);
        r.conta = Campo(linha, 6, 6);
        r.digitoConta = Campo(linha, 12, 1);
        const QString guia = Campo(linha, 334, 1);
        r.campoTotal = FormaCampoTotal::Modelo;
        // Guides "1" and "2" get a template; for another value the Modelo set just above is
        // replaced by Nenhum.
        if (guia == QLatin1String("1"))
            r.modeloCampoTotal = QStringLiteral("{BANCO}/DARF/{FORNECEDOR}");
        else if (guia == QLatin1String("2"))
            r.modeloCampoTotal = QStringLiteral("{BANCO}/GPS/{FORNECEDOR}");
        else
            r.campoTotal = FormaCampoTotal::Nenhum;
        Ocorrencias(linha, r, {384, 386, 388, 400, 402});
        // Both dates of this sub-kind come from one field written year first: 250305 is 5 March
        // here, while the DDMMAA set at the top would make it 25 March.
        r.formatoData = FormatoData::AAMMDD;
        r.dataVencimento = r.dataPagamento = Campo(linha, 351, 6);
    } else {
        // By now r already holds the type, bank, amount and mark; a line that is neither type "1"
        // nor "2" leaves it untouched and returns an empty result instead.
        return {false, true};
    }
    return {true, true};
}

bool LeitorUnibanco::aceita(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    return retorno.FieldByName(QStringLiteral("IR1"))->AsString().isEmpty();
}

bool LeitorUnibanco::indeciso(const db::Dataset& retorno, TF_Processar_Retorno&)
{
    // Tests the same empty IR1 as aceita, so for a row whose PROCESSAR is not 1 both answer true.
    return retorno.FieldByName(QStringLiteral("IR1"))->AsString().isEmpty() && retorno.FieldByName(QStringLiteral("PROCESSAR"))->AsInteger() != 1;
}

void LeitorUnibanco::fim(TF_Processar_Retorno& tela)
{
    tela.b_processa->SetEnabled(true);
}

void ProcessarRetornoUnibanco(TF_Processar_Retorno** tela)
{
    LeitorUnibanco leitor;
    ProcessaRetorno(leitor, tela);
}

} // namespace quira::bank_returns
