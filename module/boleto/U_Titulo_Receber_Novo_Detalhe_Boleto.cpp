/*
 * Asks for a base date, a document value option and a justification, then views, prints or e-mails
 * the boleto of one receivable title. The title is handed over by setSequencialTitulo before the
 * dialog is shown, and FormCreate must have made geracao_ before a button is used. Both print
 * buttons meet in imprimeVisualiza, which checks the input, and go on to passosAposValidacao,
 * which picks the road by the account's remittance type: the registration service or the
 * generation form geracao_. NovoBoletoGerado is shared with the e-mail button so that a generated
 * boleto is reused. In a batch run, errors go to the receivables screen's list and the dialog
 * closes itself.
 */
#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_PlugBoleto.h"
#include "module/forms/FormLook.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

TF_Titulo_Receber_Novo_Detalhe_Boleto* F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;

namespace {

const QString kSemDataBase = QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");
const QString kJustificativaCurta =
    QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
// The e-mail button's own wording of the same check.
const QString kJustificativaCurtaEnvio =
    QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
const QString kAntesDoVencimento = QStringLiteral("A Data Base não pode ser menor que a data de vencimento!");
const QString kAntesDeHoje = QStringLiteral("A Data Base não pode ser menor que a data corrente!");
const QString kNotificacaoGerada = QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!");
const QString kNotificacaoSemEmail = QStringLiteral(
    "Não foi possível gerar a notificação. Verifique se o email do destinatário para o tipo Financeiro está preenchido!");
// Shown when the notification fails right after a new boleto was generated; the text above it
// serves a boleto that already existed.
const QString kFalhaNotificacao = QStringLiteral("Falha ao gerar Notificação de Envio de E-mail.");

const QString kJustificativaLonga =
    QStringLiteral("ATENÇÃO: A justificativa deverá conter no máximo 400 caracteres. Por favor verifique.");

// Compared with the length of the untrimmed text: 9 characters are refused, 10 are accepted.
constexpr int kMinimoJustificativa = 10;
// What the stored boleto keeps of the justification (TITULO_RECEBER_BOLETO.JUSTIFICATIVA). A longer
// text was refused only when the boleto was stored, after its our number was drawn and, on the
// service road, after the title was registered and its print batch opened.
constexpr int kMaximoJustificativa = 400;

// Shows the reason and then leaves by EAbort, so code after a call can rely on the check having
// passed. The user has already seen the text, which is why imprimeVisualiza passes EAbort on
// without a second message.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, ui::mbOKOnly);
    throw EAbort();
}

// The project's own exceptions carry a QString message, which is taken as it is; for other
// standard exceptions the bytes of what() are read as UTF-8.
QString textoDoErro(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const Exception*>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

// The record screen's list of the title's stored boletos, reopened when it has its statement.
void reabreBoletosDoTitulo()
{
    if (!F_Titulo_Receber_Novo_Detalhe || !F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto)
        return;
    db::Query& q = *F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto;
    // Closed first so that the reopened list reads the boleto row just stored.
    q.Close();
    if (q.SQL().Count() > 0)
        q.Open();
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(QObject* owner)
    : TF_Print_Form5(owner, QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"),
                     forms::FormClass(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto"), QStringLiteral("TF_Print_Form5")))
{
    // The base's translations name the window "Relatorio"; this dialog keeps its own caption in every language.
    const QString titulo = QStringLiteral("Impressão Boleto");
    SetCaption(titulo);
    siLang_F_Print_Form5->AddCaptions({}, titulo, titulo, titulo);
    resize(360, 250);

    // The separator sits between the e-mail button and the exit, whatever the base built first.
    ToolButton1 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    ToolButton1->Widget()->stackUnder(B_Sair->Widget());
    ToolBar1->ArrangeButtons();

    Label1 = new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("Data Base"));
    Label1->SetBounds(12, 48, 100, 16);
    edtDataBase = new ui::TDateEdit(this, QStringLiteral("edtDataBase"));
    edtDataBase->SetBounds(12, 66, 100, 21);
    rdgValorDocumento = new ui::TRadioGroup(this, QStringLiteral("rdgValorDocumento"), QStringLiteral("Valor Documento"));
    rdgValorDocumento->SetItems({QStringLiteral("Valor Original"), QStringLiteral("Valor Em Aberto"), QStringLiteral("Valor Atualizado")});
    rdgValorDocumento->SetBounds(130, 44, 218, 84);
    Label2 = new ui::TLabel(this, QStringLiteral("Label2"), QStringLiteral("Justificativa"));
    Label2->SetBounds(12, 132, 100, 16);
    mmJustificativa = new ui::TMemo(this, QStringLiteral("mmJustificativa"));
    mmJustificativa->SetBounds(12, 150, 336, 88);
    // Limits what the user types; imprimeVisualiza and B_EnviaClick still check the length
    // themselves.
    mmJustificativa->SetMaxLength(kMaximoJustificativa);

    qryParametrosFinanceiro = new db::Query(this);
    qryParametrosFinanceiro->setObjectName(QStringLiteral("qryParametrosFinanceiro"));
    qryParametrosFinanceiro->SetDatabaseName(DataBaseName);
    // Reached through the title's company: the join finds the parameters row of the company the
    // title belongs to.
    qryParametrosFinanceiro->SQL().Assign(
        {QStringLiteral("SELECT /*PRG# 9070*/ P.ENVIAR_EMAIL_BOLETO"),
         QStringLiteral("  FROM QUIRA_FIN.PARAMETROS P"),
         QStringLiteral("  JOIN QUIRA_FIN.TITULO_RECEBER T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber")});

    // plug_ owns the three queries; the pointers below are shortcuts into it and must not be
    // deleted or used after it is gone.
    plug_ = std::make_unique<boleto::TConsultasPlugBoleto>();
    Q_ParametrosPlugBoleto = &plug_->Q_ParametrosPlugBoleto;
    Q_Obs_Banco = &plug_->Q_Obs_Banco;
    Q_SolicitaPlugBoleto = &plug_->Q_SolicitaPlugBoleto;
    // Each query's own binding runs after the dialog has handed it the title, the option and the date.
    const auto encadeia = [](db::Query* q, std::function<void(db::Dataset&)> antes) {
        // The query's own handler is saved before it is replaced, and the new one calls it last.
        // On opening the titles query, the dialog first writes title, option and date into
        // Parametros, then the saved handler binds them. The other way round, the query would run
        // with the values of the previous opening.
        db::Dataset::NotifyEvent proprio = q->BeforeOpen;
        q->BeforeOpen = [antes = std::move(antes), proprio](db::Dataset& d) {
            antes(d);
            if (proprio)
                proprio(d);
        };
    };
    encadeia(Q_ParametrosPlugBoleto, [this](db::Dataset& d) { Q_ParametrosPlugBoletoBeforeOpen(d); });
    encadeia(Q_Obs_Banco, [this](db::Dataset& d) { Q_Obs_BancoBeforeOpen(d); });
    encadeia(Q_SolicitaPlugBoleto, [this](db::Dataset& d) { Q_SolicitaPlugBoletoBeforeOpen(d); });

    B_Envia->OnClick = [this](QObject* s) { B_EnviaClick(s); };
    rdgValorDocumento->OnClick = [this](QObject* s) { rdgValorDocumentoClick(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto()
{
    // Both globals are cleared just when they still point to this dialog or its generation form,
    // so closing an older dialog leaves a newer one's pointers intact.
    if (F_Titulo_Receber_Novo_Detalhe_Boleto == this)
        F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
    if (F_eDocImpressaoBoleto == geracao_)
        F_eDocImpressaoBoleto = nullptr;
}

// Starts the dialog in single-title mode with nothing generated. A caller that runs a batch has to
// set ImpressaoBoletoPelaTelaTituloReceber after this, or it would be reset here.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(QObject* sender)
{
    TF_Print_Form5::FormCreate(sender);
    NovoBoletoGerado = false;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->vMostrouTelaImpressaoBoleto = false;
    // Owned by the dialog and published through the global for as long as the dialog lives.
    geracao_ = new TF_eDocImpressaoBoleto(this);
    F_eDocImpressaoBoleto = geracao_;
    FSQLPlugBoleto = Q_ParametrosPlugBoleto->SQL().Text();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormDestroy(QObject* sender)
{
    (void)sender;
    // The same guarded reset as in the destructor; whichever runs second finds nothing left to do.
    if (F_eDocImpressaoBoleto == geracao_)
        F_eDocImpressaoBoleto = nullptr;
}

// Sets the inputs back to their defaults, so a date, option or justification filled in before the
// dialog is shown is lost. The title must already be set, because the parameters query binds it
// here.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(QObject* sender)
{
    TF_Print_Form5::FormShow(sender);
    edtDataBase->SetDate(DataServidor().date());
    mmJustificativa->Clear();
    rdgValorDocumento->SetItemIndex(0);

    db::Query& p = *qryParametrosFinanceiro;
    p.Close();
    p.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(SequencialTitulo);
    p.Open();
    // A title whose company has no parameters row counts as not sending e-mail, and the button is
    // hidden as well as disabled.
    const bool envia = !p.IsEmpty() && p.FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger() == 1;
    B_Envia->SetEnabled(envia);
    B_Envia->SetVisible(envia);

    // From the left edge, each button where the one before ends: a hidden e-mail button leaves no gap.
    int x = 0;
    // With widths 50, 50, 50, 8 and 50 the controls start at 0, 50, 100, 150 and 158; without the
    // e-mail button the last two move to 100 and 108.
    for (ui::TControl* c : {static_cast<ui::TControl*>(B_Visualiza), static_cast<ui::TControl*>(B_Imprime),
                            static_cast<ui::TControl*>(B_Envia), static_cast<ui::TControl*>(ToolButton1),
                            static_cast<ui::TControl*>(B_Sair)}) {
        if (!c->Visible())
            continue;
        c->SetLeft(x);
        x += c->Width();
    }
}

// ---------------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo)
{
    SequencialTitulo = vSequencialTitulo;
    // The clear has to come before the insert, or the title just put under 10 would be removed
    // with the rest.
    LimpaClausulaIn(10);
    InsereClausulaIn(10, vSequencialTitulo);
}

// Switches the date and the value option together. Locked means an empty, grey, read-only date
// that Tab skips, and option 0 fixed. The read-only state is more than looks: imprimeVisualiza
// reads it to decide whether a date and a minimum justification are required.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::estadoDataBase(bool editavel)
{
    if (editavel)
        edtDataBase->SetDate(DataServidor().date());
    else
        edtDataBase->Clear();
    edtDataBase->SetReadOnly(!editavel);
    edtDataBase->SetColor(editavel ? ui::clWindow : ui::clBtnFace);
    edtDataBase->SetTabStop(editavel);
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->SetEnabled(editavel);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilitar)
{
    // True means the company gives its discounts on the boleto itself: no other value to choose.
    estadoDataBase(!habilitar);
}

// Here true means editable, the opposite sense of habilitaOpcaoValorDocumento, and the
// justification is switched along with the date.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool habilitar)
{
    estadoDataBase(habilitar);
    mmJustificativa->SetEnabled(habilitar);
    mmJustificativa->SetColor(habilitar ? ui::clWindow : ui::clBtnFace);
}

// ---------------------------------------------------------------------------------------------

QDate TF_Titulo_Receber_Novo_Detalhe_Boleto::dataBase() const
{
    // An emptied edit gives an invalid date, so callers test isValid() before they use it.
    return edtDataBase->Date();
}

// Reads the current row of the receivables screen's query and not a row looked up by
// SequencialTitulo, so that screen has to stand on the same title. No screen, a closed query or a
// null column gives an invalid date, which callers treat like a due date already past.
QDate TF_Titulo_Receber_Novo_Detalhe_Boleto::vencimentoOriginal() const
{
    if (!F_Titulo_Receber_Novo || !F_Titulo_Receber_Novo->Q_Titulo_Receber || !F_Titulo_Receber_Novo->Q_Titulo_Receber->Active())
        return {};
    const db::Field* f = F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

// Asks the database at each call. A title without an account gives no row and so an empty type,
// which passosAposValidacao sends to the generation form. Trimming lets a value padded with blanks
// still match "PM" or "PA".
QString TF_Titulo_Receber_Novo_Detalhe_Boleto::tipoRemessa() const
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT /*PRG# 9070*/ CC.TIPO_REMESSA"),
                    QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE CC"),
                    QStringLiteral("  JOIN QUIRA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE"),
                    QStringLiteral(" WHERE TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(SequencialTitulo);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString().trimmed();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(QObject* sender)
{
    (void)sender;
    // Index 2 is the updated value, the one option whose result depends on the base date; the
    // other two leave the date alone.
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const QDate hoje = DataServidor().date();
    const QDate vencimento = vencimentoOriginal();
    // Proposes the earliest date passosAposValidacao will accept. With today the 10th, a title due
    // on the 15th gets the 15th, and one due on the 5th, or with no known due date, gets the 10th.
    edtDataBase->SetDate(vencimento.isValid() && vencimento >= hoje ? vencimento : hoje);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_ParametrosPlugBoletoBeforeOpen(db::Dataset& DataSet)
{
    (void)DataSet;
    plug_->Parametros.titulo = SequencialTitulo;
    plug_->Parametros.opcaoValor = rdgValorDocumento->ItemIndex();
    const QDate data = dataBase();
    // A locked, empty date edit is passed on as a null QDateTime, not as some default day.
    plug_->Parametros.dataBase = data.isValid() ? makeDateTime(data) : QDateTime();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_Obs_BancoBeforeOpen(db::Dataset& DataSet)
{
    // The bank and account come from the titles query's current row (its own binding).
    (void)DataSet;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Q_SolicitaPlugBoletoBeforeOpen(db::Dataset& DataSet)
{
    (void)DataSet;
    // The request query takes just the title from the dialog; option and date are left as the
    // titles query set them.
    plug_->Parametros.titulo = SequencialTitulo;
}

// ---------------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(QObject* sender)
{
    // The base's handling of the click runs first, then the path shared with printing; true stands
    // for viewing.
    TF_Print_Form5::B_VisualizaClick(sender);
    imprimeVisualiza(true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick(QObject* sender)
{
    TF_Print_Form5::B_ImprimeClick(sender);
    imprimeVisualiza(false);
}

// Checks the input, copies the choices to the receivables screen and the generation form, runs the
// emission and decides where an error goes: to a message box for a single title, to the
// inconsistency list in a batch.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::imprimeVisualiza(bool visualizar)
{
    geracao_->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
    // In a batch the flag may still be set from the title before; left so, the next title would be
    // sent to a reprint instead of getting its own boleto.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        NovoBoletoGerado = false;

    // With the date locked, neither a date nor the minimum justification is asked for.
    if (!edtDataBase->ReadOnly()) {
        if (!dataBase().isValid())
            recusa(kSemDataBase, ui::mtWarning);
        if (mmJustificativa->Text().size() < kMinimoJustificativa)
            recusa(kJustificativaCurta, ui::mtWarning);
    }
    // Whatever the date edit's state: a batch fills the memo itself.
    if (mmJustificativa->Text().size() > kMaximoJustificativa)
        recusa(kJustificativaLonga, ui::mtWarning);

    // The choices are left on the receivables screen before the emission starts, so they are there
    // even when it fails. An empty date is stored as a null QDateTime.
    if (F_Titulo_Receber_Novo) {
        F_Titulo_Receber_Novo->ImprimeVisualiza = visualizar ? QStringLiteral("V") : QStringLiteral("I");
        const QDate data = dataBase();
        F_Titulo_Receber_Novo->ImpressaoBoletoDataBase = data.isValid() ? makeDateTime(data) : QDateTime();
        F_Titulo_Receber_Novo->ImpressaoBoletoJustificativa = mmJustificativa->Text();
        F_Titulo_Receber_Novo->ImpressaoBoletoValorDocumento = rdgValorDocumento->ItemIndex();
    }
    geracao_->Imprimir = !visualizar;

    try {
        passosAposValidacao(visualizar);
    } catch (const EAbort&) {
        // This handler has to stand before the general one, or a refusal already shown to the user
        // would be shown again or listed as an inconsistency.
        throw;
    } catch (const std::exception& e) {
        const QString texto = textoDoErro(e);
        if (!ImpressaoBoletoPelaTelaTituloReceber) {
            // For a single title the dialog stays open, so the user can correct the input and try
            // again.
            ui::MessageDlg(texto, ui::mtError, ui::mbOKOnly);
            return;
        }
        // A batch without its list has nowhere to record the failure: it goes to the caller.
        if (!F_Titulo_Receber_Novo)
            throw;
        F_Titulo_Receber_Novo->InsereInconsistencia(receivables::ChaveTituloReceber(SequencialTitulo),
                                                    receivables::MensagemInconsistencia(texto));
        // Passed on after a failure too, so the record screen learns of a divergence found before
        // the error, and then the dialog closes to let the batch go on.
        if (F_Titulo_Receber_Novo_Detalhe)
            F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = geracao_->VDivergenciaHomologacao;
        Close();
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::passosAposValidacao(bool visualizar)
{
    const int opcao = rdgValorDocumento->ItemIndex();
    const QDate data = dataBase();

    // The updated value needs a base date no earlier than the due date, or than today once the due
    // date has passed. Due on the 15th with today the 10th, the 14th is refused and the 15th
    // accepted; due on the 5th, the 9th is refused and the 10th accepted. A title due today falls
    // in the first case.
    if (opcao == 2) {
        const QDate hoje = DataServidor().date();
        const QDate vencimento = vencimentoOriginal();
        if (vencimento.isValid() && vencimento >= hoje) {
            if (!data.isValid() || data < vencimento)
                recusa(kAntesDoVencimento, ui::mtInformation);
        } else if (!data.isValid() || data < hoje) {
            recusa(kAntesDeHoje, ui::mtInformation);
        }
    }

    const QString tipo = tipoRemessa();
    if (tipo != QLatin1String("PM") && tipo != QLatin1String("PA")) {
        // A boleto generated earlier in this dialog is shown or printed again instead of being
        // generated a second time.
        if (NovoBoletoGerado) {
            geracao_->ImprimeBoletoGerado(SequencialTitulo, visualizar);
        } else {
            // The result is kept, so a failed generation leaves the flag down and the next click
            // tries again. The second of the three closing flags is true here; the e-mail button
            // passes false to keep the run from queuing the payer's e-mail.
            NovoBoletoGerado = geracao_->GerarBoleto(QStringLiteral("M"), visualizar ? QStringLiteral("V") : QStringLiteral("I"), opcao,
                                                     data.isValid() ? makeDateTime(data) : QDateTime(), mmJustificativa->Text(),
                                                     true, true, false);
        }
    } else {
        // This road does not touch NovoBoletoGerado, so a further click goes through the service
        // again. The empty folder name selects the private temporary folder, and there is no log
        // box to write to.
        boleto::EmiteBoletosPlugBoleto(*plug_, boleto::ModuloPlugBoleto::Financeiro(), mmJustificativa->Text(),
                                       boleto::AcaoPlugBoleto(visualizar ? QStringLiteral("Open") : QStringLiteral("Print")),
                                       QString(), nullptr);
        reabreBoletosDoTitulo();
    }

    // Reached after success on either road: the value option is locked, so it keeps matching the
    // boleto just produced.
    rdgValorDocumento->SetEnabled(false);
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        if (F_Titulo_Receber_Novo_Detalhe)
            F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = geracao_->VDivergenciaHomologacao;
        Close();
    }
}

// ---------------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe_Boleto::mostraNotificacao(const QString& falha)
{
    // Queues the e-mail for a boleto that already exists. The caller supplies the failure text,
    // because the likely cause differs between an earlier boleto and one generated a moment ago.
    if (geracao_->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        ui::MessageDlg(kNotificacaoGerada, ui::mtInformation, ui::mbOKOnly);
    else
        ui::MessageDlg(falha, ui::mtError, ui::mbOKOnly);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(QObject* sender)
{
    (void)sender;
    // FormShow disables the button when the company sends no boletos by e-mail; the test also
    // holds when the handler is called by other means.
    if (!B_Envia->Enabled())
        return;
    // An existing boleto is notified as it stands, so the date and justification checks, which
    // concern a new one, are passed over.
    if (NovoBoletoGerado) {
        mostraNotificacao(kNotificacaoSemEmail);
        return;
    }
    const QDate data = dataBase();
    if (!data.isValid())
        recusa(kSemDataBase, ui::mtWarning);
    if (mmJustificativa->Text().size() < kMinimoJustificativa)
        recusa(kJustificativaCurtaEnvio, ui::mtWarning);
    if (mmJustificativa->Text().size() > kMaximoJustificativa)
        recusa(kJustificativaLonga, ui::mtWarning);
    // The run is told not to queue the payer's e-mail itself: the notification below is that e-mail,
    // and the payer would otherwise get the same boleto twice from one click.
    NovoBoletoGerado = geracao_->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), rdgValorDocumento->ItemIndex(),
                                             makeDateTime(data), mmJustificativa->Text(), true, false, false);
    // Without a generated boleto there is nothing to announce, so no notification is queued.
    if (NovoBoletoGerado)
        mostraNotificacao(kFalhaNotificacao);
}

} // namespace quira
