#pragma once
// What every collection file of the engine is made of (internal to module/boleto): records built
// from a table of (position, length, content) that must fill the record's width exactly, amounts
// and dates as the layouts write them, and the fields of a return line read by position.
//
// The payment writers have their own record builder (module/payments/RegistroFixo.h); it stands on
// the foundation library (database and screens), which the boleto engine must not link, and it
// takes raw values where these layouts hand in texts already made by Formatar.

#include "module/boleto/Cobranca.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace quira::boleto::arquivos {

struct Campo {
    int inicio;   // 1-based column
    int tamanho;
    QString conteudo;
};

// The record `nome` of `largura` columns. Each field starts where the previous one ended and its
// content has exactly its length; the last one ends at the record's width. A content of another
// length (an amount with more digits than its field, a negative amount) fails naming the record,
// the positions and `contexto` (the title, when there is one); nothing is cut or padded here.
QString Registro(const char* nome, int largura, std::initializer_list<Campo> campos, const QString& contexto = {});

// The start of every remittance writer: `remessa` emptied and the first title, an empty
// collection refused with "Não há títulos para gerar remessa".
const TCobTitulo& IniciaRemessa(const TCobranca& cobranca, QStringList& remessa);

QString Brancos(int n);
QString Zeros(int n);
// Whole cents (half away from zero), zero-filled to `largura`. A negative amount keeps its "-" and
// one too large keeps every digit, so the record refuses them instead of writing another value.
QString Valor(const Currency& valor, int largura);
// "ddmmyy" and "ddmmyyyy"; a date that is not set gives zeros.
QString Data6(const QDate& data);
QString Data8(const QDate& data);
// "Nosso número: %s / Seu número: %s", the tail of the remittance refusals of a title.
QString IdentificacaoTitulo(const TCobTitulo& titulo);
// A title whose protest or write-off is more days after its due date than the field can say is
// refused: the bank would read the last digits only. `diasProtesto` / `diasBaixa` are -1 when unset.
void VerificaPrazos(const TCobTitulo& titulo, int diasProtesto, int diasBaixa);
// Whole days from the due date to `data` when `data` is set and later than it, else -1. A title
// without due date counts from 30/12/1899, as an unset date is day 0, so its days are refused.
int DiasAposVencimento(const TCobTitulo& titulo, const QDate& data);

// CNAB 400 inscription codes: "01" natural person, "02" company, "03" other.
QString Inscricao400(TTipoInscricao tipo);
// The payer's street line as the layouts write it: street, number and complement.
QString LinhaEndereco(const TCobEndereco& endereco);
// The CNAB 400 trailer: "9", blanks and the record count.
QString Trailer400(int quantidadeTitulos);

// The year of a "yy" field of the returns: above 69 in the 1900s, else in the 2000s.
int AnoDoisDigitos(int yy);

// One line of a return file (number from 1), read by 1-based position; a position past the end
// reads as blanks. Texts are trimmed. A number or date that is not one fails with the platform's
// conversion error followed by the line and the positions. A date of zeros or blanks is not set.
class LinhaRetorno {
public:
    LinhaRetorno(const QString& linha, int numero) : linha_(linha), numero_(numero) {}

    QString bruto(int inicio, int tamanho) const;
    QString texto(int inicio, int tamanho) const;
    qint64 inteiro(int inicio, int tamanho) const;
    // The field's number ÷ 100.
    Currency valor(int inicio, int tamanho) const;
    QDate data6(int inicio) const;   // "ddmmyy"
    QDate data8(int inicio) const;   // "ddmmyyyy"

private:
    [[noreturn]] void falhaConversao(const QString& mensagem, int inicio, int tamanho) const;
    QDate data(int inicio, int tamanho) const;

    const QString& linha_;
    int numero_;
};

// A return must end with its file trailer (`eTrailer` tells it; blank lines and an end-of-file mark
// after it do not count). One that ends on another line was cut short: read as it stands, its last
// title's line would pass for the trailer and every title from the cut on would be lost without a
// word, so it is refused before any title is read.
void VerificaTrailer(const QStringList& retorno, bool (*eTrailer)(const QString& linha));

// The CNAB 400 return frame: `Titulos` emptied; no line fails with the empty-return message; the
// header must carry "02RETORNO01COBRANCA" at 1-19 (else `naoCobranca`) and `codigoBanco` at 77-79
// (else `outroBanco`); the file date is read at 95-100 and the file number at `inicioNumero`, five
// long. Every line between the first and the last with "1" in position 1 is read by `detalhe` into
// a fresh title, which gets the header's bank code and beneficiary name and is added as a copy.
bool LeRetornoCNAB400(TCobranca& cobranca, const QStringList& retorno, const QString& codigoBanco,
                      const QString& naoCobranca, const QString& outroBanco, int inicioNumero,
                      const std::function<void(const LinhaRetorno&, TCobTitulo&)>& detalhe);

// The lines of a collection file as its readers see them: Windows-1252, lines ended by CR LF or LF.
QStringList LinhasDoArquivo(const QByteArray& conteudo);
// The lines as a bank reads them: Windows-1252, every line ended by CR LF.
QByteArray ConteudoDoArquivo(const QStringList& linhas);

} // namespace quira::boleto::arquivos
