// The record screen's payment instructions (tab "Modalidade Pagamento"): the instruction query
// and its writes, the refresh of the title's portfolio value when the list opens, the defaults of
// a new instruction and the checks before one is stored.

#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/InstrucoesPagamento.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

namespace {

// Accented captions and messages go through here because the source literals are UTF-8;
// fromLatin1, used for the plain ASCII column names, would garble them.
QString s(const char* text) { return QString::fromUtf8(text); }

// Shows the message and then throws, so a caller needs no return after it: the checks below are
// written as plain statements and the first one that fails ends the whole handler.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, ui::mbOKOnly);
    throw EAbort();
}

// A code compared as a number ("05" is 5); a text that is no number matches none.
int codigo(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    // The value -1 appears in none of the code lists below, so an empty or non-numeric payment
    // form is treated as "not in the list". For the lists that exempt forms from the document
    // check, this means the check is made.
    return ok ? v : -1;
}

// Text made only of spaces counts as empty; a stored 0 does not, since its text is "0".
bool vazio(db::Field* f) { return f->IsNull() || f->AsString().trimmed().isEmpty(); }

// Amounts read as double are rounded on both sides before they are compared, so a difference below
// one cent cannot refuse an instruction.
double emCentavos(double v) { return ArredondaValor(2, v); }

} // namespace

// Meant to run once per screen, before the instruction query is first opened: the handlers
// attached here do their work on opening, and a second call would append the grid columns again.
// Q_Baixa must already hold its SQL, because its text is copied here.
void TF_Titulo_Pagar_Detalhe::PreparaInstrucoes()
{
    Q_Titulo_Modalidade->SQL().SetText(SqlTituloModalidade());
    Q_Titulo_Modalidade->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    Q_Total_Modalidade->SQL().SetText(SqlTotalModalidade());
    Q_Total_Modalidade->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    Upd_Titulo_Modalidade = new db::UpdateSql(this);
    Upd_Titulo_Modalidade->setObjectName(QStringLiteral("Upd_Titulo_Modalidade"));
    PreparaUpdTituloModalidade(*Upd_Titulo_Modalidade);
    // Posted and deleted rows wait in the query's cache until ApplyUpdates, which writes them
    // through the statements of the update object set next.
    Q_Titulo_Modalidade->SetCachedUpdates(true);
    Q_Titulo_Modalidade->SetUpdateObject(Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade->AfterOpen = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterOpen(d); };
    Q_Titulo_Modalidade->AfterInsert = [this](db::Dataset& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade->BeforePost = [this](db::Dataset& d) { Q_Titulo_ModalidadeBeforePost(d); };
    CheckCGC1 = new TCheckCGC(this);
    CheckCGC1->setObjectName(QStringLiteral("CheckCGC1"));
    CheckCPF1 = new TCheckCPF(this);
    CheckCPF1->setObjectName(QStringLiteral("CheckCPF1"));
    // Keeps the settlement query's text with its filter marker intact. ValorBaixadoSemModalidade
    // replaces the marker in the live query, so each later use starts again from this copy.
    sql_baixa = Q_Baixa->SQL().Lines();

    const struct {
        const char* titulo;
        const char* coluna;
    } colunas[] = {
        {"Banco", "CODIGO_BANCO_MODALIDADE"}, {"Modalidade", "MODALIDADE_PAGAMENTO"}, {"Descrição", "DESCRICAO_MODALIDADE"},
        {"Valor", "VALOR"}, {"Banco Fornecedor", "CODIGO_BANCO_FORNECEDOR"}, {"Agencia Fornecedor", "CODIGO_AGENCIA_FORNECEDOR"},
        {"Dígito", "DIGITO_AGENCIA_FORNECEDOR"}, {"CC Fornecedor", "CONTA_CORRENTE_FORNECEDOR"}, {"Dígito", "DIGITO_CONTA_FORNECEDOR"},
    };
    for (const auto& c : colunas) {
        ui::grid::TColumn* coluna = DBGrid3->Columns().Add();
        coluna->SetFieldName(QString::fromLatin1(c.coluna));
        coluna->Title().SetCaption(s(c.titulo));
        coluna->Title().SetAlignment(Qt::AlignCenter);
    }

    // What of the title no instruction covers yet, beside the tab's buttons.
    TF_Titulo_Pagar* lista = Lista();
    lblValorCarteira = new ui::TLabel(TabSheet4, QStringLiteral("lblValorCarteira"), QStringLiteral("Valor Carteira"));
    lblValorCarteira->SetBounds(290, 6, 80, 16);
    edtValorCarteira = new ui::TDBEdit(TabSheet4, QStringLiteral("edtValorCarteira"));
    edtValorCarteira->SetBounds(372, 2, 110, 22);
    // The value shown comes from the list screen's data source; without a list screen the edit
    // stays unbound.
    edtValorCarteira->SetDataSource(lista ? lista->DS_TituloPagar : nullptr);
    edtValorCarteira->SetDataField(QStringLiteral("VALOR_CARTEIRA"));
    edtValorCarteira->SetReadOnly(true);
    edtValorCarteira->SetColor(ui::clBtnFace);

    // The grid's pop-up items run the tab's buttons; adding and removing only while their button is enabled.
    PopupMenu3 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu3"));
    MenuItem1 = new ui::TMenuItem(PopupMenu3, QStringLiteral("MenuItem1"), QStringLiteral("Ad&iciona"), ui::ShortCut(Qt::Key_Insert));
    MenuItem2 = new ui::TMenuItem(PopupMenu3, QStringLiteral("MenuItem2"), QStringLiteral("&Modifica"), ui::ShortCut(Qt::Key_Return));
    MenuItem3 = new ui::TMenuItem(PopupMenu3, QStringLiteral("MenuItem3"), QStringLiteral("Excl&ui"),
                                  ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    MenuItem1->OnClick = [this](QObject*) { SpeedButton1Click(SpeedButton1); };
    MenuItem2->OnClick = [this](QObject*) { SpeedButton2Click(SpeedButton2); };
    MenuItem3->OnClick = [this](QObject*) { SpeedButton3Click(SpeedButton3); };
    DBGrid3->SetPopupMenu(PopupMenu3);
}

// Returns the single global instance, which may be null; the callers in this unit test it before
// use.
TF_Titulo_Pagar_Detalhe_Modalidade* TF_Titulo_Pagar_Detalhe::TelaModalidade() const { return F_Titulo_Pagar_Detalhe_Modalidade; }

// The requested action is passed as a dataset state: dsInsert adds, dsEdit changes and dsBrowse
// deletes. Outside the returns mode, changing or deleting with an empty list does nothing.
void TF_Titulo_Pagar_Detalhe::ShowModalidade(db::DataSetState acao)
{
    TF_Titulo_Pagar_Detalhe_Modalidade* tela = TelaModalidade();
    if (!tela)
        return;
    TF_Titulo_Pagar* lista = Lista();
    if (lista && lista->utiliza_devolucao != 0) {
        // The returns of goods work on the query directly, without the base's transactions.
        if (acao == db::dsInsert)
            Q_Titulo_Modalidade->Insert();
        else if (acao == db::dsEdit && !Q_Titulo_Modalidade->IsEmpty())
            Q_Titulo_Modalidade->Edit();
        else if (acao == db::dsBrowse && !Q_Titulo_Modalidade->IsEmpty()) {
            // This only records the deletion in the cache; the database sees it at ApplyUpdates.
            // No screen is opened for a deletion in this mode.
            Q_Titulo_Modalidade->Delete();
            try {
                Q_Titulo_Modalidade->ApplyUpdates();
            } catch (...) {
                // A refused delete (an instruction a remittance batch carries) brings the row back
                // instead of staying in the cache for the next save to meet again.
                Q_Titulo_Modalidade->CancelUpdates();
                // Passed on after the cache is restored, so the caller still learns that the
                // deletion was refused.
                throw;
            }
            // Reached only when the write succeeded; it drops the applied deletion from the cache
            // so that it is not sent again.
            Q_Titulo_Modalidade->CommitUpdates();
            return;
        }
        // The query must be handed over before the screen opens, since here none of the base
        // operations that receive it as an argument is called.
        tela->MainTable = Q_Titulo_Modalidade;
        tela->ShowModal();
        return;
    }
    if (acao == db::dsInsert)
        tela->NovoRegistro(Q_Titulo_Modalidade);
    else if (Q_Titulo_Modalidade->IsEmpty())
        return;
    else if (acao == db::dsEdit)
        tela->AlteraRegistro(Q_Titulo_Modalidade);
    else
        tela->ExcluiRegistro(Q_Titulo_Modalidade);
}

// Adds up the title's settlements that carry no instruction, with reversals subtracted. It leaves
// Q_Baixa open on the filtered text, so the caller has to put the full query back, as
// Q_Titulo_ModalidadeAfterOpen does.
double TF_Titulo_Pagar_Detalhe::ValorBaixadoSemModalidade()
{
    Q_Baixa->Close();
    // The marker has to be back in the text before it is replaced; after an earlier call it would
    // already be gone.
    Q_Baixa->SQL().Assign(sql_baixa);
    // The marker sits in the part over the settlements (alias P): those that carry an instruction drop out.
    SubstituiNoSQL(*Q_Baixa, QStringLiteral("/*FILTRO*/"), QStringLiteral("AND P.id_titulo_pagar_modalidade is null"));
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    // The date comes from the server, not the workstation, and its time of day is dropped.
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).SetAsDateTime(makeDateTime(DataServidor().date()));
    Q_Baixa->Open();
    if (Q_Baixa->IsEmpty())
        return 0;
    Currency soma;
    // Keeps bound controls from following the scan; the row number is saved first so that the
    // cursor can return to it.
    Q_Baixa->DisableControls();
    const int atual = Q_Baixa->RecNo();
    for (Q_Baixa->First(); !Q_Baixa->Eof(); Q_Baixa->Next()) {
        // A reversal takes its amount off whatever sign the history shows it with.
        const Currency bruto = Q_Baixa->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsCurrency();
        const Currency valor = bruto < Currency() ? Currency() - bruto : bruto;
        // With a settlement of 100 and a reversal stored as -30, the reversal becomes 30 and the
        // sum is 70; stored as +30 it also gives 70. Rows that are not reversals are added with
        // their own sign.
        soma = Q_Baixa->FieldByName(QStringLiteral("ESTORNO"))->AsInteger() == 0 ? soma + bruto : soma - valor;
    }
    Q_Baixa->SetRecNo(atual);
    Q_Baixa->EnableControls();
    return soma.toDouble();
}

// Recomputes what remains of the title without an instruction, sets whether another may be added,
// stores the remainder on the title when that is allowed, and locks or frees the favoured party.
// Opening the list can therefore write to the title.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen(db::Dataset& lista)
{
    // FindField is used so that a column absent from the query is skipped instead of raising an
    // error.
    for (const char* nome : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
        if (db::Field* f = lista.FindField(QString::fromLatin1(nome)))
            f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    db::Query* titulo = MainTable;
    // Without an open title row there is nothing to compute. The flag stops recursion: if the
    // recalculation or the save below opens this list again, the nested call only sets the display
    // formats.
    if (!titulo || !titulo->Active() || titulo->IsEmpty() || atualizandoCarteira_)
        return;
    atualizandoCarteira_ = true;
    // The destructor clears the flag however the handler ends, exceptions included. A flag left
    // set would switch off the refresh for as long as the screen lives.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{atualizandoCarteira_};

    const Currency devido = CalculaValorLiquidoTitulo();
    const Currency fora = Currency::fromDouble(ValorBaixadoSemModalidade());
    // The sum above left the filtered text in place. Reopening from the saved copy brings back the
    // settlements that do carry an instruction.
    Q_Baixa->Close();
    Q_Baixa->SQL().Assign(sql_baixa);
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).SetValue(titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).SetAsDateTime(makeDateTime(DataServidor().date()));
    Q_Baixa->Open();

    // Example: a net value of 1000 with 200 settled without instruction gives a = 800. With 500
    // entered and 100 rejected, l = 400, so r = 400 is still open to new instructions.
    const Currency a = devido - fora;
    // The totals are columns of the list's own rows, so an empty list has no row to read them from
    // and counts as zero.
    const Currency l = lista.IsEmpty() ? Currency()
                                       : lista.FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO"))->AsCurrency()
                                             - lista.FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO"))->AsCurrency();
    const Currency r = a - l;
    // A remainder of zero or below blocks adding.
    SpeedButton1->SetEnabled(r > Currency());

    // A settled title is left alone. With instructions present, the value is also left as stored
    // once the settlements made without instruction reach the net value.
    if (titulo->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() && (lista.IsEmpty() || a > Currency())) {
        const Currency carteira = lista.IsEmpty() ? a : r;
        // Only a title opened for change by a user who may change it is written; one shown for
        // viewing keeps what is stored.
        if (AtivaOuDesativa && !NO_Update) {
            // A title already being edited or inserted keeps its state; calling Edit is needed
            // only from browse.
            if (titulo->State() == db::dsBrowse)
                titulo->Edit();
            // Never stored negative: with a = 800 and l = 900 the remainder is -100 and 0 is
            // written.
            titulo->FieldByName(QStringLiteral("VALOR_CARTEIRA"))->SetAsCurrency(carteira < Currency() ? Currency() : carteira);
            Calcula_Valor_Liquido();
            // A title still being inserted gets the value but is not saved here; that is left to
            // its own save.
            if (titulo->State() == db::dsEdit) {
                // A refused or failed save leaves the title in edit for the user to mend; the
                // instruction list still shows.
                try {
                    // The returns of goods save the query directly. Otherwise the qualified call
                    // runs the base class's save itself, even where this class overrides it.
                    TF_Titulo_Pagar* l = Lista();
                    if (l && l->utiliza_devolucao != 0)
                        Gravar(titulo);
                    else
                        TF_DetailGrid2::Grava();
                } catch (...) {
                    ui::Application().HandleException(this);
                }
                // A successful save leaves the title in browse, while the user had it open for
                // change, so editing is resumed.
                if (titulo->State() == db::dsBrowse)
                    titulo->Edit();
            }
        }
    }

    // While instructions exist the favoured party stays as they were written for.
    const bool semInstrucoes = lista.IsEmpty();
    // The edits are found by the column they show, not by name, so each one bound to the favoured
    // party is covered. The window test leaves out edits on other windows that are owned by this
    // one.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* e = dynamic_cast<ui::TDBEdit*>(w); e && e->window() == this
            && e->DataField().compare(QLatin1String("CODIGO_FAVORECIDO"), Qt::CaseInsensitive) == 0)
            e->SetEnabled(semInstrucoes);
    if (btnFavorecido)
        btnFavorecido->SetEnabled(semInstrucoes);
}

// Fills a new row with its key, its link to the title and starting values the user can change,
// proposing as amount what the live instructions leave of the title.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert(db::Dataset& m)
{
    auto f = [&m](const char* nome) { return m.FieldByName(QString::fromLatin1(nome)); };
    db::Query* titulo = MainTable;
    f("ID_TITULO_PAGAR_MODALIDADE")->SetValue(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TITULO_PAGAR_MODALIDADE")));
    f("SEQUENCIAL_TITULO_PAGAR")->SetValue(titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    f("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("01"));
    f("DESCRICAO_MODALIDADE")->SetAsString(s("Crédito Conta Corrente"));
    f("VALOR_RECEITA_BRUTA_ACUMULADA")->SetAsInteger(0);
    f("PAGAMENTO_FGTS")->SetAsInteger(0);
    f("VALOR_OUTRAS_ENTIDADES")->SetAsInteger(0);
    f("CODIGO_INDICE")->SetAsInteger(1);
    // Closed and reopened so that the totals reflect the current title and what is stored now, not
    // an earlier read.
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName(QStringLiteral("CHAVE")).SetValue(titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    Q_Total_Modalidade->Open();
    // Instructions already settled are taken out. With an updated value of 1000, instructions of
    // 600 and 150 of them settled, 450 are live and the new row proposes 550.
    const Currency vivo = Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsCurrency()
                          - Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA"))->AsCurrency();
    f("VALOR")->SetAsCurrency(titulo->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsCurrency() - vivo);
    const QVariant tipo = ValorConsulta(QStringLiteral("SELECT /*PRG #4044*/ TIPO_CONTA FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :FORNECEDOR"),
                                        {{QStringLiteral("FORNECEDOR"), titulo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()}});
    // Only an exact "2" is kept; a null, another value or a supplier not found gives "1". The
    // single digit is widened to "01" or "02" on posting by the PIX forms that need it.
    f("TIPO_CONTA")->SetAsString(tipo.toString().trimmed() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
}

// Refuses the row when the favoured party's document fails its check digits. It depends on the
// checkers created in PreparaInstrucoes and returns quietly when the setting is anything but 1.
void TF_Titulo_Pagar_Detalhe::ValidaDocumentoFavorecido()
{
    if (LeConfiguracao(SqlColumn(QStringLiteral("VALIDAR_CNPJ_CPF"))).toInt() != 1)
        return;
    db::Query* m = Q_Titulo_Modalidade;
    const QString documento = m->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO"))->AsString();
    // With both name and document blank there is no favoured party to check. A name without a
    // document goes on and is refused below.
    if (m->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))->AsString().trimmed().isEmpty() && documento.trimmed().isEmpty())
        return;
    // Only "J" is checked as CNPJ; every other person type, blank included, is checked as CPF.
    if (m->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))->AsString() == QLatin1String("J")) {
        CheckCGC1->CGC = documento;
        if (documento.trimmed().isEmpty() || !CheckCGC1->Valid())
            recusa(s("CNPJ do Favorecido inválido !"), ui::mtError);
    } else {
        CheckCPF1->CPF = documento;
        if (documento.trimmed().isEmpty() || !CheckCPF1->Valid())
            recusa(s("CPF do Favorecido inválido !"), ui::mtError);
    }
}

// The steps run in order and the first refusal ends the posting by exception. Some steps also
// change fields, and those changes stay in the row being edited when a later step refuses it.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost(db::Dataset& m)
{
    auto f = [&m](const char* nome) { return m.FieldByName(QString::fromLatin1(nome)); };
    auto texto = [&f](const char* nome) { return f(nome)->AsString(); };
    db::Query* titulo = MainTable;
    TF_Titulo_Pagar_Detalhe_Modalidade* tela = TelaModalidade();
    const int banco = f("CODIGO_BANCO_MODALIDADE")->AsInteger();
    const QString modalidade = texto("MODALIDADE_PAGAMENTO");
    // The number serves the bank rules of step 1, where "05" and "5" are the same form. The later
    // steps compare the text itself, so there the leading zero matters.
    const int mod = codigo(modalidade);
    auto em = [mod](std::initializer_list<int> lista) { return std::find(lista.begin(), lista.end(), mod) != lista.end(); };

    // 1. By the instruction's bank; the PIX key checks of the banks that send PIX by key.
    auto chaveSemTexto = [&] {
        if (!vazio(f("TIPO_CHAVE")) && texto("CHAVE_PIX").trimmed().isEmpty())
            recusa(s("O tipo de chave está marcado, necessário informar a chave pix."), ui::mtWarning);
    };
    // Both callers run chaveSemTexto first, so a missing key gets its own message before the
    // missing @ is looked at.
    auto email = [&] {
        if (texto("TIPO_CHAVE") == QLatin1String("02") && !texto("CHAVE_PIX").contains(u'@'))
            recusa(s("O padrão do Tipo Chave E-mail está incorreto\nFavor verificar."), ui::mtError);
    };
    auto cpfCnpj = [&] {
        // Only the length is tested, with outer spaces removed: 11 characters for a CPF, 14 for a
        // CNPJ.
        const qsizetype n = texto("CHAVE_PIX").trimmed().size();
        if (texto("TIPO_CHAVE") == QLatin1String("03") && n != 14 && n != 11)
            recusa(s("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar."), ui::mtError);
    };
    auto tipoConta = [&] {
        // Turns "1" into "01" and "2" into "02". Other values stay as they are, so posting again
        // after a refusal does not add a second zero.
        const QString t = texto("TIPO_CONTA");
        if (t == QLatin1String("1") || t == QLatin1String("2"))
            f("TIPO_CONTA")->SetAsString(QLatin1Char('0') + t);
    };
    auto obrigatorios = [&](std::initializer_list<const char*> colunas, const char* mensagem) {
        // Stops at the first empty column; the message names the whole group, so the order of the
        // columns does not matter.
        for (const char* c : colunas)
            if (vazio(f(c)))
                recusa(s(mensagem), ui::mtWarning);
    };
    // Decides by bank which payment forms need a valid document for the favoured party. A bank
    // without a case gets no check in this step; bank 756 makes its own further down.
    switch (banco) {
    case 237:
        if (mod == 45) {
            chaveSemTexto();
            email();
            cpfCnpj();
            tipoConta();
            obrigatorios({"TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA", "FINALIDADE_DOC"},
                         "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\nFavor Verificar!");
        } else if (mod == 47) {
            tipoConta();
            obrigatorios({"PIX_QRCODE", "TIPO_CONTA", "FINALIDADE_DOC"},
                         "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!");
        }
        ValidaDocumentoFavorecido();
        break;
    case 399:
        if (codigo(texto("FINALIDADE_DOC")) != 22)
            ValidaDocumentoFavorecido();
        break;
    case 1:
        // The listed forms skip the document check. For bank 1, form "11" skips it, while "01" is
        // checked.
        if (!em({11, 16, 17, 18, 21, 22, 23, 24}))
            ValidaDocumentoFavorecido();
        break;
    case 275:
        if (!em({16, 17, 18, 22, 23, 24, 25, 26, 27}))
            ValidaDocumentoFavorecido();
        break;
    case 409:
        if (!em({5, 6, 7}))
            ValidaDocumentoFavorecido();
        break;
    case 341:
        // Form 45 is not in this list, so the document is checked before the PIX key.
        if (!em({16, 17, 18, 19, 22, 25, 27, 28}))
            ValidaDocumentoFavorecido();
        if (mod == 45) {
            chaveSemTexto();
            tipoConta();
            email();
            cpfCnpj();
            // Unlike bank 237, the account type is widened here but not required.
            obrigatorios({"TIPO_CHAVE", "CHAVE_PIX", "FINALIDADE_DOC"},
                         "Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.\nFavor Verificar!");
        } else if (mod == 47) {
            tipoConta();
            obrigatorios({"PIX_QRCODE", "FINALIDADE_DOC"},
                         "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!");
        }
        break;
    default:
        break;
    }

    // 2. The barcode field grid of the modality screen.
    if (tela)
        tela->SetaValorCampoBoleto(true);

    // 3. The live instructions may not pass the title's net value.
    Q_Total_Modalidade->Close();
    // Read again at posting, because the amounts may have changed since the row was inserted or
    // opened.
    Q_Total_Modalidade->ParamByName(QStringLiteral("CHAVE")).SetValue(titulo->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    Q_Total_Modalidade->Open();
    const Currency vivo = Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsCurrency()
                          - Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA"))->AsCurrency();
    const Currency valor = f("VALOR")->AsCurrency();
    // On a change the live total already contains the row's stored amount, which is taken out
    // first. With 900 live, 300 of it from this row and 400 now typed, the total is 1000; a new
    // row of 400 over 600 live gives 1000 too.
    const Currency total = m.State() == db::dsEdit ? vivo - Currency::fromDouble(f("VALOR")->OldValue().toDouble()) + valor : vivo + valor;
    // Equality passes: a total of 1000.00 on a net value of 1000.00 is accepted, 1000.01 is
    // refused.
    if (emCentavos(titulo->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat()) < emCentavos(total.toDouble())) {
        // The cursor goes to the amount before the message, so the user is on the right field when
        // it closes; a control that cannot take focus is left alone.
        if (tela && tela->DBEdit1->CanFocus())
            tela->SetActiveControl(tela->DBEdit1);
        recusa(s("O valor a pagar não pode ser maior que o valor do título!"), ui::mtWarning);
    }

    // 4. A slip's amount is one of the title's values.
    const double documento = emCentavos(f("VALOR_DOCUMENTO")->AsFloat());
    // A zero document amount means there is nothing to compare, and supplier bank 33 is exempt.
    if (f("CODIGO_BANCO_FORNECEDOR")->AsInteger() != 33 && documento > 0) {
        bool igual = false;
        // Matching one of the three to the cent is enough, so a slip may carry the original, the
        // open or the updated value.
        for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
            igual = igual || emCentavos(titulo->FieldByName(QString::fromLatin1(c))->AsFloat()) == documento;
        if (!igual) {
            if (tela && tela->DBComboBox1->CanFocus())
                tela->SetActiveControl(tela->DBComboBox1);
            recusa(s("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"), ui::mtWarning);
        }
    }

    // 5. Bradesco's slips of other banks carry the branch and account digits Bradesco computes.
    if (f("CODIGO_BANCO_FORNECEDOR")->AsInteger() == 237 && modalidade == QLatin1String("31")) {
        const QString conta = texto("CONTA_CORRENTE_FORNECEDOR");
        // Refused before the digits are computed, since the account text is passed to that
        // calculation exactly as typed.
        if (conta.contains(u'.') || conta.contains(u'-'))
            recusa(s("Atenção! A Conta Corrente informada(") + conta + s(") possui caracteres especiais. Verifique o cadastro de Entidades!"),
                   ui::mtWarning);
        // Both digits are overwritten on each posting, whatever was typed or loaded.
        f("DIGITO_AGENCIA_FORNECEDOR")->SetAsString(DigitoContaBanco237(texto("CODIGO_AGENCIA_FORNECEDOR")));
        f("DIGITO_CONTA_FORNECEDOR")->SetAsString(DigitoContaBanco237(conta));
    }

    // 6.
    if (f("CODIGO_BANCO_MODALIDADE")->IsNull())
        recusa(s("É necessário informar o Banco! "), ui::mtError);

    // 7. Forms of posting bound to the supplier's bank.
    const int fornecedor = f("CODIGO_BANCO_FORNECEDOR")->AsInteger();
    // Compared as text, so only the two-digit spelling matches.
    const QStringList mesmoBanco399{"01", "02", "05", "07", "34", "30"};
    if (banco == 399 && mesmoBanco399.contains(modalidade) && fornecedor != banco)
        recusa(s("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"), ui::mtWarning);
    // The reverse rule: these two forms are refused when the supplier's account is at the same
    // bank.
    if (banco == 399 && (modalidade == QLatin1String("03") || modalidade == QLatin1String("31")) && fornecedor == banco)
        recusa(s("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"), ui::mtWarning);
    if (banco == 409 && QStringList{"02", "03", "04"}.contains(modalidade) && fornecedor != 409)
        recusa(s("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."), ui::mtWarning);

    // 8. Santander carries a barcode only on its slip and bill forms.
    if (banco == 33 && !QStringList{"11", "30", "31"}.contains(modalidade))
        f("CODIGO_BARRA_BOLETO")->Clear();

    // 9, 10. Bills and taxes with barcode of Bradesco CNAB 240 and Sicoob.
    auto contaComBarras = [&] {
        if (vazio(f("CODIGO_BARRA_BOLETO")))
            recusa(s("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."), ui::mtError);
        // A date counts as missing when it is null and also when its numeric value is zero.
        auto semData = [&](const char* c) { return f(c)->IsNull() || f(c)->AsFloat() == 0; };
        if (semData("DATA_VENCIMENTO_BOLETO"))
            recusa(s("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."), ui::mtError);
        if (semData("DATA_PAGAMENTO_BOLETO"))
            recusa(s("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."), ui::mtError);
    };
    // The screen's layout wins over the one in the row, which is used only when the screen does
    // not exist.
    const QString leiaute = tela ? tela->leiaute_pagfor : texto("LEIAUTE_PAGFOR");
    if (banco == 237 && leiaute == QLatin1String("CNAB 240")) {
        // A bank already recorded is kept; only a null takes the instruction's bank.
        if (f("CODIGO_BANCO")->IsNull())
            f("CODIGO_BANCO")->SetValue(f("CODIGO_BANCO_MODALIDADE")->Value());
        if (modalidade == QLatin1String("11"))
            contaComBarras();
    }
    if (banco == 756) {
        // For this bank the document is checked for every payment form, with no exempt list.
        ValidaDocumentoFavorecido();
        if (f("CODIGO_BANCO")->IsNull())
            f("CODIGO_BANCO")->SetValue(f("CODIGO_BANCO_MODALIDADE")->Value());
        if (modalidade == QLatin1String("11"))
            contaComBarras();
        // Only form 16 keeps the tax reference and INSS parameters. For the others they are
        // cleared, so values left from an earlier choice of form are not stored.
        if (modalidade != QLatin1String("16"))
            for (const char* c : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                f(c)->Clear();
    }
}

} // namespace quira
