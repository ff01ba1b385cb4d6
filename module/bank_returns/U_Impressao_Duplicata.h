#pragma once
// Duplicates on pre-printed forms from the host's invoice screen, in two customer editions:
// Gruvandale writes "Dup.txt" with printer control bytes and sends it to the forms printer;
// Pelquinza prints one job of the screen's printer object per duplicate. Both mark a duplicate
// still 'G' (generated) as 'I' (printed) once it has reached the printer, never before.

#include <QString>

namespace quira {
class TF_Nota_Faturada;
} // namespace quira

namespace quira::bank_returns {

// The document's digits as a number written 99.999.999/9999-99 (a longer number widens the first
// group); empty when it has no digit.
QString FormataCNPJ(const QString& documento);
// The same as 999.999.999-99.
QString FormataCPF(const QString& documento);

// The amount in words of the Gruvandale duplicate, upper-cased (accented letters stay lower
// case), in slices of 90.
QString ExtensoGruvandale(const QString& palavras, int fatia);
// The Pelquinza amount text: the words, a space and 135 asterisks, trimmed.
QString TextoValorPelquinza(const QString& palavras);
// Its slice (1 to 3) of 43 characters, accents removed and upper-cased.
QString FatiaPelquinza(const QString& texto, int fatia);

// The bodies of the two exports: the host's invoice-screen variable.
void ImpressaoDuplicataGruvandale(TF_Nota_Faturada** nota);
void ImpressaoDuplicataPelquinza(TF_Nota_Faturada** nota);

} // namespace quira::bank_returns
