/*
 * Runs a dialog that creates a complementary title, with its own bank, account, due date and value
 * choice, from the title open in F_Titulo_Receber_Novo_Detalhe, and then shows, prints or undoes
 * it. FormShow copies the origin title into the boxes and proposes a number; the exit and search
 * handlers look up the typed codes and set v_sequencial_conta_corrente. B_GravarClick calls the
 * database package to create or remove the complement, and abreGerado rereads the outcome, which
 * decides the state of the buttons. Detail and print reopen that same query, so they depend on a
 * recorded complement.
 */
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_PlugBoleto.h"
#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/forms/FormLook.h"
#include "module/forms/NumEdit.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/ContaTituloReceber.h"
#include "module/receivables/RegrasBoletoTitulo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar* F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;

using receivables::Consulta;
using receivables::ligaNumero;

namespace {

const QString kBancoInvalido = QStringLiteral("Banco inválido! Verifique!");
const QString kContaInvalida = QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!");
// B_GravarClick tells recording from undoing by comparing the button's caption with this exact
// text, ampersand included, so the caption is state as well as wording. Set the caption of
// B_Gravar only through this constant and kDesfazer.
const QString kGravar = QStringLiteral("&Gravar");
const QString kDesfazer = QStringLiteral("&Desfazer");

// The company (bound as `parametro`) or the company it is a branch of.
QString daEmpresaOuMatriz(const QString& alias, const QString& parametro)
{
    // The fragment starts with AND, so it can be appended only to a statement that already has a
    // WHERE clause. Alias cc with codigo_empresa gives cc.CODIGO_EMPRESA = :codigo_empresa OR
    // cc.CODIGO_EMPRESA IN (...). The bind name occurs twice in the text, while callers set it
    // once, by name.
    return QStringLiteral("   AND (%1.CODIGO_EMPRESA = :%2 OR %1.CODIGO_EMPRESA IN "
                          "(SELECT F.CODIGO_EMPRESA FROM QUIRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :%2))")
        .arg(alias, parametro);
}

TNumEdit* caixaNumerica(QWidget* pai, const QString& nome, int x, int y, int w)
{
    auto* e = new TNumEdit(pai, nome);
    // The boxes hold whole codes and account numbers, so with no decimals the cast to qint64 in
    // numeroContaDe has no fraction to drop.
    e->SetDecimals(0);
    e->SetBounds(x, y, w, 21);
    return e;
}

ui::TLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w = 140)
{
    auto* l = new ui::TLabel(pai, nome, texto);
    l->SetBounds(x, y, w, 13);
    return l;
}

// The number in a box, 0 when it is empty.
double numeroDe(TNumEdit* e)
{
    // The text is tested before Value() is read, so an empty box and a typed 0 both come out as 0.
    // The handlers below rely on that and treat 0 as nothing entered.
    return e->Text().trimmed().isEmpty() ? 0 : e->Value();
}

// The account number in the box, as digits (no thousand separators). The box holds a number, so
// an account kept with leading zeros ("05123") shows and reads without them: the account checks
// compare both sides without their leading zeros, as the number the box holds.
QString numeroContaDe(TNumEdit* e)
{
    // The cast to qint64 matters: QString::number on a double keeps six significant digits, so
    // 1234567 would become 1.23457e+06 and match no account. A double holds whole numbers exactly
    // up to 2^53, which covers accounts of up to 15 digits.
    return e->Text().trimmed().isEmpty() ? QString() : QString::number(qint64(e->Value()));
}

} // namespace

// Builds the controls and queries in code and connects the click, enter and exit handlers last, so
// nothing set on a control here can reach a handler that reads the origin title. No query is
// opened yet; FormShow fills the boxes.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QObject* owner)
    : TF_Consult_Form5(owner, QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"),
                       forms::FormClass(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"),
                                        QStringLiteral("TF_Consult_Form5")))
{
    SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Complementar"));
    resize(620, 330);
    B_Localiza->SetVisible(false);
    B_Gravar = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Gravar"), kGravar, QStringLiteral("Gravar boleto complementar"),
                                       forms::GlyphPosition::Top);
    // Stays hidden until FormShow has run the base class's own showing and can place the button on
    // the tool bar.
    B_Gravar->SetVisible(false);

    rotulo(this, QStringLiteral("lbCliente"), QStringLiteral("Cliente"), 12, 48);
    txtCliente = rotulo(this, QStringLiteral("txtCliente"), QString(), 130, 48, 460);
    rotulo(this, QStringLiteral("lbTitulo"), QStringLiteral("Título"), 12, 74);
    edtTitulo = new ui::TEdit(this, QStringLiteral("edtTitulo"));
    edtTitulo->SetBounds(130, 70, 140, 21);
    // One line of the form: a code box, its search button and the description beside it. The first
    // three members point at the form's own member pointers, so the loop below can create a
    // control and store it in the right member. The name becomes a suffix: Banco gives lbBanco,
    // edtBanco, btnBanco and lblBanco.
    struct Linha {
        TNumEdit** caixa;
        ui::TSpeedButton** botao;
        ui::TLabel** descricao;
        const char* nome;
        const char* titulo;
    };
    const Linha linhas[] = {
        {&edtContaContabil, &btnContaContabil, &lblContaContabil, "ContaContabil", "Conta Contábil"},
        {&edtEspecieCobranca, &btnEspecieCobranca, &lblEspecieCobranca, "EspecieCobranca", "Espécie Cobrança"},
        {&edtBanco, &btnBanco, &lblBanco, "Banco", "Banco"},
        {&edtContaCorrente, &btnContaCorrente, &lblContaCorrente, "ContaCorrente", "Conta Corrente"},
    };
    int y = 98;
    // The rows are 26 pixels apart, at y = 98, 124, 150 and 176. The loop leaves y at 202 for the
    // due date, and the 28 added after that puts the value group at 230.
    for (const Linha& l : linhas) {
        const QString nome = QLatin1String(l.nome);
        // The titles carry accents and are read as UTF-8, while the names are plain ASCII, for
        // which Latin-1 is enough.
        rotulo(this, QStringLiteral("lb") + nome, QString::fromUtf8(l.titulo), 12, y + 4);
        *l.caixa = caixaNumerica(this, QStringLiteral("edt") + nome, 130, y, 110);
        *l.botao = new ui::TSpeedButton(this, QStringLiteral("btn") + nome, QStringLiteral("..."));
        (*l.botao)->SetBounds(242, y, 22, 21);
        *l.descricao = rotulo(this, QStringLiteral("lbl") + nome, QString(), 270, y + 4, 330);
        // The button pointer is copied for the lambda because l and linhas are gone once the
        // constructor ends, while OnKeyDown lives on with the box. F3 acts as a click on the row's
        // search button and does nothing while that button is disabled.
        ui::TSpeedButton* botao = *l.botao;
        (*l.caixa)->OnKeyDown = [botao](QObject*, int& key, ui::TShiftState) {
            if (key == Qt::Key_F3 && botao->Enabled())
                botao->Click();
        };
        y += 26;
    }
    rotulo(this, QStringLiteral("lbDataVencimento"), QStringLiteral("Data Vencimento"), 12, y + 4);
    edtDataVencimento = new ui::TDateEdit(this, QStringLiteral("edtDataVencimento"));
    edtDataVencimento->SetBounds(130, y, 110, 21);
    y += 28;
    cxRadioGroupValor = new ui::TRadioGroup(this, QStringLiteral("cxRadioGroupValor"), QStringLiteral("Valor"));
    // The position of the items carries meaning: mostraValor and tipoValor test index 0 and 1, so
    // reordering them here would change both the amount shown and the code sent to the database.
    cxRadioGroupValor->SetItems({QStringLiteral("Atualizado"), QStringLiteral("Aberto")});
    cxRadioGroupValor->SetItemIndex(0);
    cxRadioGroupValor->SetBounds(12, y, 228, 44);
    txtValor = rotulo(this, QStringLiteral("txtValor"), QString(), 270, y + 18, 200);

    // Reads the origin's number and the separator its company puts before the instalment suffix.
    // The left join keeps the title when the company has no row in PARAMETROS, and NVL then
    // supplies a slash.
    Q_NumeroTitulo = new db::Query(this);
    Q_NumeroTitulo->setObjectName(QStringLiteral("Q_NumeroTitulo"));
    Q_NumeroTitulo->SetDatabaseName(DataBaseName);
    Q_NumeroTitulo->SQL().Assign({QStringLiteral("SELECT /*PRG #6085*/ T.NUMERO_TITULO, NVL(P.SEPARADOR_SUFIXO_PARCELA, '/') SEPARADOR"),
                                  QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
                                  QStringLiteral("  LEFT JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
                                  QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    // Tells whether a proposed number is taken; calculaNumeroTitulo looks at nothing but whether a
    // row came back. Taken means the same company, client and title species, so the same number
    // under another client does not count. LIKE works as an equality test as long as the candidate
    // holds no % or _.
    Q_LocalizaTitulo = new db::Query(this);
    Q_LocalizaTitulo->setObjectName(QStringLiteral("Q_LocalizaTitulo"));
    Q_LocalizaTitulo->SetDatabaseName(DataBaseName);
    Q_LocalizaTitulo->SQL().Assign({QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO"),
                                    QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
                                    QStringLiteral(" WHERE T.NUMERO_TITULO LIKE :NUMERO_TITULO"),
                                    QStringLiteral("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                    QStringLiteral("   AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                                    QStringLiteral("   AND T.SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO")});
    // Lists the titles made from the origin by way of the conversion items: if title 100 is an
    // origin in conversion 7 and 250 is a destination of conversion 7, then 250 is listed. The
    // descending order puts the highest key first, and B_GravarClick and b_imprimeClick take that
    // first row as the newest complement. The left joins keep a title whose bank, account or other
    // reference is null.
    Q_TituloReceberGerado = new db::Query(this);
    Q_TituloReceberGerado->setObjectName(QStringLiteral("Q_TituloReceberGerado"));
    Q_TituloReceberGerado->SetDatabaseName(DataBaseName);
    Q_TituloReceberGerado->SQL().Assign({
        QStringLiteral("SELECT T.*,"),
        QStringLiteral("       T.CODIGO_EMPRESA_LOCAL || ' - ' || EL.RAZAO_SOCIAL razao_social_empresa_origem,"),
        QStringLiteral("       T.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL razao_social_empresa,"),
        QStringLiteral("       T.SEQUENCIAL_ESPECIE_TITULO || ' - ' || ET.DESCRICAO descricao_especie_titulo,"),
        QStringLiteral("       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL razao_social_cliente,"),
        QStringLiteral("       T.CODIGO_CLIENTE_EMITENTE || ' - ' || CE.RAZAO_SOCIAL emitente,"),
        QStringLiteral("       T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL razao_social_representante,"),
        QStringLiteral("       T.CODIGO_EMPENHO || ' - ' || EMP.DESCRICAO descricao_empenho,"),
        QStringLiteral("       T.CODIGO_OBJETO_CUSTO || ' - ' || OC.DESCRICAO descricao_objeto_custo,"),
        QStringLiteral("       T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO descricao_especie_cobranca,"),
        QStringLiteral("       T.CODIGO_BANCO || ' - ' || B.NOME nome_banco,"),
        QStringLiteral("       CC.NUMERO_CONTA || ' - ' || CC.NOME nome_conta_corrente,"),
        QStringLiteral("       T.BANCO_CORRESPONDENTE || ' - ' || BC.NOME nome_banco_correspondente,"),
        QStringLiteral("       CCC.NUMERO_CONTA || ' - ' || CCC.NOME nome_conta_corres,"),
        QStringLiteral("       quira_fin.pkg_titulo_receber.valor_atualizado(T.SEQUENCIAL_TITULO_RECEBER) valor_atualizado,"),
        QStringLiteral("       T.CODIGO_INDICE || ' - ' || I.DESCRICAO descricao_indice,"),
        QStringLiteral("       SUBSTR(T.OBSERVACAO, 1, 250) desc_observacao"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN QUIRA_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO"),
        QStringLiteral("  LEFT JOIN QUIRA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CCC ON CCC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT D.SEQUENCIAL_TITULO_DESTINO FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D"),
        QStringLiteral("        WHERE D.SEQUENCIAL_CONVERSAO IN (SELECT O.SEQUENCIAL_CONVERSAO FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER O"),
        QStringLiteral("                WHERE O.SEQUENCIAL_TITULO_ORIGEM = :sequencial_titulo_receber))"),
        QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER DESC"),
    });
    // Runs at each opening, so the formats are also there after abreGerado has closed and reopened
    // the query. FindField is tested for null, so a column taken out of the SELECT is passed over
    // here. Amounts show two decimals and the daily interest four, where two could hide a small
    // rate.
    Q_TituloReceberGerado->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR", "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO"})
            if (db::Field* f = d.FindField(QLatin1String(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
        if (db::Field* f = d.FindField(QStringLiteral("MORA_DIARIA")))
            f->SetDisplayFormat(QStringLiteral(",0.0000"));
    };
    DS_TituloReceberGerado = new db::DataSource(this);
    DS_TituloReceberGerado->SetDataSet(Q_TituloReceberGerado);

    // The three query pointers set below point into the object held by plug_. They must not be
    // freed on their own and are valid only as long as plug_ keeps this same object. The SQL added
    // afterwards starts with AND and uses alias T, so it depends on the WHERE clause and alias of
    // the statement it extends.
    plug_ = std::make_unique<boleto::TConsultasPlugBoleto>();
    Q_ParametrosPlugBoleto = &plug_->Q_ParametrosPlugBoleto;
    Q_Obs_Banco = &plug_->Q_Obs_Banco;
    Q_SolicitaPlugBoleto = &plug_->Q_SolicitaPlugBoleto;
    // Only titles of a collection species go to the service.
    Q_ParametrosPlugBoleto->SQL().Add(QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM QUIRA_FIN.ESPECIE_COBRANCA EC WHERE EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CO')"));

    B_Gravar->OnClick = [this](QObject* s) { B_GravarClick(s); };
    b_detalhe->OnClick = [this](QObject* s) { b_detalheClick(s); };
    b_imprime->OnClick = [this](QObject* s) { b_imprimeClick(s); };
    edtContaContabil->OnExit = [this](QObject* s) { edtContaContabilExit(s); };
    btnContaContabil->OnClick = [this](QObject* s) { btnContaContabilClick(s); };
    edtEspecieCobranca->OnExit = [this](QObject* s) { edtEspecieCobrancaExit(s); };
    btnEspecieCobranca->OnClick = [this](QObject* s) { btnEspecieCobrancaClick(s); };
    edtBanco->OnEnter = [this](QObject* s) { edtBancoEnter(s); };
    edtBanco->OnExit = [this](QObject* s) { edtBancoExit(s); };
    btnBanco->OnClick = [this](QObject* s) { btnBancoClick(s); };
    // Entering the account box records the bank, not the account: both boxes share edtBancoEnter,
    // which keeps OldCodBanco for the comparison in edtBancoExit.
    edtContaCorrente->OnEnter = [this](QObject* s) { edtBancoEnter(s); };
    edtContaCorrente->OnExit = [this](QObject* s) { edtContaCorrenteExit(s); };
    btnContaCorrente->OnClick = [this](QObject* s) { btnContaCorrenteClick(s); };
    cxRadioGroupValor->OnClick = [this](QObject* s) { cxRadioGroupValorClick(s); };
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
}

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar()
{
    // The global is cleared only if it still points at this form, so destroying an older instance
    // does not wipe the pointer to a newer one.
    if (F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar == this)
        F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;
}

// Reads a field of the title the detail screen is positioned on. Nothing is cached, so the value
// follows that screen's current record, and F_Titulo_Receber_Novo_Detalhe with its query must be
// there for as long as this form is in use.
db::Field* TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::titulo(const char* nome) const
{
    return F_Titulo_Receber_Novo_Detalhe->Lista().Q_Titulo_Receber->FieldByName(QLatin1String(nome));
}

// The key of the origin title, not of the complement. Recording, undoing and abreGerado all start
// from it, while printing takes the complement's own key from Q_TituloReceberGerado.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::chaveOrigem() const
{
    return titulo("CHAVE")->AsFloat();
}

QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::tipoValor() const
{
    // Aberto (index 1) goes to the database as VA and Atualizado (index 0) as VT. The mapping must
    // stay in step with the item order in the constructor and with mostraValor.
    return cxRadioGroupValor->ItemIndex() == 1 ? QStringLiteral("VA") : QStringLiteral("VT");
}

// Ends a check that failed: shows the message, moves the focus and throws EAbort. It never
// returns, so callers put no return after it, and code that follows a call runs only when the
// check passed.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::recusa(const QString& texto, ui::TControl* foco)
{
    ui::MessageDlg(texto, ui::mtWarning, ui::mbOKOnly);
    // The focus is requested only from a control that can take it; the bank box, for one, may have
    // been disabled by edtEspecieCobrancaExit. A null foco leaves the focus where it is.
    if (foco && foco->CanFocus())
        foco->SetFocus();
    throw EAbort();
}

// ---------------------------------------------------------------------------------------------
// Showing

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow(QObject* sender)
{
    // The base class shows itself first, and the steps after it adjust its tool bar and then load
    // the origin title. The order at the end matters too: calculaNumeroTitulo fills
    // v_numero_titulo, which is then copied into the title box.
    TF_Consult_Form5::FormShow(sender);
    B_Gravar->SetVisible(true);
    // stackUnder works between siblings, so B_Gravar and the first control must share the tool bar
    // as parent. The restacking is done before ArrangeButtons lays the buttons out.
    B_Gravar->Widget()->stackUnder(ToolBar1->Controls().first()->Widget());
    ToolBar1->ArrangeButtons();

    txtCliente->SetCaption(titulo("CODIGO_CLIENTE")->AsString() + QStringLiteral(" - ") + titulo("RAZAO_SOCIAL_CLIENTE")->AsString());
    edtContaContabil->SetText(titulo("CODIGO_EMPENHO")->AsString());
    edtEspecieCobranca->SetText(titulo("ID_ESPECIE_COBRANCA")->AsString());
    // A correspondent bank takes precedence over the title's own bank. The bank, the account
    // number and the account key are taken from the same side, because B_GravarClick checks the
    // number in the box but sends the key in v_sequencial_conta_corrente.
    if (titulo("BANCO_CORRESPONDENTE")->IsNull()) {
        edtBanco->SetText(titulo("CODIGO_BANCO")->AsString());
        edtContaCorrente->SetText(titulo("NUMERO_CONTA")->AsString());
        v_sequencial_conta_corrente = titulo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    } else {
        edtBanco->SetText(titulo("BANCO_CORRESPONDENTE")->AsString());
        edtContaCorrente->SetText(titulo("NUMERO_CONTA_CORRES")->AsString());
        v_sequencial_conta_corrente = titulo("SEQ_CONTA_CORRESPONDENTE")->AsFloat();
    }
    mostraValor();
    lblContaContabil->SetCaption(titulo("DESCRICAO_EMPENHO")->AsString());
    lblEspecieCobranca->SetCaption(titulo("DESCRICAO_ESPECIE_COBRANCA")->AsString());
    lblBanco->SetCaption(titulo("NOME_BANCO")->AsString());
    lblContaCorrente->SetCaption(titulo("NOME_CONTA_CORRENTE")->AsString());

    const QDate hoje = DataServidor().date();
    const QDate vencimento = titulo("DATA_VENCIMENTO")->AsDateTime().date();
    // The proposed due date is never in the past. With today the 15th, a title due on the 10th
    // proposes the 15th and one due on the 20th keeps the 20th; a title with no valid due date
    // gets today. Today is taken from DataServidor, not from the local clock.
    edtDataVencimento->SetDate(!vencimento.isValid() || hoje > vencimento ? hoje : vencimento);

    calculaNumeroTitulo(chaveOrigem());
    edtTitulo->SetText(v_numero_titulo);
    // Each showing starts ready to record, even if the origin already has a complement from
    // before; abreGerado is not asked here.
    estadoGravar(false);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::mostraValor()
{
    // The amount is display only. B_GravarClick sends the choice made in the radio group, through
    // tipoValor, and not this figure.
    const double valor = cxRadioGroupValor->ItemIndex() == 0 ? titulo("VALOR_ATUALIZADO")->AsFloat() : titulo("VALOR_ABERTO")->AsFloat();
    txtValor->SetCaption(formatFloat(QStringLiteral("###,###,##0.00"), valor));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick(QObject*)
{
    mostraValor();
}

// Switches the form between its two states. Before a recording the button offers to record and
// detail and print are off; after one it offers to undo and both are on. The caption set here is
// what B_GravarClick reads to choose its branch.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::estadoGravar(bool gravado)
{
    B_Gravar->SetCaption(gravado ? kDesfazer : kGravar);
    B_Gravar->SetEnabled(true);
    b_detalhe->SetEnabled(gravado);
    b_imprime->SetEnabled(gravado);
}

// Proposes a number for the complement, starting from the number of the given title.
// PropoeNumeroTitulo gets that number, the separator and two callbacks: one formats a base and an
// instalment, the other says whether a candidate already exists. The result is only a suggestion,
// since the user can edit the box and B_GravarClick sends the box's text.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::calculaNumeroTitulo(double sequencialTitulo)
{
    Q_NumeroTitulo->Close();
    Q_NumeroTitulo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(sequencialTitulo);
    Q_NumeroTitulo->Open();
    // With no such title there is nothing to start from, and clearing the number keeps a proposal
    // from an earlier showing out of the box.
    if (Q_NumeroTitulo->IsEmpty()) {
        v_numero_titulo.clear();
        return;
    }
    const double empresa = titulo("CODIGO_EMPRESA")->AsFloat();
    v_numero_titulo = receivables::PropoeNumeroTitulo(
        Q_NumeroTitulo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
        Q_NumeroTitulo->FieldByName(QStringLiteral("SEPARADOR"))->AsString(),
        [empresa](const QString& base, qint64 parcela) {
            return FormataNumeroTituloReceber(NumeroTitulo(base), SeparadorParcela(QString()), FormatoNumero(QString()),
                                              CodigoEmpresa(empresa), Parcela(double(parcela)));
        },
        [this](const QString& candidato) {
            // The query is closed before it is bound again, since it may be run for one candidate
            // after another. The answer true means the number is taken.
            Q_LocalizaTitulo->Close();
            Q_LocalizaTitulo->ParamByName(QStringLiteral("NUMERO_TITULO")).SetAsString(candidato);
            ligaNumero(Q_LocalizaTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA")), titulo("CODIGO_EMPRESA")->Value());
            ligaNumero(Q_LocalizaTitulo->ParamByName(QStringLiteral("CODIGO_CLIENTE")), titulo("CODIGO_CLIENTE")->Value());
            ligaNumero(Q_LocalizaTitulo->ParamByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")), titulo("SEQUENCIAL_ESPECIE_TITULO")->Value());
            Q_LocalizaTitulo->Open();
            return !Q_LocalizaTitulo->IsEmpty();
        });
}

// ---------------------------------------------------------------------------------------------
// Accounting commitment

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit(QObject*)
{
    if (edtContaContabil->Text().trimmed().isEmpty())
        return;
    const double codigo = edtContaContabil->Value();
    lblContaContabil->SetCaption(
        BuscaValor(SqlTable(QStringLiteral("QUIRA_GER.EMPENHO")), "descricao", SqlColumn(QStringLiteral("codigo_empenho")), {}, codigo)
            .toString());
    TF_Titulo_Receber_Novo_Detalhe* tela = F_Titulo_Receber_Novo_Detalhe;
    // The setting is compared in two ways: 1 adds the detail screen's own check, and any value
    // other than 0 uses the query that goes through CONTA_CONTABIL. With 0 the commitment table
    // alone decides.
    const int unificado = tela->plano_contas_unificado();
    if (unificado == 1)
        tela->verifica_conta_contabil(codigo);
    if (unificado != 0) {
        // The join accepts a commitment only through an account of the title's company, or the one
        // it is a branch of, that has no child accounts. An account that fails this returns no
        // row, which is why an empty result is refused in the same way as an inactive commitment.
        Consulta c({QStringLiteral(" Select e.ativo, e.tipo_empenho_financeiro from quira_ger.empenho e, quira_fis.conta_contabil cc "),
                    QStringLiteral(" Where e.codigo_empenho = cc.conta and e.codigo_empenho = :codigo_empenho "),
                    daEmpresaOuMatriz(QStringLiteral("cc"), QStringLiteral("codigo_empresa")),
                    QStringLiteral("  AND quira_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0")});
        c[QStringLiteral("codigo_empenho")].SetAsFloat(codigo);
        ligaNumero(c[QStringLiteral("codigo_empresa")], titulo("CODIGO_EMPRESA")->Value());
        db::Query& r = c.abre();
        if (r.IsEmpty() || r.Fields(0)->AsInteger() == 0)
            recusa(QStringLiteral("Conta Contábil Desativada!!"), edtContaContabil);
        if (r.Fields(1)->AsInteger() == 0)
            recusa(QStringLiteral("Conta Contábil não ativada para Financeiro!!"), edtContaContabil);
    } else {
        Consulta c({QStringLiteral(" Select e.ativo, e.tipo_empenho_financeiro from quira_ger.empenho e "),
                    QStringLiteral(" Where e.codigo_empenho = :codigo_empenho ")});
        c[QStringLiteral("codigo_empenho")].SetAsFloat(codigo);
        db::Query& r = c.abre();
        if (!r.IsEmpty() && r.Fields(0)->AsInteger() == 0)
            recusa(QStringLiteral("Empenho Desativado!!"), edtContaContabil);
        if (!r.IsEmpty() && r.Fields(1)->AsInteger() == 0)
            recusa(QStringLiteral("Empenho não ativado para Financeiro!!"), edtContaContabil);
    }
}

// Lets the user pick a commitment, then runs the exit handler by hand so that a picked code gets
// the same description and checks as a typed one.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaContabilClick(QObject*)
{
    if (edtContaContabil->CanFocus())
        edtContaContabil->SetFocus();
    const bool unificado = F_Titulo_Receber_Novo_Detalhe->plano_contas_unificado() == 1;
    // The query belongs to the shared search window and still holds the statement of its last use,
    // so it is closed before its SQL is replaced.
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    consulta.SQL().Assign(receivables::SqlPesquisaEmpenho(unificado));
    // The company is bound only for the unified search; ParamByName is not asked for it in the
    // other case.
    if (unificado)
        ligaNumero(consulta.ParamByName(QStringLiteral("codigo_empresa")), titulo("CODIGO_EMPRESA")->Value());
    // ResultField counts columns from 1, as the other searches show: the bank search returns its
    // code from column 2 and the species search from column 1. It must follow the column order of
    // SqlPesquisaEmpenho.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.isNull())
        return;
    edtContaContabil->SetText(escolhido.toString());
    edtContaContabilExit(edtContaContabil);
}

// ---------------------------------------------------------------------------------------------
// Collection species

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit(QObject*)
{
    if (edtEspecieCobranca->Text().trimmed().isEmpty()) {
        lblEspecieCobranca->SetCaption(QStringLiteral("< Todos >"));
        return;
    }
    const double especie = edtEspecieCobranca->Value();
    lblEspecieCobranca->SetCaption(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Especie_Cobranca")), "Descricao",
                                              SqlColumn(QStringLiteral("id_especie_cobranca")), {}, especie)
                                       .toString());
    Consulta c({QStringLiteral("SELECT tipo, codigo_banco, percentual_mora_diaria, multa "), QStringLiteral("  FROM QUIRA_FIN.ESPECIE_COBRANCA"),
                QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA")});
    c[QStringLiteral("ID_ESPECIE_COBRANCA")].SetAsFloat(especie);
    db::Query& r = c.abre();
    // This must come before edtBancoExit, which may fill in the bank's default account; clearing
    // afterwards would wipe that account and its key.
    limpaContaCorrente();
    const bool cobranca = !r.IsEmpty() && r.FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("CO");
    if (cobranca && titulo("BANCO_CORRESPONDENTE")->IsNull()) {
        edtBanco->SetText(r.FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString());
        // Setting the text does not stand in for leaving the box, so the exit handler is called
        // directly to check the bank and show its name. The enter handler follows, making the
        // dictated bank the old one, so that a later exit with the same bank does not replace the
        // account.
        edtBancoExit(edtBanco);
        edtBancoEnter(edtBanco);
        edtBanco->SetEnabled(false);
        edtBanco->SetColor(ui::clBtnFace);
        btnBanco->SetEnabled(false);
    } else {
        // Unlocks what an earlier CO species may have locked. The box, its colour and the button
        // change together in both branches.
        edtBanco->SetEnabled(true);
        edtBanco->SetColor(ui::clWindow);
        btnBanco->SetEnabled(true);
    }
}

// Offers the collection species by description. A cancelled search returns null and leaves the box
// and the state of the bank untouched.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnEspecieCobrancaClick(QObject*)
{
    if (edtEspecieCobranca->CanFocus())
        edtEspecieCobranca->SetFocus();
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    consulta.SQL().Assign({QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\""),
                           QStringLiteral("  FROM QUIRA_FIN.ESPECIE_COBRANCA"), QStringLiteral(" WHERE DESCRICAO like :wordsearch ")});
    // Here the code is the first column of the SELECT, unlike in the bank search, where it is the
    // second.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.isNull())
        return;
    edtEspecieCobranca->SetText(escolhido.toString());
    edtEspecieCobrancaExit(edtEspecieCobranca);
}

// ---------------------------------------------------------------------------------------------
// Bank and account

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoEnter(QObject*)
{
    OldCodBanco = numeroDe(edtBanco);
}

// Checks the bank and shows its name, then may put the bank's default account in the account box.
// An empty box is let through here; the recording tests the bank again.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit(QObject*)
{
    const double banco = numeroDe(edtBanco);
    if (banco == 0) {
        NewCodBanco = 0;
        lblBanco->SetCaption(QString());
        return;
    }
    {
        Consulta c({QStringLiteral("SELECT Nome          "), QStringLiteral("FROM QUIRA_FIN.Banco "),
                    QStringLiteral("WHERE codigo_banco = :codigo_banco")});
        c[QStringLiteral("codigo_banco")].SetAsFloat(banco);
        db::Query& r = c.abre();
        if (r.IsEmpty())
            recusa(kBancoInvalido, nullptr);
        lblBanco->SetCaption(r.Fields(0)->AsString());
    }
    NewCodBanco = banco;
    // The default account is fetched only when the configuration asks for it and the bank really
    // changed, so an account the user picked survives a visit to the bank box.
    if (LeConfiguracao(SqlColumn(QStringLiteral("conta_corrente_titulo_receber"))).toInt() == 1 && NewCodBanco != OldCodBanco) {
        QStringList sql{QStringLiteral("SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA"),
                        QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE CC, QUIRA_FIN.BANCO B"),
                        QStringLiteral(" WHERE CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
                        QStringLiteral("   AND B.CODIGO_BANCO = :CODIGO_BANCO")};
        const bool local = F_Titulo_Receber_Novo_Detalhe->nUtilizaEmpresaLocal == 1;
        if (local)
            sql << daEmpresaOuMatriz(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
        Consulta c(sql);
        c[QStringLiteral("CODIGO_BANCO")].SetAsFloat(banco);
        if (local)
            ligaNumero(c[QStringLiteral("CODIGO_EMPRESA")], titulo("CODIGO_EMPRESA")->Value());
        db::Query& r = c.abre();
        // Key and number are set together, from the same row. When the bank has no default account
        // both stay as they were, and the check in B_GravarClick is what then compares the number
        // with the new bank.
        if (!r.IsEmpty() && !r.Fields(1)->IsNull()) {
            v_sequencial_conta_corrente = r.Fields(0)->AsFloat();
            edtContaCorrente->SetText(r.Fields(1)->AsString());
        }
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnBancoClick(QObject*)
{
    if (edtBanco->CanFocus())
        edtBanco->SetFocus();
    // Called by hand because SetFocus raises no enter event when the box already has the focus.
    // OldCodBanco must hold the bank from before the search for edtBancoExit to notice the change.
    edtBancoEnter(edtBanco);
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    consulta.SQL().Assign({QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM QUIRA_FIN.BANCO"),
                           QStringLiteral("WHERE nome like :wordsearch")});
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.isNull())
        return;
    edtBanco->SetText(escolhido.toString());
    edtBancoExit(edtBanco);
}

// Empties the number, the name and the key together. A key left behind would still be sent by
// B_GravarClick, which binds v_sequencial_conta_corrente.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::limpaContaCorrente()
{
    edtContaCorrente->SetText(QString());
    lblContaCorrente->SetCaption(QString());
    v_sequencial_conta_corrente = 0;
}

// Opens the search window on the accounts of the bank in the box and returns the chosen column, or
// null when the user cancels. Columns count from 1, so the 5 passed by both callers is
// SEQUENCIAL_CONTA_CORRENTE, the last one selected. WORDSEARCH is not bound here and is left to
// the search window.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::pesquisaContaCorrente(int colunaRetorno)
{
    QStringList sql{QStringLiteral("SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", A.NOME \"Agência\","),
                    QStringLiteral("       C.SEQUENCIAL_CONTA_CORRENTE \"ID\""),
                    QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE C, QUIRA_FIN.AGENCIA A, QUIRA_FIN.BANCO B"),
                    QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
                    QStringLiteral("   AND A.CODIGO_BANCO = B.CODIGO_BANCO"),
                    QStringLiteral("   AND B.CODIGO_BANCO       = :CODIGO_BANCO       "),
                    QStringLiteral("   AND C.NOME               LIKE :WORDSEARCH      ")};
    const bool local = F_Titulo_Receber_Novo_Detalhe->nUtilizaEmpresaLocal == 1;
    // The company condition and its parameter go together: the text is added and the value bound
    // under the same flag, as binding without the condition would name a parameter the statement
    // does not have.
    if (local)
        sql << daEmpresaOuMatriz(QStringLiteral("C"), QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    consulta.SQL().Assign(sql);
    consulta.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(numeroDe(edtBanco));
    if (local)
        ligaNumero(consulta.ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")), titulo("CODIGO_EMPRESA_LOCAL")->Value());
    F_PesquisaGlobal->ResultField = colunaRetorno;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaCorrenteClick(QObject*)
{
    if (edtContaCorrente->CanFocus())
        edtContaCorrente->SetFocus();
    // The search returns the key and not the number, because one number may belong to several
    // accounts. Number and name are then read back by that key, so both describe the account that
    // was picked.
    const QVariant chave = pesquisaContaCorrente(5);
    if (chave.isNull())
        return;
    v_sequencial_conta_corrente = chave.toDouble();
    Consulta c({QStringLiteral("SELECT NUMERO_CONTA, NOME FROM QUIRA_FIN.CONTA_CORRENTE"),
                QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE")});
    c[QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")].SetAsFloat(v_sequencial_conta_corrente);
    db::Query& r = c.abre();
    edtContaCorrente->SetText(r.IsEmpty() ? QString() : r.Fields(0)->AsString());
    lblContaCorrente->SetCaption(r.IsEmpty() ? QString() : r.Fields(1)->AsString());
}

// Turns the typed account number into a key. No match clears the account, one match is taken, and
// with two or more the user is warned and picks from the search window. An empty box or 0 just
// clears the key and the name.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit(QObject*)
{
    if (numeroDe(edtContaCorrente) == 0) {
        v_sequencial_conta_corrente = 0;
        lblContaCorrente->SetCaption(QString());
        return;
    }
    try {
        const bool local = F_Titulo_Receber_Novo_Detalhe->nUtilizaEmpresaLocal == 1;
        // The FROM and WHERE parts are shared by the count and the reading query, and liga binds
        // both alike, so the count speaks of exactly the rows the second query can return.
        QStringList condicoes{QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE C, QUIRA_FIN.AGENCIA A"),
                              QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
                              QStringLiteral("   AND A.CODIGO_BANCO       = :CODIGO_BANCO       "),
                              QStringLiteral("   AND LTRIM(C.NUMERO_CONTA, '0') IN (LTRIM(:CONTA, '0'))")};
        if (local)
            condicoes << daEmpresaOuMatriz(QStringLiteral("C"), QStringLiteral("CODIGO_EMPRESA_LOCAL"));
        auto liga = [&](Consulta& c) {
            c[QStringLiteral("CODIGO_BANCO")].SetAsFloat(numeroDe(edtBanco));
            c[QStringLiteral("CONTA")].SetAsString(numeroContaDe(edtContaCorrente));
            if (local)
                ligaNumero(c[QStringLiteral("CODIGO_EMPRESA_LOCAL")], titulo("CODIGO_EMPRESA_LOCAL")->Value());
        };
        Consulta contagem(QStringList{QStringLiteral("SELECT COUNT(1) QTDE                ")} + condicoes);
        liga(contagem);
        // COUNT without GROUP BY always returns one row, so the field can be read without an empty
        // test. Fewer than 2 covers both none and one, which the reading query then tells apart.
        if (contagem.abre().Fields(0)->AsInteger() < 2) {
            Consulta conta(QStringList{QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME")} + condicoes);
            liga(conta);
            db::Query& r = conta.abre();
            if (r.IsEmpty()) {
                limpaContaCorrente();
            } else {
                v_sequencial_conta_corrente = r.Fields(0)->AsFloat();
                lblContaCorrente->SetCaption(r.Fields(1)->AsString());
            }
            return;
        }
        ui::MessageDlg(receivables::MensagensConta::VariasContas(), ui::mtWarning, ui::mbOKOnly);
        const QVariant chave = pesquisaContaCorrente(5);
        if (chave.isNull())
            limpaContaCorrente();
        else
            v_sequencial_conta_corrente = chave.toDouble();
    } catch (...) {
        limpaContaCorrente();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Recording and undoing

bool TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::abreGerado()
{
    Q_TituloReceberGerado->Close();
    Q_TituloReceberGerado->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(chaveOrigem());
    Q_TituloReceberGerado->Open();
    return !Q_TituloReceberGerado->IsEmpty();
}

// One button, two actions, chosen by its caption. Recording checks the bank and the account, runs
// the package and turns to the undo state once a complement can be read back. Undoing asks first,
// refuses if a complement already has a boleto, and returns to the recording state once none is
// left.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick(QObject*)
{
    if (B_Gravar->Caption() == kGravar) {
        const double banco = numeroDe(edtBanco);
        {
            // The exit handlers let an empty bank or account through, so both are checked again
            // before anything is written. An empty bank box arrives here as 0 and is refused
            // unless BANCO has a row with that code.
            Consulta c({QStringLiteral("SELECT 1                                       "),
                        QStringLiteral(" FROM QUIRA_FIN.BANCO B                        "),
                        QStringLiteral(" WHERE B.CODIGO_BANCO          = :CODIGO_BANCO ")});
            c[QStringLiteral("CODIGO_BANCO")].SetAsFloat(banco);
            if (c.abre().IsEmpty())
                recusa(kBancoInvalido, edtBanco);
        }
        {
            const bool local = F_Titulo_Receber_Novo_Detalhe->nUtilizaEmpresaLocal == 1;
            QStringList sql{QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE"),
                            QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE C, QUIRA_FIN.AGENCIA A"),
                            QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
                            QStringLiteral("   AND A.CODIGO_BANCO       = :CODIGO_BANCO       "),
                            QStringLiteral("   AND LTRIM(C.NUMERO_CONTA, '0') IN (LTRIM(:CONTA, '0'))")};
            if (local)
                sql << daEmpresaOuMatriz(QStringLiteral("C"), QStringLiteral("CODIGO_EMPRESA_LOCAL"));
            Consulta c(sql);
            c[QStringLiteral("CODIGO_BANCO")].SetAsFloat(banco);
            c[QStringLiteral("CONTA")].SetAsString(numeroContaDe(edtContaCorrente));
            if (local)
                ligaNumero(c[QStringLiteral("CODIGO_EMPRESA_LOCAL")], titulo("CODIGO_EMPRESA_LOCAL")->Value());
            if (c.abre().IsEmpty())
                recusa(kContaInvalida, edtContaCorrente);
        }
        // The call and the commit travel in one PL/SQL block. If the procedure raises an error,
        // the commit after it is not reached.
        Consulta bloco({QStringLiteral(" begin "),
                        QStringLiteral("   quira_fin.pkg_titulo_receber.gera_titulo_complementar(:p_sequencial_titulo_receber, "),
                        QStringLiteral("                                                         :p_numero_titulo, "),
                        QStringLiteral("                                                         :p_conta_contabil, "),
                        QStringLiteral("                                                         :p_especie_cobranca, "),
                        QStringLiteral("                                                         :p_banco, "),
                        QStringLiteral("                                                         :p_conta_corrente, "),
                        QStringLiteral("                                                         :p_data_vencimento, "),
                        QStringLiteral("                                                         :p_origem_processo, "),
                        QStringLiteral("                                                         :p_tipo_valor); "),
                        QStringLiteral("   commit; "), QStringLiteral(" end; ")});
        bloco[QStringLiteral("p_sequencial_titulo_receber")].SetAsFloat(chaveOrigem());
        bloco[QStringLiteral("p_numero_titulo")].SetAsString(edtTitulo->Text());
        // numeroDe sends an empty box as 0, not as null, and the same holds for the collection
        // species.
        bloco[QStringLiteral("p_conta_contabil")].SetAsFloat(numeroDe(edtContaContabil));
        bloco[QStringLiteral("p_especie_cobranca")].SetAsFloat(numeroDe(edtEspecieCobranca));
        bloco[QStringLiteral("p_banco")].SetAsFloat(banco);
        // The account goes as its key, set by the handlers or by FormShow, while the check above
        // worked on the number in the box.
        bloco[QStringLiteral("p_conta_corrente")].SetAsFloat(v_sequencial_conta_corrente);
        bloco[QStringLiteral("p_data_vencimento")].SetAsDateTime(makeDateTime(edtDataVencimento->Date()));
        bloco[QStringLiteral("p_origem_processo")].SetAsString(v_origem_processo);
        bloco[QStringLiteral("p_tipo_valor")].SetAsString(tipoValor());
        bloco.executa();
        // Success is judged by reading the complement back, not by the block having ended. Without
        // a row the button keeps its recording caption. The key in the message is that of the
        // first row, the highest one.
        if (abreGerado()) {
            ui::MessageDlg(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") +
                               Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString(),
                           ui::mtInformation, ui::mbOKOnly);
            estadoGravar(true);
        }
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The undo removes every title made from the origin, also one of an earlier showing (the
    // origin stays open and can be complemented again): none of them may have a boleto.
    abreGerado();
    // A single complement with a boleto stops the undo for all of them, and the deletion runs only
    // after the whole list has been checked, so a refusal leaves nothing half removed.
    for (Q_TituloReceberGerado->First(); !Q_TituloReceberGerado->Eof(); Q_TituloReceberGerado->Next()) {
        Consulta c({QStringLiteral("select t.*"), QStringLiteral("  from quira_fin.titulo_receber_boleto t"),
                    QStringLiteral(" where t.sequencial_titulo_receber = :sequencial_titulo_receber")});
        ligaNumero(c[QStringLiteral("sequencial_titulo_receber")],
                   Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
        if (!c.abre().IsEmpty()) {
            // The loop has moved the cursor, and putting it back on the first row keeps the newest
            // complement current for whatever reads the query next.
            Q_TituloReceberGerado->First();
            ui::MessageDlg(QStringLiteral("Operação não permitida o boleto já foi impresso!"), ui::mtError, ui::mbOKOnly);
            return;
        }
    }
    Q_TituloReceberGerado->First();
    Consulta bloco({QStringLiteral(" begin "),
                    QStringLiteral("   quira_fin.pkg_titulo_receber.exclui_titulo_complementar(:p_sequencial_titulo_receber); "),
                    QStringLiteral("   commit; "), QStringLiteral(" end; ")});
    bloco[QStringLiteral("p_sequencial_titulo_receber")].SetAsFloat(chaveOrigem());
    bloco.executa();
    // The list is read again after the deletion, and only an empty one brings the form back to the
    // recording state.
    if (!abreGerado()) {
        ui::MessageDlg(QStringLiteral("Conversão desfeita com sucesso!"), ui::mtInformation, ui::mbOKOnly);
        estadoGravar(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Detail and print

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick(QObject*)
{
    // The viewer shows its data through DS_TituloReceberGerado, so the query behind it is
    // refreshed before the window is created.
    abreGerado();
    auto* visualiza = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza>(this, DS_TituloReceberGerado);
    F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza = visualiza;
    // A local guard: its destructor frees the window when the method ends, also when ShowModal
    // throws.
    struct Fim {
        TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza* v;
        ~Fim() { v->Free(); }
    } fim{visualiza};
    visualiza->ShowModal();
}

// Returns the TIPO_REMESSA of the title's own account. The join drops a title without an account,
// so the result is then an empty string, which b_imprimeClick sends down the path for any type
// other than PM and PA.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TipoParametrizacao(double sequencialTitulo)
{
    Consulta c({QStringLiteral("SELECT CR.TIPO_REMESSA, CR.NOME, CR.NUMERO_CONTA "),
                QStringLiteral(" FROM QUIRA_FIN.CONTA_CORRENTE CR,QUIRA_FIN.TITULO_RECEBER TR "),
                QStringLiteral("  WHERE TR.SEQUENCIAL_CONTA_CORRENTE = CR.SEQUENCIAL_CONTA_CORRENTE "),
                QStringLiteral("  AND   TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER ")});
    c[QStringLiteral("SEQUENCIAL_TITULO_RECEBER")].SetAsFloat(sequencialTitulo);
    db::Query& r = c.abre();
    return r.IsEmpty() ? QString() : r.Fields(0)->AsString();
}

// Prints the newest complement by one of three paths. Without a boleto it opens the boleto dialog
// and ends there; with one, accounts of type PM or PA go through the boleto service and the rest
// through TF_eDocImpressaoBoleto.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick(QObject*)
{
    TF_Titulo_Receber_Novo_Detalhe* tela = F_Titulo_Receber_Novo_Detalhe;
    tela->Q_ParametrosVenda->Close();
    ligaNumero(tela->Q_ParametrosVenda->ParamByName(QStringLiteral("codigo_empresa")), titulo("CODIGO_EMPRESA")->Value());
    tela->Q_ParametrosVenda->Open();
    // Nothing recorded means nothing to print, and the method ends without a message. Otherwise
    // the query stands on the first row, whose key is used for all that follows.
    if (!abreGerado())
        return;
    const double novo = Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    bool temBoleto = false;
    {
        Consulta c({QStringLiteral("select t.*"), QStringLiteral("  from quira_fin.titulo_receber_boleto t"),
                    QStringLiteral(" where t.sequencial_titulo_receber = :sequencial_titulo_receber")});
        c[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(novo);
        temBoleto = !c.abre().IsEmpty();
    }
    if (!temBoleto) {
        auto* dialogo = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this);
        F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo;
        // Clears the global before freeing the dialog, and only if it still points to this one. It
        // also covers the early return when BoletoHomologado refuses the account.
        struct Fim {
            TF_Titulo_Receber_Novo_Detalhe_Boleto* d;
            ~Fim()
            {
                if (F_Titulo_Receber_Novo_Detalhe_Boleto == d)
                    F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
                d->Free();
            }
        } fim{dialogo};
        db::Field* correspondente = Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
        // The account that counts is the correspondent one when the complement has it, and the
        // title's own otherwise, the same precedence FormShow uses.
        const double conta = !correspondente->IsNull()
                                 ? correspondente->AsFloat()
                                 : Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
        Consulta numero({QStringLiteral("SELECT NUMERO_CONTA FROM QUIRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :c")});
        numero[QStringLiteral("c")].SetAsFloat(conta);
        db::Query& n = numero.abre();
        if (!BoletoHomologado(NumeroConta(n.IsEmpty() ? QString() : n.Fields(0)->AsString()), true, SequencialContaCorrente(conta),
                              EspecieCobranca(Q_TituloReceberGerado->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat())))
            return;
        dialogo->setSequencialTitulo(novo);
        // The option is offered only if the company has a row in Q_ParametrosVenda with the field
        // at 1. The empty test comes first, so the field is not read without a row.
        dialogo->habilitaOpcaoValorDocumento(!tela->Q_ParametrosVenda->IsEmpty() &&
                                             tela->Q_ParametrosVenda->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger() == 1);
        dialogo->ShowModal();
        return;
    }
    const QString tipo = TipoParametrizacao(novo);
    if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA")) {
        // The parameters are filled in before the queries are closed and reopened, so that the
        // openings below work with this title and the server's date and not with those of an
        // earlier print.
        plug_->Parametros.titulo = novo;
        plug_->Parametros.opcaoValor = 0;
        plug_->Parametros.dataBase = makeDateTime(DataServidor().date());
        Q_ParametrosPlugBoleto->Close();
        Q_ParametrosPlugBoleto->Open();
        Q_Obs_Banco->Close();
        Q_Obs_Banco->Open();
        boleto::IncluiBoletosPlugBoleto(*Q_ParametrosPlugBoleto, *Q_Obs_Banco, nullptr);
        // Opened after IncluiBoletosPlugBoleto, so that whatever that call records is there to be
        // read when printing is requested.
        Q_SolicitaPlugBoleto->Close();
        Q_SolicitaPlugBoleto->Open();
        boleto::ImprimeBoletosPlugBoleto(*Q_SolicitaPlugBoleto, boleto::AcaoPlugBoleto(QStringLiteral("Print")), nullptr, QString());
        return;
    }
    auto* geracao = new TF_eDocImpressaoBoleto(this);
    struct Fim {
        TF_eDocImpressaoBoleto* g;
        ~Fim() { g->Free(); }
    } fim{geracao};
    // The company is taken from the origin title and set before the print call, while the key
    // passed to that call is the complement's.
    geracao->Empresa = titulo("CODIGO_EMPRESA")->AsFloat();
    geracao->ImprimeBoletoGerado(novo, true);
}

// Closes the three queries that b_imprimeClick leaves open after using the service. The objects
// themselves stay with plug_, so a later print can open them again.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::fechaQueriesPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    Q_Obs_Banco->Close();
    Q_SolicitaPlugBoleto->Close();
}

// The close action is left as it came, so closing does nothing here beyond releasing the service
// queries.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormClose(QObject*, ui::TCloseAction&)
{
    fechaQueriesPlugBoleto();
}

} // namespace quira
