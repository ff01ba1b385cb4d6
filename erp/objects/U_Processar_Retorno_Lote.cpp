/*
 * Runs a bank's return routine from a call with text arguments and writes the outcome to a stream.
 * The form is created but not shown, and its edit boxes and LocalizaBanco are used just as the
 * buttons would use them. The name of the routine passes through a chain of checks, and an empty
 * name means that an earlier check failed and has already printed its reason. Once the routine has
 * been called, the state of the form is printed even if it threw.
 */
#include "erp/objects/U_Processar_Retorno_Lote.h"

#include "erp/objects/DialogosTexto.h"
#include "erp/objects/HostInterface.h"
#include "erp/objects/U_Processar_Retorno.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace quira {

namespace {

void imprimeRetorno(TF_Processar_Retorno& tela, QTextStream& out)
{
    db::Dataset& q = *tela.Q_Retorno;
    auto s = [&q](const char* coluna) { return q.FieldByName(QLatin1String(coluna))->AsString(); };
    // A null amount prints as nothing, which keeps it apart from a real zero.
    auto valor = [&q](const char* coluna) {
        db::Field* f = q.FieldByName(QLatin1String(coluna));
        return f->IsNull() ? QString() : formatFloat(QStringLiteral(",0.00"), f->AsFloat());
    };
    out << "ID | SITUACAO | NUMERO_PAGAMENTO | NUMERO_TITULO | CAMPO_TOTAL | VALOR_DOCUMENTO | VALOR_PAGAMENTO | "
           "DATA_VENCIMENTO | DATA_PAGAMENTO | IR1 IR2 IR3 IR4 IR5"
        << Qt::endl;
    int linhas = 0;
    if (q.Active()) {
        q.First();
        while (!q.Eof()) {
            out << s("ID") << " | " << s("SITUACAO") << " | " << s("NUMERO_PAGAMENTO") << " | " << s("NUMERO_TITULO") << " | "
                << s("CAMPO_TOTAL") << " | " << valor("VALOR_DOCUMENTO") << " | " << valor("VALOR_PAGAMENTO") << " | "
                << s("DATA_VENCIMENTO") << " | " << s("DATA_PAGAMENTO") << " | " << s("IR1") << ' ' << s("IR2") << ' '
                << s("IR3") << ' ' << s("IR4") << ' ' << s("IR5") << Qt::endl;
            ++linhas;
            q.Next();
        }
        // Printing moves the dataset's cursor, so it is put back on the first row.
        q.First();
    }
    out << "rows: " << linhas << Qt::endl;
    out << "Label8: " << tela.Label8->Caption() << Qt::endl;
    out << "RetornoAgendamento: " << tela.RetornoAgendamento << Qt::endl;
    out << "b_processa: " << (tela.b_processa->Enabled() ? "enabled" : "disabled") << Qt::endl;
}

// A bank code, not the name of a routine.
bool codigoBanco(const QString& texto)
{
    // The test for empty text is needed because all_of is true on an empty range. "341" is a code;
    // "34a" is not and is tried as a routine name.
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

int ProcessaRetornoSemTela(const QString& bancoOuRotina, const QString& arquivo, const EntradaBiblioteca& entrada,
                           QTextStream& out, const QString& baseDados)
{
    DialogosTexto dialogos(out);
    // Declared after dialogos, so it is destroyed first and doesn't outlive the object it points
    // to.
    DialogosInstalados instalados(&dialogos);
    TF_Processar_Retorno* tela = nullptr;
    // Starts as failure, so the paths that never reach the routine return 2 without setting it.
    int resultado = 2;
    try {
        tela = new TF_Processar_Retorno(nullptr, baseDados);
        QString rotina;
        const QString argumento = bancoOuRotina.trimmed();
        if (codigoBanco(argumento)) {
            tela->edtBanco->SetText(argumento);
            if (!tela->LocalizaBanco()) {
                out << "unknown bank " << argumento << Qt::endl;
            } else {
                rotina = tela->RotinaRetorno();
                if (!erp::isPaymentReturnExport(rotina)) {
                    out << "bank " << argumento << " has no return routine"
                        << (rotina.isEmpty() ? QString() : QStringLiteral(" (it names \"") + rotina + QStringLiteral("\")"))
                        << Qt::endl;
                    // Clearing the name makes the later steps skip the lookup and the call.
                    rotina.clear();
                }
            }
        } else if (erp::isPaymentReturnExport(argumento.toLower())) {
            rotina = argumento.toLower();
        } else {
            out << "unknown bank or return routine: " << argumento << Qt::endl;
        }
        const QFileInfo info(arquivo);
        if (!rotina.isEmpty() && (!info.exists() || !info.isFile())) {
            out << "no such return file: " << info.absoluteFilePath() << Qt::endl;
            rotina.clear();
        }
        auto exportacao = rotina.isEmpty() ? nullptr : reinterpret_cast<erp::PaymentReturnExport>(entrada(rotina.toLatin1().constData()));
        if (!rotina.isEmpty() && !exportacao)
            out << rotina << " is not available in this library" << Qt::endl;
        if (exportacao) {
            // The routine takes its file from this box, so it must be filled before the call.
            tela->Edit2->SetText(info.absoluteFilePath());
            out << "reading " << info.absoluteFilePath() << " through " << rotina << Qt::endl;
            try {
                exportacao(&tela);
                resultado = 0;
            } catch (const EAbort&) {
                // Has its own handler ahead of the general ones: nothing is printed and the code
                // is 1 instead of 2.
                resultado = 1;
            } catch (const Exception& e) {
                out << e.className() << ": " << e.message() << Qt::endl;
            } catch (const std::exception& e) {
                out << "error: " << e.what() << Qt::endl;
            }
            // Stands after the inner handlers, so rows read before an error are still printed.
            imprimeRetorno(*tela, out);
        }
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
        // Set again because printing can throw after the routine has already left 0 or 1 here.
        resultado = 2;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << Qt::endl;
        resultado = 2;
    }
    // The pointer is still null if the constructor threw; otherwise the form has no owner and must
    // be released here.
    if (tela)
        tela->Free();
    return resultado;
}

} // namespace quira
