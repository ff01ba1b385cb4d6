#pragma once
// The attachments of an entry invoice and of the payables that belong to it, read-only
// (TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada, caption "Titulo Pagar Detalhe Anexos Nota Entrada"):
// the invoice's own ("Nota Entrada"), and those of its payables, its due dates' payables and the
// payables of livestock settlements that include it ("Título - " + number). A click on "Arquivo"
// opens one.

#include "module/forms/C_Global_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace quira {

namespace ui::grid {
class TDBGrid;
}

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QObject* owner);

    db::Query* Q_NotaEntradaAnexos = nullptr;
    db::DataSource* DS_NotaEntradaAnexos = nullptr;
    ui::grid::TDBGrid* cxGrid1 = nullptr;

    // Opens the list's query for the invoice; false (after the warning) when it has no attachment.
    bool Abre(double sequencialNotaEntrada);
    void cxGrid1Click(QObject* sender);
};

} // namespace quira
