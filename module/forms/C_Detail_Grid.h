#pragma once
// The simple OK/Cancel record window on any dataset of the caller, without transactions or
// rights. NovoRegistro, AlteraRegistro and ConsultaRegistro set the mode ('N' insert, 'A'
// change, 'C' view), take the dataset and show the form modally; the rest happens in the
// handlers. In insert mode OK posts the record and starts the next one, so the user can type
// several records in a row; closing cancels the record still open.

#include "module/forms/FormLook.h"
#include "platform/db/Dataset.h"

#include <QList>
#include <QPointer>

namespace quira {

class TF_Detail_Grid : public ui::TForm {
public:
    explicit TF_Detail_Grid(QObject* owner, const QString& name = QStringLiteral("F_Detail_Grid"),
                            const QString& className = QStringLiteral("TF_Detail_Grid"));
    ~TF_Detail_Grid() override;

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;

    db::Dataset* MainTable = nullptr;
    QChar operation;
    bool press_ok = false;
    ui::TControl* FirstTabField = nullptr;
    ui::TControl* ObjectField = nullptr;

    void NovoRegistro(db::Dataset* CurrentTable);
    void AlteraRegistro(db::Dataset* CurrentTable);
    void ConsultaRegistro(db::Dataset* CurrentTable);

    virtual void FormActivate(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void FormClose(QObject* sender, ui::TCloseAction& Action);
    virtual void FormKeyPress(QObject* sender, QChar& key);

protected:
    void DoShow() override;

private:
    void focaPrimeiroCampo();
    // Gives back the fields a view switched off, for a change or an insert on the same window.
    void reabilitaCampos();

    QList<QPointer<QWidget>> camposDesabilitados_;
    // The window has not been activated yet in this showing: the first activation always opens
    // the record; a later one (back from an error box or a lookup) finds it open already.
    bool primeiraAtivacao_ = true;
};

} // namespace quira
