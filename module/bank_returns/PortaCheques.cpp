// The check printing without a display, through the module's door (module/host/Porta.h): the
// export's screen shown modally and worked by the application's modal driver through its
// components' names, as a person would: bank, branch and account typed and left, the number range,
// "Executa a consulta", "&Cheque"; Yes to printing the checks (and their backs, copies and list
// when asked), No otherwise. Prints the pages and the numbered movements.
//
//     quira_erp --batch cheques BANCO AGENCIA CONTA INICIAL [FINAL] [--verso] [--copia N]
//                               [--relacao ARQ.pdf] [--recibos ARQ.pdf]
//
// --copia answers the copy dialog with N and prints the lines of the file sent to the forms
// printer; --relacao writes the preview of the issued-checks list as PDF; --recibos first selects
// every listed check and writes the preview of their receipts as PDF ("Reci&bo", "&Visualiza").

#include "erp/objects/DialogosTexto.h"
#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo_Numero.h"
#include "module/bank_returns/U_Relatorio_Recibo.h"
#include "module/foundation/Shell.h"
#include "module/forms/U_Preview.h"
#include "platform/base/InstallationSettings.h"
#include "platform/base/Windows1252.h"
#include "platform/devices/FormsPrinter.h"
#include "platform/report/PdfOutput.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/host/Porta.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Forms.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <optional>

extern "C" void ex_impressao_cheque_ferlamo(void* sender, bool modal);

namespace quira {

namespace {

// The questions of the print flow answered as the command asks; every other dialog as a program
// without a display answers it.
struct Opcoes {
    bool verso = false;
    std::optional<qint64> copia;
    QString relacao;
    QString recibos;
};

class DialogosCheques : public DialogosTexto {
public:
    DialogosCheques(QTextStream& out, const Opcoes& opcoes) : DialogosTexto(out), opcoes_(opcoes) {}
    int MessageDlg(const QString& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons, const QString& caption) override
    {
        const int padrao = DialogosTexto::MessageDlg(text, type, buttons, caption);
        if (text == MensagensCheque::ImprimirCheques || (opcoes_.verso && text == MensagensCheque::ImprimirVersos)
            || (opcoes_.copia && text == MensagensCheque::ImprimirCopias)
            || (!opcoes_.relacao.isEmpty() && text == MensagensCheque::ImprimirRelacao))
            return ui::mrYes;
        return padrao;
    }
    // The receipts' printer: the one the setup proposes, as it stands.
    bool PrinterSetup(ui::TPrintSetup&) override { return !opcoes_.recibos.isEmpty(); }

private:
    const Opcoes& opcoes_;
};

template <class T>
T* componente(ui::TForm& tela, const char* nome)
{
    auto* c = dynamic_cast<T*>(tela.findChild<QObject*>(QLatin1String(nome)));
    if (!c)
        throw Exception(QStringLiteral("A tela de cheques não tem o componente %1.").arg(QLatin1String(nome)));
    return c;
}

// Types the text into the box and leaves it, as the user does.
void digita(ui::TForm& tela, const char* nome, const QString& texto)
{
    auto* caixa = componente<ui::TEdit>(tela, nome);
    caixa->SetText(texto);
    caixa->ExitFocus();
}

void imprimePaginas(const textprint::TextDocument& paginas, QTextStream& out)
{
    for (int p = 0; p < paginas.pageCount(); ++p) {
        out << "--- page " << (p + 1) << " ---" << Qt::endl;
        for (const QString& l : paginas.pageLines(p))
            out << l << Qt::endl;
    }
}

// The forms printer that also prints the pages of every job it took: the fronts and, with
// --verso, the backs (the printer object keeps only its last job).
class ImpressoraComEco : public textprint::FormsPrinterBackend {
public:
    explicit ImpressoraComEco(QTextStream& out) : out_(out) {}
    void output(const textprint::TextDocument& paginas) override
    {
        FormsPrinterBackend::output(paginas);
        imprimePaginas(paginas, out_);
    }

private:
    QTextStream& out_;
};

void imprimeMovimentos(const QString& chaves, QTextStream& out)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT sequencial_movimento_bancario, documento, nominal, valor FROM quira_fin.movimento_bancario"),
                    QStringLiteral(" ORDER BY documento, sequencial_movimento_bancario")});
    q.Open();
    const QStringList lista = chaves.split(u',', Qt::SkipEmptyParts);
    for (; !q.Eof(); q.Next()) {
        const QString chave = q.Fields(0)->AsString();
        if (!lista.contains(chave))
            continue;
        out << "movement " << chave << ": check " << q.Fields(1)->AsString() << " to " << q.Fields(2)->AsString() << ", "
            << bank_returns::TextoValor(q.Fields(3)->AsFloat()) << Qt::endl;
    }
}

// Takes "--NAME VALUE" out of the arguments; false when the value is missing.
bool opcaoComValor(QStringList& args, const QString& nome, QString& valor)
{
    const qsizetype i = args.indexOf(nome);
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    valor = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

void imprimeCopias(QTextStream& out)
{
    QFile f(PastaTemporaria() + QStringLiteral("Cheque.txt"));
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(f.fileName(), f.errorString()));
    out << "--- " << f.fileName() << " ---" << Qt::endl;
    QString texto = decodeWindows1252(f.readAll());
    if (texto.endsWith(QStringLiteral("\r\n")))
        texto.chop(2);
    for (const QString& l : texto.split(QStringLiteral("\r\n")))
        out << l << Qt::endl;
    out << "copies sent to " << installationSetting(devices::FormsPrinterSetting).value_or(QString()) << Qt::endl;
}

int ImprimeChequesSemTela(const QStringList& argumentos, QTextStream& out)
{
    QStringList args = argumentos;
    Opcoes opcoes;
    opcoes.verso = args.removeAll(QStringLiteral("--verso")) > 0;
    QString copia;
    bool ok = opcaoComValor(args, QStringLiteral("--copia"), copia) && opcaoComValor(args, QStringLiteral("--relacao"), opcoes.relacao)
              && opcaoComValor(args, QStringLiteral("--recibos"), opcoes.recibos);
    if (ok && !copia.isEmpty()) {
        opcoes.copia = copia.toLongLong(&ok);
        ok = ok && *opcoes.copia > 0;
    }
    ok = ok && (args.size() == 4 || args.size() == 5);
    for (int i = 0; ok && i < args.size(); ++i)
        args.at(i).toLongLong(&ok);
    if (!ok) {
        out << "cheques needs the bank, the branch, the account, the first check number and optionally the last; "
               "--verso, --copia N, --relacao ARQ.pdf, --recibos ARQ.pdf" << Qt::endl;
        return 2;
    }
    for (QString* pdf : {&opcoes.relacao, &opcoes.recibos})
        if (!pdf->isEmpty())
            *pdf = QFileInfo(*pdf).absoluteFilePath();
    DialogosCheques dialogos(out, opcoes);
    DialogosInstalados instalados(&dialogos);
    ui::TApplication& app = ui::Application();
    const ui::TModalDriver anterior = app.ModalDriver();
    std::optional<int> resultado;
    // Where the preview now shown goes as PDF.
    QString destinoPrevia;
    // The copy dialog was answered in this run: "Cheque.txt" is this run's file, not one an
    // earlier run left in the folder.
    bool copiasPedidas = false;
    app.SetModalDriver([&](ui::TForm& f) {
        if (auto* numero = dynamic_cast<TF_Impressao_Cheque_Ferlamo_Numero*>(&f)) {
            numero->edtCopia->SetValue(double(opcoes.copia.value_or(0)));
            copiasPedidas = opcoes.copia.has_value();
            (opcoes.copia ? numero->B_OK : numero->B_Cancela)->Click();
            return;
        }
        if (auto* recibo = dynamic_cast<TF_Relatorio_Recibo*>(&f)) {
            recibo->B_Visualiza->Click();
            recibo->B_Sair->Click();
            return;
        }
        if (auto* previa = dynamic_cast<TF_Preview*>(&f)) {
            if (!destinoPrevia.isEmpty()) {
                report::writePdf(previa->ppViewer1->document(), destinoPrevia);
                out << previa->ppViewer1->pageCount() << " page(s) written to " << destinoPrevia << Qt::endl;
            }
            previa->B_Sair->Click();
            return;
        }
        auto* tela = dynamic_cast<TF_Impressao_Cheque_Ferlamo*>(&f);
        if (!tela) {
            out << "unexpected window " << f.Name() << Qt::endl;
            f.Close();
            resultado = 2;
            return;
        }
        // Nobody can answer the print setup here: it is confirmed as it stands.
        tela->RDprint1->setupDialog = [](textprint::RDprint&) { return true; };
        tela->RDprint1->setPrinterBackend(std::make_shared<ImpressoraComEco>(out));
        try {
            digita(f, "edtBanco", args.at(0));
            digita(f, "edtAgencia", args.at(1));
            digita(f, "edtConta", args.at(2));
            digita(f, "edtInicial", args.at(3));
            if (args.size() == 5)
                digita(f, "edtFinal", args.at(4));
            componente<ui::TButton>(f, "B_Consulta")->Click();
            const int antes = dialogos.ErrosMostrados();
            if (!opcoes.recibos.isEmpty()) {
                componente<ui::TControl>(f, "B_SelecionaTodos")->Click();
                destinoPrevia = opcoes.recibos;
                componente<ui::TControl>(f, "B_Recibo")->Click();
            }
            destinoPrevia = opcoes.relacao;
            componente<ui::TControl>(f, "B_Cheque")->Click();
            if (opcoes.copia && copiasPedidas)
                imprimeCopias(out);
            else if (opcoes.copia)
                out << "no copies: no listed check" << Qt::endl;
            imprimeMovimentos(tela->clausula_in_movimento, out);
            resultado = dialogos.ErrosMostrados() == antes ? 0 : 2;
        } catch (const EAbort&) {
            resultado = 2;
        } catch (const Exception& e) {
            out << e.className() << ": " << e.message() << Qt::endl;
            resultado = 2;
        }
        f.Close();
    });
    try {
        ex_impressao_cheque_ferlamo(nullptr, true);
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
        resultado = 2;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << Qt::endl;
        resultado = 2;
    }
    app.SetModalDriver(anterior);
    return resultado.value_or(2);
}

const bool registrada = host::RegistraTarefa(QStringLiteral("cheques"), ImprimeChequesSemTela);

} // namespace

} // namespace quira
