#pragma once
// One attachment of a payable ("Título Pagar Detalhe Anexos", TF_Titulo_Pagar_Detalhe_Anexos,
// single instance F_Titulo_Pagar_Detalhe_Anexos), bound to the record screen's
// Q_TituloPagarAnexos: the file chosen (its name without folder) and its description. The content
// is stored after the row, from the file chosen (arquivoAnexado); a change without a new file
// keeps the stored content.

#include "module/forms/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"

namespace quira {

class TF_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
public:
    TF_Titulo_Pagar_Detalhe_Anexos(QObject* owner, db::DataSource* anexo);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;

    // The full path of the file chosen for the attachment being edited; empty when none was.
    QString arquivoAnexado;

    ui::TDBEdit* edtArquivo = nullptr;       // NOME_ARQUIVO
    ui::TSpeedButton* B_Anexo = nullptr;
    ui::TDBMemo* edtDescricao = nullptr;     // DESCRICAO

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void B_GravaClick(QObject* sender) override;
    void B_AnexoClick(QObject* sender);

private:
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
};

extern TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos;

} // namespace quira
