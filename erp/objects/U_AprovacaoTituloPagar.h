#pragma once
// The host's financial approval screen of payable titles ("Aprovação Financeiro"), as far as the
// module reads it: the company of the current row (Q_Empresa, CODIGO_EMPRESA), the receivable
// title linked to the payable (Q_Titulo, SEQUENCIAL_TITULO_RECEBER) and the screen's refresh
// timer, which the module's read-only title opener switches on when it is done. Its "Título"
// button opens that receivable title through the module (AbreTituloReceber, set by whoever made
// the screen).

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <functional>

namespace quira {

class TF_AprovacaoTituloPagar : public ui::TForm {
public:
    explicit TF_AprovacaoTituloPagar(QObject* owner, const QString& baseDados = QStringLiteral("Data_Base"));
    ~TF_AprovacaoTituloPagar() override;

    db::Query* Q_Empresa = nullptr;    // CODIGO_EMPRESA, RAZAO_SOCIAL
    db::DataSource* DS_Empresa = nullptr;
    db::Query* Q_Titulo = nullptr;     // the company's titles: SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, ...
    db::DataSource* DS_Titulo = nullptr;
    ui::grid::TDBGrid* grdEmpresa = nullptr;
    ui::grid::TDBGrid* grdTitulo = nullptr;
    ui::TButton* b_Titulo = nullptr;   // "Título"
    ui::TTimer* Timer1 = nullptr;      // the list's refresh; off while a title is open

    std::function<void(TF_AprovacaoTituloPagar&)> AbreTituloReceber;

    // Opens both datasets.
    void Abre();
};

extern TF_AprovacaoTituloPagar* F_AprovacaoTituloPagar;

} // namespace quira
