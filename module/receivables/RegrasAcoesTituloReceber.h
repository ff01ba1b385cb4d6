#pragma once
// The rules of the list's title actions that need no form: the export file's header and lines,
// the split of a title number into its prefix and instalment, and the due dates of a series of
// instalments.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace quira::receivables {

// The export's first line, exactly as the users' spreadsheets expect it (spaces included).
QString CabecalhoExportacaoTitulos();

// The fields of one list row that the export writes; a null QVariant is an empty field.
struct LinhaExportacaoTitulo {
    QVariant codigoEmpresa;
    QVariant chave;
    QString codigoEspecie;
    QString numeroTitulo;
    QString descricaoTitulo;
    QVariant codigoCliente;
    QVariant codigoEmpenho;
    QDate dataEmissao;
    QDate dataVencimento;
    QDate dataVencimentoOriginal;
    QVariant valor;
    QDate dataBaixa;
    QVariant valorRecebido;
    QVariant codigoTipoBaixa;
    QString descricaoEspecieCobranca;
};

// One data line, without its line end: 15 fields, ", " before the last. A text holding a comma, a
// double quote or a line break is written between double quotes with inner quotes doubled, so
// that it stays one field.
QString LinhaExportacao(const LinhaExportacaoTitulo& linha);
// Two decimals with "." as the decimal mark and no thousand mark; a null amount is "0.00".
QString ValorExportacao(const QVariant& valor);
// A text field of the export, quoted only when it would otherwise break the line's columns.
QString TextoExportacao(const QString& texto);
// The chosen name with ".csv" always added.
QString NomeArquivoExportacao(const QString& escolhido);

// A title number split into its prefix and its instalment text, with the company's instalment
// separator: every "/" read as "-", every "-" as the separator; the instalment is what lies
// between the first and the second separator (or after the first to the end), "1" when empty;
// the prefix is what lies before the first separator. A number without separator has no prefix
// and is all instalment.
struct NumeroParcelasDividido {
    QString prefixo;
    QString parcela;
};
NumeroParcelasDividido DivideNumeroParcelas(const QString& numeroTitulo, const QString& separador);
// The first instalment of a new series: the current instalment as a whole number plus 1; 1 when
// it is not a whole number.
int PrimeiraParcelaSeguinte(const QString& parcela);

// The due dates of `quantidade` instalments after `primeiro`: every one on `primeiro` when fixo,
// otherwise instalment i falls i times `dias` days after it.
QList<QDate> VencimentosParcelas(const QDate& primeiro, int quantidade, bool fixo, int dias);

} // namespace quira::receivables
