#pragma once
// The frame every payment return reader runs in. A reader is its record table and its choices;
// the frame does the rest, the same way for every bank:
//
//   1. the reader's start state; Q_Retorno of the host's screen emptied;
//   2. the file named by Edit2 read whole (Windows-1252, lines ended by CR LF or LF, a last line
//      without an end counted) and its lines counted;
//   3. the first line examined, skipped or left to the loop, as the reader says;
//   4. the loop: while there are lines and (unless the reader reads to the end) the record counter
//      is below the line count minus 2, the reader recognises the line; a handled record is looked
//      up, by its item unless the reader has a lookup of its own (first row wins, items already
//      returned never match); a match appends a row, fills it from the texts the reader took,
//      decides it (a row without a payment date stays undecided) and posts it to the cache;
//   5. Q_Retorno on its first row, the reader's end state.
//
// Nothing is written to the database. A database error in a lookup is never taken for "no match"
// (a paid record silently left off would never be posted); any failure after the counting pass,
// but the silent end of a reader that already warned the user, is raised again as the same class
// with "Erro na linha N do arquivo retorno: " before its text, the unfinished row is cancelled and
// b_processa disabled, so that a partial confirmation is never processed; rows read before stay.

#include "platform/base/Errors.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <QVariantList>
#include <optional>

namespace quira {
class TF_Processar_Retorno;
namespace db {
class Dataset;
} // namespace db
} // namespace quira

namespace quira::bank_returns {

// The file named on the screen could not be opened or read.
class EInOutError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInOutError"); }
};

// The texts of a line at a 1-based start and a length, trimmed of blanks and control characters; a
// place past the line's end reads as empty (or short) text.
QString Campo(const QString& linha, int inicio, int tamanho);

// Amounts with two implied decimals, exact to the cent: digits only (after trimming), else
// EConvertError.
double ValorCentavos(const QString& texto);
// The whole part and the two cents digits taken from two places.
double ValorPartes(const QString& inteiro, const QString& centavos);

enum class FormatoData { DDMMAAAA, AAAAMMDD, DDMMAA, AAMMDD, DDMMAA20 };
// A date text of the layout; empty when it is all zeros or no valid date. Two-digit years take the
// workstation clock's window, but DDMMAA20's, which are of the 2000s.
QDate DataRetorno(const QString& texto, FormatoData formato);
// A text of zeros only (the record carries no date).
bool SoZeros(const QString& texto);

// The item number of a line as the lookup binds it; empty when the text is not a whole number
// that fits 64 bits (no match).
std::optional<qint64> NumeroItem(const QString& texto);

// A header's one-digit flag; EConvertError when it is anything else (blank included).
int DigitoCabecalho(const QString& texto);

// Whether any of IR1 to IR5 of the row is one of `codigos`.
bool AlgumaOcorrencia(const db::Dataset& retorno, std::initializer_list<const char*> codigos);

// A remittance file offered as a return: the user is warned and the job ends silently (EAbort).
[[noreturn]] void RecusaRemessa();

enum class FormaCampoTotal {
    Conta,   // BANCO/AGENCIA-DIGITO_AGENCIA/CONTA_CORRENTE-DIGITO_CONTA_CORRENTE
    Nome,    // BANCO/FORNECEDOR
    Modelo,  // RegistroRetorno::modeloCampoTotal
    Nenhum,  // CAMPO_TOTAL left empty
};

// What a reader takes from one handled record: texts at their places, untrimmed or trimmed (the
// frame trims and converts).
struct RegistroRetorno {
    QString item;                 // the remittance item number (NUMERO_PAGAMENTO and the lookup)
    QString cgc;
    QString fornecedor;
    QString banco;
    QString agencia;
    QString digitoAgencia;
    QString conta;
    QString digitoConta;
    FormaCampoTotal campoTotal = FormaCampoTotal::Conta;
    // FormaCampoTotal::Modelo: the text with each {COLUMN} replaced by the column as Q_Retorno
    // holds it ("{BANCO}/{AGENCIA}/{CONTA_CORRENTE}").
    QString modeloCampoTotal;
    QString valorDocumento;       // digits, two implied decimals
    QString valorPagamento;
    // Layouts that keep the cents apart: the two cents digits, the amount above being the whole part.
    std::optional<QString> centavosDocumento;
    std::optional<QString> centavosPagamento;
    QString dataVencimento;
    QString dataPagamento;        // all zeros: the record is left undecided
    FormatoData formatoData = FormatoData::DDMMAAAA;
    std::array<QString, 5> ocorrencias;   // IR1 to IR5
    QString codigoBanco;
    QString formaPagamento;
    QString tipo = QStringLiteral("D");
    QString tipoDocumento = QStringLiteral("00");
    QString processar;
    // A text of the file shown as NUMERO_TITULO in place of the matched item's payable title key.
    std::optional<QString> numeroTitulo;
    // Set by CampoValor: an amount the line's end cut short, which fails the record once matched.
    std::optional<QString> valorCortado;
};

// An amount's text at its place, as Campo reads it. When the line ends inside the field after some
// of its digits (a file cut short), those digits would read as a fraction of the amount: the
// record then fails with the conversion error once it is matched. Blanks cut by the line's end
// stay a blank field.
QString CampoValor(const QString& linha, int inicio, int tamanho, RegistroRetorno& registro);

// The remittance item a record matched: its payable title key (NUMERO_TITULO) and its
// payment-instruction key (ID_TITULO_PAGAR_MODALIDADE).
struct ItemEncontrado {
    QVariant tituloPagar;
    QVariant modalidade;
};

// Runs a lookup statement with its one parameter (a whole number or a text) and gives the first
// row's columns after rownum, or nothing when no row comes back. Database errors pass through.
std::optional<QVariantList> ExecutaLocalizacao(const QStringList& consulta, const QString& parametro, const QVariant& valor);

// The lookups Bradesco PAGFOR and Safra share, of an item number text (no match when it is no
// whole number): a transfer item, which carries no payment instruction (key 0), and a payable item
// giving its payment-instruction key alone.
std::optional<ItemEncontrado> LocalizaTransferencia(const QString& numero);
std::optional<ItemEncontrado> LocalizaItemModalidade(const QString& numero);

// The favoured party of a CNAB 240 segment A (name 44/30, bank 21/3, branch 24/5 and its digit 29/1,
// account 30/12 and its digit 42/1, shown in the account form) and the boleto's beneficiary of a
// segment J (name 62/30, bank 18/3, shown in the name form), at the places every bank keeps.
void FavorecidoA(const QString& linha, RegistroRetorno& registro);
void CedenteJ(const QString& linha, RegistroRetorno& registro);

class LeitorRetorno {
public:
    virtual ~LeitorRetorno() = default;

    // The program tag of the reader's lookup statement ("/*PRG# 7327*/").
    virtual QString tagPrograma() const = 0;
    // The lookup statement's lines for a record, binding :sequencial and giving the title key and
    // the payment-instruction key after rownum (a statement without the last gives 0); by default
    // the payable-item lookup under the reader's tag.
    virtual QStringList consulta(const RegistroRetorno& registro) const;
    // The item a handled record matches, or nothing. By default consulta() with :sequencial bound
    // to the item number (no match when that is no whole number), the columns after rownum being
    // the title key and the payment-instruction key. A reader may rewrite what the row shows of the
    // record (its item number, its kind) from what it found.
    virtual std::optional<ItemEncontrado> localiza(RegistroRetorno& registro, TF_Processar_Retorno& tela);

    enum class PrimeiraLinha {
        Lida,        // left to the loop
        Pulada,      // read and ignored
        Examinada,   // read and given to examinaPrimeiraLinha before the loop
    };
    virtual PrimeiraLinha primeiraLinha() const = 0;
    // A reader that refuses the file after warning the user throws EAbort.
    virtual void examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela) {}

    // Before Q_Retorno is emptied.
    virtual void inicio(TF_Processar_Retorno& tela) {}

    struct Reconhecimento {
        bool tratado = false;   // a record to look up, `registro` filled
        bool conta = false;     // advances the record counter (matched or not)
    };
    virtual Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) = 0;

    // Accepted or rejected, from the row as Q_Retorno holds it (every other column set).
    virtual bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) = 0;
    // A row carrying a payment date that the reader still leaves undecided (asked before aceita).
    virtual bool indeciso(const db::Dataset& retorno, TF_Processar_Retorno& tela) { return false; }

    // After the loop, Q_Retorno on its first row: RetornoAgendamento, Label8, b_processa.
    virtual void fim(TF_Processar_Retorno& tela) = 0;

    // A payment-date text (trimmed) that leaves the row undecided: all zeros for every reader.
    virtual bool semData(const QString& dataPagamento) const { return SoZeros(dataPagamento); }

    // Unibanco reads every line; the others stop at the line count minus 2.
    virtual bool leAteOFim() const { return false; }
};

// Runs one reader over the file of the screen the variable holds.
void ProcessaRetorno(LeitorRetorno& leitor, TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
