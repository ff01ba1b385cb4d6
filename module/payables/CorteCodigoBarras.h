#pragma once
// The rules of a slip's barcode layout that need no screen: which instruction columns a layout may
// fill, the cut of an entered barcode or typeable line into those columns, and the barcode a
// typeable line stands for.

#include "platform/db/Dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quira {

// The columns of QUIRA_FIN.TITULO_PAGAR_MODALIDADE a layout field may name: the slip's own fields.
// Anything else (the title, the paying bank, the amount to pay) is not the slip's to set.
const QStringList& CamposCorteBoleto();
// Exact spelling, as the dictionary keeps it.
bool CampoCorteValido(const QString& nomeCampo);

struct CampoLayoutCodBar {
    QString nomeCampo;
    int posicao = 0;   // first character, counted from 1
    int tamanho = 0;
};

// Cuts `texto` into the instruction's current row by the layout fields, in their order: the first
// piece of a column replaces it (VALOR_DOCUMENTO as cents), later ones append to it (a float
// column written with "0.##" first). Every piece is converted before anything is written, so a
// piece that is no number (EConvertError) or a field outside CamposCorteBoleto (Exception naming
// it) leaves every column as it was.
void CortaCodigoBarras(db::Dataset& instrucao, const QString& texto, const QList<CampoLayoutCodBar>& campos);

// The 44-digit barcode of a 47-digit typeable line: bank and currency, the general check digit,
// factor and amount, then the free field without its three field check digits.
QString LinhaDigitavelParaCodBarra(const QString& linha);

} // namespace quira
