// The list's boleto batch: the marked titles get their boletos issued, printed or viewed in one
// run. The new ones go through the record screen's "Atualizar", the others one by one through the
// print dialog (the first) and the stored boleto (the rest, with the first one's choice). A title
// that cannot have its boleto keeps why on the inconsistency list and the batch goes on.

#include "module/boleto/TarefaBoletos.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_Rel_DivergenciaHomologacao.h"
#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "erp/objects/DialogosTexto.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/GridTable.h"

#include <QMap>
#include <QTextStream>

#include <optional>

namespace quira::receivables {

namespace {

const QString kNenhumSelecionado = QStringLiteral("Nenhum título foi selecionado.");
const QString kSomenteCobranca = QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");
const QString kLiquidado = QStringLiteral("Não é permitido gerar boleto de títulos liquidados!");
// A stored boleto whose file is not there is not silently passed over: the title would show its
// boleto as issued while nothing reached the printer or the screen.
const QString kNaoImpresso = QStringLiteral("Não foi possível imprimir o boleto gravado do título: o arquivo do boleto não foi encontrado!");
const QString kNaoVisualizado = QStringLiteral("Não foi possível visualizar o boleto gravado do título: o arquivo do boleto não foi encontrado!");

QString pergunta(int marcados)
{
    const QString s = marcados >= 2 ? QStringLiteral("s") : QString();
    return QStringLiteral("Confirma a geração do") + s + QStringLiteral(" boleto") + s + QStringLiteral(" do") + s +
        QStringLiteral(" Título") + s + QStringLiteral(" selecionado") + s + QStringLiteral("?");
}

QString textoDoErro(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const Exception*>(&e))
        return q->message();
    return QString::fromUtf8(e.what());
}

// The print dialog of the batch, released (and its instance cleared) however the step ends.
void liberaDialogoBoleto()
{
    if (TF_Titulo_Receber_Novo_Detalhe_Boleto* d = F_Titulo_Receber_Novo_Detalhe_Boleto) {
        F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
        d->Free();
    }
}

} // namespace

void TF_Titulo_Receber_Novo::buildLote()
{
    b_Boleto->SetEnabled(true);
    b_Boleto->OnClick = [this](QObject* s) { b_BoletoClick(s); };
}

QString TF_Titulo_Receber_Novo::textoDaLinha(int linha, const QString& campo) const
{
    return view_TituloReceber->Rows(linha).Value(campo).toString();
}

int TF_Titulo_Receber_Novo::QuantidadeMarcados()
{
    int n = 0;
    for (int linha = 0; linha < view_TituloReceber->RowCount(); ++linha)
        n += textoDaLinha(linha, QStringLiteral("CHECK")) == QLatin1String("1");
    return n;
}

int TF_Titulo_Receber_Novo::QuantidadeBoletosNovos()
{
    int n = 0;
    for (int linha = 0; linha < view_TituloReceber->RowCount(); ++linha)
        n += textoDaLinha(linha, QStringLiteral("CHECK")) == QLatin1String("1") &&
            textoDaLinha(linha, QStringLiteral("QTDE_BOLETOS")) == QLatin1String("0");
    return n;
}

void TF_Titulo_Receber_Novo::b_BoletoClick(QObject*)
{
    // In grid mode the rows the grid has not read yet are read first: every mark counts.
    if (view_TituloReceber->DataController().GridMode())
        grd_TituloReceber->Site()->gridModel()->loadAllRows();
    const int marcados = QuantidadeMarcados();
    if (marcados == 0) {
        ui::MessageDlg(kNenhumSelecionado, ui::mtWarning, ui::mbOKOnly);
        return;
    }
    if (ui::MessageDlg(pergunta(marcados), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;

    TF_Titulo_Receber_Novo_Detalhe* detalhe = Detalhe();
    db::Query* q = Q_Titulo_Receber;
    q->DisableControls();
    struct Religa {
        db::Query* q;
        ~Religa() { q->EnableControls(); }
    } religa{q};
    // The rows are read again at the end, also after a failure: "Gerado" and the counts change.
    auto reabre = [&] {
        detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
        q->Close();
        q->Open();
    };

    try {
        TitulosAtendidos.clear();
        BoletosNovos = QuantidadeBoletosNovos();
        detalhe->vMostrouTelaImpressaoBoleto = false;
        detalhe->vErroHomologacao = false;
        // Once a title diverged from its approved configuration the report is due, whatever the
        // print dialog copies back for the titles after it.
        bool divergencia = false;

        if (BoletosNovos > 0) {
            try {
                detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
                detalhe->FormShow(this);
                detalhe->vErroHomologacao = false;
                detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
                detalhe->btnNovoBoletoClick(detalhe->btnNovoBoleto);
            } catch (...) {
                detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
                liberaDialogoBoleto();
                throw;
            }
            detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
            liberaDialogoBoleto();
            divergencia = detalhe->vErroHomologacao;
        }

        loteBoletosExistentes(divergencia);

        if (divergencia || detalhe->vErroHomologacao) {
            auto* relatorio = new TF_Rel_DivergenciaHomologacao(this);
            try {
                relatorio->Pr_ImprimeDivergenciaHomologacao();
            } catch (...) {
                relatorio->Free();
                throw;
            }
            relatorio->Free();
        }
    } catch (...) {
        try {
            reabre();
        } catch (...) {
        }
        throw;
    }
    reabre();
}

void TF_Titulo_Receber_Novo::loteBoletosExistentes(bool& divergencia)
{
    TF_Titulo_Receber_Novo_Detalhe* detalhe = Detalhe();
    db::Query* q = Q_Titulo_Receber;
    db::Database* banco = db::Database::find(DataBaseName);
    if (!banco)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    db::Database& base = *banco;
    auto registra = [&](const QString& texto) {
        InsereInconsistencia(ChaveTituloReceber(q->FieldByName(QStringLiteral("CHAVE"))->AsFloat()), MensagemInconsistencia(texto));
    };

    q->First();
    const int linhas = view_TituloReceber->RowCount();
    for (int linha = 0; linha < linhas; ++linha) {
        detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
        const QVariant chave = view_TituloReceber->Rows(linha).Value(QStringLiteral("CHAVE"));
        if (chave.isNull() || !q->Locate(QStringLiteral("CHAVE"), chave.toDouble()))
            continue;
        // The titles without a boleto were the new ones, taken from the rows as they were before.
        if (textoDaLinha(linha, QStringLiteral("CHECK")) != QLatin1String("1") ||
            textoDaLinha(linha, QStringLiteral("QTDE_BOLETOS")) == QLatin1String("0"))
            continue;
        const double titulo = q->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
        auto apagaFalhas = [titulo] {
            Consulta apaga({QStringLiteral(" delete from quira_fin.titulo_receb_inconsistencia "),
                            QStringLiteral("  where sequencial_titulo_receber= :sequencial_titulo_receber  ")});
            apaga[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(titulo);
            apaga.executa();
        };
        // The failures recorded before the print dialog: those go once the dialog is over, so that
        // a dialog failing where its own failure cannot be recorded leaves the title with them.
        auto apagaFalhasAte = [titulo](double ultima) {
            Consulta apaga({QStringLiteral(" delete from quira_fin.titulo_receb_inconsistencia "),
                            QStringLiteral("  where sequencial_titulo_receber= :sequencial_titulo_receber  "),
                            QStringLiteral("    and id_titulo_receb_inconsistencia <= :ultima ")});
            apaga[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(titulo);
            apaga[QStringLiteral("ultima")].SetAsFloat(ultima);
            apaga.executa();
        };
        // The earlier failures go with the new one or not at all: were the new row refused, the
        // title would be left with none and show its boleto as issued.
        auto recusa = [&](const QString& texto) {
            db::UnitOfWork trabalho(base);
            apagaFalhas();
            registra(texto);
            trabalho.Done();
        };
        // Set when the print dialog is shown: the last of the title's failures from before it, which
        // go with the dialog's end; what the dialog records itself stays.
        std::optional<double> anteriores;
        try {
            if (q->FieldByName(QStringLiteral("TIPO_COBRANCA"))->AsString() != QLatin1String("CO")) {
                recusa(kSomenteCobranca);
            } else if (!q->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull()) {
                recusa(kLiquidado);
            } else if (detalhe->vMostrouTelaImpressaoBoleto) {
                const bool visualizar = ImprimeVisualiza == QLatin1String("V");
                auto* geracao = new TF_eDocImpressaoBoleto(this);
                bool impresso = false;
                try {
                    geracao->ImpressaoBoletoPelaTelaTituloReceber = true;
                    geracao->Empresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
                    impresso = geracao->ImprimeBoletoGerado(titulo, visualizar);
                } catch (...) {
                    geracao->Free();
                    throw;
                }
                geracao->Free();
                if (!impresso)
                    recusa(visualizar ? kNaoVisualizado : kNaoImpresso);
                else
                    apagaFalhas();
            } else {
                {
                    Consulta ultima({QStringLiteral("select nvl(max(id_titulo_receb_inconsistencia), 0) from quira_fin.titulo_receb_inconsistencia "),
                                     QStringLiteral(" where sequencial_titulo_receber = :sequencial_titulo_receber ")});
                    ultima[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(titulo);
                    anteriores = ultima.abre().Fields(0)->AsFloat();
                }
                auto* dialogo = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this);
                F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo;
                try {
                    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
                    dialogo->setSequencialTitulo(titulo);
                    dialogo->HabilitaDesabilitaComponentes(BoletosNovos > 0);
                    dialogo->ShowModal();
                    detalhe->vMostrouTelaImpressaoBoleto = true;
                } catch (...) {
                    liberaDialogoBoleto();
                    throw;
                }
                liberaDialogoBoleto();
                apagaFalhasAte(*anteriores);
            }
        } catch (const std::exception& e) {
            // The dialog or a query may have moved the list: the failure is the title's.
            if (!q->Locate(QStringLiteral("CHAVE"), titulo))
                throw;
            if (anteriores) {
                db::UnitOfWork trabalho(base);
                apagaFalhasAte(*anteriores);
                registra(textoDoErro(e));
                trabalho.Done();
            } else {
                recusa(textoDoErro(e));
            }
        }
        TitulosAtendidos.insert(titulo);
        divergencia = divergencia || detalhe->vErroHomologacao;
        detalhe->vErroHomologacao = divergencia;
    }
}

// ---------------------------------------------------------------------------------------------
// The host's headless batch.

namespace {

// Nobody answers without a display: the command itself is the user's yes to the batch's question;
// every other dialog is printed and answered as the text dialogs answer it.
class DialogosLote : public DialogosTexto {
public:
    using DialogosTexto::DialogosTexto;
    int MessageDlg(const QString& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons, const QString& caption) override
    {
        const int r = DialogosTexto::MessageDlg(text, type, buttons, caption);
        if (type == ui::mtConfirmation && buttons.Contains(ui::mbYes) && (text == pergunta(1) || text == pergunta(2)))
            return ui::mrYes;
        return r;
    }
};

// What the job writes as the justification when the dialog asks for one (new boletos pending).
const QString kJustificativaLote = QStringLiteral("Boletos emitidos em lote");

void respondeModal(QTextStream& out, ui::TForm& form)
{
    if (auto* dialogo = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto*>(&form)) {
        // The title's own value, printed.
        dialogo->rdgValorDocumento->SetItemIndex(0);
        if (dialogo->mmJustificativa->Enabled() && dialogo->mmJustificativa->Text().trimmed().size() < 10)
            dialogo->mmJustificativa->SetText(kJustificativaLote);
        out << "Impressão Boleto: título " << QString::number(dialogo->SequencialTitulo, 'f', 0) << ", Imprime" << Qt::endl;
        dialogo->B_Imprime->Click();
    } else {
        out << form.Caption() << Qt::endl;
    }
    if (form.ModalResult() == 0)
        form.SetModalResult(ui::mrCancel);
}

struct ListaDoLote {
    TF_Titulo_Receber_Novo* anterior = F_Titulo_Receber_Novo;
    TF_Titulo_Receber_Novo* lista = nullptr;
    ListaDoLote()
    {
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(nullptr);
        F_Titulo_Receber_Novo = lista;
    }
    ~ListaDoLote()
    {
        lista->Free();
        F_Titulo_Receber_Novo = anterior;
    }
};

// How many boletos each title has stored.
QMap<qlonglong, int> boletosGuardados(const QList<qlonglong>& titulos)
{
    QMap<qlonglong, int> r;
    for (qlonglong t : titulos) {
        db::Query b;
        b.SetDatabaseName(DataBaseName);
        b.SQL().Assign({QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")});
        b.ParamByName(QStringLiteral("TITULO")).SetAsFloat(double(t));
        b.Open();
        r[t] = b.Fields(0)->AsInteger();
    }
    return r;
}

// Each title as the list tells it ("Gerado"): its failures kept, else issued when a boleto is
// stored. After a run that stopped, a title that got no boleto in it, has no failure and was not
// gone through among those with a boleto was not reached. 1 when a title has its failures or no boleto.
int imprimeEstados(QTextStream& out, const QList<qlonglong>& titulos, const QMap<qlonglong, int>& antes, bool interrompido,
                   const QSet<double>& atendidos = {})
{
    int resultado = 0;
    const QMap<qlonglong, int> depois = boletosGuardados(titulos);
    for (qlonglong t : titulos) {
        db::Query f;
        f.SetDatabaseName(DataBaseName);
        f.SQL().Assign({QStringLiteral("SELECT MENSAGEM FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA"),
                        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO ORDER BY ID_TITULO_RECEB_INCONSISTENCIA")});
        f.ParamByName(QStringLiteral("TITULO")).SetAsFloat(double(t));
        f.Open();
        if (!f.IsEmpty()) {
            resultado = 1;
            for (; !f.Eof(); f.Next())
                out << "título " << t << ": " << f.Fields(0)->AsString() << Qt::endl;
        } else if (interrompido && depois.value(t) <= antes.value(t) && !atendidos.contains(double(t))) {
            out << "título " << t << ": não processado" << Qt::endl;
        } else if (depois.value(t) == 0) {
            resultado = 1;
            out << "título " << t << ": sem boleto" << Qt::endl;
        } else {
            out << "título " << t << ": boleto emitido" << Qt::endl;
        }
    }
    return resultado;
}

} // namespace

int TarefaLoteBoletos(const QStringList& argumentos, QTextStream& out)
{
    const std::optional<QList<qlonglong>> lidos =
        TitulosDaTarefa(argumentos, out, QStringLiteral("uso: lote-boletos CHAVE...  (as chaves dos títulos a receber)"));
    if (!lidos)
        return 2;
    QList<qlonglong> titulos;
    for (qlonglong t : *lidos)
        if (!titulos.contains(t))
            titulos << t;

    DialogosLote dialogos(out);
    std::optional<AmbienteTarefaBoletos> ambiente;
    try {
        ambiente.emplace(out, dialogos, [&out](ui::TForm& form) { respondeModal(out, form); });
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
        return 2;
    }

    QMap<qlonglong, int> antes;
    QSet<double> atendidos;
    bool emLote = false;
    int resultado = 0;
    try {
        ListaDoLote l;
        TF_Titulo_Receber_Novo& lista = *l.lista;
        db::Query& q = *lista.Q_Titulo_Receber;
        // Every title of the companies the user may see, whatever its state; those asked are marked.
        q.Close();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(0);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
        for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(s)).SetAsString(QStringLiteral("S"));
        q.Open();
        for (qlonglong t : titulos) {
            if (!q.Locate(QStringLiteral("CHAVE"), double(t))) {
                out << "título " << t << ": não encontrado" << Qt::endl;
                return 2;
            }
            lista.Estado.vSelecao = true;
            q.Edit();
            q.FieldByName(QStringLiteral("CHECK"))->SetValue(1);
            q.Post();
        }
        antes = boletosGuardados(titulos);
        emLote = true;
        struct Atendidos {
            QSet<double>& destino;
            const TF_Titulo_Receber_Novo& lista;
            ~Atendidos() { destino = lista.TitulosAtendidos; }
        } guarda{atendidos, lista};
        lista.b_BoletoClick(lista.b_Boleto);
        emLote = false;
        resultado = imprimeEstados(out, titulos, antes, false);
    } catch (const std::exception& e) {
        if (const auto* q = dynamic_cast<const Exception*>(&e))
            out << q->className() << ": " << q->message() << Qt::endl;
        else
            out << "error: " << e.what() << Qt::endl;
        // The titles before the failure were issued and printed: each one's state is told.
        if (emLote) {
            try {
                imprimeEstados(out, titulos, antes, true, atendidos);
            } catch (const std::exception&) {
            }
        }
        resultado = 2;
    }
    return resultado;
}

} // namespace quira::receivables
