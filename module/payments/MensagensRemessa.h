#pragma once
// The texts the remittance job and its writers log or show for the same check. One place, so
// that every bank's writer says the same thing for the same fault, to the letter.

#include <QString>

namespace quira::payments {

// --- the job frame ---
inline const QString MsgCancelado = QStringLiteral("Envio do arquivo cancelado !");
inline const QString MsgDiretorio = QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!");
inline const QString MsgTituloLiquidado = QStringLiteral("Título já está liquidado!");

// --- the item checks of the writers ---
inline const QString MsgModalidade = QStringLiteral("Modalidade de pagamento inválida ou não preenchida!");
inline const QString MsgModalidadeLancamento =
    QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!");
inline const QString MsgFinalidade = QStringLiteral("Finalidade do documento não preenchida!");
inline const QString MsgTipoServico = QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!");
inline const QString MsgLinhaDigitavel =
    QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!");
inline const QString MsgCodigoBanco = QStringLiteral("Código banco fornecedor incorreto!");
inline const QString MsgAgenciaContaDigitos =
    QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");
inline const QString MsgAgenciaDigito = QStringLiteral("Verifique a Agencia e dígito da Agência!");
inline const QString MsgAgenciaConta = QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!");
inline const QString MsgNumeroTitulo =
    QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!");
inline const QString MsgCodigoBarras =
    QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!");
inline const QString MsgReceitaBruta =
    QStringLiteral("É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!");
inline const QString MsgPercentual = QStringLiteral("O percentual da DARF Simples não cabe no campo do arquivo!");

// "Modalidade de pagamento 05 não é gerada neste leiaute!"
inline QString msgModalidadeNaoGerada(const QString& modalidade)
{
    return QStringLiteral("Modalidade de pagamento ") + modalidade + QStringLiteral(" não é gerada neste leiaute!");
}

// A boleto field of modality 31 left empty: "O campo \"Nosso Número\" não pode ser zero, ...".
inline QString msgCampoZeroModalidade31(const QString& campo)
{
    return QStringLiteral("O campo \"") + campo
           + QStringLiteral("\" não pode ser zero, para títulos com modalidade pagamento 31!");
}

// An item that would put a minus sign into a numeric field; `numeroTitulo` as the title has it,
// trimmed.
inline QString msgValorNegativo(const QString& numeroTitulo)
{
    return QStringLiteral("O título ") + numeroTitulo + QStringLiteral(" resulta em valor negativo no arquivo de remessa!");
}

} // namespace quira::payments
