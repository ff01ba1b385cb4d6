#pragma once
// The fixture of the remittance job tests: the embedded demo database positioned on one batch,
// the clock pinned at 07/03/2025 14:30:15, scripted dialogs that fail the test on anything
// unexpected, and the inconsistency reports kept instead of shown.

#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/payments/RemessaTestDatabase.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

namespace quira::test {

class RemessaJobTest : public ::testing::Test {
protected:
    explicit RemessaJobTest(int lote = 501) : banco(QString(), lote), lote_(lote) {}

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        anterior_ = payments::DefineApresentacaoRelatorioLogRemessa(
            [this](const payments::RelatorioLogRemessa& r) { relatorios.push_back(r); });
    }
    void TearDown() override
    {
        payments::DefineApresentacaoRelatorioLogRemessa(anterior_);
        ui::SetScriptFailureHandler({});
        Clock::reset();
    }

    QString caminho(const QString& nome) const { return banco.pasta() + QLatin1Char('/') + nome; }
    QStringList arquivos() const { return QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden); }
    QString situacao()
    {
        return banco.valor(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = %1")
                               .arg(lote_))
            .toString();
    }

    RemessaTestDatabase banco;
    ui::TScopedDialogs dialogos;
    std::vector<payments::RelatorioLogRemessa> relatorios;

private:
    int lote_;
    payments::ApresentacaoRelatorioLogRemessa anterior_;
};

} // namespace quira::test
