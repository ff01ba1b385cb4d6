/*
 * Builds the barcode and typeable line of each bank case, runs both through the module's own
 * validators, then regroups the line's digits to get the same barcode back. The banks met on the
 * way are compared with the registry at the end.
 */
#include "tests/module/boleto/CasosBancos.h"

#include "module/boleto/CobRegistro.h"
#include "module/foundation/CheckDigits.h"
#include "module/foundation/TextHelpers.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <set>

using namespace quira;
using namespace quira::boleto;
using namespace quira::boleto::teste;

namespace {

// The barcode a paying bank rebuilds from the 47 digits typed in.
QString codigoDaLinha(const QString& d)
{
    // Indexes 9, 20 and 31 are left out because they hold the check digits of the line's first
    // three fields. What remains is 4 + 1 + 14 + 5 + 10 + 10 = 44 digits, the barcode's length.
    return d.mid(0, 4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

TEST(CobValidacao, EveryBanksBarcodeAndTypeableLinePassTheModulesOwnChecks)
{
    std::set<QString> bancos;
    for (const CasoBanco& caso : casosBancos) {
        SCOPED_TRACE(descricao(caso).toStdString());
        Clock::setFixed(QDateTime(QDate::fromString(QLatin1String(caso.hoje), Qt::ISODate), QTime(10, 0)));
        TCobTitulo t;
        montaTitulo(caso, t);
        const auto barras = t.CodigoBarra();
        EXPECT_TRUE(ValidaCodigoBarras(barras->Codigo)) << barras->Codigo.toStdString();

        const QString digitos = SomenteDigitos(barras->LinhaDigitavel());
        ASSERT_EQ(digitos.size(), 47);
        EXPECT_TRUE(ValidaLinhaDigitavel(digitos)) << digitos.toStdString();
        EXPECT_EQ(codigoDaLinha(digitos), barras->Codigo);
        bancos.insert(t.Cedente.ContaBancaria.Banco.Codigo());
    }
    Clock::reset();
    std::set<QString> registrados;
    for (const QString& nome : CobRegistro::NomesRegistrados())
        registrados.insert(nome.mid(9));
    // Equal sets also catch a registered bank that has no case.
    EXPECT_EQ(bancos, registrados);
}

} // namespace
