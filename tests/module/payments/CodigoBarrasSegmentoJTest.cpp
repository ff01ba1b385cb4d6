// Every writer that puts a boleto barcode in segment J refuses, item by item, one that would not
// pass as a barcode: no checker reads that numeric field, and the bank refuses the payment of a
// file it otherwise accepts.

#include "module/payments/MensagensRemessa.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "module/payments/U_GeraPagamentoEletronicoBrasil.h"
#include "module/payments/U_GeraPagamentoEletronicoCNAB240.h"
#include "module/payments/U_GeraPagamentoEletronicoHSBC.h"
#include "module/payments/U_GeraPagamentoEletronicoItau.h"
#include "module/payments/U_GeraPagamentoEletronicoReal.h"
#include "tests/module/payments/LinhasRemessaTeste.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace quira;
using namespace quira::payments;

namespace {

// A valid boleto; VALOR_DOCUMENTO 0 has its barcode rebuilt by the writers that rebuild.
void defineBoleto(LinhaMemoria& i)
{
    i.define("TIPO", "D");
    i.define("NUMERO_TITULO", "NF 9");
    i.define("SEQUENCIAL_TITULO_PAGAR", 9);
    i.define("CODIGO_FORNECEDOR", 3);
    i.define("MODALIDADE_PAGAMENTO", "30");
    i.define("FINALIDADE_DOC", "98");
    i.define("VALOR_BRUTO", 980.0);
    test::DefineCodigoBarrasValido(i);
    i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 10));
    i.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2025, 3, 10));
}

QStringList checa(LeiauteRemessa& leiaute, const std::function<void(LinhaMemoria&)>& altera)
{
    FonteRemessaMemoria fonte;
    LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
    pagamento.define("DATA_PAGAMENTO", QDate(2025, 3, 7));
    LinhaMemoria item(FonteRemessaMemoria::colunasItem());
    defineBoleto(item);
    if (altera)
        altera(item);
    QStringList logadas;
    leiaute.preparaChecagem(fonte.parametro());
    leiaute.checaItem(item, pagamento, [&](const QString& m, double titulo, double fornecedor) {
        EXPECT_EQ(titulo, 9);
        EXPECT_EQ(fornecedor, 3);
        logadas << m;
    });
    return logadas;
}

// The messages in one text, sorted: each writer logs its checks in its own order.
std::string ordenadas(QStringList mensagens)
{
    mensagens.sort();
    return mensagens.join(u'|').toStdString();
}

} // namespace

TEST(CodigoBarrasSegmentoJ, EveryWriterRefusesABarcodeThatWouldNotPass)
{
    test::RelogioFixo relogio(QDateTime(QDate(2025, 3, 7), QTime(14, 30)));
    const QString vencimentoAntigo =
        QStringLiteral("O vencimento 06/10/1997 do título NF 9 é anterior a 08/10/1997 e não cabe no código de barras");
    struct Escritor {
        const char* nome;
        std::function<std::unique_ptr<LeiauteRemessa>()> cria;
        bool refaz;   // rebuilds the barcode from the due date when VALOR_DOCUMENTO is 0
    } escritores[] = {
        {"CNAB 240", [] { return std::make_unique<LeiauteCNAB240>(); }, true},
        {"Itaú", [] { return std::make_unique<LeiauteItau>(); }, false},
        {"Bradesco CNAB 240", [] { return std::make_unique<LeiauteBradescoCNAB240>(); }, true},
        {"Banco do Brasil", [] { return std::make_unique<LeiauteBrasil>(); }, true},
        {"Real", [] { return std::make_unique<LeiauteReal>(); }, true},
        {"HSBC", [] { return std::make_unique<LeiauteHSBC>(); }, false},
    };
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> altera;
        bool vencimento;   // refused for its due date by a writer that rebuilds
    } casos[] = {
        {"dígito informado errado", [](LinhaMemoria& i) { i.define("DIGITO_CODIGO_BARRA", "8"); }, false},
        {"campo livre curto sem valor do documento",
         [](LinhaMemoria& i) { i.define("CAMPO_LIVRE", "12345"); i.define("VALOR_DOCUMENTO", 0.0); }, false},
        {"vencimento anterior ao fator sem valor do documento",
         [](LinhaMemoria& i) {
             i.define("VALOR_DOCUMENTO", 0.0);
             i.define("DATA_VENCIMENTO_ORIGINAL", QDate(1997, 10, 6));
             i.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(1997, 10, 6));
         },
         true},
    };
    for (const Escritor& e : escritores) {
        // What the writer says of the valid boleto for its own reasons stays; the barcode adds one
        // message, once.
        const QStringList base = checa(*e.cria(), {});
        EXPECT_FALSE(base.contains(MsgCodigoBarras)) << e.nome;
        const QStringList refeito = checa(*e.cria(), [](LinhaMemoria& i) { i.define("VALOR_DOCUMENTO", 0.0); });
        EXPECT_EQ(ordenadas(refeito), ordenadas(e.refaz ? base : base + QStringList{MsgCodigoBarras})) << e.nome << ": refeito";
        for (const Caso& c : casos) {
            const QString esperada = c.vencimento && e.refaz ? vencimentoAntigo : MsgCodigoBarras;
            EXPECT_EQ(ordenadas(checa(*e.cria(), c.altera)), ordenadas(base + QStringList{esperada})) << e.nome << ": " << c.nome;
        }
    }
}
