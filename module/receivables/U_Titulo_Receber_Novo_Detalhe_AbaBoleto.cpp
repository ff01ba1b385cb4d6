// The tab "Boleto" of the record screen and the tab change. The tab lists the boletos issued for
// the title and opens, issues, e-mails, complements or substitutes them; the boleto itself is made
// by the boleto print dialog and the generation form, which this tab only sets up and reads back.
// "Atualizar" is also the engine of the list's boleto batch, which runs it without showing the
// screen and records each title's refusal on the list's inconsistency list.

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/foundation/U_Datamodule_Library.h"
#include "module/foundation/U_Notify.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/RegrasBoletoTitulo.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>

namespace quira::receivables {

namespace {

// The query is closed first because a new parameter value takes effect at the next Open. The key
// goes through ligaNumero so that it is bound as a number, and `parametro` is the placeholder's
// name without its colon.
void reabreCom(db::Query* q, const char* parametro, const QVariant& chave)
{
    q->Close();
    ligaNumero(q->ParamByName(QLatin1String(parametro)), chave);
    q->Open();
}

// A query that is not open counts as empty, so a tab dataset that has no statement yet reads as
// "no rows". The Active test must come first, as IsEmpty is meant for an open dataset.
bool vazio(db::Query* q)
{
    return !q->Active() || q->IsEmpty();
}

// With Q_Baixa this answers whether the title has receipts: a Q_Baixa that is not open answers no.
bool temLinha(db::Query* q)
{
    return !vazio(q);
}

// A column of the list's row as text; empty when the list the screen was given has no such column.
QString daLista(db::Query* q, const char* coluna)
{
    db::Field* f = q->FindField(QLatin1String(coluna));
    return f ? f->AsString() : QString();
}

// The name a stored boleto is written under: only its last part, so that a name read from the
// table cannot place the file outside the private temporary folder.
QString nomeBaseDoArquivo(const QString& nome)
{
    QString n = nome.trimmed();
    // Both separators are looked for, since the stored name may be a Windows path whatever the
    // platform. For C:\tmp\a.pdf the last backslash is at 6 and the slash gives -1, so the text
    // from 7 on, a.pdf, is kept. With neither, the maximum is -1 and the name stays whole.
    const qsizetype barra = std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u'\\'));
    if (barra >= 0)
        n = n.mid(barra + 1);
    n = n.trimmed();
    // These three would make the path name a folder instead of a file: the temporary folder itself
    // or its parent. The message quotes the name as it was stored, before trimming and cutting.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        throw Exception(QStringLiteral("O boleto gravado não tem nome de arquivo: \"%1\".").arg(nome));
    return n;
}

// Releases a form at the end of a step, also when it failed.
template <class T>
struct Libera {
    // A reference to the caller's own pointer, so that the destructor also nulls the caller's
    // variable and no pointer to the freed form is left behind.
    T*& form;
    ~Libera()
    {
        if (form)
            form->Free();
        form = nullptr;
    }
};

} // namespace

// Gives the boleto query its statement, builds the grid, creates the three check queries and wires
// the buttons. The query, TabBoleto, the buttons, edtCedente and PageControl1 must exist before it
// runs, because it uses them without a test.
void TF_Titulo_Receber_Novo_Detalhe::buildAbaBoleto()
{
    // The newest boleto comes first, and btnEnviaClick depends on that: it goes to the first row
    // to find the boleto to send. In the DECODE, 'A' reads "Faturamento" and any other origin,
    // null included, reads "Manual".
    qryTituloReceberBoleto->SQL().Assign({
        QStringLiteral("SELECT /*PRG# 4050*/ TRB.ID_TITULO_RECEBER_BOLETO,"),
        QStringLiteral("       TRB.SEQUENCIAL_TITULO_RECEBER, TRB.BOLETO_IMPRESSO, TRB.NOME_ARQUIVO, TRB.USUARIO_CRIACAO,"),
        QStringLiteral("       TRB.DATA_CRIACAO, TRB.ORIGEM, TRB.VALOR_BOLETO, TRB.JUSTIFICATIVA,"),
        QStringLiteral("       DECODE(TRB.ORIGEM, 'A', 'Faturamento', 'Manual') DESCRICAO_ORIGEM"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER_BOLETO TRB"),
        QStringLiteral(" WHERE TRB.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(" ORDER BY TRB.DATA_CRIACAO DESC"),
    });
    qryTituloReceberBoleto->SetCachedUpdates(true);
    qryTituloReceberBoleto->BeforeOpen = [this](db::Dataset& d) { qryTituloReceberBoletoBeforeOpen(d); };
    qryTituloReceberBoleto->AfterOpen = [this](db::Dataset& d) { qryTituloReceberBoletoAfterOpen(d); };
    DS_TituloReceberBoleto = new db::DataSource(this);
    DS_TituloReceberBoleto->SetDataSet(qryTituloReceberBoleto);

    grdBoleto = new ui::grid::TcxGrid(TabBoleto, QStringLiteral("grdBoleto"));
    grdBoleto->SetBounds(0, 36, 715, 440);
    grdBoletoDBTV = grdBoleto->CreateView<ui::grid::TcxGridDBTableView>(QStringLiteral("grdBoletoDBTV"));
    grdBoletoDBTV->DataController().SetDataSource(DS_TituloReceberBoleto);
    grdBoletoDBTV->OptionsData().SetInserting(false);
    grdBoletoDBTV->OptionsData().SetAppending(false);
    grdBoletoDBTV->OptionsData().SetDeleting(false);
    grdBoletoDBTV->OptionsData().SetEditing(false);
    grdBoletoDBTV->OptionsView().SetGroupByBox(false);
    if (DataModule_Library && DataModule_Library->Default)
        grdBoletoDBTV->SetStyleSheet(DataModule_Library->Default);
    struct Coluna {
        const char* nome;
        const char* campo;
        const char* titulo;
        int largura;
    };
    const Coluna colunas[] = {
        {"grdBoletoDBTVID_TITULO_RECEBER_BOLETO", "ID_TITULO_RECEBER_BOLETO", "ID", 60},
        {"grdBoletoDBTVDESCRICAO_ORIGEM", "DESCRICAO_ORIGEM", "Origem", 90},
        {"grdBoletoDBTVDATA_CRIACAO", "DATA_CRIACAO", "Criação", 120},
        {"grdBoletoDBTVUSUARIO_CRIACAO", "USUARIO_CRIACAO", "Usuário", 100},
        {"grdBoletoDBTVVALOR_BOLETO", "VALOR_BOLETO", "Valor Boleto", 90},
        {"grdBoletoDBTVJUSTIFICATIVA", "JUSTIFICATIVA", "Justificativa", 280},
    };
    for (const Coluna& c : colunas) {
        auto* col = grdBoletoDBTV->CreateColumn(QLatin1String(c.nome));
        col->SetFieldName(QLatin1String(c.campo));
        col->SetCaption(QString::fromUtf8(c.titulo));
        col->SetWidth(c.largura);
        col->SetReadOnly(true);
        // The key stays a column of the view but is hidden from the user.
        if (QLatin1String(c.campo) == QLatin1String("ID_TITULO_RECEBER_BOLETO"))
            col->SetVisible(false);
        if (QLatin1String(c.campo) == QLatin1String("JUSTIFICATIVA"))
            col->SetMemo();
    }

    // Finds collection instructions that changed the title's value and were applied to the title.
    // The EXISTS limits it to titles that already have a boleto, so a title without one gives no
    // row and its first boleto is not held back by such an instruction.
    Q_InstrucaoValor = new db::Query(this);
    Q_InstrucaoValor->setObjectName(QStringLiteral("Q_InstrucaoValor"));
    Q_InstrucaoValor->SetDatabaseName(DataBaseName);
    Q_InstrucaoValor->SQL().Assign({
        QStringLiteral("select i.*"),
        QStringLiteral("  from quira_fin.instrucao_cobranca c, quira_fin.instrucao_titulo i"),
        QStringLiteral(" where c.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca"),
        QStringLiteral("   and c.campo_modificacao = 'V'"),
        QStringLiteral("   and c.tipo_complemento = 'N'"),
        QStringLiteral("   and c.atualiza_titulo = 1"),
        QStringLiteral("   and i.sequencial_titulo_receber = :sequencial_titulo_receber"),
        QStringLiteral("   and exists(select 1 from quira_fin.titulo_receber_boleto b where b.sequencial_titulo_receber = "
                       ":sequencial_titulo_receber)"),
    });
    // A row here means the title is the destination of a conversion whose origin is 'B'.
    // complementaOuSubstitui passes that on to the rules as originadoDeConversao.
    Q_VerficaConversao = new db::Query(this);
    Q_VerficaConversao->setObjectName(QStringLiteral("Q_VerficaConversao"));
    Q_VerficaConversao->SetDatabaseName(DataBaseName);
    Q_VerficaConversao->SQL().Assign({QStringLiteral("select * "), QStringLiteral("  from quira_fin.item_conversao_receber c"),
                                      QStringLiteral(" where c.sequencial_titulo_destino = :sequencial_titulo_receber"),
                                      QStringLiteral("   and c.origem = 'B'")});
    // The selection from dual gives exactly one row, so the caller reads the function's result
    // from column 0 without testing for an empty query.
    Q_RetiradaBanco = new db::Query(this);
    Q_RetiradaBanco->setObjectName(QStringLiteral("Q_RetiradaBanco"));
    Q_RetiradaBanco->SetDatabaseName(DataBaseName);
    Q_RetiradaBanco->SQL().Assign(
        {QStringLiteral("SELECT quira_fin.pkg_titulo_receber.possui_retirada_banco(:sequencial_titulo_receber) possui_retirada_banco"),
         QStringLiteral("  from dual")});

    btnVisualizaBoleto->OnClick = [this](QObject* s) { btnVisualizaBoletoClick(s); };
    btnEnvia->OnClick = [this](QObject* s) { btnEnviaClick(s); };
    btnNovoBoleto->OnClick = [this](QObject* s) { btnNovoBoletoClick(s); };
    btnComplementar->OnClick = [this](QObject* s) { btnComplementarClick(s); };
    btnSubstituirBoleto->OnClick = [this](QObject* s) { btnSubstituirBoletoClick(s); };
    btnCedente->OnClick = [this](QObject* s) { btnCedenteClick(s); };
    // The Enabled test is made here because btnCedenteClick is called directly and does not make
    // it: without it, F3 would open the lookup while the button is closed.
    edtCedente->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3 && btnCedente->Enabled())
            btnCedenteClick(btnCedente);
    };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
}

// The key is read from the title's row at every opening, so a plain Close and Open is enough to
// list the current title's boletos again, as btnNovoBoletoClick does after a new one.
void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoBeforeOpen(db::Dataset&)
{
    ligaNumero(qryTituloReceberBoleto->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")), campo("CHAVE")->Value());
}

// The format is set at each opening, on the field the open dataset offers: 1234.5 is shown with a
// thousands separator and two decimals.
void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoAfterOpen(db::Dataset& DataSet)
{
    if (db::Field* f = DataSet.FindField(QStringLiteral("VALOR_BOLETO")))
        f->SetDisplayFormat(QStringLiteral(",0.00"));
}

// ---------------------------------------------------------------------------------------------
// The tab change

void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change(QObject*)
{
    // The panel is collapsed before any tab loads, so that what an earlier tab left showing does
    // not carry over to the next one.
    Pnl_ComissaoConversao->SetAlign(ui::alNone);
    Pnl_ComissaoConversao->SetHeight(0);
    ui::TTabSheet* pagina = PageControl1->ActivePage();
    if (pagina == TabSheet6) {
        if (CarregaAbaComentarios)
            CarregaAbaComentarios();
    } else if (pagina == TabBoleto) {
        // The buttons are worked out at each visit from the row's present values, so a collection
        // species changed on another tab counts as soon as this one is opened.
        HabilitaBotoesBoleto();
    }
    if (pagina == TabConversao && CarregaAbaConversao)
        CarregaAbaConversao();
    if (pagina == TabSerasa && CarregaAbaSerasa)
        CarregaAbaSerasa();
    if (pagina == TabSheet8 && CarregaAbaComissao)
        CarregaAbaComissao();
    if (pagina == TabSheet4)
        MarcaTituloRetornadoCarteira();
    // The rules run after the tab's own loading, on whichever tab was chosen, so that they have
    // the last word on the state of the controls they touch.
    regrasAposGravar();   // R1, then R12
    BloqueiaBoletoFornecedor();   // R18

    // A title received in full shows no quotation of today. The row takes it only while it is
    // edited: a title opened to be looked at has nothing to write it into.
    if (campo("VALOR_ABERTO")->AsFloat() == 0 && temLinhaResumo() && tituloEmEdicao())
        campo("COTACAO_HOJE")->SetValue(0);
}

// True when the summary's current row has a net amount above zero, not merely when there is a row.
// With amounts 0, 0 and 150 the third one decides; with all three at zero the answer is no. A
// column the summary's statement does not select is passed over.
bool TF_Titulo_Receber_Novo_Detalhe::temLinhaResumo() const
{
    if (!Q_Resumo->Active() || Q_Resumo->IsEmpty())
        return false;
    for (const char* c : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_E1"}) {
        db::Field* f = Q_Resumo->FindField(QLatin1String(c));
        if (f && f->AsFloat() > 0)
            return true;
    }
    return false;
}

// Collects the title's facts and leaves the decision to BotoesBoletoHabilitados. The one answer
// applies to all five buttons, so they open and close together.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaBotoesBoleto()
{
    DadosBotoesBoleto d;
    d.temEspecie = !campo("ID_ESPECIE_COBRANCA")->IsNull();
    d.temNotaSaida = !campo("SEQUENCIAL_NOTA_SAIDA")->IsNull();
    d.calculoFaturamento = LeConfiguracao(SqlColumn(QStringLiteral("CALCULO_FATURAMENTO"))).toString();
    // The type is looked up only for a title that has a species; without one tipoEspecie stays as
    // it was created, and temEspecie tells the rules so.
    if (d.temEspecie)
        d.tipoEspecie = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.ESPECIE_COBRANCA")), "TIPO", SqlColumn(QStringLiteral("id_especie_cobranca")),
                                   {}, campo("ID_ESPECIE_COBRANCA")->Value())
                            .toString();
    d.origem = campo("ORIGEM")->AsString();
    const bool habilita = BotoesBoletoHabilitados(d);
    for (ui::TButton* b : {btnVisualizaBoleto, btnEnvia, btnNovoBoleto, btnComplementar, btnSubstituirBoleto})
        b->SetEnabled(habilita);
}

// ---------------------------------------------------------------------------------------------
// View

void TF_Titulo_Receber_Novo_Detalhe::perguntaGerarBoleto()
{
    // Going through the button runs the whole path of a new boleto, with its save and its checks.
    // The callers return afterwards, so viewing or sending the new boleto takes another click.
    if (ui::MessageDlg(MensagensBoletoTitulo::NaoExisteBoleto(), ui::mtWarning, ui::mbYesNo) == ui::mrYes)
        btnNovoBoleto->Click();
}

void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick(QObject*)
{
    // Clears the batch mode before anything else, because perguntaGerarBoleto may go on to
    // btnNovoBoletoClick, which would otherwise walk the whole list instead of opening the dialog
    // for this title.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (!btnVisualizaBoleto->Enabled())
        return;
    if (vazio(qryTituloReceberBoleto)) {
        perguntaGerarBoleto();
        return;
    }
    const double chave = campo("CHAVE")->AsFloat();
    // The check refuses by raising an exception, so it runs before the print form is created.
    VerificaSituacaoNota(chave);
    TF_eDocImpressaoBoleto* geracao = new TF_eDocImpressaoBoleto(this);
    // Declared right after the form is created, so that the form is released however the printing
    // ends.
    Libera<TF_eDocImpressaoBoleto> libera{geracao};
    geracao->ImpressaoBoletoPelaTelaTituloReceber = false;
    geracao->Empresa = campo("CODIGO_EMPRESA")->AsFloat();
    geracao->ImprimeBoletoGerado(chave, true);
}

// ---------------------------------------------------------------------------------------------
// New boleto

void TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick(QObject*)
{
    // The checks and the dialog below work from the database by the title's key, so pending edits
    // must be stored first. The row then goes back into edit, the state the user left it in.
    if (tituloEmEdicao()) {
        Grava();
        lista_.Q_Titulo_Receber->Edit();
    }
    if (!btnNovoBoleto->Enabled())
        return;
    // In batch mode the current row is not the title to work on: novoBoletoEmLote walks the list
    // and makes its own checks for each title.
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        novoBoletoEmLote();
        return;
    }
    const QVariant chave = campo("CHAVE")->Value();
    VerificaSituacaoNota(chave.toDouble());
    if (temLinha(Q_Baixa)) {
        ui::MessageDlg(MensagensBoletoTitulo::ComRecebimentos(), ui::mtInformation, ui::mbOKOnly);
        return;
    }
    // Read again at each click, as an instruction may have been added on the "Instruções" tab
    // since the last one.
    reabreCom(Q_InstrucaoValor, "sequencial_titulo_receber", chave);
    if (!Q_InstrucaoValor->IsEmpty()) {
        ui::MessageDlg(MensagensBoletoTitulo::ValorModificado(), ui::mtInformation, ui::mbOKOnly);
        return;
    }
    // The correspondent account comes first when it is filled. With correspondent 12 and own
    // account 7 the check is made for 12; with a null correspondent it is made for 7. The test is
    // for null, so a stored 0 counts as filled.
    const double conta = !campo("SEQ_CONTA_CORRESPONDENTE")->IsNull() ? campo("SEQ_CONTA_CORRESPONDENTE")->AsFloat()
                                                                        : campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    // The batch passes false as the second argument and writes the refusal to the inconsistency
    // list itself; here a refusal simply ends the click.
    if (!BoletoHomologado(NumeroConta(campo("NUMERO_CONTA")->AsString()), true, SequencialContaCorrente(conta),
                          EspecieCobranca(campo("ID_ESPECIE_COBRANCA")->AsFloat())))
        return;
    bool novo = false;
    {
        TF_Titulo_Receber_Novo_Detalhe_Boleto* dialogo = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this);
        F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo;
        // Releases the dialog also when the modal run fails. The global pointer is cleared only
        // while it still points to this dialog, so that another instance set meanwhile is not
        // lost.
        struct Fim {
            TF_Titulo_Receber_Novo_Detalhe_Boleto*& d;
            ~Fim()
            {
                if (F_Titulo_Receber_Novo_Detalhe_Boleto == d)
                    F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
                d->Free();
            }
        } fim{dialogo};
        dialogo->setSequencialTitulo(chave.toDouble());
        // The empty test comes first, so the parameter is read only from an existing row. Without
        // a sales parameter row, or with a value other than 1, the document value option stays
        // closed.
        dialogo->habilitaOpcaoValorDocumento(!Q_ParametrosVenda->IsEmpty() &&
                                             Q_ParametrosVenda->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger() == 1);
        dialogo->ShowModal();
        // Must be read inside this block, as the dialog is freed at its end.
        novo = dialogo->getNovoBoletoGerado();
    }
    if (novo) {
        qryTituloReceberBoleto->Close();
        qryTituloReceberBoleto->Open();
    }
}

// Runs through the list's marked titles without a boleto. Most refusals are recorded for the title
// and the batch goes on to the next; a receipt or an instruction that changed the value raises an
// exception and ends the batch. The dialog is shown for the first title that passes, and for later
// ones its buttons are clicked by code.
void TF_Titulo_Receber_Novo_Detalhe::novoBoletoEmLote()
{
    TF_Titulo_Receber_Novo* lista = F_Titulo_Receber_Novo;
    db::Query* q = lista_.Q_Titulo_Receber;
    TF_Titulo_Receber_Novo_Detalhe_Boleto* dialogo = nullptr;
    // Nulls the pointer after the release, so a second call does nothing. That matters because the
    // paths that throw release the dialog themselves and the guard below calls this again.
    auto liberaDialogo = [&dialogo] {
        if (!dialogo)
            return;
        if (F_Titulo_Receber_Novo_Detalhe_Boleto == dialogo)
            F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
        dialogo->Free();
        dialogo = nullptr;
    };
    auto novoDialogo = [&] {
        dialogo = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this);
        F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo;
    };
    // Runs on every way out, the exceptions included. Without it a failed batch would leave the
    // list's controls disabled.
    struct Fim {
        std::function<void()> f;
        ~Fim() { f(); }
    } fim{[&] {
        liberaDialogo();
        q->EnableControls();
    }};
    // The loop moves the list's own cursor, to which the controls of this screen are bound too;
    // disabled, they do not follow every row.
    q->DisableControls();
    novoDialogo();
    // Without the list form there is nowhere to record a refusal, so it is dropped and the title
    // is still skipped.
    auto registra = [lista](double chave, const QString& texto) {
        if (lista)
            lista->InsereInconsistencia(ChaveTituloReceber(chave), MensagemInconsistencia(texto));
    };
    for (q->First(); !q->Eof(); q->Next()) {
        // CHECK 1 with QTDE_BOLETOS 0 is processed; CHECK 1 with QTDE_BOLETOS 2 is passed over,
        // and the inconsistencies it already has stay.
        if (q->FieldByName(QStringLiteral("CHECK"))->AsInteger() != 1 || q->FieldByName(QStringLiteral("QTDE_BOLETOS"))->AsInteger() != 0)
            continue;
        const double chave = q->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
        {
            // The title's earlier inconsistencies go before the tests, so that the list ends up
            // with the refusals of this run only.
            Consulta apaga({QStringLiteral(" delete from quira_fin.titulo_receb_inconsistencia             "),
                            QStringLiteral("  where sequencial_titulo_receber= :sequencial_titulo_receber  ")});
            apaga[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(chave);
            apaga.executa();
        }
        if (q->FieldByName(QStringLiteral("TIPO_COBRANCA"))->AsString() != QLatin1String("CO")) {
            registra(chave, QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"));
            continue;
        }
        if (!q->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull()) {
            registra(chave, QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
            continue;
        }
        // From here a refusal is noted and the tests go on, so one title can be given several
        // reasons. An invoice that is not authorised and a missing account leave two records,
        // while the species and settlement tests above stop at the first.
        bool falhou = false;
        try {
            VerificaSituacaoNota(chave);
        } catch (const Exception& e) {
            registra(chave, e.message());
            falhou = true;
        }
        // Q_Baixa may still hold another title's receipts, so it is opened again for this one.
        // Without a statement it cannot be opened, and the receipt test is left out.
        if (Q_Baixa->SQL().Count() > 0) {
            reabreCom(Q_Baixa, "sequencial", chave);
            if (!Q_Baixa->IsEmpty()) {
                liberaDialogo();
                throw Exception(MensagensBoletoTitulo::ComRecebimentos());
            }
        }
        reabreCom(Q_InstrucaoValor, "sequencial_titulo_receber", chave);
        if (!Q_InstrucaoValor->IsEmpty()) {
            liberaDialogo();
            throw Exception(MensagensBoletoTitulo::ValorModificado());
        }
        db::Field* correspondente = q->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
        db::Field* contaTitulo = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"));
        const double conta = !correspondente->IsNull() ? correspondente->AsFloat() : contaTitulo->AsFloat();
        // The title's own account is required even when a correspondent exists: with correspondent
        // 12 and a null own account, `conta` is 12 but the title is refused here.
        if (contaTitulo->IsNull() || contaTitulo->AsFloat() <= 0) {
            // An earlier title's divergence stays reported: vErroHomologacao keeps its value.
            falhou = true;
            registra(chave, QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
        } else if (!BoletoHomologado(NumeroConta(q->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString()), false,
                                     SequencialContaCorrente(conta),
                                     EspecieCobranca(q->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat()))) {
            falhou = true;
            vErroHomologacao = true;
            // The message names the number of the title's own account, read from the tables, even
            // when the approval was tested for the correspondent. A title with no matching account
            // gives an empty number. The species is padded to five digits, so 7 appears as 00007.
            Consulta c({QStringLiteral(" select c.nome, c.numero_conta from quira_fin.conta_corrente c, quira_fin.titulo_receber t"),
                        QStringLiteral("  where c.sequencial_conta_corrente = t.sequencial_conta_corrente "),
                        QStringLiteral("    and t.sequencial_titulo_receber = :sequencial_titulo_receber  ")});
            c[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(chave);
            db::Query& r = c.abre();
            const QString numeroConta = r.IsEmpty() ? QString() : r.FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString();
            registra(chave, QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta \" ") + numeroConta +
                                QStringLiteral(" \", espécie de cobrança ") +
                                formatFloat(QStringLiteral("00000"), q->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat()) +
                                QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"));
        }
        if (falhou)
            continue;
        // The dialog copies back what it found for its own title: an earlier divergence of the
        // batch is not undone by it.
        const bool divergiu = vErroHomologacao;
        try {
            // A failure with an earlier title released the dialog, so a fresh one is made here and
            // nothing of the failed run carries over.
            if (!dialogo)
                novoDialogo();
            dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
            dialogo->setSequencialTitulo(chave);
            // The dialog is reused between titles. Once it has been shown, each title takes the
            // base date, justification and value option held by the list, then the view or print
            // button is clicked and the dialog closed as a user would. Without the list form it
            // prints with whatever the dialog holds.
            if (vMostrouTelaImpressaoBoleto) {
                if (lista) {
                    dialogo->edtDataBase->SetDate(lista->ImpressaoBoletoDataBase.date());
                    dialogo->mmJustificativa->SetText(lista->ImpressaoBoletoJustificativa);
                    dialogo->rdgValorDocumento->SetItemIndex(lista->ImpressaoBoletoValorDocumento);
                }
                if (lista && lista->ImprimeVisualiza == QLatin1String("V"))
                    dialogo->B_Visualiza->Click();
                else
                    dialogo->B_Imprime->Click();
                dialogo->B_Sair->Click();
            } else {
                // Set before the showing, so that a failure inside it does not make the next title
                // show the dialog again. This method does not clear it: whoever starts another
                // batch must do so for the dialog to appear.
                vMostrouTelaImpressaoBoleto = true;
                dialogo->HabilitaDesabilitaComponentes(lista && lista->BoletosNovos);
                dialogo->ShowModal();
            }
        } catch (const Exception& e) {
            // Any failure of the dialog becomes the title's inconsistency, and the batch continues
            // with the next title.
            registra(chave, e.message());
            liberaDialogo();
        }
        vErroHomologacao = vErroHomologacao || divergiu;
    }
}

// ---------------------------------------------------------------------------------------------
// Send by e-mail

void TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick(QObject*)
{
    if (!btnEnvia->Enabled())
        return;
    if (vazio(qryTituloReceberBoleto)) {
        perguntaGerarBoleto();
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The query is ordered by creation date, newest first, so the latest boleto is sent whichever
    // row the user has selected in the grid.
    qryTituloReceberBoleto->First();
    const QString nome = nomeBaseDoArquivo(qryTituloReceberBoleto->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString());
    const QString caminho = PastaTemporaria() + nome;
    // The copy lives as long as the composer that attaches it, whatever becomes of the e-mail.
    struct Remove {
        QString caminho;
        ~Remove() { QFile::remove(caminho); }
    } remove{caminho};
    {
        // The inner block closes the file before the composer is used, so that the whole content
        // is on disk when its size is read and it is attached.
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(qryTituloReceberBoleto->FieldByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBytes()) < 0)
            throw Exception(QStringLiteral("Não foi possível gravar o boleto em %1: %2").arg(caminho, f.errorString()));
    }

    TF_Notify* composer = ui::TForm::Create<TF_Notify>(this);
    // Declared after `remove`, and so destroyed before it: the composer is gone when the file is
    // deleted. Swapping the two declarations would delete the attachment while the composer still
    // exists.
    Libera<TF_Notify> libera{composer};
    db::Query* l = lista_.Q_Titulo_Receber;
    auto entidade = std::make_shared<TEntidade>();
    entidade->idEntidade = campo("ID_ENTIDADE")->AsString();
    auto tag = [&](const char* nomeTag, const QString& valor) { entidade->adicionarTag(QString::fromUtf8(nomeTag), valor); };
    tag("<EMPRESA_CNPJ>", daLista(l, "EMPRESA_CNPJ"));
    tag("<EMPRESA_RAZAO_SOCIAL>", daLista(l, "EMPRESA_RAZAO_SOCIAL"));
    tag("<EMPRESA_ENDERECO>", daLista(l, "EMPRESA_ENDERECO"));
    tag("<EMPRESA_CEP>", daLista(l, "EMPRESA_CEP"));
    tag("<EMPRESA_UF>", daLista(l, "EMPRESA_UF"));
    tag("<EMPRESA_CIDADE>", daLista(l, "EMPRESA_CIDADE"));
    tag("<LISTA_ANEXO>", nome);
    tag("<CLIENTE_CNPJ>", daLista(l, "CLIENTE_CNPJ"));
    tag("<CLIENTE_RAZAO_SOCIAL>", daLista(l, "RAZAO_SOCIAL_CLIENTE"));
    // These tags have no value for a single title, but they are still registered, with an empty
    // text.
    for (const char* vazia : {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>", "<CLIENTE_TOTAL_VENCER>",
                              "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>", "<CLIENTE_LIMITE_CREDITO>",
                              "<CLIENTE_SALDO_LIMITE_CREDITO>", "<DATA_REMESSA>", "<CONTA_REMESSA>", "<AGENCIA_REMESSA>",
                              "<CLIENTE_TITULOS_VENCIMENTO_DIA>"})
        tag(vazia, QString());
    tag("<RAZAO_SOCIAL_REPRESENTANTE>", daLista(l, "RAZAO_SOCIAL_REPRESENTANTE"));
    tag("<TITULO_NUMERO_NOTA>", daLista(l, "NOTA_SAIDA"));
    tag("<TITULO_DATA_VENCIMENTO>", daLista(l, "DATA_VENCIMENTO"));
    TListaEntidades destinatarios;
    destinatarios.append(entidade);
    composer->gerenciarNotificacoes(1, QStringLiteral("QUIRA_VEN.ENTIDADE"), destinatarios, campo("CODIGO_EMPRESA")->AsFloat(), true);
    TAnexo anexo;
    anexo.caminhoArquivo = caminho;
    anexo.nomeArquivo = nome;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
    composer->adicionarAnexo(anexo, 0);
    db::Query* p = Q_ParametroQuery;
    // The subject and message are filled in only where the company's parameters ask for it. Both
    // come from the same automatic text, and only if that text belongs to notification process 1;
    // otherwise the user writes them in the composer.
    if (p->Active() && !p->IsEmpty() && p->FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO"))->AsInteger() == 1) {
        const QVariant autoTexto = p->FieldByName(QStringLiteral("ID_AUTO_TEXTO"))->Value();
        composer->edtAssunto->SetText(BuscaValor(SqlTable(QStringLiteral("quira.auto_texto")), "assunto",
                                                 SqlColumn(QStringLiteral("id_auto_texto")), "id_processo_notificacao = 1", autoTexto)
                                          .toString());
        composer->meMensagens->AddLine(BuscaValor(SqlTable(QStringLiteral("quira.auto_texto")), "mensagem",
                                                      SqlColumn(QStringLiteral("id_auto_texto")), "id_processo_notificacao = 1", autoTexto)
                                               .toString());
    }
    composer->ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Complementary and substitute boletos

void TF_Titulo_Receber_Novo_Detalhe::btnComplementarClick(QObject*) { complementaOuSubstitui(false); }

void TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoletoClick(QObject*) { complementaOuSubstitui(true); }

// Both buttons read the title's situation alike; the decision between them is the rules'.
void TF_Titulo_Receber_Novo_Detalhe::complementaOuSubstitui(bool substituir)
{
    const QVariant chave = campo("CHAVE")->Value();
    SituacaoBoletoTitulo t;
    t.temBoleto = !vazio(qryTituloReceberBoleto);
    // The rest is read only for a title with a boleto. Without one the rules decide from temBoleto
    // alone, and the invoice check, which may raise an exception, is not run.
    if (t.temBoleto) {
        VerificaSituacaoNota(chave.toDouble());
        reabreCom(Q_VerficaConversao, "sequencial_titulo_receber", chave);
        t.originadoDeConversao = !Q_VerficaConversao->IsEmpty();
        reabreCom(Q_RetiradaBanco, "sequencial_titulo_receber", chave);
        t.possuiRetiradaBanco = Q_RetiradaBanco->Fields(0)->AsInteger();
        t.temRecebimentos = temLinha(Q_Baixa);
        t.valorAtualizado = campo("VALOR_ATUALIZADO")->AsFloat();
        // Stays empty when the sales parameters are closed or have no row, which leaves the rules
        // to judge a missing cancellation instruction.
        t.codigoInstrucaoCancelamento =
            Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty()
                ? Q_ParametrosVenda->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_CANCELAMENTO"))->AsString()
                : QString();
    }
    // Three outcomes are possible: the screen opens, a message explains the refusal, or, when the
    // rules give neither, nothing happens.
    const DecisaoBoleto d = DecideComplementoSubstituto(substituir ? AcaoBoleto::Substituir : AcaoBoleto::Complementar, t);
    if (d.abre)
        abreBoletoComplementar(substituir ? QStringLiteral("S") : QStringLiteral("C"));
    else if (!d.mensagem.isEmpty())
        ui::MessageDlg(d.mensagem, d.tipo, ui::mbOKOnly);
}

void TF_Titulo_Receber_Novo_Detalhe::abreBoletoComplementar(const QString& origemProcesso)
{
    // The title is read again however the screen ended: it may have committed a new title.
    auto depois = [this] {
        // The open value can be written only into a row being edited. A row already in edit or
        // insert is left in its state, so its pending values are kept.
        db::Query* q = lista_.Q_Titulo_Receber;
        if (q->State() != db::dsEdit && q->State() != db::dsInsert)
            q->Edit();
        // The open value is computed by the database function, passed here in place of a column
        // name. FormShow follows it, so that the field rules are applied to the new value.
        campo("VALOR_ABERTO")->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.TITULO_RECEBER")),
                                                   "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(Sequencial_Titulo_Receber)",
                                                   SqlColumn(QStringLiteral("Sequencial_Titulo_Receber")), {}, campo("CHAVE")->Value()));
        FormShow(this);
    };
    // `depois` is called on both ways out instead of from a destructor, because it can itself
    // fail, and an exception leaving a destructor during unwinding would end the program. On both
    // ways the screen has already been freed by `fim` when it runs.
    try {
        TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar* tela =
            ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this);
        F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = tela;
        struct Fim {
            TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar*& t;
            ~Fim()
            {
                if (F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar == t)
                    F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;
                t->Free();
            }
        } fim{tela};
        // Only the substitute process changes the caption; the complementary one keeps the form's
        // own. The process letter must be set before ShowModal, as the screen is running from then
        // on.
        if (origemProcesso == QLatin1String("S"))
            tela->SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
        tela->v_origem_processo = origemProcesso;
        tela->ShowModal();
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

// ---------------------------------------------------------------------------------------------
// Assignor lookup

void TF_Titulo_Receber_Novo_Detalhe::btnCedenteClick(QObject*)
{
    // The agent only decides whether the statement carries its tag comment: the clients offered
    // are the same either way.
    const bool comAgente = !DBEdit16->Text().isEmpty();
    const QString tag = comAgente ? QString() : QStringLiteral("/*PRG #4050*/ ");
    // The second column, the client's code, is stored in CODIGO_CEDENTE, and then the edit's exit
    // handler runs as if the code had been typed. The inner join leaves out clients without an
    // entity in v_entidade.
    pesquisa(edtCedente,
             {QStringLiteral("SELECT ") + tag + QStringLiteral("C.razao_social \"Razão Social\", C.codigo_cliente \"Código\", C.CGC \"CGC\""),
              QStringLiteral("  FROM QUIRA_FIN.Cliente C"), QStringLiteral("  JOIN quira_ven.v_entidade E ON E.id_entidade = C.id_entidade"),
              QStringLiteral(" WHERE C.razao_social like :wordsearch")},
             2, true, "CODIGO_CEDENTE", [this] { edtCedenteExit(edtCedente); });
}

} // namespace quira::receivables
