#pragma once
// The fixture of the remittance job tests: the embedded demo database positioned on one batch,
// the clock pinned at 07/03/2025 14:30:15, scripted dialogs that fail the test on anything
// unexpected, and the inconsistency reports kept instead of shown.

#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/payments/RemessaTestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace quira::test {

class RemessaJobTest : public ::testing::Test {
protected:
    explicit RemessaJobTest(int lote = 501, const QString& variante = {}) : banco(QString(), lote, variante), lote_(lote) {}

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

    // The changes, then the screens on the batch again.
    void altera(const QStringList& alteracoes)
    {
        for (const QString& sql : alteracoes)
            banco.executa(sql);
        banco.posicionaLote();
    }

    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        return f.readAll();
    }

    // A CNAB 240 file as the job wrote it: every line 240 characters ended by CR LF, `barras`
    // segment J lines whose barcodes pass the check, and the checker's reading of `codigoBanco`
    // accepting it with the totals the job kept.
    void confereArquivo(const QByteArray& conteudo, int codigoBanco, int barras)
    {
        int lidas = 0;
        const QList<QByteArray> linhas = conteudo.split('\n');
        for (const QByteArray& l : linhas.mid(0, linhas.size() - 1)) {
            ASSERT_TRUE(l.endsWith('\r'));
            EXPECT_EQ(l.size(), 241);
            if (l[13] == 'J') {
                EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(l.mid(17, 44)))) << l.constData();
                ++lidas;
            }
        }
        EXPECT_EQ(lidas, barras);

        payments::DadosVerificacao dados;
        dados.codigoBanco = codigoBanco;
        dados.leiaute = QStringLiteral("CNAB 240");
        dados.totais.valorGerado = banco.senha->ValorGerado;
        dados.totais.valorPagamento = banco.senha->ValorPagamento;
        dados.totais.qtdeRegistros = banco.senha->QtdeRegistros;
        dados.totais.qtdeRegistrosControle = banco.senha->QtdeRegistrosControle;
        dados.totais.qtdeTitulosGerados = payments::EstadoRemessaAtual().qtdeTitulosGerados;
        const payments::ResultadoVerificacao r = payments::VerificaArquivoRemessa(conteudo, dados);
        EXPECT_TRUE(r.aprovado()) << r.mensagens.join(u'|').toStdString();
    }

    // The rows of the one inconsistency report shown, as "key|supplier|message".
    QStringList linhasRelatorio() const
    {
        EXPECT_EQ(relatorios.size(), 1u);
        QStringList linhas;
        if (!relatorios.empty())
            for (const payments::LinhaLogRemessa& l : relatorios.front().linhas)
                linhas << QStringLiteral("%1|%2|%3").arg(l.sequencialTitulo).arg(l.codigoFornecedor).arg(l.observacao);
        return linhas;
    }

    RemessaTestDatabase banco;
    ui::TScopedDialogs dialogos;
    std::vector<payments::RelatorioLogRemessa> relatorios;

private:
    int lote_;
    payments::ApresentacaoRelatorioLogRemessa anterior_;
};

} // namespace quira::test
