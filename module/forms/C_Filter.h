#pragma once
// The base of the small OK/Cancel dialogs. Neither button sets a modal result: a descendant does
// its work in its own OK handler, keeps the outcome in its own fields and then calls B_OKClick
// as inherited to close; the caller reads those fields after the dialog closes.

#include "module/forms/FormLook.h"

namespace quira {

class TFilter : public ui::TForm {
public:
    explicit TFilter(QObject* owner, const QString& name = QStringLiteral("Filter"),
                     const QString& className = QStringLiteral("TFilter"));

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;

    // Both close the form.
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    // The Enter key: grid step, next control; memos keep it.
    virtual void FormKeyPress(QObject* sender, QChar& key);
};

} // namespace quira
