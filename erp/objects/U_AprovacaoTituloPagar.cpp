/*
 * Shows companies in one grid and the receivable titles of the current company in another.
 * Q_Titulo follows Q_Empresa through DS_Empresa, a timer refreshes the titles each minute, and the
 * button hands the screen to the AbreTituloReceber callback. The constructor only wires these
 * together; Abre has to be called to load rows.
 */
#include "erp/objects/U_AprovacaoTituloPagar.h"

#include "erp/objects/ConsultaTela.h"

namespace quira {

TF_AprovacaoTituloPagar* F_AprovacaoTituloPagar = nullptr;

TF_AprovacaoTituloPagar::TF_AprovacaoTituloPagar(QObject* owner, const QString& baseDados)
    : ui::TForm(owner, QStringLiteral("F_AprovacaoTituloPagar"), QStringLiteral("TF_AprovacaoTituloPagar"))
{
    SetCaption(QStringLiteral("Aprovação Financeiro"));
    resize(640, 420);
    Q_Empresa = ConsultaTela(this, "Q_Empresa", baseDados,
                             {QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM QUIRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA")});
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    Q_Titulo = ConsultaTela(this, "Q_Titulo", baseDados,
                            {QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO, VALOR"),
                             QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER"),
                             QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                             QStringLiteral(" ORDER BY SEQUENCIAL_TITULO_RECEBER")});
    // Supplies :CODIGO_EMPRESA from the current company row; nothing here sets that parameter by
    // hand.
    Q_Titulo->SetDataSource(DS_Empresa);
    DS_Titulo = new db::DataSource(this);
    DS_Titulo->SetDataSet(Q_Titulo);

    grdEmpresa = new ui::grid::TDBGrid(this, QStringLiteral("grdEmpresa"));
    grdEmpresa->SetBounds(8, 8, 624, 120);
    grdEmpresa->SetDataSource(DS_Empresa);
    grdEmpresa->SetReadOnly(true);
    grdTitulo = new ui::grid::TDBGrid(this, QStringLiteral("grdTitulo"));
    grdTitulo->SetBounds(8, 136, 624, 240);
    grdTitulo->SetDataSource(DS_Titulo);
    grdTitulo->SetReadOnly(true);
    b_Titulo = new ui::TButton(this, QStringLiteral("b_Titulo"), QStringLiteral("Título"));
    b_Titulo->SetBounds(8, 384, 100, 26);
    b_Titulo->OnClick = [this](QObject*) {
        // These checks come before the timer is stopped, so a click that opens nothing leaves the
        // refresh running.
        if (!AbreTituloReceber || Q_Titulo->IsEmpty())
            return;
        // The list is not refreshed under the open title; the opener switches the timer on again.
        Timer1->SetEnabled(false);
        AbreTituloReceber(*this);
    };
    Timer1 = new ui::TTimer(this, QStringLiteral("Timer1"));
    Timer1->SetInterval(60000);
    Timer1->OnTimer = [this](QObject*) {
        // The timer can fire before Abre has run, when there is nothing to refresh.
        if (Q_Titulo->Active())
            Q_Titulo->Refresh();
    };
    F_AprovacaoTituloPagar = this;
}

TF_AprovacaoTituloPagar::~TF_AprovacaoTituloPagar()
{
    // A later instance may have taken over the global, and destroying an older one must not clear
    // it.
    if (F_AprovacaoTituloPagar == this)
        F_AprovacaoTituloPagar = nullptr;
}

void TF_AprovacaoTituloPagar::Abre()
{
    // The company query opens first, because the title query takes its parameter from it.
    Q_Empresa->Open();
    Q_Titulo->Open();
}

} // namespace quira
