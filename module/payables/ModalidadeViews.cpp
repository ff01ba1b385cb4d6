// The pages of the banks whose forms of posting come from the database views (Banrisul, Safra,
// Sofisa, Sicoob): each layout shows the one sub-tab of the form and sets what may be edited there,
// and each preset, for a new instruction only, empties the columns of the other families and fills
// the defaults of the chosen one. V_ModalidadePagamento remembers the form last preset, so that the
// barcode type survives a change between two credit forms and goes when the user comes from a
// slip or tax form.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/foundation/ControlState.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"

namespace quira {

namespace {

// Handles four banks with shared steps driven by one table row per bank. A MostraTab method hides
// every sub-tab, then shows the one for the record's form and sets what is enabled; a LimpaCampos
// method works on a record being inserted and fills its defaults. The Banrisul and Safra layouts
// also empty two columns of a new record, so preset values in them last only when the preset runs
// after the layout. The same form code can mean different things per bank: 20 is a slip at
// Banrisul and a tax at Sofisa. constroiVisoes must come before both, since it creates tax
// controls they look up by name.
QString s(const char* t) { return QString::fromUtf8(t); }

bool em(const QString& codigo, std::initializer_list<const char*> lista)
{
    // The match is exact and case sensitive, and codes are compared as text, so "1" is not "01".
    for (const char* c : lista)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

// These lists are initialised directly from braces, so their arrays live as long as the program. A
// list assigned later from a temporary would point to dead storage.
const std::initializer_list<const char*> GrupoBoleto{"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                                                     "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                                                     "DATA_PAGAMENTO_BOLETO"};
const std::initializer_list<const char*> GrupoFgts{"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
const std::initializer_list<const char*> GrupoTributo{"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE",
                                                      "NOME_CONTRIBUINTE",      "EXERCICIO",                 "VALOR_OUTRAS_ENTIDADES"};
const std::initializer_list<const char*> GrupoInss{"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
// FINALIDADE_DOC is not in this group; the presets that need it empty or set it themselves.
const std::initializer_list<const char*> GrupoTransferencia{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"};
// BANCO_CREDITO is a column of the account without an edit of its own in the lists of account
// controls, which is why this group has six names and those have five.
const std::initializer_list<const char*> GrupoConta{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",            "CODIGO_AGENCIA_FORNECEDOR",
                                                    "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
// The slip group without CODIGO_BARRA_BOLETO, for forms that drop the typed line and the dates but
// not the barcode.
const std::initializer_list<const char*> BlocosEDatas{"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                                      "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};

// The controls of a page that the layouts and presets reach by name.
struct PaginaVisao {
    // The bank code is the search key of pagina. The table rows are filled by position, so a
    // member added or moved here has to be added or moved in every row.
    int banco;
    const char* paginas;
    const char* favorecido;
    const char* camara;
    const char* credito;
    const char* boleto;
    const char* contas;     // utility bills (nullptr: none)
    const char* tributo;    // taxes (nullptr: none)
    const char* bancoCredito;
    const char* bancoBoleto;
    const char* codBarra;   // the slip sub-tab's unbound barcode edit
    const char* rotuloBanco;
    const char* rotuloTipo;
    const char* grupoContas;
    // The tax sub-tab: reference label and field, payment-code label, field, button and
    // description, period label and field.
    std::array<const char*, 6> referenciaECodigo;
    const char* rotuloExercicio;
    const char* exercicio;
};

// Safra has no bills or tax sub-tab, so its row holds null pointers there. mostraTributoVisao and
// mostraContasVisao must not be called for it.
const PaginaVisao Paginas[] = {
    {41, "pgcBanrisulTipoDocumentos", "PnlBanrisulFavorecido", "rgpBanrisulCamaraCompensacao", "tabBanrisulContaCorrente", "tabBanrisulTT",
     "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo", "edtBanrisulBancoFornecedor", "edtBanrisulBancoFornecedorTT",
     "edtBanrisulCodBarraTT", "LblBancoFornBanrisul", "LblTipoCodigoBarraBanrisul", "RdGTipoLayoutTributosBanrisul",
     {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia", "lblBanrisulTributoCodPagamento", "edtBanrisulTributoCodPagamento",
      "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
     "LblExercicioBanrisul", "edtExercicioBanrisul"},
    {422, "pgcSafraTipoDocumentos", "PnlSafraFavorecido", "rgpSafraCamaraCompensacao", "tabSafraContaCorrente", "tabSafraTitulo", nullptr, nullptr,
     "edtSafraBancoFornecedor", "edtSafraBancoFornecedorTT", "edtSafraCodBarraTT", "LblBancoFornSafra", "LblTipoCodigoBarraSafra", nullptr,
     {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr},
    {637, "pgcSofisaTipoDocumentos", "pnlSofisaFavorecido", "rgpSofisaCamaraCompensacao", "tabSofisaContaCorrente", "tabSofisaTT",
     "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo", "edtSofisaBancoFornecedor", "edtSofisaBancoFornecedorTT", "edtSofisaCodBarraTT",
     "LblBancoFornSofisa", "LblTipoCodigoBarraSofisa", "RdGTipoLayoutTributosSofisa",
     {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento", "edtSofisaTributoCodPagamento",
      "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
     "LblExercicioSofisa", "edtExercicioSofisa"},
    {756, "PgCSicoob", "PnlFavorecidoCPF_CNPJSicoob", "cxDBRadioGroup28", "TbSCreditoCCSicoob", "TbSDupBancariaSicoob",
     "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob", "DBEdit156", "DBEdtCodBancoFornSicoob", "EdtCodBarraSicoob", "LblBancoFornSicoob",
     "LblTipoCodigoBarraSicoob", "RdGTipoLayoutTributosSicoob",
     {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25"}, "LblExercicioSicoob",
     "DBEditExercicioSicoob"},
};

const PaginaVisao& pagina(int banco)
{
    for (const PaginaVisao& p : Paginas)
        if (p.banco == banco)
            return p;
    // An unknown bank silently gets the first row, Banrisul's, so callers have to pass one of the
    // four codes.
    return Paginas[0];
}

// The supplier account's edits of the credit sub-tabs, in the order of the account group.
const char* const ContaBanrisul[] = {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
                                     "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"};
const char* const ContaSafra[] = {"edtSafraBancoFornecedor", "edtSafraAgenciaFornecedor", "edtSafraDigitoAgenciaFornecedor",
                                  "edtSafraContaCorrenteFornecedor", "edtSafraDigitoContaCorrenteFornecedor"};

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::constroiVisoes()
{
    auto registra = [this](QObject* o) { controles_.insert(o->objectName(), o); };
    // The new edits share the data source of an edit that already exists, so they show and change
    // the same record.
    db::DataSource* instrucao = C<ui::TDBEdit>("edtBanrisulBancoFornecedor")->DataSource();
    // The tax sub-tabs' reference, payment-code and period controls the descriptions leave out.
    for (const PaginaVisao& p : Paginas) {
        if (!p.tributo)
            continue;
        auto* aba = C<ui::TTabSheet>(p.tributo);
        int y = 8;
        // Starts below the lowest control the tab already has: if it ends at 99, the first row
        // goes to 105. Only direct children count, because the geometry of deeper ones is relative
        // to another parent.
        for (QWidget* w : aba->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            y = std::max(y, w->geometry().bottom() + 6);
        // Both helpers take y by reference, so each call uses the row reached so far. A control
        // that already exists keeps its place and text.
        auto rotulo = [&](const char* nome, const QString& texto, int x) {
            if (Controle(QString::fromLatin1(nome)))
                return;
            auto* l = new ui::TLabel(aba, QString::fromLatin1(nome), texto);
            l->SetBounds(x, y + 4, 150, 16);
            registra(l);
        };
        auto edit = [&](const char* nome, const char* coluna, int x) {
            if (Controle(QString::fromLatin1(nome)))
                return;
            auto* e = new ui::TDBEdit(aba, QString::fromLatin1(nome));
            e->SetBounds(x, y, 120, 22);
            e->SetDataSource(instrucao);
            e->SetDataField(QString::fromLatin1(coluna));
            registra(e);
        };
        rotulo(p.referenciaECodigo[0], s("Nº Referência (Tributo)"), 8);
        edit(p.referenciaECodigo[1], "NUMERO_REFERENCIA_TRIBUTO", 160);
        y += 28;
        rotulo(p.referenciaECodigo[2], s("Código Pagamento"), 8);
        auto* codigo = C<ui::TDBEdit>(p.referenciaECodigo[3]);
        // The payment-code field must exist and is moved even so. A button that already exists is
        // not moved with it, so constroiPesquisasTributo, which places the button by the field's
        // geometry, should run after this.
        codigo->SetBounds(160, y, 80, 22);
        if (!Controle(QString::fromLatin1(p.referenciaECodigo[4]))) {
            auto* b = new ui::TSpeedButton(aba, QString::fromLatin1(p.referenciaECodigo[4]), QStringLiteral("..."));
            b->SetBounds(244, y, 22, 22);
            registra(b);
        }
        // The description label is optional: without it the tab simply shows no description.
        if (auto* d = C<ui::TControl>(p.referenciaECodigo[5]))
            d->SetBounds(272, y + 4, 300, 16);
        y += 28;
        rotulo(p.rotuloExercicio, s("Exercício"), 8);
        edit(p.exercicio, "EXERCICIO", 160);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::escondeSubAbas(int banco)
{
    const PaginaVisao& p = pagina(banco);
    auto* pc = C<ui::TPageControl>(p.paginas);
    // Everything is hidden first, so a form that no branch handles leaves the page control hidden
    // instead of showing the previous form's tab. The payee panel is shown again because the tax
    // layout hides it.
    pc->SetVisible(false);
    for (int i = 0; i < pc->PageCount(); ++i)
        pc->Pages(i)->SetTabVisible(false);
    visivel(p.favorecido, true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraSubAba(int banco, const char* subAba)
{
    auto* pc = C<ui::TPageControl>(pagina(banco).paginas);
    auto* aba = C<ui::TTabSheet>(subAba);
    pc->SetVisible(true);
    // The tab is made visible before it becomes the active page, because escondeSubAbas has hidden
    // them all.
    aba->SetTabVisible(true);
    pc->SetActivePage(aba);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraTributoVisao(int banco, const QString& c)
{
    const PaginaVisao& p = pagina(banco);
    mostraSubAba(banco, p.tributo);
    // The reference and payment-code controls are all hidden first and come back only for form 16,
    // so a change from 16 to 17 leaves none behind.
    for (const char* n : p.referenciaECodigo)
        visivel(n, false);
    visivel(p.favorecido, false);
    // Forms 16 and 18 take a full day, 8 digits; the others take month and year, 6 digits. The
    // caption and the limit must change together.
    const bool dia = em(c, {"16", "18"});
    C<ui::TLabel>(p.rotuloExercicio)->SetCaption(dia ? s("Exercício (DDMMAAAA)") : s("Exercício (MMAAAA)"));
    C<ui::TDBEdit>(p.exercicio)->SetMaxLength(dia ? 8 : 6);
    if (c == QLatin1String("16"))
        for (const char* n : p.referenciaECodigo)
            visivel(n, true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::saidaBancoVisao(const char* edit, bool credito)
{
    auto* e = C<ui::TDBEdit>(edit);
    // A refused code has shown its message and kept its focus; the page is laid out all the same.
    try {
        // Runs the same check as leaving the bank field by hand, so the dependent controls match a
        // bank code that came from the record. Other exceptions than EAbort still reach the
        // caller.
        if (credito)
            CreditoBancoExit(e);
        else
            CobrancaBancoExit(e);
    } catch (const EAbort&) {
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraBoletoVisao(int banco)
{
    const PaginaVisao& p = pagina(banco);
    mostraSubAba(banco, p.boleto);
    // The slip fields are loaded before the bank edit is read, since the check depends on its
    // text. A blank bank is not checked.
    CarregaCamposBoleto();
    if (!C<ui::TDBEdit>(p.bancoBoleto)->Text().trimmed().isEmpty())
        saidaBancoVisao(p.bancoBoleto, false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraContasVisao(int banco)
{
    const PaginaVisao& p = pagina(banco);
    mostraSubAba(banco, p.contas);
    // Position 1 of the group selects "L"; position 0 or no choice selects "B".
    AlternaEntradaContaTributo(C<ui::TRadioGroup>(p.grupoContas)->ItemIndex() == 1 ? QStringLiteral("L") : QStringLiteral("B"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanrisul()
{
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(41);
    escondeSubAbas(41);
    const bool insercao = MainTable->State() == db::dsInsert;
    // On a new record this drops the clearing code and key kind left by the previous form. Form 10
    // gets its code, and form 45 its key kind, only from LimpaCamposBanrisul, which therefore has
    // to follow this layout.
    if (insercao) {
        campo("CODIGO_COMPENSACAO")->Clear();
        campo("TIPO_CHAVE")->Clear();
    }
    if (em(c, {"01", "03", "05", "10", "41", "43", "45"})) {
        mostraSubAba(41, p.credito);
        // The group stays enabled while the bank check runs; its final state is set after it, when
        // only forms 01 and 10 leave it enabled.
        habilita(p.camara, true);
        // PIX is closed and the account opened for every credit form first; form 45 reverses the
        // PIX part further down. This clears what an earlier form left.
        for (const char* n : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            habilita(n, false);
        auto* chave = C<ui::TDBMemo>("edt_Banrisul_chave_pix");
        chave->SetReadOnly(true);
        for (const char* n : ContaBanrisul)
            HabilitaEdicaoCampo(C<ui::TControl>(n), true);
        habilita("btnBanrisulBancoFornecedor", true);
        if (campo("CODIGO_BANCO_FORNECEDOR")->AsFloat() > 0)
            saidaBancoVisao(p.bancoCredito, true);
        habilita(p.camara, em(c, {"01", "10"}));
        // Forms 03 and 05 get 700, 41 and 43 get 018, and 45 gets 009 below. For 01 and 10 the
        // layout writes nothing, and when the record is only being viewed no form does.
        if (editando() && em(c, {"03", "05"}))
            campo("CODIGO_COMPENSACAO")->SetAsString(QStringLiteral("700"));
        else if (editando() && em(c, {"41", "43"}))
            campo("CODIGO_COMPENSACAO")->SetAsString(QStringLiteral("018"));
        if (c == QLatin1String("45")) {
            for (const char* n : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
                habilita(n, true);
            chave->SetReadOnly(false);
            // The memo needs both steps, as it was made read-only above and may also be disabled.
            chave->SetEnabled(true);
            if (editando())
                campo("CODIGO_COMPENSACAO")->SetAsString(QStringLiteral("009"));
        }
        // Has to be last: it reads whether the selector is enabled. For form 45 with a key chosen
        // it locks the account edits opened above; for the other forms the selector is disabled
        // and they stay open.
        ckb_Banrisul_tipo_chave_pixClick(C<ui::TDBRadioGroup>("ckb_Banrisul_tipo_chave_pix"));
    } else if (em(c, {"20", "30", "31"})) {
        mostraBoletoVisao(41);
    } else if (em(c, {"16", "17", "18"})) {
        mostraTributoVisao(41, c);
    } else if (c == QLatin1String("11")) {
        mostraContasVisao(41);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabSafra()
{
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(422);
    escondeSubAbas(422);
    // As at Banrisul, a new record starts each layout without a clearing code or key kind.
    if (MainTable->State() == db::dsInsert) {
        campo("CODIGO_COMPENSACAO")->Clear();
        campo("TIPO_CHAVE")->Clear();
    }
    if (em(c, {"CC", "DOC", "TED", "CHQ"})) {
        mostraSubAba(422, p.credito);
        const bool cheque = c == QLatin1String("CHQ");
        // A cheque involves no clearing choice, so the whole panel goes; the tab serves both uses
        // and gets its caption to match.
        visivel("pnlSafraCamaraCompensacao", !cheque);
        auto* aba = C<ui::TTabSheet>(p.credito);
        if (cheque) {
            aba->SetCaption(s("Cheque Administrativo"));
        } else {
            aba->SetCaption(s("DOC / TED / Crédito em Conta"));
            auto* camara = C<ui::TDBRadioGroup>(p.camara);
            // The form has already decided the answer: DOC gives 0, TED gives 1 and CC gives 2.
            // The group is disabled so that it cannot disagree with the form.
            camara->SetItemIndex(c == QLatin1String("DOC") ? 0 : c == QLatin1String("TED") ? 1 : 2);
            camara->SetEnabled(false);
        }
        for (const char* n : ContaSafra)
            HabilitaEdicaoCampo(C<ui::TControl>(n), true);
        habilita("btnSafraBancoFornecedor", true);
        if (campo("CODIGO_BANCO_FORNECEDOR")->AsFloat() > 0)
            saidaBancoVisao(p.bancoCredito, true);
        // On the credit sub-tab these two choices are set at every layout, replacing what was
        // there. On the slip sub-tab below they are filled only when nothing is chosen.
        C<ui::TDBRadioGroup>("rgSafraTipoDocumento")->SetItemIndex(5);
        C<ui::TDBRadioGroup>("rgSafraCodigoOcorrencia")->SetItemIndex(0);
    } else if (em(c, {"CAB", "COB"})) {
        C<ui::TTabSheet>(p.boleto)->SetCaption(s("Liquidação de cobrança"));
        mostraBoletoVisao(422);
        if (auto* g = C<ui::TDBRadioGroup>("rgSafraTipoDocumentoTT"); g->ItemIndex() < 0)
            g->SetItemIndex(5);
        if (auto* g = C<ui::TDBRadioGroup>("rgSafraCodigoOcorrenciaTT"); g->ItemIndex() < 0)
            g->SetItemIndex(0);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabSofisa()
{
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(637);
    escondeSubAbas(637);
    if (em(c, {"01", "03", "04", "05", "41", "43", "44", "50", "70"})) {
        mostraSubAba(637, p.credito);
        // Enabled for the bank check, then disabled again for the forms whose clearing code is
        // fixed.
        habilita(p.camara, true);
        if (campo("CODIGO_BANCO_FORNECEDOR")->AsFloat() > 0)
            saidaBancoVisao(p.bancoCredito, true);
        if (em(c, {"03", "41", "43", "44"})) {
            habilita(p.camara, false);
            // Only a record being edited gets its code here; for a new one LimpaCamposSofisa sets
            // the same value: 700 for form 03 and 018 for the others.
            if (MainTable->State() == db::dsEdit)
                campo("CODIGO_COMPENSACAO")->SetAsString(c == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else if (editando()) {
            // For the forms without a fixed code the user chooses it, so an old one is removed, in
            // a new record as well as in an edited one.
            campo("CODIGO_COMPENSACAO")->Clear();
        }
    } else if (em(c, {"30", "31"})) {
        mostraBoletoVisao(637);
    } else if (em(c, {"16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27"})) {
        mostraTributoVisao(637, c);
    } else if (em(c, {"45", "47"})) {
        mostraSubAba(637, "tabSofisaPIX");
        // Form 45 pays by key and form 47 by QR code, so exactly one of the two inputs is open at
        // a time.
        const bool chave = c == QLatin1String("45");
        habilita("ckb_Sofisa_tipo_chave_pix", chave);
        habilita("edt_Sofisa_chave_pix", chave);
        habilita("edt_sofisa_pix_qrcode", !chave);
        C<ui::TDBRadioGroup>("ckb_sofisa_tipo_do_pagamento")->SetItemIndex(0);
    } else if (c == QLatin1String("11")) {
        mostraContasVisao(637);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabSicoob()
{
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(756);
    escondeSubAbas(756);
    if (em(c, {"01", "03", "05", "41", "43"})) {
        mostraSubAba(756, p.credito);
        habilita(p.camara, true);
        if (campo("CODIGO_BANCO_FORNECEDOR")->AsFloat() > 0)
            saidaBancoVisao(p.bancoCredito, true);
        // The same rule as at Sofisa, with fewer forms: 03 writes 700, while 41 and 43 write 018,
        // and on a new record this is left to LimpaCamposSicoob.
        if (em(c, {"03", "41", "43"})) {
            habilita(p.camara, false);
            if (MainTable->State() == db::dsEdit)
                campo("CODIGO_COMPENSACAO")->SetAsString(c == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else if (editando()) {
            campo("CODIGO_COMPENSACAO")->Clear();
        }
    } else if (em(c, {"30", "31"})) {
        mostraBoletoVisao(756);
    } else if (em(c, {"16", "17", "18"})) {
        mostraTributoVisao(756, c);
    } else if (c == QLatin1String("11")) {
        mostraContasVisao(756);
    }
}

// ---------------------------------------------------------------------------------------------
// Presets of a new instruction

void TF_Titulo_Pagar_Detalhe_Modalidade::esvaziaColunas(std::initializer_list<const char*> colunas)
{
    // Clearing needs a record open for change. The presets call this only after inicioPresetVisao
    // has confirmed an insertion.
    for (const char* c : colunas)
        campo(c)->Clear();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::reiniciaBoletoVisao(int banco)
{
    const PaginaVisao& p = pagina(banco);
    // These controls are not bound to columns, so emptying the columns does not empty them.
    // Without this the previous slip's barcode and bank name would stay on screen.
    C<ui::TEdit>(p.codBarra)->SetText(QString());
    C<ui::TLabel>(p.rotuloBanco)->SetCaption(QString());
    C<ui::TLabel>(p.rotuloTipo)->SetCaption(QString());
    Q_Grid->Close();
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::inicioPresetVisao()
{
    // Every preset starts here and stops on false, which keeps a saved instruction from being
    // overwritten with defaults.
    if (!MainTable || MainTable->State() != db::dsInsert)
        return false;
    campo("TIPO_PESSOA_FAVORECIDO")->SetAsString(QStringLiteral("F"));
    campo("TIPO_CONTRIBUINTE")->SetAsInteger(2);
    // A zero bank code is turned into null, so later code sees an empty field rather than bank 0.
    if (!campo("CODIGO_BANCO_FORNECEDOR")->IsNull() && campo("CODIGO_BANCO_FORNECEDOR")->AsFloat() == 0)
        campo("CODIGO_BANCO_FORNECEDOR")->Clear();
    return true;
}

// The credit forms' preset shared by Banrisul, Sofisa and Sicoob: `familia` is the list of forms
// whose barcode type may stay; `sempre` gives the purposes even over a value already there.
void TF_Titulo_Pagar_Detalhe_Modalidade::presetCreditoVisao(int banco, const QString& c, std::initializer_list<const char*> familia, bool sempre)
{
    const PaginaVisao& p = pagina(banco);
    // Enabled for every credit form; the caller disables it afterwards when the form fixes the
    // clearing code.
    habilita(p.camara, true);
    esvaziaColunas(GrupoBoleto);
    esvaziaColunas(GrupoFgts);
    esvaziaColunas(GrupoTributo);
    esvaziaColunas(GrupoInss);
    esvaziaColunas({"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"});
    C<ui::TEdit>(p.codBarra)->SetText(QString());
    // Compares with the form preset before this one, so the callers update V_ModalidadePagamento
    // only afterwards. At Sicoob, going from 30 to 03 clears the barcode type, while from 01 to 03
    // keeps it. An empty value, meaning no preset yet, also keeps it.
    if (!V_ModalidadePagamento.isEmpty() && !em(V_ModalidadePagamento, familia)) {
        campo("ID_TIPO_CODBAR")->Clear();
        C<ui::TLabel>(p.rotuloBanco)->SetCaption(QString());
        C<ui::TLabel>(p.rotuloTipo)->SetCaption(QString());
    }
    Q_Grid->Close();
    auto padrao = [&](const char* coluna, const char* valor) {
        db::Field* f = campo(coluna);
        // With sempre false an existing value wins: a FINALIDADE_TED of "10" stays at Banrisul,
        // but becomes "5" at Sofisa and Sicoob.
        if (sempre || f->IsNull() || f->AsString().isEmpty())
            f->SetAsString(QString::fromLatin1(valor));
    };
    padrao("FINALIDADE_TED", "5");
    padrao("FINALIDADE_DOC", "20");
    padrao("COMP_TIPO_SERVICO", "01");
    // Emptied above with the other columns and set here whatever sempre says, so every credit form
    // ends with 01.
    campo("INDICATIVO_FORMA_PAGAMENTO")->SetAsString(QStringLiteral("01"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::presetBoletoVisao(const QString& c)
{
    esvaziaColunas(GrupoTransferencia);
    esvaziaColunas(GrupoFgts);
    esvaziaColunas(GrupoTributo);
    esvaziaColunas(GrupoInss);
    // The slip's own columns are emptied too, so each choice of a slip form starts with a blank
    // slip. ID_TIPO_CODBAR is not touched here.
    esvaziaColunas(GrupoBoleto);
    campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("3"));
    V_ModalidadePagamento = c;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::presetTributoVisao(int banco, const QString& c)
{
    esvaziaColunas(GrupoTransferencia);
    esvaziaColunas(GrupoBoleto);
    // A tax has no barcode type, so it goes in every case, unlike in the credit preset where it
    // may survive.
    esvaziaColunas({"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
    reiniciaBoletoVisao(banco);
    // Form 16 is the only one that shows the reference and payment code, so only there may they
    // keep a value; for 17 they would stay in the record unseen. The contributor and period
    // columns are kept for all.
    if (c != QLatin1String("16")) {
        esvaziaColunas({"NUMERO_REFERENCIA_TRIBUTO"});
        esvaziaColunas(GrupoInss);
    }
    campo("FINALIDADE_DOC")->SetAsString(QStringLiteral("3"));
    V_ModalidadePagamento = c;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposBanrisul()
{
    if (!inicioPresetVisao())
        return;
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(41);
    if (em(c, {"01", "03", "10", "41", "43", "45"})) {
        // Passing false keeps purposes that are already filled in, which differs from Sofisa and
        // Sicoob.
        presetCreditoVisao(41, c, {"01", "10", "03", "41", "43", "45"}, false);
        // Form 03 gets 700, and 10, 41 and 43 get 018, with the group disabled. Form 01 is left
        // empty for the user to choose, and 45 gets its code further down.
        if (em(c, {"03", "41", "43", "10"})) {
            habilita(p.camara, false);
            campo("CODIGO_COMPENSACAO")->SetAsString(c == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            campo("CODIGO_COMPENSACAO")->Clear();
        }
        // Stored after presetCreditoVisao, which needed the previous form, and before the early
        // return, so that every credit form is remembered.
        V_ModalidadePagamento = c;
        if (c != QLatin1String("45"))
            return;
        campo("CODIGO_COMPENSACAO")->SetAsString(QStringLiteral("009"));
        auto* tipo = C<ui::TDBRadioGroup>("ckb_Banrisul_tipo_chave_pix");
        // Only "Dados Bancários" pays to the account: a key's kind takes the account away.
        if (tipo->ItemIndex() < 4) {
            esvaziaColunas(GrupoConta);
            esvaziaColunas({"TIPO_CHAVE", "CHAVE_PIX"});
        }
        esvaziaColunas({"PIX_QRCODE"});
        esvaziaColunas(BlocosEDatas);
        // Reads one column of the supplier named by the payable title; it is used for both the key
        // and its kind.
        auto doFornecedor = [this](const SqlExpression& coluna) {
            return BuscaValor(SqlTable(QStringLiteral("QUIRA_MAT.FORNECEDOR")), coluna, SqlColumn(QStringLiteral("CODIGO_FORNECEDOR")),
                              SqlCondition(), titulo("CODIGO_FORNECEDOR"))
                .toString();
        };
        // Only empty columns are filled from the supplier, so a key kept because position 4 was
        // chosen is not replaced.
        if (campo("CHAVE_PIX")->AsString().isEmpty())
            campo("CHAVE_PIX")->SetAsString(doFornecedor("CHAVE_PIX"));
        if (campo("TIPO_CHAVE")->AsString().isEmpty())
            campo("TIPO_CHAVE")->SetAsString(doFornecedor("TIPO_CHAVE"));
        // Called after the kind may have been filled in, so the account edits are locked or opened
        // for the final choice.
        ckb_Banrisul_tipo_chave_pixClick(tipo);
    } else if (em(c, {"20", "30", "31"})) {
        presetBoletoVisao(c);
    } else if (em(c, {"16", "17", "18"})) {
        presetTributoVisao(41, c);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSafra()
{
    if (!inicioPresetVisao())
        return;
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(422);
    // Set for every form at this bank before the form is examined, so the branches below must not
    // clear it.
    campo("INDICATIVO_FORMA_PAGAMENTO")->SetAsString(QStringLiteral("01"));
    campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("OUT"));
    if (em(c, {"CC", "DOC", "TED", "CHQ"})) {
        esvaziaColunas(GrupoBoleto);
        esvaziaColunas(GrupoFgts);
        esvaziaColunas(GrupoTributo);
        esvaziaColunas(GrupoInss);
        // Unlike the other banks' credit preset, the DOC purpose is left empty and no TED purpose
        // or service type is filled in.
        esvaziaColunas({"VALOR_DOCUMENTO", "FINALIDADE_DOC"});
        C<ui::TEdit>(p.codBarra)->SetText(QString());
        Q_Grid->Close();
        V_ModalidadePagamento = c;
    } else if (em(c, {"CAB", "COB"})) {
        // The transfer columns are named one by one instead of using GrupoTransferencia, because
        // that group would also empty the INDICATIVO_FORMA_PAGAMENTO just set.
        esvaziaColunas({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED"});
        esvaziaColunas(GrupoFgts);
        esvaziaColunas(GrupoTributo);
        esvaziaColunas(GrupoInss);
        esvaziaColunas(GrupoBoleto);
        esvaziaColunas({"FINALIDADE_DOC", "ID_TIPO_CODBAR"});
        C<ui::TLabel>(p.rotuloBanco)->SetCaption(QString());
        C<ui::TLabel>(p.rotuloTipo)->SetCaption(QString());
        V_ModalidadePagamento = c;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSofisa()
{
    if (!inicioPresetVisao())
        return;
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(637);
    if (em(c, {"01", "03", "04", "05", "41", "43", "44", "50", "70"})) {
        // The family is shorter than the list of forms tested above: after 04, 50 or 70 the
        // barcode type is cleared like after a slip. Passing true writes the purposes even over
        // existing values.
        presetCreditoVisao(637, c, {"01", "03", "05", "41", "43", "44"}, true);
        if (em(c, {"03", "41", "43", "44"})) {
            habilita(p.camara, false);
            // The clearing code is written after the shared preset and matches what
            // MostraTabSofisa gives a record being edited.
            campo("CODIGO_COMPENSACAO")->SetAsString(c == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            campo("CODIGO_COMPENSACAO")->Clear();
        }
        V_ModalidadePagamento = c;
    } else if (em(c, {"30", "31"})) {
        presetBoletoVisao(c);
    } else if (em(c, {"16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27"})) {
        presetTributoVisao(637, c);
    } else if (em(c, {"45", "47"})) {
        // PIX instructions here carry no supplier account, and both the key and the QR code are
        // emptied, so that switching between 45 and 47 leaves nothing from the other.
        esvaziaColunas(GrupoConta);
        esvaziaColunas({"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE"});
        esvaziaColunas(BlocosEDatas);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSicoob()
{
    if (!inicioPresetVisao())
        return;
    const QString c = campo("MODALIDADE_PAGAMENTO")->AsString();
    const PaginaVisao& p = pagina(756);
    if (em(c, {"01", "03", "05", "41", "43"})) {
        // Here the family is the same as the forms tested, so the barcode type survives any change
        // among the five credit forms.
        presetCreditoVisao(756, c, {"01", "03", "05", "41", "43"}, true);
        if (em(c, {"03", "41", "43"})) {
            // Must follow presetCreditoVisao, which enables the group; in the other order the user
            // could change a fixed clearing code.
            habilita(p.camara, false);
            campo("CODIGO_COMPENSACAO")->SetAsString(c == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            campo("CODIGO_COMPENSACAO")->Clear();
        }
        V_ModalidadePagamento = c;
    } else if (em(c, {"30", "31"})) {
        presetBoletoVisao(c);
    } else if (em(c, {"16", "17", "18"})) {
        presetTributoVisao(756, c);
    }
}

} // namespace quira
