#pragma once
// Text helpers shared by the bank files, printed slips and the payment screens. Pure functions:
// no database, no screen, no global state. "Digit" means "0" to "9" only; trimming removes the
// space character only (tabs and other blanks stay).

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace quira {

// Trimming.
QString TiraEspacosDireita(const QString& texto);
QString TiraEspacosEsquerda(const QString& texto);
QString TiraEspacos(const QString& texto);

// Justification. The fill count is the width minus the length of the text as passed in, while the
// trimmed text is written: a text with surrounding spaces comes out shorter than the width. A
// negative fill means none. Only the "Corta" variants ever cut (to the first `largura` characters).
QString AlinhaDireita(const QString& texto, int largura);
QString AlinhaDireitaCorta(const QString& texto, int largura);
QString AlinhaEsquerda(const QString& texto, int largura);
QString AlinhaEsquerdaCorta(const QString& texto, int largura);
QString Centraliza(const QString& texto, int largura);      // half the fill (towards zero), no trailing spaces
QString ZerosEsquerda(const QString& texto, int largura);

// Building blocks.
QString Espacos(int quantidade);
QString ReplicaCaractere(QChar caractere, int quantidade);
QString ReplicaTexto(const QString& texto, int quantidade);
QString TrocaCaractere(const QString& texto, QChar antigo, QChar novo);
// Removes `quantidade` characters from the 1-based `indice`; an index outside the text or a
// count of 0 or less changes nothing, a count past the end removes up to the end.
QString ApagaTrecho(const QString& texto, int indice, int quantidade);
QString SomenteDigitos(const QString& texto);
// The ASCII letters and digits of the text (A-Z, a-z, 0-9), in order: accented letters go too.
QString SomenteLetrasDigitos(const QString& texto);
// The digits of the text as a number zero-filled to 8 (15) digits; leading zeros are dropped and
// no digit is ever lost, so a longer number comes out longer than the width.
QString FormataNumero8(const QString& texto);
QString FormataNumero15(const QString& texto);
QString NomeMes(int mes);                                   // 1 to 12, "Janeiro" to "Dezembro"
// Year, month, day, hour, minute, second, millisecond. An empty date-time decodes as the
// original's date 0, 30/12/1899 00:00.
void DecodificaDataHora(std::array<std::uint16_t, 7>& partes, const QDateTime& dataHora);
QString CaminhoModulo();                                    // the file of the library (or program) holding this code

// Filters.
QString RetiraAcentos(const QString& texto);
QString LimpaCMC7(const QString& texto);                    // drops ! : < > ? Ç ç
QString NomeArquivoValido(const QString& texto);            // " * / : < > ? \ | become "-"

} // namespace quira
