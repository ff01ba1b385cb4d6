#pragma once
// TF_Preview: the on-screen preview of a report, with page navigation, page-number entry, zoom
// and printing. Callers create it, run Execute and release it.

#include "module/forms/NumEdit.h"
#include "platform/report/PageViewer.h"
#include "platform/report/Report.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace quira {

// The report viewer as a control of the screen (class "TppViewer").
class TppViewer : public ui::TWidgetControl<report::PageViewer> {
public:
    explicit TppViewer(QWidget* parent, const QString& name = {});
};

class TF_Preview : public ui::TForm {
public:
    explicit TF_Preview(QObject* owner, const QString& name = QStringLiteral("F_Preview"),
                        const QString& className = QStringLiteral("TF_Preview"));

    // Lays out the report's pages, shows them and shows the form modally.
    void Execute(report::Report& report);

    // A preview owned by the application for one report: created, executed and released (also
    // when the report fails to lay out).
    static void Visualiza(report::Report& report);

    TppViewer* ppViewer1 = nullptr;
    ui::TPanel* Panel_Status = nullptr;
    ui::TLabel* L_Status = nullptr;
    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;
    ui::TSpeedButton* B_Imprime = nullptr;
    ui::TToolButton* ToolButton7 = nullptr;
    ui::TPanel* Panel_Navegacao = nullptr;
    ui::TSpeedButton* SpeedButton3 = nullptr;
    ui::TSpeedButton* SpeedButton4 = nullptr;
    ui::TSpeedButton* SpeedButton5 = nullptr;
    ui::TSpeedButton* SpeedButton6 = nullptr;
    ui::TLabel* Label1 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    ui::TPanel* Panel_Zoom = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TComboBox* AdrockComboBox1 = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Imprime1 = nullptr;
    ui::TMenuItem* N1 = nullptr;
    ui::TMenuItem* Irparapgina1 = nullptr;
    ui::TMenuItem* Zoom1 = nullptr;
    ui::TMenuItem* N3 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;

    // Every page has been laid out since the form was shown.
    bool Executed = false;

    virtual void FormShow(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    void SpeedButton3Click(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);
    void SpeedButton6Click(QObject* sender);
    void ppViewer1PageChange(QObject* sender);
    void ppViewer1StatusChange(QObject* sender);
    void NumEdit1Enter(QObject* sender);
    // Goes to the typed page; a number that is not whole raises EConvertError.
    void NumEdit1Exit(QObject* sender);
    void NumEdit1KeyDown(QObject* sender, int& key, ui::TShiftState shift);
    void AdrockComboBox1Change(QObject* sender);
    void Imprime1Click(QObject* sender);
    void Irparapgina1Click(QObject* sender);
    void Zoom1Click(QObject* sender);
    void Sair1Click(QObject* sender);
};

} // namespace quira
