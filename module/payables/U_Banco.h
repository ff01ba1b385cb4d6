#pragma once
// The bank register's list ("Banco", TF_Banco, single instance F_Banco): every row of
// QUIRA_FIN.BANCO with its account, ordered by code. New, change and delete go through the record
// screen TF_Banco_Detalhe on the list's own query, whose data source F_Banco.DS_Banco the record
// screen and its check-layout dialogs are bound to: the list must be F_Banco while they are open.
//
// The update object writes exactly the columns the register edits or carries; the columns other
// screens fill (boleto numbering, collection files, the bank's account) are only read.

#include "module/forms/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace quira::ui::grid {
class TDBGrid;
}

namespace quira {

class TF_Banco_Detalhe;

class TF_Banco : public TF_EntryGrid2 {
public:
    explicit TF_Banco(QObject* owner);
    ~TF_Banco() override;

    db::Query* Q_Banco = nullptr;
    db::UpdateSql* UpdateSQL1 = nullptr;
    db::DataSource* DS_Banco = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;

    TF_Banco_Detalhe* F_Detalhe() const { return detalhe_; }

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void Q_BancoAfterInsert(db::Dataset& DataSet);
    void Q_BancoBeforePost(db::Dataset& DataSet);

private:
    TF_Banco_Detalhe* detalhe_ = nullptr;
};

extern TF_Banco* F_Banco;

// The columns the register writes: those the record screen edits and those it carries unchanged.
const QStringList& ColunasGravadasBanco();

} // namespace quira
