// The bank tabs of the payment-modality screen as data: one description per bank tab (its bank,
// caption, choice of the form of posting, sub-tabs, favoured-party and tax panels and data
// controls with their columns, items and values), and the built-in lists of forms of posting.
// The screen builds its controls from these descriptions at creation.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

namespace {

// Holds the layout of the bank tabs as a static table and turns it into live controls bound to the
// payment instruction. Abas() joins literal entries with shared blocks from padrao and exercicio;
// constroi walks the result, creating for each bank the tab, its page control, the sub-tabs and
// then the controls in list order. Created objects go into controles_ by name and later entries
// look up their parent there, so a parent must precede its children and names must be unique
// across banks. Fixed combos get their texts from ItensFormaLancamento, keyed by the combo's own
// name.
QString u(const char* t) { return QString::fromUtf8(t); }

// Selects the branch of constroi that creates the control, and with it the size and the fields of
// D that are read. Paginas and SubAba create nothing there, because the page control and the
// sub-tabs come from the fields of AbaDescrita. A new kind needs its own case in that switch:
// without one nothing is created or registered, and an entry that names it as parent finds none.
enum class K { Paginas, SubAba, Painel, Rotulo, Edit, Texto, Memo, Radio, Check, Combo, Lookup, Botao };

// One control: its kind, name, parent, caption, bound column, items and values ("|" between).
struct D {
    // Decides how the fields below are read. For a Radio, itens holds button captions, while for a
    // Lookup it holds the name of a query; valores holds the codes of a Radio but the two states
    // of a Check. Entries are filled by position, so a field that a kind does not use still needs
    // its {} when another one follows.
    K k;
    // Object name and at the same time the key in controles_, which all banks share. A second
    // entry with the same name would replace the first in that map, and later children would be
    // attached to the newer control. For a Combo it is also the key of its list in
    // ItensFormaLancamento.
    QString nome;
    // Either the marker @aba, meaning the bank tab itself, or the name of something already
    // registered: a sub-tab, or a panel from an earlier entry. On the Banco do Brasil tab,
    // rgTipoServicoBB names pnlTipoServPagBB, which stands one entry above it; swapping the two
    // would leave the radio group without a parent.
    QString pai;
    QString caption;
    // Column of the instruction that the control shows and edits; panels, labels and buttons leave
    // it empty. Controls may share a column: rgTipoServicoBB on the credit sub-tab and
    // rgTipoServicoDupBB on the titles sub-tab both bind FINALIDADE_DOC, so they work on one value
    // although they offer different choices.
    QString coluna;
    // For a Radio, the captions in display order. The split keeps empty parts and does not trim,
    // so a stray separator adds a blank button and shifts the pairing with valores, and a caption
    // cannot itself contain the separator. For a Lookup, this has to be one of the query names
    // that key the two hashes in constroi.
    QString itens;
    // Codes for the column, matched to itens by position, so both need the same number of parts.
    // With DOC|TED and 700|018, choosing TED stores 018; the codes are kept as text, which
    // preserves the leading zero. For a Check, the first part is the ticked value and the second
    // the unticked one.
    QString valores;
};

// One bank tab, with its fields in the order constroi uses them. The names and captions point to
// string literals, so the struct owns only its two lists. Controls that concern the whole bank,
// such as the favoured party and the amount, are placed on the tab itself and so stay in view when
// the sub-tab changes.
struct AbaDescrita {
    const char* aba;
    // Read as UTF-8, which Itaú needs. The object names are read as Latin-1 instead, so they have
    // to stay plain ASCII to come out unchanged.
    const char* caption;
    // The suffix of the favoured-party, account and tax panels the banks with CNAB 240 sub-tabs
    // share by pattern ("" for the tabs laid out otherwise).
    const char* sufixo;
    const char* paginas;
    // These sheets are created before the controls of the tab, which is why an entry can name a
    // sub-tab as parent wherever it stands in the list. The bills-and-taxes sheets of Santander,
    // Banrisul, Bradesco CNAB 240, Sofisa and SICOOB have no entries in controles;
    // constroiContasTributos finds them by the names given here and fills them, so renaming one
    // means changing its table too.
    QList<std::pair<const char*, const char*>> subAbas;   // name, caption
    // List order is both creation order and screen order, since constroi stacks the children of
    // one parent as they come. Moving an entry can therefore place a child ahead of its panel, or
    // just move it on the screen.
    QList<D> controles;
};

// Paired by position with ValoresPessoa: Física stores F and Jurídica stores J. It serves the
// favoured party on several tabs and, on the Itaú tab, the Pagador and Sacador panels as well.
const char* const Pessoa = "Física|Jurídica";
const char* const ValoresPessoa = "F|J";
// Shared by the titles sub-tabs of Banco do Brasil and Banco Real. The codes are not kept beside
// it but written out at both uses as 14|22|90|98, so the fourth caption, Pagamentos Diversos,
// stores 98. A caption added here needs its code in both of those strings.
const char* const ServicoCobrancaBBReal = "Consulta de Tributos a pagar|Pagamento de Contas, Tributos e Impostos|Pagamento Benefícios|"
                                          "Pagamentos Diversos";
// Thirteen captions for the thirteen codes of ValoresServicoSantander, used on both the credit and
// the titles sub-tab of Santander. The blank after Vendedores is part of the caption, as the split
// does not trim.
const char* const ServicoSantander = "Bloqueto Eletrônico|Pagamento Dividendos|Consulta de Tributos a Pagar|Pagamento Fornecedor|"
                                     "Pagamento de Contas, Tributos e Impostos|Alegação do Sacado|Pagamento Sinistros Segurados|"
                                     "Pagamento Despesas Viajante em Trânsito|Pagamento Autorizado|Pagamento Credenciados|"
                                     "Pagamento Representantes/Vendedores |Pagamento Benefícios|Pagamentos Diversos";
// The codes have gaps, so they cannot be worked out from the position: the fourth caption,
// Pagamento Fornecedor, stores 20 and the seventh, Pagamento Sinistros Segurados, stores 50. Banco
// Real has a similar list of its own with Pagamento Salários as the seventh entry and code 30, so
// the two lists are not interchangeable.
const char* const ValoresServicoSantander = "03|10|14|20|22|29|50|60|70|75|80|90|98";
// Used on the Pix sub-tabs of Bradesco CNAB 240 and Sofisa. The credit sub-tab of Bradesco CNAB
// 240 spells out the same captions and codes in its own entry, so a change made here does not
// reach it. The blank before the first caption is shown as written.
const char* const ServicoGeral = " Crédito em Conta|Pagamento de Aluguel/Condomínio|Pagamento de Duplicata/Títulos|Pagamento de Dividendos|"
                                 "Pagamento de Mensalidade Escolar|Pagamento de Salários|Pagamento a Fornecedores|"
                                 "Operações de Câmbios/Fundos/Bolsa de Valores|Repasse de Arrecadação/Pagamento de Tributos|"
                                 "Transferência Internacional em Real|DOC para Poupança|DOC para Depósito Judicial|Outros|"
                                 "Pagamento de bolsa auxílio|Remuneração à cooperado|Pagamento de honorários|"
                                 "Pagamento de prebenda (Remuneração a padres e sacerdotes)";
// The codes follow the position only as far as 13. The fourteenth caption, Pagamento de bolsa
// auxílio, stores 16 and the seventeenth, the prebenda, stores 19, so a code must be taken from
// this list and not from the button index.
const char* const ValoresServicoGeral = "01|02|03|04|05|06|07|08|09|10|11|12|13|16|17|18|19";
// Offered on both Safra sub-tabs with the codes 01 to 06, so Exclusão stores 03. The groups bind
// INDICATIVO_FORMA_PAGAMENTO, which on the Sofisa and SICOOB tabs holds the kind of debit: a
// stored 02 reads Alteração for Safra but Débito Empréstimo/Financiamento for the other two.
const char* const OcorrenciaSafra = "Inclusão|Alteração|Exclusão|Autorização|Bloqueio|Desbloqueio";
// Stored as the letter codes DUP|NF|REC|NFF|BLQ|OUT|NP, in this order. The Bradesco tab keeps
// numbers in the same TIPO_DOCUMENTO column, so Nota Fiscal is NF for Safra and 03 for Bradesco,
// and code that reads the column has to know the bank first.
const char* const DocumentoSafra = "Duplicata|Nota Fiscal|Recibo|NFF|Bloqueto|Outros|Nota Promissória";
// Stored as 01, 02 and 03 in TIPO_CONTA on the Pix sub-tabs of Bradesco CNAB 240 and Itaú. Other
// groups on this column use other codes: a savings account is 03 here, PP on the Santander credit
// sub-tab and 2 on the HSBC one.
const char* const ContaPix = "Conta Corrente|Conta Pagamento|Conta Poupança";
const char* const IndicativoFormaPagamento = "Débito em Conta Corrente|Débito Empréstimo/Financiamento|Débito Cartão de Crédito";

// The favoured party, its account and the tax panels of a bank with CNAB 240 sub-tabs, by the
// bank's suffix: name panel pnlFavorecido<S> with the document panel inside it, the account edits
// on the credit sub-tab, and the tax panels on the tax sub-tab.
QList<D> padrao(const QString& sx, const QString& credito, const QString& tributo, const QString& bancoEdit, const QString& bancoBotao)
{
    // pnlFavorecido comes before pnlDadosFavorecido, and that one before the person type and the
    // document edit, because each names the earlier one as parent. The account controls hang on
    // credito, which must be among the sub-tabs of the same bank. With the suffix BB this gives
    // names such as dbeRazaoFavBB and dbAgFornBB. The bank-code edit and its button arrive as
    // arguments because they do not follow the pattern: Banco do Brasil has dbeCodBancoForn with
    // no suffix and psqBancoBB1 with a digit after it.
    QList<D> l{
        {K::Painel, "pnlFavorecido" + sx, "@aba", {}, {}, {}, {}},
        {K::Rotulo, "lblRazaoFav" + sx, "pnlFavorecido" + sx, u("Favorecido"), {}, {}, {}},
        {K::Edit, "dbeRazaoFav" + sx, "pnlFavorecido" + sx, {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
        {K::Painel, "pnlDadosFavorecido" + sx, "pnlFavorecido" + sx, {}, {}, {}, {}},
        {K::Radio, "rgTipoPessoaFav" + sx, "pnlDadosFavorecido" + sx, u("Tipo Pessoa"), "TIPO_PESSOA_FAVORECIDO", u(Pessoa), ValoresPessoa},
        {K::Edit, "dbeCnpjCpfFav" + sx, "pnlDadosFavorecido" + sx, {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
        {K::Edit, bancoEdit, credito, {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
        {K::Botao, bancoBotao, credito, "...", {}, {}, {}},
        {K::Texto, "dbtBancoCredito" + sx, credito, {}, "BANCO_CREDITO", {}, {}},
        {K::Rotulo, "lblAgForn" + sx, credito, u("Agência"), {}, {}, {}},
        {K::Edit, "dbAgForn" + sx, credito, {}, "CODIGO_AGENCIA_FORNECEDOR", {}, {}},
        {K::Rotulo, "lblDigAgForn" + sx, credito, u("Dígito"), {}, {}, {}},
        {K::Edit, "dbDigAgForn" + sx, credito, {}, "DIGITO_AGENCIA_FORNECEDOR", {}, {}},
        {K::Rotulo, "lblContaForn" + sx, credito, u("Conta Corrente"), {}, {}, {}},
        {K::Edit, "dbCcForn" + sx, credito, {}, "CONTA_CORRENTE_FORNECEDOR", {}, {}},
        {K::Rotulo, "lblDigContaForn" + sx, credito, u("Dígito"), {}, {}, {}},
        {K::Edit, "dbDigCcForn" + sx, credito, {}, "DIGITO_CONTA_FORNECEDOR", {}, {}},
        {K::Edit, "dbeValor" + sx, "@aba", {}, "VALOR", {}, {}},
    };
    // Citibank has no tax sub-tab and passes an empty name, so it gets only the favoured-party,
    // account and amount controls. Going on would add panels with an empty parent name, for which
    // controles_ has no entry.
    if (tributo.isEmpty())
        return l;
    // The panels are added first because the edits that follow name five of them as parent.
    // pnlFGTS and pnlTipoServicoTributo get no child in this function. With the suffix Itau the
    // first one is pnlFGTSItau.
    for (const char* p : {"pnlFGTS", "pnlTipoServicoTributo", "pnlParcelaTributo", "pnlReceitaTributo", "pnlValorOutrasEntidades",
                          "pnlIeTributo", "pnlDividaAtivaTributo"})
        l << D{K::Painel, QString::fromLatin1(p) + sx, tributo, {}, {}, {}, {}};
    // The name of an edit cannot always be derived from its panel: the one inside
    // pnlDividaAtivaTributo is dbeDividaAtiva plus the suffix, without the word Tributo. Code that
    // looks up either of them has to use the exact names formed here.
    l << D{K::Edit, "dbeReceitaTributo" + sx, "pnlReceitaTributo" + sx, {}, "CODIGO_RECEITA_TRIBUTO", {}, {}}
      << D{K::Edit, "dbeValorOutrasEntidades" + sx, "pnlValorOutrasEntidades" + sx, {}, "VALOR_OUTRAS_ENTIDADES", {}, {}}
      << D{K::Edit, "dbeIeTributo" + sx, "pnlIeTributo" + sx, {}, "INSCRICAO_ESTADUAL", {}, {}}
      << D{K::Edit, "dbeDividaAtiva" + sx, "pnlDividaAtivaTributo" + sx, {}, "CODIGO_DIVIDA_ATIVA", {}, {}}
      << D{K::Edit, "dbeParcelaTributo" + sx, "pnlParcelaTributo" + sx, {}, "NUMERO_PARCELA_NOTIFICACAO", {}, {}};
    return l;
}

// The fiscal-year panel with its label and edit, placed after padrao in the six tabs that give
// that function a tax sub-tab. Panel and label names are passed whole because Banco Real has
// pnlDataExercicio and lblExercicio without its suffix. The panel is listed first, as the other
// two are its children.
QList<D> exercicio(const QString& painel, const QString& rotulo, const QString& pai)
{
    // The call mid(3) drops the prefix pnl, so pnlDataExercicioBB gives an edit named
    // dbeDataExercicioBB. A panel name has to start with a three-letter prefix for this to work.
    return {{K::Painel, painel, pai, {}, {}, {}, {}},
            {K::Rotulo, rotulo, painel, u("Exercício"), {}, {}, {}},
            {K::Edit, "dbe" + painel.mid(3), painel, {}, "EXERCICIO", {}, {}}};
}

// Joins the pieces of a tab's control list in the order written. The left list is taken by value,
// extended and returned, so the caller's lists are not altered. The order carries meaning for
// constroi: a later piece may name a panel from an earlier one as parent, but not the other way
// round.
QList<D> operator+(QList<D> a, const QList<D>& b)
{
    a += b;
    return a;
}

// Tabs are added to PageControl1 in this order. Six of them combine padrao and exercicio with
// entries of their own, Citibank uses padrao alone, and the other six write out each control.
// Bradesco appears twice, as TabBradesco and as TabBradescoCNAB240, with separate control names.
// The stored codes have a meaning only together with the bank: TED is 018 for Banco do Brasil, 7
// for Unibanco and 02 for Safra, all in CODIGO_COMPENSACAO.
const QList<AbaDescrita>& Abas()
{
    // Built on the first call and kept until the program ends. The form of posting is chosen in
    // one of two ways. Nine tabs have a Combo on DESCRICAO_MODALIDADE with texts fixed in
    // ItensFormaLancamento; Banrisul, Safra, Sofisa and SICOOB have a Lookup on
    // MODALIDADE_PAGAMENTO that takes its rows from Q_ModalidadePagFor. A new form of posting is
    // therefore a code change for the first group and a matter of that query's rows for the
    // second.
    static const QList<AbaDescrita> abas{
        {"TabBrasil", "Banco do Brasil", "BB", "pgFormaLancBB",
         {{"TabCreditoCCBB", "Crédito em Conta"}, {"TabDupBancariaBB", "Títulos"}, {"TabTributoBB", "Tributos"}},
         QList<D>{{K::Combo, "dbFormaLancamento", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("BB", "TabCreditoCCBB", "TabTributoBB", "dbeCodBancoForn", "psqBancoBB1")
             + exercicio("pnlDataExercicioBB", "lblExercicioBB", "TabTributoBB")
             + QList<D>{{K::Painel, "pnlTipoServPagBB", "TabCreditoCCBB", {}, {}, {}, {}},
                        {K::Radio, "rgTipoServicoBB", "pnlTipoServPagBB", u("Tipo de Serviço"), "FINALIDADE_DOC",
                         u("Pagamento Fornecedor|Pagamento Salários|Pagamento Sinistros Segurados|Pagamento Despesas Viajante em Trânsito|"
                           "Pagamento Autorizado|Pagamento Credenciados|Pagto Representantes/Vendedores Autorizados|Pagamento Benefícios|"
                           "Pagamento Diversos|Pagamento de Contas, Tributos e Impostos"),
                         "20|30|50|60|70|75|80|90|98|22"},
                        {K::Radio, "rgCamaraCompensacaoBB", "TabCreditoCCBB", u("Câmara de Compensação"), "CODIGO_COMPENSACAO", "DOC|TED",
                         "700|018"},
                        {K::Radio, "rgTipoServicoDupBB", "TabDupBancariaBB", u("Tipo de Serviço"), "FINALIDADE_DOC", u(ServicoCobrancaBBReal), "14|22|90|98"},
                        {K::Check, "ckPagFGTSBB", "TabDupBancariaBB", u("Pagamento de FGTS"), "PAGAMENTO_FGTS", {}, "1|0"}}},
        {"TabSantander", "Santander", "Santander", "pgFormaLancSantander",
         {{"TabCreditoCCSantander", "Crédito em Conta"}, {"TabDupBancariaSantander", "Títulos"}, {"TabTributoSantander", "Tributos"},
          {"TabIpvaSantander", "IPVA"}, {"TabContasTributosComCodigoBarrasSantander", "Contas e Tributos"}},
         QList<D>{{K::Combo, "dbFormaLancamentoSantander", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("Santander", "TabCreditoCCSantander", "TabTributoSantander", "dbeCodBancoFornSantander", "psqBancoSantander1")
             + exercicio("pnlDataExercicioSantander", "lblExercicioSantander", "TabTributoSantander")
             + QList<D>{{K::Painel, "pnlTipoContaSantander", "TabCreditoCCSantander", {}, {}, {}, {}},
                        {K::Radio, "rgTipoContaSantander", "pnlTipoContaSantander", u("Tipo de Conta"), "TIPO_CONTA",
                         u("1 - Conta Corrente|2 - Poupança"), "CC|PP"},
                        {K::Painel, "pnlCamaraCompensacaoSantander", "TabCreditoCCSantander", {}, {}, {}, {}},
                        {K::Radio, "rgCamaraCompensacaoSantander", "pnlCamaraCompensacaoSantander", u("Câmara"), "CODIGO_COMPENSACAO",
                         u("TED CIP|TED STR|DOC|TED CIP ou STR"), "018|810|700|888"},
                        {K::Painel, "pnlTipoServicoSantander", "TabCreditoCCSantander", {}, {}, {}, {}},
                        {K::Radio, "rgTipoServicoSantander", "pnlTipoServicoSantander", u("Tipo do Serviço"), "FINALIDADE_DOC",
                         u(ServicoSantander), ValoresServicoSantander},
                        {K::Radio, "rgTipoServicoDupSantander", "TabDupBancariaSantander", u("Tipo do Serviço"), "FINALIDADE_DOC",
                         u(ServicoSantander), ValoresServicoSantander},
                        {K::Rotulo, "lblReferenciaTributoSantander", "TabTributoSantander", u("Número Referência"), {}, {}, {}},
                        {K::Edit, "dbeReferenciaTributoSantander", "TabTributoSantander", {}, "NUMERO_REFERENCIA_TRIBUTO", {}, {}},
                        {K::Painel, "pnlObservacao", "@aba", {}, {}, {}, {}}}},
        {"tabBanrisul", "Banrisul", "", "pgcBanrisulTipoDocumentos",
         {{"tabBanrisulContaCorrente", "Crédito em Conta"}, {"tabBanrisulTT", "Títulos"}, {"tabBanrisulTributo", "Tributos"},
          {"tabBanrisulContasTributosComCodigoBarras", "Contas e Tributos"}},
         {{K::Lookup, "cmbBanrisulModalidade", "@aba", {}, "MODALIDADE_PAGAMENTO", "Q_ModalidadePagFor", {}},
          {K::Painel, "PnlBanrisulFavorecido", "@aba", {}, {}, {}, {}},
          {K::Edit, "edtBanrisulRazaoFavorecido", "PnlBanrisulFavorecido", {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
          {K::Edit, "edtBanrisulCnpjFavorecido", "PnlBanrisulFavorecido", {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
          {K::Edit, "edtBanrisulBancoFornecedor", "tabBanrisulContaCorrente", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "btnBanrisulBancoFornecedor", "tabBanrisulContaCorrente", "...", {}, {}, {}},
          {K::Edit, "edtBanrisulAgenciaFornecedor", "tabBanrisulContaCorrente", {}, "CODIGO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "edtBanrisulDigitoAgenciaFornecedor", "tabBanrisulContaCorrente", {}, "DIGITO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "edtBanrisulContaCorrenteFornecedor", "tabBanrisulContaCorrente", {}, "CONTA_CORRENTE_FORNECEDOR", {}, {}},
          {K::Edit, "edtBanrisulDigitoContaCorrenteFornecedor", "tabBanrisulContaCorrente", {}, "DIGITO_CONTA_FORNECEDOR", {}, {}},
          {K::Edit, "edtBanrisulTributoCodPagamento", "tabBanrisulTributo", {}, "CODIGO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Texto, "ettBanrisulTributoCodPagamento", "tabBanrisulTributo", {}, "DESCRICAO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Radio, "rgpBanrisulCamaraCompensacao", "tabBanrisulContaCorrente", u("Câmara"), "CODIGO_COMPENSACAO", "DOC|TED|PIX", "700|018|009"},
          {K::Lookup, "ckb_Banrisul_tipo_do_pagamento", "tabBanrisulContaCorrente", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "cmbBanrisulTipoPagamento", "tabBanrisulTT", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "cmBanrisulTributoTipoPagamento", "tabBanrisulTributo", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "cmbBanrisulComplementoTipoServico", "tabBanrisulContaCorrente", {}, "COMP_TIPO_SERVICO", "Q_CompTipoServicoPagto", {}},
          {K::Lookup, "cmbBanrisulFinalidadeTed", "tabBanrisulContaCorrente", {}, "FINALIDADE_TED", "Q_FinalidadeTedPagto", {}},
          {K::Painel, "pnlBanrisulPix", "tabBanrisulContaCorrente", {}, {}, {}, {}},
          {K::Radio, "ckb_Banrisul_tipo_chave_pix", "pnlBanrisulPix", u("Tipo PIX"), "TIPO_CHAVE",
           u("Telefone|E-mail|CPF/CNPJ|Chave Aleatória|Dados Bancários"), "01|02|03|04|05"},
          {K::Radio, "ckb_Banrisul_tipo_conta_pix", "pnlBanrisulPix", u("Tipo de Conta"), "TIPO_CONTA",
           u("Conta Corrente|Conta Pagamento|Conta Poupança"), "01|02|03"},
          {K::Memo, "edt_Banrisul_chave_pix", "pnlBanrisulPix", {}, "CHAVE_PIX", {}, {}},
          {K::Edit, "edtBanrisulValor", "@aba", {}, "VALOR", {}, {}}}},
        {"TabBradesco", "Bradesco", "", "PageControl2",
         {{"TabSheet_cc", "Crédito em Conta Corrente"}, {"TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
          {"TabSheet_terceiro", "Título de Terceiro"}, {"TabSheet_ChequeOp", "Cheque OP"}, {"TabDDA", "Rastreamento de Titulos (DDA)"}},
         {{K::Combo, "DBComboBox1", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}},
          {K::Edit, "DBEdit1", "@aba", {}, "VALOR", {}, {}},
          {K::Edit, "DBEdit3b", "@aba", {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
          {K::Radio, "AdrockDBRadioGroup7", "@aba", u("Tipo Pessoa"), "TIPO_PESSOA_FAVORECIDO", u(Pessoa), ValoresPessoa},
          {K::Edit, "DBEdit4b", "@aba", {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
          {K::Edit, "DBEdit19", "TabSheet_cc", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "SpeedButton2", "TabSheet_cc", "...", {}, {}, {}},
          {K::Edit, "DBEdit20", "TabSheet_cc", {}, "CODIGO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit21", "TabSheet_cc", {}, "DIGITO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit22", "TabSheet_cc", {}, "CONTA_CORRENTE_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit23", "TabSheet_cc", {}, "DIGITO_CONTA_FORNECEDOR", {}, {}},
          {K::Edit, "Edit1", "TabSheet_cc", {}, "INSTRUCAO", {}, {}},
          {K::Rotulo, "Label45", "TabSheet_cc", u("Tipo de Documento"), {}, {}, {}},
          {K::Radio, "AdrockRadioGroup5", "TabSheet_cc", {}, "TIPO_DOCUMENTO",
           u("01 - Nota Fiscal / Fatura|02 - Fatura|03 - Nota Fiscal|04 - Duplicata|05 - Outros"), "01|02|03|04|05"},
          {K::Rotulo, "Label3", "TabSheet_cc", u("Hora Consulta Saldo"), {}, {}, {}},
          {K::Edit, "AdrockDBDateTimeEdit1", "TabSheet_cc", {}, "HORA_CONSULTA_SALDO", {}, {}},
          {K::Edit, "DBEdit26", "TabSheet_doc", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "SpeedButton3", "TabSheet_doc", "...", {}, {}, {}},
          {K::Radio, "AdrockRadioGroup2", "TabSheet_doc", u("Tipo DOC/TED"), "CAMPO_LIVRE", u("C (Outra Titularidade)|D (Mesma Titularidade)"),
           "C|D"},
          {K::Radio, "AdrockRadioGroup3", "TabSheet_doc", u("Finalidade"), "FINALIDADE_DOC",
           u("Crédito em Conta Corrente|Pagamento de Aluguel/Condomínios|Pagamento de Duplicatas/Títulos|Pagamento de Dividendos|"
             "Pagamento de Mensalidades Escolares|Pagamento de Salários|Pagamento de Fornec/Honor.|Operações de Câmbio/Fundos/Bolsa Valores|"
             "Repasse Arrec./Pagto Tributos|Transferência Internac. em Reais|DOC/TED para Poupança|DOC/TED para Depósito Judicial|"
             "Pensão Alimentícia|Restituição de Imposto de Renda|Outros"),
           "1|2|3|4|5|6|7|8|9|10|11|12|13|14|99"},
          {K::Radio, "AdrockRadioGroup4", "TabSheet_doc", u("Finalidade"), "FINALIDADE_DOC",
           u("Crédito em Conta Corrente|DOC para Depósito Judicial"), "1|12"},
          {K::Radio, "AdrockDBRadioGroup1", "TabSheet_doc", u("Tipo Conta"), "TIPO_CONTA",
           u("Conta Corrente Individual|Conta Poupança Individual|Cota Depósito judicial/Dep. consignação Individual|"
             "Conta Corrente Conjunta|Conta Poupança Conjunta|Conta depósito judicial/Dep. consignação conjunta"),
           "01|02|03|11|12|13"},
          {K::Rotulo, "Label2", "TabSheet_doc", u("Hora Consulta Saldo"), {}, {}, {}},
          {K::Edit, "AdrockDBDateTimeEdit4", "TabSheet_doc", {}, "HORA_CONSULTA_SALDO", {}, {}},
          {K::Edit, "edBanco", "TabSheet_terceiro", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit115", "TabDDA", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "SpeedButton4", "TabDDA", "...", {}, {}, {}},
          {K::Radio, "cxDBRadioGroup10", "TabDDA", u("Tipo da Conta"), "TIPO_CONTA", u("1 - Conta Corrente|2 - Poupança"), "1|2"},
          {K::Radio, "cxDBRadioGroup18", "TabDDA", u("Tipo de Documento"), "TIPO_DOCUMENTO",
           u("01- Nota Fiscal / Fatura|02 - Fatura|03 - Nota Fiscal|04 - Duplicata|05 - Outros"), "01|02|03|04|05"},
          {K::Edit, "dbeCodigoRastreamentoDDA", "TabDDA", {}, "CODIGO_RASTREAMENTO", {}, {}},
          {K::Painel, "Panel14", "TabDDA", {}, {}, {}, {}},
          {K::Edit, "dbeMoedaDDA", "Panel14", {}, "MOEDA", {}, {}},
          {K::Edit, "dbeCampoLivreDDA", "Panel14", {}, "CAMPO_LIVRE", {}, {}},
          {K::Edit, "dbeDigitoCodigoBarraDDA", "Panel14", {}, "DIGITO_CODIGO_BARRA", {}, {}},
          {K::Edit, "dbeReconhecimentoDividaDDA", "Panel14", {}, "RECONHECIMENTO_DIVIDA", {}, {}},
          {K::Edit, "dbeCodigoMotivoAlegacaoDDA", "Panel14", {}, "CODIGO_MOTIVO_ALEGACAO", {}, {}}}},
        {"TabBradescoCNAB240", "Bradesco", "Bradesco", "pgFormaLancBradesco",
         {{"TabCreditoCCBradesco", "Crédito em Conta"}, {"TabDupBancariaBradesco", "Títulos"}, {"TabTributoBradesco", "Tributos"},
          {"TabIpvaBradeco", "IPVA"}, {"TabContasTributosComCodigoBarras", "Contas e Tributos"}, {"TabPix", "Pix"}},
         QList<D>{{K::Combo, "DBCBFormaLancamentoBradesco", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("Bradesco", "TabCreditoCCBradesco", "TabTributoBradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco")
             + exercicio("pnlDataExercicioBradesco", "lblExercicioBradesco", "TabTributoBradesco")
             + QList<D>{{K::Painel, "pnlHonorarioBradesco", "TabTributoBradesco", {}, {}, {}, {}},
                        {K::Painel, "pnlCodigoPagamentoBradesco", "TabTributoBradesco", {}, {}, {}, {}},
                        {K::Painel, "pnlNumReferenciaBradesco", "TabTributoBradesco", {}, {}, {}, {}},
                        {K::Radio, "rgTipoServicoBradesco", "TabCreditoCCBradesco", u("Tipo de Serviço"), "FINALIDADE_DOC",
                         u(" Crédito em Conta|Pagamento de Aluguel/Condomínio|Pagamento de Duplicata/Títulos|Pagamento de Dividendos|"
                           "Pagamento de Mensalidade Escolar|Pagamento de Salários|Pagamento a Fornecedores|"
                           "Operações de Câmbios/Fundos/Bolsa de Valores|Repasse de Arrecadação/Pagamento de Tributos|"
                           "Transferência Internacional em Real|DOC para Poupança|DOC para Depósito Judicial|Outros|Pagamento de bolsa auxílio|"
                           "Remuneração à cooperado|Pagamento de honorários|Pagamento de prebenda (Remuneração a padres e sacerdotes)"),
                         "01|02|03|04|05|06|07|08|09|10|11|12|13|16|17|18|19"},
                        {K::Radio, "rgTipoServicoDupBradesco", "TabDupBancariaBradesco", u("Tipo de Serviço"), "FINALIDADE_DOC",
                         u("Pagamento Fornecedores|Pagamentos Diversos|Tributos"), "20|98|22"},
                        {K::Radio, "cxDBRG_tipo_chave_pix", "TabPix", u("Tipo Chave"), "TIPO_CHAVE",
                         u("Telefone|E-mail|CPF/CNPJ|Chave Aleatória"), "01|02|03|04"},
                        {K::Memo, "DBM_chave_pix", "TabPix", {}, "CHAVE_PIX", {}, {}},
                        {K::Memo, "DBM_pix_qrcode", "TabPix", {}, "PIX_QRCODE", {}, {}},
                        {K::Radio, "cxDBRG_tipo_conta", "TabPix", u("Tipo Conta"), "TIPO_CONTA", u(ContaPix), "01|02|03"},
                        {K::Radio, "cxDBRG_tipo_do_pagamento", "TabPix", u("Tipo do Serviço / Tipo do Pagamento"), "FINALIDADE_DOC",
                         u(ServicoGeral), ValoresServicoGeral},
                        {K::Edit, "dbtCodigoPagamentoBradesco", "pnlCodigoPagamentoBradesco", {}, "CODIGO_PARAMETRO_PAG_INSS", {}, {}},
                        {K::Texto, "DBText22", "pnlCodigoPagamentoBradesco", {}, "DESCRICAO_PARAMETRO_PAG_INSS", {}, {}}}},
        {"TabItau", "Itaú", "Itau", "pgFormaLancItau",
         {{"TabCreditoCCItau", "Crédito em Conta"}, {"TabDupBancariaItau", "Títulos"}, {"TabTributoItau", "Tributos"},
          {"TabIpvaItau", "IPVA"}, {"tbPIX", "PIX"}},
         QList<D>{{K::Combo, "dbFormaLancamentoItau", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("Itau", "TabCreditoCCItau", "TabTributoItau", "dbeCodBancoFornItau", "psqBancoItau1")
             + exercicio("pnlDataExercicioItau", "lblExercicioItau", "TabTributoItau")
             + QList<D>{{K::Painel, "pnlHonorarioItau", "TabTributoItau", {}, {}, {}, {}},
                        {K::Painel, "pnlCodigoPagamento", "TabTributoItau", {}, {}, {}, {}},
                        {K::Painel, "pnlNumReferenciaItau", "TabTributoItau", {}, {}, {}, {}},
                        {K::Painel, "pnlPagadorItau", "TabDupBancariaItau", {}, {}, {}, {}},
                        {K::Rotulo, "lblPagadorItau", "pnlPagadorItau", u("Pagador"), {}, {}, {}},
                        {K::Edit, "dbeRazaoPagadorItau", "pnlPagadorItau", {}, "RAZAO_SOCIAL_PAGADOR", {}, {}},
                        {K::Radio, "rgTipoPessoaPagadorItau", "pnlPagadorItau", u("Tipo Pessoa"), "TIPO_PESSOA_PAGADOR", u(Pessoa),
                         ValoresPessoa},
                        {K::Edit, "dbeCnpjPagadorItau", "pnlPagadorItau", {}, "CNPJ_CPF_PAGADOR", {}, {}},
                        {K::Painel, "pnlSacadorItau", "TabDupBancariaItau", {}, {}, {}, {}},
                        {K::Rotulo, "lblSacadorItau", "pnlSacadorItau", u("Sacador"), {}, {}, {}},
                        {K::Edit, "dbeRazaoSacadorItau", "pnlSacadorItau", {}, "RAZAO_SOCIAL_SACADOR", {}, {}},
                        {K::Radio, "rgTipoPessoaSacadorItau", "pnlSacadorItau", u("Tipo Pessoa"), "TIPO_PESSOA_SACADOR", u(Pessoa),
                         ValoresPessoa},
                        {K::Edit, "dbeCnpjSacadorItau", "pnlSacadorItau", {}, "CNPJ_CPF_SACADOR", {}, {}},
                        {K::Radio, "rgTipoServicoItau", "TabCreditoCCItau", u("Tipo de Serviço"), "FINALIDADE_DOC",
                         u("Dividendos|Debêntures |Fornecedores|Tributos|Salários|Fundos De Investimentos|Sinistros De Seguros|"
                           "Despesas Viajante Em Trânsito|Representantes Autorizados|Benefícios|Diversos"),
                         "10|15|20|22|30|40|50|60|80|90|98"},
                        {K::Radio, "rgTipoServicoDupItau", "TabDupBancariaItau", u("Tipo de Serviço"), "FINALIDADE_DOC",
                         u("Pagamento Fornecedores|Pagamentos Diversos|Tributos"), "20|98|22"},
                        {K::Radio, "cxTipoChave", "tbPIX", u("Tipo Chave"), "TIPO_CHAVE", u("Telefone|E-mail|CPF/CNPJ|Chave Aleatória"), "01|02|03|04"},
                        {K::Memo, "memoChave", "tbPIX", {}, "CHAVE_PIX", {}, {}},
                        {K::Memo, "memoQRCode", "tbPIX", {}, "PIX_QRCODE", {}, {}},
                        {K::Radio, "rgTipoConta", "tbPIX", u("Tipo Conta"), "TIPO_CONTA", u(ContaPix), "01|02|03"},
                        {K::Radio, "cxDBRG_itau_pix", "tbPIX", u("Tipo do Serviço / Tipo do Pagamento"), "FINALIDADE_DOC",
                         u("Dividendos|Debêntures |Fornecedores|Tributos|Salários|Fundos De Investimentos|Sinistros De Seguros|"
                           "Despesas Viajante Em Trânsito|Representantes Autorizados|Benefícios|Diversos"),
                         "10|15|20|22|30|40|50|60|80|90|98"},
                        {K::Edit, "dbtCodigoPagamentoItau", "pnlCodigoPagamento", {}, "CODIGO_PARAMETRO_PAG_INSS", {}, {}},
                        {K::Texto, "lblCodigoPagamentoItau", "pnlCodigoPagamento", {}, "DESCRICAO_PARAMETRO_PAG_INSS", {}, {}}}},
        {"TabReal", "Banco Real", "Real", "pgFormaLancReal",
         {{"TabCreditoCCReal", "Crédito em Conta"}, {"TabDupBancariaReal", "Títulos"}, {"TabTributoReal", "Tributos"}, {"TabIpvaReal", "IPVA"}},
         QList<D>{{K::Combo, "dbFormaLancamentoReal", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("Real", "TabCreditoCCReal", "TabTributoReal", "dbeCodBancoFornReal", "psqBancoReal1")
             + exercicio("pnlDataExercicio", "lblExercicio", "TabTributoReal")
             + QList<D>{{K::Rotulo, "lblReferenciaTributo", "TabTributoReal", u("Número Referência"), {}, {}, {}},
                        {K::Edit, "dbeReferenciaTributo", "TabTributoReal", {}, "NUMERO_REFERENCIA_TRIBUTO", {}, {}},
                        {K::Painel, "pnlParcelaIpvaReal", "TabIpvaReal", {}, {}, {}, {}},
                        {K::Radio, "rgTipoServicoDupReal", "TabDupBancariaReal", u("Tipo de Serviço"), "FINALIDADE_DOC", u(ServicoCobrancaBBReal), "14|22|90|98"},
                        {K::Radio, "rgCamaraCompensacaoReal", "TabCreditoCCReal", u("Câmara de Compensação"), "CODIGO_COMPENSACAO", "DOC|TED",
                         "700|018"},
                        {K::Radio, "rgTipoServicoReal", "TabCreditoCCReal", u("Tipo do Serviço"), "FINALIDADE_DOC",
                         u("Bloqueto Eletrônico|Pagamento Dividendos|Consulta de Tributos a pagar|Pagamento Fornecedor|"
                           "Pagamento de Contas, Tributos e Impostos|Alegação do Sacado|Pagamento Salários|Pagamento Sinistros Segurados|"
                           "Pagamento Despesas Viajante em Trânsito|Pagamento Autorizado|Pagamento Credenciados|"
                           "Pagamento Representantes/Vendedores Autorizados|Pagamento Benefícios|Pagamentos Diversos"),
                         "03|10|14|20|22|29|30|50|60|70|75|80|90|98"},
                        {K::Check, "ckPagFGTSReal", "TabDupBancariaReal", u("Pagamento de FGTS"), "PAGAMENTO_FGTS", {}, "1|0"}}},
        {"TabHSBC", "HSBC", "", "PageControl3",
         {{"TabSheet1", "Crédito em Conta Corrente"}, {"TabSheet2", "Liquidação de Títulos"}},
         {{K::Combo, "DBComboBox2", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}},
          {K::Edit, "DBEdit3", "@aba", {}, "VALOR", {}, {}},
          {K::Edit, "DBEdit5h", "@aba", {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
          {K::Radio, "AdrockDBRadioGroup11", "@aba", u("Tipo Pessoa"), "TIPO_PESSOA_FAVORECIDO", u(Pessoa), ValoresPessoa},
          {K::Edit, "DBEdit12h", "@aba", {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
          {K::Edit, "DBEdit6", "TabSheet1", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "SpeedButton8", "TabSheet1", "...", {}, {}, {}},
          {K::Edit, "DBEdit7", "TabSheet1", {}, "CODIGO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit9", "TabSheet1", {}, "DIGITO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit8", "TabSheet1", {}, "CONTA_CORRENTE_FORNECEDOR", {}, {}},
          {K::Edit, "DBEdit10", "TabSheet1", {}, "DIGITO_CONTA_FORNECEDOR", {}, {}},
          {K::Radio, "AdrockDBRadioGroup12", "TabSheet1", u("Finalidade"), "FINALIDADE_DOC",
           u("Pagamento de Dividendos|Pagamento de Fornecedores|Paramento de Tributos de Impostos|Pagamento de Empréstimos|"
             "Pagamento de Comissões|Pagamento de Lojistas |Pagamento Despesas Viajante em Trânsito|"
             "Pag. Adiantamento/Acerto despesa de Viagens|Reembolso de Despesas|Reembolso Autorizado|"
             "Pagamento de Benefícios (Complementação Aposentaria/Pensão)|Pagamento Assistência Médica/Odontológica|Pagamento PIS/PASEP|"
             "Pagamento da Guia da Previdência Social|Pagamento Salário|Pagamento Adiantamento Salário|Pagamento Décimo Terceiro|"
             "Pagamento de Férias|Pagamento Aposentadoria/Outras"),
           "10|20|22|34|36|40|60|61|62|70|90|91|92|95|30|31|32|33|39"},
          {K::Radio, "AdrockDBRadioGroup6", "TabSheet1", u("Tipo da Conta"), "TIPO_CONTA", u("1 - Conta Corrente|2 - Poupança"), "1|2"},
          {K::Radio, "rgCamaraCompensacaoHSBC", "TabSheet1", u("Câmara de Compensação"), "CODIGO_COMPENSACAO", "DOC|TED", "700|018"},
          {K::Rotulo, "Label17", "TabSheet1", u("Código Pagamento INSS"), {}, {}, {}},
          {K::Edit, "DBEdit11", "TabSheet1", {}, "CODIGO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Texto, "DBText4", "TabSheet1", {}, "DESCRICAO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Botao, "SpeedButton9", "TabSheet1", "...", {}, {}, {}},
          {K::Edit, "DBEdit13", "TabSheet2", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}}}},
        {"TabUnibanco", "Unibanco", "Unb", "pgFormaLancUnb",
         {{"TabCreditoCCUnb", "Crédito em Conta"}, {"TabDupBancariaUnb", "Títulos"}, {"TabTributoUnb", "Tributos"}},
         QList<D>{{K::Combo, "dbFormaLancamentoUnb", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("Unb", "TabCreditoCCUnb", "TabTributoUnb", "dbeCodBancoFornUnb", "psqBancoUnb1")
             + exercicio("pnlDataExercicioUnb", "lblExercicioUnb", "TabTributoUnb")
             + QList<D>{{K::Painel, "pnlTipoDocumentoTribUnb", "TabTributoUnb", {}, {}, {}, {}},
                        {K::Rotulo, "lblReferenciaTributoUnb", "TabTributoUnb", u("Número Referência"), {}, {}, {}},
                        {K::Edit, "dbeReferenciaTributoUnb", "TabTributoUnb", {}, "NUMERO_REFERENCIA_TRIBUTO", {}, {}},
                        {K::Rotulo, "lblCodReceitaUnb", "pnlTipoDocumentoTribUnb", u("Código Receita (Tributo)"), {}, {}, {}},
                        {K::Edit, "dbeCodReceitaUnb", "pnlTipoDocumentoTribUnb", {}, "CODIGO_RECEITA_TRIBUTO", {}, {}},
                        {K::Botao, "psqCodPagGPSUnb", "pnlTipoDocumentoTribUnb", "...", {}, {}, {}},
                        {K::Rotulo, "lblTipoDocUnb", "pnlTipoDocumentoTribUnb", u("Tipo Documento"), {}, {}, {}},
                        {K::Edit, "dbeTipoDocUnb", "pnlTipoDocumentoTribUnb", {}, "TIPO_DOCUMENTO", {}, {}},
                        {K::Botao, "psqTipoDocUnb", "pnlTipoDocumentoTribUnb", "...", {}, {}, {}},
                        {K::Radio, "rgCamaraCompensacaoUnb", "TabCreditoCCUnb", u("Câmara"), "CODIGO_COMPENSACAO",
                         u("DOC|TED|TED Especial"), "5|7|8"},
                        {K::Radio, "rgTipoServicoUnb", "TabCreditoCCUnb", u("Tipo de Serviço"), "FINALIDADE_DOC",
                         u("Pagamento Salários|Pagamento de Fornecedores|Pagamento de Terceiros|Seviços|Ordem de Pagamento|Cheque Administrativo"),
                         "1|2|3|4|7|8"}}},
        {"tabSafra", "Safra", "", "pgcSafraTipoDocumentos",
         {{"tabSafraContaCorrente", "Crédito em Conta"}, {"tabSafraTitulo", "Títulos"}},
         {{K::Lookup, "cmbSafraModalidade", "@aba", {}, "MODALIDADE_PAGAMENTO", "Q_ModalidadePagFor", {}},
          {K::Painel, "PnlSafraFavorecido", "@aba", {}, {}, {}, {}},
          {K::Edit, "edtSafraRazaoFavorecido", "PnlSafraFavorecido", {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
          {K::Edit, "edtSafraCnpjFavorecido", "PnlSafraFavorecido", {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
          {K::Edit, "edtSafraBancoFornecedor", "tabSafraContaCorrente", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "btnSafraBancoFornecedor", "tabSafraContaCorrente", "...", {}, {}, {}},
          {K::Edit, "edtSafraAgenciaFornecedor", "tabSafraContaCorrente", {}, "CODIGO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "edtSafraDigitoAgenciaFornecedor", "tabSafraContaCorrente", {}, "DIGITO_AGENCIA_FORNECEDOR", {}, {}},
          {K::Edit, "edtSafraContaCorrenteFornecedor", "tabSafraContaCorrente", {}, "CONTA_CORRENTE_FORNECEDOR", {}, {}},
          {K::Edit, "edtSafraDigitoContaCorrenteFornecedor", "tabSafraContaCorrente", {}, "DIGITO_CONTA_FORNECEDOR", {}, {}},
          {K::Painel, "pnlSafraCamaraCompensacao", "tabSafraContaCorrente", {}, {}, {}, {}},
          {K::Radio, "rgpSafraCamaraCompensacao", "pnlSafraCamaraCompensacao", u("Câmara"), "CODIGO_COMPENSACAO", "DOC|TED|CC", "01|02|03"},
          {K::Radio, "rgSafraCodigoOcorrencia", "tabSafraContaCorrente", u("Código Ocorrência"), "INDICATIVO_FORMA_PAGAMENTO", u(OcorrenciaSafra),
           "01|02|03|04|05|06"},
          {K::Radio, "rgSafraTipoDocumento", "tabSafraContaCorrente", u("Tipo Documento"), "TIPO_DOCUMENTO", u(DocumentoSafra),
           "DUP|NF|REC|NFF|BLQ|OUT|NP"},
          {K::Radio, "rgSafraCodigoOcorrenciaTT", "tabSafraTitulo", u("Código Ocorrência"), "INDICATIVO_FORMA_PAGAMENTO", u(OcorrenciaSafra),
           "01|02|03|04|05|06"},
          {K::Radio, "rgSafraTipoDocumentoTT", "tabSafraTitulo", u("Tipo Documento"), "TIPO_DOCUMENTO", u(DocumentoSafra),
           "DUP|NF|REC|NFF|BLQ|OUT|NP"},
          {K::Edit, "edtSafraValor", "@aba", {}, "VALOR", {}, {}}}},
        {"tabSofisa", "Sofisa", "", "pgcSofisaTipoDocumentos",
         {{"tabSofisaContaCorrente", "Crédito em Conta"}, {"tabSofisaTT", "Títulos"}, {"tabSofisaTributo", "Tributos"},
          {"tabSofisaContasTributosComCodigoBarras", "Contas e Tributos"}, {"tabSofisaPIX", "PIX"}},
         {{K::Lookup, "cmbSofisaModalidade", "@aba", {}, "MODALIDADE_PAGAMENTO", "Q_ModalidadePagFor", {}},
          {K::Painel, "pnlSofisaFavorecido", "@aba", {}, {}, {}, {}},
          {K::Edit, "edtSofisaRazaoFavorecido", "pnlSofisaFavorecido", {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
          {K::Edit, "edtSofisaCnpjFavorecido", "pnlSofisaFavorecido", {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
          {K::Edit, "edtSofisaBancoFornecedor", "tabSofisaContaCorrente", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Radio, "rgpSofisaCamaraCompensacao", "tabSofisaContaCorrente", u("Câmara"), "CODIGO_COMPENSACAO", "DOC|TED", "700|018"},
          {K::Radio, "rgpSofisaIndicativoFormaPagamento", "tabSofisaContaCorrente", u("Indicativo Forma Pagamento"),
           "INDICATIVO_FORMA_PAGAMENTO", u(IndicativoFormaPagamento), "01|02|03"},
          {K::Lookup, "DBLookupComboBox6", "tabSofisaContaCorrente", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "DBLookupComboBox7", "tabSofisaContaCorrente", {}, "COMP_TIPO_SERVICO", "Q_CompTipoServicoPagto", {}},
          {K::Lookup, "DBLookupComboBox8", "tabSofisaContaCorrente", {}, "FINALIDADE_TED", "Q_FinalidadeTedPagto", {}},
          {K::Lookup, "DBLookupComboBox9", "tabSofisaTT", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "DBLookupComboBox10", "tabSofisaTributo", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Radio, "ckb_Sofisa_tipo_chave_pix", "tabSofisaPIX", u("Tipo Chave"), "TIPO_CHAVE", u("Telefone|E-mail|CPF/CNPJ|Chave Aleatória"),
           "01|02|03|04"},
          {K::Memo, "edt_Sofisa_chave_pix", "tabSofisaPIX", {}, "CHAVE_PIX", {}, {}},
          {K::Memo, "edt_sofisa_pix_qrcode", "tabSofisaPIX", {}, "PIX_QRCODE", {}, {}},
          {K::Radio, "cxDBRadioGroup34", "tabSofisaPIX", u("Tipo Conta"), "TIPO_CONTA", u("Conta Corrente|Conta Pagamento|Conta Poupança"),
           "01|02|03"},
          {K::Radio, "ckb_sofisa_tipo_do_pagamento", "tabSofisaPIX", u("Tipo do Serviço / Tipo do Pagamento"), "FINALIDADE_DOC",
           u(ServicoGeral), ValoresServicoGeral},
          {K::Edit, "edtSofisaTributoCodPagamento", "tabSofisaTributo", {}, "CODIGO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Texto, "ettSofisaTributoCodPagamento", "tabSofisaTributo", {}, "DESCRICAO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Edit, "edtSofisaValor", "@aba", {}, "VALOR", {}, {}}}},
        {"TabCitibank", "CitiBank", "Ctb", "pgFormaLancCtb",
         {{"TabCreditoCCCtb", "Crédito em Conta"}, {"TabDupBancariaCtb", "Títulos"}},
         QList<D>{{K::Combo, "dbFormaLancamentoCtb", "@aba", {}, "DESCRICAO_MODALIDADE", {}, {}}}
             + padrao("Ctb", "TabCreditoCCCtb", {}, "dbeCodBancoFornCtb", "psqBancoCtb1")
             + QList<D>{{K::Painel, "pnlFilialCCCtb", "TabCreditoCCCtb", {}, {}, {}, {}},
                        {K::Edit, "dbeFilialCitiBank", "pnlFilialCCCtb", {}, "CODIGO_FILIAL", {}, {}}}},
        {"TbSSicoob", "SICOOB", "", "PgCSicoob",
         {{"TbSCreditoCCSicoob", "Crédito em Conta"}, {"TbSDupBancariaSicoob", "Títulos"}, {"TbSTributoSicoob", "Tributos"},
          {"TbSContasTributosComCodigoBarrasSicoob", "Contas e Tributos"}},
         {{K::Lookup, "DBLkC_ModalidadeSicoob", "@aba", {}, "MODALIDADE_PAGAMENTO", "Q_ModalidadePagFor", {}},
          {K::Painel, "PnlFavorecidoSicoob", "@aba", {}, {}, {}, {}},
          {K::Edit, "DBEdtRazaoFavSicoob", "PnlFavorecidoSicoob", {}, "RAZAO_SOCIAL_FAVORECIDO", {}, {}},
          {K::Painel, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoSicoob", {}, {}, {}, {}},
          {K::Edit, "DBEdtCnpjFavSicoob", "PnlFavorecidoCPF_CNPJSicoob", {}, "CNPJ_CPF_FAVORECIDO", {}, {}},
          {K::Edit, "DBEdit156", "TbSCreditoCCSicoob", {}, "CODIGO_BANCO_FORNECEDOR", {}, {}},
          {K::Botao, "SpeedButton29", "TbSCreditoCCSicoob", "...", {}, {}, {}},
          {K::Radio, "cxDBRadioGroup28", "TbSCreditoCCSicoob", u("Câmara"), "CODIGO_COMPENSACAO", "DOC|TED", "700|018"},
          {K::Radio, "RdGIndicativoFormaPagamentoSicoob", "TbSCreditoCCSicoob", u("Indicativo Forma Pagamento"),
           "INDICATIVO_FORMA_PAGAMENTO", u(IndicativoFormaPagamento), "01|02|03"},
          {K::Lookup, "DBLookupComboBox1", "TbSCreditoCCSicoob", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "DBLookupComboBox2", "TbSCreditoCCSicoob", {}, "COMP_TIPO_SERVICO", "Q_CompTipoServicoPagto", {}},
          {K::Lookup, "DBLookupComboBox3", "TbSCreditoCCSicoob", {}, "FINALIDADE_TED", "Q_FinalidadeTedPagto", {}},
          {K::Lookup, "DBLookupComboBox4", "TbSDupBancariaSicoob", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Lookup, "DBLookupComboBox5", "TbSTributoSicoob", {}, "FINALIDADE_DOC", "Q_FinalidadeDocPagto", {}},
          {K::Edit, "Edt_CodigoPagamentoSicoob", "TbSTributoSicoob", {}, "CODIGO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Texto, "DBText25", "TbSTributoSicoob", {}, "DESCRICAO_PARAMETRO_PAG_INSS", {}, {}},
          {K::Edit, "DBEdtValorSicoob", "@aba", {}, "VALOR", {}, {}}}},
    };
    return abas;
}

} // namespace

// Finds the fixed list by the name of the combo and returns a reference to static data, which a
// caller may hold on to. An unknown name gives an empty list and no error. Codes are valid only
// within one list: 05 is a credit to a savings account for Banco do Brasil, DARF Simples for
// Unibanco and a real-time credit in DBComboBox1, so a search by code has to start from the right
// combo.
const QList<ItemFormaLancamento>& TF_Titulo_Pagar_Detalhe_Modalidade::ItensFormaLancamento(const QString& controle)
{
    using L = QList<ItemFormaLancamento>;
    // Turns literal pairs of text and code into list items, keeping their order, which is the
    // order constroi hands to the combo. Texts are read as UTF-8 for their accents; codes are
    // plain digits, so Latin-1 is enough. One HSBC item pairs a single blank with an empty code,
    // so a reader of the codes has to expect an empty one.
    auto lista = [](std::initializer_list<std::pair<const char*, const char*>> itens) {
        L l;
        for (const auto& [t, c] : itens)
            l << ItemFormaLancamento{QString::fromUtf8(t), QString::fromLatin1(c)};
        return l;
    };
    // Filled on the first call only. The keys must equal the names of the K::Combo entries in
    // Abas(), including the less telling DBComboBox1 for Bradesco and DBComboBox2 for HSBC; a
    // misspelt key shows up only as an empty drop-down. The texts are what the combos put into
    // DESCRICAO_MODALIDADE, so rewording one means that rows stored earlier no longer match the
    // list. The Citibank codes have three digits, such as 071, so a code cannot be assumed to be
    // two characters long.
    static const QHash<QString, L> listas{
        {QStringLiteral("DBComboBox1"),
         lista({{"Crédito Conta Corrente", "01"}, {"Cheque OP - Ordem Pagamento", "02"}, {"DOC - Documento Ordem de Crédito", "03"},
                {"Crédito Conta Corrente Real Time", "05"}, {"TED CIP", "07"}, {"TED STR", "08"},
                {"Título de Terceiro (Boleto Bancário)", "31"}, {"Rastreamento de Titulo (DDA)", "30"}})},
        {QStringLiteral("DBComboBox2"),
         lista({{"Crédito Conta Corrente", "01"}, {"Crédito Administrativo", "02"}, {"DOC - Documento de Crédito", "03"},
                {"Crédito em Conta Poupança", "05"}, {"Emissão de Cheque Salário", "07"}, {"Arrecadação de Tributos Federais", "34"},
                {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30"}, {"Liquidação de Títulos em Carteira em outros Bancos", "31"},
                {" ", ""}})},
        {QStringLiteral("dbFormaLancamento"),
         lista({{"Crédito em Conta Corrente", "01"}, {"Crédito Administrativo", "02"}, {"DOC/TED - Documento de Crédito", "03"},
                {"Cartão Salário", "04"}, {"Crédito em Conta Poupança", "05"}, {"OP à disposição", "10"},
                {"Liquidação de Títulos do próprio Banco", "30"}, {"Pagamento de Títulos de outros Bancos", "31"},
                {"Pagamento de Contas e Tributos com Código de Barras", "11"}, {"Tributo - DARF Normal", "16"},
                {"Tributo - GPS (Guia da Previdência Social)", "17"}, {"Tributo - DARF Simples", "18"}, {"Tributo - DARJ", "21"},
                {"Tributo - GARE-SP ICMS", "22"}, {"Tributo - GARE-SP DR", "23"}, {"Tributo - GARE-SP ITCMD", "24"}})},
        {QStringLiteral("dbFormaLancamentoReal"),
         lista({{"Crédito em Conta Corrente", "01"}, {"Cheque Pagamento / Administrativo", "02"}, {"DOC / TED", "03"},
                {"Recibo (OP à Disposição)", "10"}, {"Pagamento de Contas e Tributos com Código de Barras", "11"},
                {"Tributo - DARF Normal", "16"}, {"Tributo - GPS (Guia da Previdência Social)", "17"}, {"Tributo - DARF Simples", "18"},
                {"Pagamento com Autenticação", "20"}, {"Tributo - GARE SP ICMS", "22"}, {"Tributo - GARE SP DR", "23"},
                {"Tributo - GARE SP ITCMD", "24"}, {"Tributo - IPVA SP", "25"}, {"Tributo - Licenciamento SP", "26"},
                {"Tributo - DPVAT SP", "27"}, {"Liquidação de Títulos do Próprio Banco", "30"},
                {"Pagamento de Títulos de Outros Bancos", "31"}, {"TED - Outra Titularidade", "41"}, {"TED - Mesma Titularidade", "43"}})},
        {QStringLiteral("dbFormaLancamentoUnb"),
         lista({{"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01"}, {"Crédito em Conta Corrente do Unibanco", "02"},
                {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03"}, {"Ordem Pagamento/Cheque Administrativo", "04"},
                {"Liquidação de Títulos do Próprio Banco", "30"}, {"Pagamento de Títulos de Outros Bancos", "31"},
                {"Tributo - DARF Simples", "05"}, {"Tributo - DARF Normal", "06"}, {"Tributo - GPS (Guia da Previdência Social)", "07"}})},
        {QStringLiteral("dbFormaLancamentoCtb"),
         lista({{"DOC COMPE", "071"}, {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072"},
                {"Cheque administrativo", "073"}, {"Pagamento de título bancário (Ficha de Compensação)", "081"}, {"TED (novo)", "083"}})},
        {QStringLiteral("dbFormaLancamentoItau"),
         lista({{"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"}, {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02"}, {"DOC \"C\"", "03"},
                {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"}, {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"}, {"DOC \"D\"", "07"},
                {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10"}, {"PAGAMENTO DE CONCESSIONÁRIAS", "13"}, {"DARF NORMAL", "16"},
                {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"}, {"DARF SIMPLES", "18"}, {"IPTU", "19"}, {"GARE - SP ICMS", "22"},
                {"IPVA", "25"}, {"DPVAT", "27"}, {"GR-PR - COM CÓDIGO DE BARRAS", "28"},
                {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"}, {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
                {"TED - OUTRO TITULAR", "41"}, {"TED - MESMO TITULAR", "43"}, {"CARTÃO SALÁRIO", "60"}, {"PIX TRANSFERÊNCIA", "45"},
                {"PIX QR-CODE", "47"}})},
        {QStringLiteral("dbFormaLancamentoSantander"),
         lista({{"Crédito em Conta Corrente", "01"}, {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03"},
                {"Crédito em Conta Poupança", "05"}, {"Ordem de Pagamento/Recibo", "10"},
                {"Pagamento de Contas e Tributos com Código de Barras", "11"}, {"Tributo - DARF Normal", "16"},
                {"Tributo - GPS (Guia da Previdência Social)", "17"}, {"Tributo - DARF Simples", "18"}, {"Caixa \"Autenticação\"", "20"},
                {"Tributo - GARE SP ICMS", "22"}, {"Tributo - GARE SP DR", "23"}, {"Tributo - GARE SP ITCMD", "24"},
                {"Tributo - IPVA SP, RS e MG", "25"}, {"Tributo - LICENCIAMENTO SP, RS e MG", "26"}, {"Tributo - DPVAT SP, RS e MG", "27"},
                {"Liquidação de Títulos do Próprio Banco", "30"}, {"Liquidação de Títulos outros Bancos", "31"},
                {"Ordem de Crédito por Teleprocessamento - OCT", "35"}})},
        // Sorted as the list shows it; the texts keep their trailing blank and tab, which the
        // stored description carries.
        {QStringLiteral("DBCBFormaLancamentoBradesco"),
         lista({{"Cadastro de favorecidos \t", "99"}, {"Cartão Salário\t", "04"}, {"Cheque Pagamento / Administrativo\t", "02"},
                {"Crédito em Conta Corrente\t", "01"}, {"Crédito em Conta Poupança\t", "05"}, {"Débito em Conta Corrente\t", "50"},
                {"Depósito Judicial em Conta Corrente\t", "71"}, {"Depósito Judicial em Poupança\t", "72"}, {"DOC/TED\t", "03"},
                {"Extrato de Conta Corrente\t", "40"}, {"Extrato de Conta Investimento\t", "73"}, {"Extrato para Gestão de Caixa\t", "70"},
                {"Liquidação de Títulos do Próprio Banco", "30"}, {"OP à Disposição\t", "10"}, {"Pagamento com Autenticação\t", "20"},
                {"Pagamento de Contas e Tributos com Código de Barras\t", "11"}, {"Pagamento de Títulos de Outros Bancos", "31"},
                {"Pix QR-CODE", "47"}, {"Pix Transferência", "45"}, {"TED - Mesma Titularidade \t", "43"},
                {"TED - Outra Titularidade \t", "41"}, {"TED para Transferência de Conta Investimento\t", "44"},
                {"Tributo - DARF Normal\t", "16"}, {"Tributo - DARF Simples\t", "18"}, {"Tributo - DARJ\t", "21"},
                {"Tributo - DPVAT\t", "27"}, {"Tributo - GARE-SP DR\t", "23"}, {"Tributo - GARE-SP ICMS\t", "22"},
                {"Tributo - GARE-SP ITCMD\t", "24"}, {"Tributo - GPS (Guia da Previdência Social)\t", "17"},
                {"Tributo - IPTU - Prefeituras\t", "19"}, {"Tributo - IPVA\t", "25"}, {"Tributo - Licenciamento\t", "26"}})},
    };
    // Static, because the function returns a reference: an empty list created on the spot would be
    // gone by the time the caller read it.
    static const L nenhuma;
    auto it = listas.find(controle);
    // Both branches are const lists of the same type, so the expression yields a reference to one
    // of the static objects and copies nothing.
    return it == listas.end() ? nenhuma : it.value();
}

// Creates the bank tabs on PageControl1 and enters their controls in controles_. It is meant to
// run once and ahead of constroiContasTributos, which needs the sub-tabs made here; a second run
// would add the tabs again and point the names at the new set. The table entries are bound to
// instrucao, and titulo serves the Santander observation alone. Inside this body the parameter
// titulo hides the titulo(...) call that other methods of the class use to read a column of the
// title.
void TF_Titulo_Pagar_Detalhe_Modalidade::constroi(db::DataSource* instrucao, db::DataSource* titulo)
{
    // Translates the query name in an entry's itens into its data source. The pointers are copied
    // at this moment, so the four DS_ members must already be set when constroi is called; a later
    // assignment would not reach the lookups.
    const QHash<QString, db::DataSource*> listas{
        {QStringLiteral("Q_ModalidadePagFor"), DS_ModalidadePagFor},
        {QStringLiteral("Q_FinalidadeDocPagto"), DS_FinalidadeDocPagto},
        {QStringLiteral("Q_CompTipoServicoPagto"), DS_CompTipoServicoPagto},
        {QStringLiteral("Q_FinalidadeTedPagto"), DS_FinalidadeTedPagto},
    };
    // Key column and display column of each query. The key has the same name as the instruction
    // column the lookup is bound to: choosing a row of Q_FinalidadeTedPagto stores its
    // FINALIDADE_TED and shows its DESCRICAO_FINALIDADE_TED. A query added to the table needs an
    // entry here and in the hash above, as value() answers a missing key with empty names and a
    // null source.
    const QHash<QString, std::pair<QString, QString>> camposLista{
        {QStringLiteral("Q_ModalidadePagFor"), {QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("DESCRICAO_MODALIDADE")}},
        {QStringLiteral("Q_FinalidadeDocPagto"), {QStringLiteral("FINALIDADE_DOC"), QStringLiteral("DESCRICAO_FINALIDADE_DOC")}},
        {QStringLiteral("Q_CompTipoServicoPagto"), {QStringLiteral("COMP_TIPO_SERVICO"), QStringLiteral("DESCRICAO_COMP_TIPO_SERVICO")}},
        {QStringLiteral("Q_FinalidadeTedPagto"), {QStringLiteral("FINALIDADE_TED"), QStringLiteral("DESCRICAO_FINALIDADE_TED")}},
    };
    QHash<QWidget*, int> proximaLinha;   // each parent lays its children out one below the other
    // Stacks the children of one parent in a single column. The hash starts a new parent at 0 and
    // y is a reference into it, so advancing y sets the place of the next sibling. Two edits of
    // height 22 land at 8 and at 36, that is 8 + 22 + 6.
    auto posiciona = [&](ui::TControl* c, QWidget* pai, int largura, int altura) {
        int& y = proximaLinha[pai];
        c->SetBounds(8, 8 + y, largura, altura);
        y += altura + 6;
    };
    for (const AbaDescrita& a : Abas()) {
        auto* aba = new ui::TTabSheet(PageControl1, QString::fromLatin1(a.aba), QString::fromUtf8(a.caption));
        controles_.insert(aba->objectName(), aba);
        auto* paginas = new ui::TPageControl(aba, QString::fromLatin1(a.paginas));
        // Starts at 60, which leaves room above for the choice of the form of posting, placed at 8
        // with a height of 22.
        paginas->SetBounds(8, 60, 780, 330);
        controles_.insert(paginas->objectName(), paginas);
        // The sub-tabs are registered before the first control is handled, so that the parent
        // lookup below finds them.
        for (const auto& [nome, caption] : a.subAbas) {
            auto* sub = new ui::TTabSheet(paginas, QString::fromLatin1(nome), QString::fromUtf8(caption));
            controles_.insert(sub->objectName(), sub);
        }
        for (const D& d : a.controles) {
            // The lookup covers what has been built for the earlier banks as well as this one. A
            // parent name that belongs to another bank is therefore accepted, and the control ends
            // up on that bank's tab. An unknown name, or an object that is not a widget, gives
            // null.
            QWidget* pai = d.pai == QLatin1String("@aba") ? aba : dynamic_cast<QWidget*>(controles_.value(d.pai));
            // Reports the name of the entry whose parent was not found. Qt leaves this check out
            // when QT_NO_DEBUG is defined, so after a change to the table the screen should be
            // opened once in a debug build.
            Q_ASSERT_X(pai, "ModalidadeDescricao", qPrintable(d.nome));
            // Stays null for the kinds that create nothing, and the test after the switch then
            // skips the registration.
            QObject* criado = nullptr;
            switch (d.k) {
            case K::Paginas:
            case K::SubAba:
                break;
            // A panel has one fixed size and no caption. As it is a new parent for posiciona, its
            // own children start again at 8, whatever its place on the sheet.
            case K::Painel: {
                auto* p = new ui::TPanel(pai, d.nome);
                posiciona(p, pai, 360, 90);
                criado = p;
                break;
            }
            case K::Rotulo: {
                auto* l = new ui::TLabel(pai, d.nome, d.caption);
                posiciona(l, pai, 160, 14);
                criado = l;
                break;
            }
            case K::Edit: {
                auto* e = new ui::TDBEdit(pai, d.nome);
                // The tabs of all banks are bound to the same instruction, so the edits of
                // different banks on one column, such as those on VALOR, show the same value.
                // Names differ by bank; the data does not.
                e->SetDataSource(instrucao);
                e->SetDataField(d.coluna);
                posiciona(e, pai, 160, 22);
                criado = e;
                break;
            }
            // Shows a column without letting it be edited. In the table this serves descriptions
            // that belong to a code entered next to it, such as BANCO_CREDITO for the bank code
            // and DESCRICAO_PARAMETRO_PAG_INSS for the INSS payment code.
            case K::Texto: {
                auto* t = new ui::TDBText(pai, d.nome);
                t->SetDataSource(instrucao);
                t->SetDataField(d.coluna);
                posiciona(t, pai, 220, 16);
                criado = t;
                break;
            }
            // In the table this kind serves the Pix key and the Pix QR code, whose text can run
            // over several lines. No maximum length is set here.
            case K::Memo: {
                auto* m = new ui::TDBMemo(pai, d.nome);
                m->SetDataSource(instrucao);
                m->SetDataField(d.coluna);
                posiciona(m, pai, 300, 44);
                criado = m;
                break;
            }
            case K::Radio: {
                auto* r = new ui::TDBRadioGroup(pai, d.nome, d.caption);
                // Splitting an empty string gives a list with one empty element, so without this
                // test a group with no items would get one blank button. Captions and codes are
                // set before the source and the column, so the codes are already known when the
                // value of the field is matched to a button.
                if (!d.itens.isEmpty()) {
                    r->SetItems(d.itens.split(u'|'));
                    r->SetValues(d.valores.split(u'|'));
                }
                r->SetDataSource(instrucao);
                r->SetDataField(d.coluna);
                // The height follows the number of buttons, which is why the items have to be set
                // first. The 2 buttons of the person type give 30 + 36 = 66, and the 17 of
                // ServicoGeral give 30 + 306 = 336. The lower bound of 1 keeps a group without
                // items at 48.
                posiciona(r, pai, 340, 30 + 18 * std::max<int>(1, int(r->ItemCount())));
                criado = r;
                break;
            }
            case K::Check: {
                auto* c = new ui::TDBCheckBox(pai, d.nome, d.caption);
                c->SetDataSource(instrucao);
                c->SetDataField(d.coluna);
                // The table has 1|0 here, so a ticked box stores 1 and an unticked one 0, the same
                // values constroiContasTributos gives its FGTS boxes on the same column. The call
                // value() returns an empty string for a missing part, where the index operator
                // must not be used beyond the end.
                const QStringList v = d.valores.split(u'|');
                c->SetValueChecked(v.value(0));
                c->SetValueUnchecked(v.value(1));
                posiciona(c, pai, 200, 20);
                criado = c;
                break;
            }
            case K::Combo: {
                auto* c = new ui::TDBComboBox(pai, d.nome);
                QStringList textos;
                // Only the texts are handed to the combo, and the bound column receives the text.
                // To get from the chosen text to its code, ItensFormaLancamento has to be asked
                // again with the name of the same combo.
                for (const ItemFormaLancamento& i : ItensFormaLancamento(d.nome))
                    textos << i.texto;
                c->SetItems(textos);
                c->SetDataSource(instrucao);
                c->SetDataField(d.coluna);
                c->SetBounds(8, 8, 420, 22);
                criado = c;
                break;
            }
            case K::Lookup: {
                auto* c = new ui::TDBLookupComboBox(pai, d.nome);
                // The rows on offer come from the query, through the two hashes above, while the
                // key of the chosen row goes to the instruction column set below. Two different
                // data sources are involved, and exchanging them would make the lookup write to
                // the query.
                c->SetListSource(listas.value(d.itens));
                c->SetKeyField(camposLista.value(d.itens).first);
                c->SetListField(camposLista.value(d.itens).second);
                c->SetDataSource(instrucao);
                c->SetDataField(d.coluna);
                c->setMaxVisibleItems(8);
                // In the table, a lookup placed directly on a bank tab is the choice of the form
                // of posting, as on Banrisul, Safra, Sofisa and SICOOB. It gets the same place and
                // size as the fixed combo of the other banks, while lookups on a sub-tab are
                // stacked with their siblings.
                if (pai == aba)
                    c->SetBounds(8, 8, 420, 22);
                else
                    posiciona(c, pai, 300, 22);
                criado = c;
                break;
            }
            // Buttons join the same column as the edits. psqBancoBB1 follows dbeCodBancoForn on
            // TabCreditoCCBB, so it lands at 36, below the edit and not beside it.
            case K::Botao: {
                auto* b = new ui::TSpeedButton(pai, d.nome, d.caption);
                posiciona(b, pai, 22, 22);
                criado = b;
                break;
            }
            }
            // Done for each control in turn and not at the end of the loop, because the next entry
            // may already name this one as its parent, as pnlDadosFavorecidoBB does with
            // pnlFavorecidoBB.
            if (criado)
                controles_.insert(d.nome, criado);
        }
    }
    // Santander's observation belongs to the title, not to the instruction: the remittance reads it
    // from the title, and it is stored when the title is (the record screen edits the same row).
    auto* painel = C<ui::TPanel>("pnlObservacao");
    // Comes after the loop because pnlObservacao is created from the Santander description. The
    // label and the edit are made by hand, since the entries of the table are always bound to the
    // instruction and this edit needs the title.
    auto* rotulo = new ui::TLabel(painel, QStringLiteral("lblObservacaoSantander"), u("Observação"));
    rotulo->SetBounds(8, 8, 160, 14);
    controles_.insert(rotulo->objectName(), rotulo);
    auto* observacao = new ui::TDBEdit(painel, QStringLiteral("dbeObservacaoSantander"));
    observacao->SetBounds(8, 26, 340, 22);
    // Text is entered in capitals and limited to 40 characters. An entry of type D has no field
    // for either setting, so they can only be made here.
    observacao->SetCharCase(ui::ecUpperCase);
    observacao->SetMaxLength(40);
    observacao->SetDataSource(titulo);
    observacao->SetDataField(QStringLiteral("OBSERVACAO_PAGFOR"));
    controles_.insert(observacao->objectName(), observacao);
}

} // namespace quira
