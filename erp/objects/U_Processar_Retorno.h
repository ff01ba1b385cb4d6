#pragma once
// The host's return-confirmation screen "Processar Arquivo Retorno": the bank and the return
// file are chosen, b_executar runs the return routine the bank names (RETORNO_PAGAMENTO_ELETRONICO)
// and the module's reader fills Q_Retorno; the grid below shows the bank's descriptions of the
// current row's occurrence codes. The readers use Edit2, Q_Retorno, Label8, b_processa,
// Q_LocalizaPagamento and RetornoAgendamento; the rest is the host's own.

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "platform/ui/Forms.h"

#include <QString>
#include <QStringList>

namespace quira {
namespace db {
class DataSource;
class MemoryDataset;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class TEdit;
class TLabel;
class TToolButton;
namespace grid {
class TDBGrid;
} // namespace grid
} // namespace ui

class TOpenDialog;

class TF_Processar_Retorno : public ui::TForm {
public:
    explicit TF_Processar_Retorno(QObject* owner, const QString& baseDados = QStringLiteral("Data_Base"));
    ~TF_Processar_Retorno() override;

    ui::TEdit* Edit2 = nullptr;                 // "Arquivo": the return file's full path
    db::MemoryDataset* Q_Retorno = nullptr;
    db::UpdateSql* Upd_Retorno = nullptr;
    db::DataSource* DS_Retorno = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TLabel* Label8 = nullptr;
    ui::TToolButton* b_processa = nullptr;
    db::Query* Q_LocalizaPagamento = nullptr;
    int RetornoAgendamento = 0;

    // The host's own.
    db::Query* Q_Ocorrencias = nullptr;
    db::DataSource* DS_Ocorrencias = nullptr;
    ui::grid::TDBGrid* DBGrid2 = nullptr;
    ui::TEdit* edtBanco = nullptr;
    ui::TLabel* Label10 = nullptr;
    ui::TToolButton* b_arquivo = nullptr;
    ui::TToolButton* b_executar = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    db::Query* Q_Banco = nullptr;

    // How the screen finds the library's entry points by name (set by the host; b_executar calls
    // only the payment-return entries of the export table).
    EntradaBiblioteca Entrada;

    // The bank typed in edtBanco: Q_Banco on it, its name in Label10; false when there is none.
    bool LocalizaBanco();
    // The return routine of the bank Q_Banco holds, trimmed and in lower case.
    QString RotinaRetorno() const;

    void edtBancoExit(QObject* sender);
    void b_arquivoClick(QObject* sender);
    void b_executarClick(QObject* sender);

    // The statement whose columns lay Q_Retorno out.
    static QString SqlRetorno();
    static QStringList SqlOcorrencias();
};

extern TF_Processar_Retorno* F_Processar_Retorno;

} // namespace quira
