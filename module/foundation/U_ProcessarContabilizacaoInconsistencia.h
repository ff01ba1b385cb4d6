#pragma once
// The list of accounting inconsistencies: what the online accounting posting of the session could
// not post, as the server recorded it in QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO. The error
// dialog creates it when an error carries the marker "CTB_ONLINE", shows it when it has rows,
// and frees it; the user may print the list.

#include "module/forms/C_Global_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/ui/grid/CxGrid.h"

#include <memory>

namespace quira {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QObject* owner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    ui::TSpeedButton* B_Imprime = nullptr;
    db::Query* Q_Inconsistencia = nullptr;
    db::DataSource* DS_Inconsistencia = nullptr;
    ui::grid::TcxGrid* cxGrid1 = nullptr;
    ui::grid::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    ui::grid::TcxGridDBColumn* cxGrid1DBTableView1CODIGO_EMPRESA = nullptr;
    ui::grid::TcxGridDBColumn* cxGrid1DBTableView1DATA = nullptr;
    ui::grid::TcxGridDBColumn* cxGrid1DBTableView1CHAVE = nullptr;
    ui::grid::TcxGridDBColumn* cxGrid1DBTableView1ESPECIE = nullptr;
    ui::grid::TcxGridDBColumn* cxGrid1DBTableView1DOCUMENTO = nullptr;
    ui::grid::TcxGridDBColumn* cxGrid1DBTableView1DESCRICAO = nullptr;

    // The printed list over the same rows.
    report::DatasetSource Q_Relatorio;
    report::Report Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    // Prints the list on a printer the user picks.
    void B_ImprimeClick(QObject* sender);
    // Puts the company and the period into the report's header.
    void RelatorioBeforePrint(report::Report& report);

private:
    void montaRelatorio();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

} // namespace quira
