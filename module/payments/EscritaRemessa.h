#pragma once
// What every fixed-width remittance writer does the same way: the batch, the account's
// parameters, the payment date and the moment of writing read once; the walk over the lotes
// (the file header just before the first lote, the file trailer after the last, a batch without
// lotes getting the trailer alone unless the layout asks for its header too); and the totals the checker compares, counted as each record
// is written.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <initializer_list>

namespace quira::payments {

// "1" for a person ("F"), "2" otherwise: the kind of registration of the bank files.
QString TipoInscricao(const QString& tipoPessoa);
// The digits of a column's text.
QString DigitosDe(const LinhaRemessa& linha, const char* coluna);
// The item's own number ("seu número"), which the bank's return echoes back: its kind and its key.
QString SeuNumero(const LinhaRemessa& item);
// Whether `codigo` (a modality, an account type) is one of `codigos`.
bool EhUma(const QString& codigo, std::initializer_list<const char*> codigos);
// Whether a column's text is empty once trimmed.
bool Vazio(const LinhaRemessa& linha, const char* coluna);
// A title number of modality 01 with document type 01 or 03: its first 10 characters, their first
// "-" and then their first "/" taken out, must read as a number (as the Brazilian conversion reads it).
bool NumeroTituloValido(const QString& numeroTitulo);
// That title number as the document number of a credit: its first 10 characters without their
// first "-" and their first "/".
QString NumeroDocumentoTitulo(const QString& numeroTitulo);
// The parties of a boleto's segment J-52, into the fields of their column names: the payer, the
// favoured party and, with `sacador`, the drawer (kind, digits of the CNPJ/CPF, name).
void PartesSegmentoJ52(Registro& registro, const LinhaRemessa& item, bool sacador);

class EscritaRemessa {
public:
    virtual ~EscritaRemessa() = default;
    void escreve();

protected:
    // Without the account's parameters nothing can be written ("É necessário parametrizar ...").
    EscritaRemessa(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais);

    virtual void headerArquivo() = 0;
    // The lote's header, its items' records and its trailer; `lote_` is the lote.
    virtual void escreveLote() = 0;
    virtual void trailerArquivo(int quantidadeLotes) = 0;

    // Writes one record: a control record (header or trailer) or an item record, which also
    // counts in the lote.
    void grava(const QString& linha, bool controle);
    QString numeroLote() const { return QString::number(lote_->numero); }
    // A detail record of the lote, its lote and record number (NUMERO_LOTE, NUMERO_REGISTRO) given.
    Registro detalhe(const LeiauteRegistro& leiaute) const;

    FonteRemessa& fonte_;
    SaidaRemessa& saida_;
    TotaisRemessa& totais_;
    const LinhaRemessa& pagamento_;
    const LinhaRemessa& parametro_;
    QDate dataPagamento_;
    QDateTime agora_;

    const LoteRemessa* lote_ = nullptr;
    int registrosLote_ = 1;   // the lote's records so far, its header included
    int registroNoLote_ = 0;  // the number of the lote's current detail record
    bool headerSemLotes_ = false;   // a batch without lotes also gets the file header
};

} // namespace quira::payments
