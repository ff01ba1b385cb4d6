// The generator as the build runs it: faulty contract files fail with the file and line of the
// fault, and the figures the files expect are checked.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const Units = R"(role | data-contract | WS DATA CONTRACT BASE | "/2004/07/"
unit | 1 | WSCargas | ICargas
unit | 2 | WSNFe | -
batch | WSCargas | 1 | Dominio.Carga
batch | WSNFe | 1 | Dominio.Carga
count | WSCargas | classes | 4
count | WSNFe | presence flags | 1
)";

// Lines 1 to 7; cases append from line 8 on.
const char* const Contracts = R"(porttype | ICargas | - | "urn:x" | "utf-8" | "urn:x#%operationName%" | ioDocument
namespace | Dominio.Carga
units | WSCargas | WSNFe
contract | Motorista | Motorista2 / Motorista | Motorista
member | 1 | Nome | string | optional, nillable
contract | Pedido | Pedido2 / Pedido | -
member | 1 | Motorista | Motorista | optional, nillable
)";

// What one run leaves for the caller to judge. The error text is also streamed into failed
// expectations, so a wrong message shows up in the test log.
struct GenRun {
    int exitCode;
    QString errors;
};

// Writes both texts to a directory of their own, runs the generator on them and hands back its
// exit code and error output. The checks inside are EXPECT and not ASSERT because a fatal
// googletest assertion can only return from a void function.
GenRun generate(const QString& units, const QString& contracts)
{
    // The directory goes away with this object when the function returns, so out.cpp has to be
    // looked for in here and not by the caller.
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    // Returns the path to pass on the command line. The file is closed, and so flushed, when the
    // lambda ends, which is before the process starts because the arguments are evaluated first.
    // The names given to it matter: the expected messages quote units.txt and contratos.txt.
    auto write = [&](const char* name, const QString& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    QProcess gen;
    // QUIRA_SOAP_GEN has to expand to a string literal, as QStringLiteral takes nothing else. The
    // arguments go as a list without a shell, so a temporary path with spaces needs no quoting.
    gen.start(QStringLiteral(QUIRA_SOAP_GEN),
              {QStringLiteral("--symbol"), QStringLiteral("Tabelas"), QStringLiteral("--output"), dir.filePath(QStringLiteral("out.cpp")),
               write("units.txt", units), write("contratos.txt", contracts)});
    // False after 30 seconds, and also when the program could not be started. The function still
    // goes on to build its result, so the caller's own expectations run as well.
    EXPECT_TRUE(gen.waitForFinished(30000));
    GenRun r{gen.exitCode(), QString::fromLocal8Bit(gen.readAllStandardError())};
    if (r.exitCode == 0) {
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out.cpp"))));
    }
    return r;
}

TEST(ContractGenerator, SoundFilesGiveTables)
{
    // The base of the fault cases: while this run succeeds, a failure in them comes from the
    // record they append.
    const GenRun r = generate(QString::fromUtf8(Units), QString::fromUtf8(Contracts));
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
}

TEST(ContractGenerator, FaultsFailNamingFileAndLine)
{
    struct Case {
        const char* what;
        // The text follows the contract Pedido, so a bare member record belongs to Pedido, which
        // already has member 1. That is why the sound next position is 2 and a 3 is refused.
        // Operations count from 0 instead.
        const char* extraContracts;   // appended from line 8
        const char* expected;
    };
    const Case cases[] = {
        {"a dangling member type", "member | 2 | Veiculo | ModeloVeicular | optional, nillable\n",
         "contratos.txt:8: unknown type ModeloVeicular in namespace Dominio.Carga"},
        {"a dangling parameter type", "operation | 0 | Enviar | carga: Carga | Motorista | standard\n",
         "contratos.txt:8: unknown type Carga"},
        {"a malformed member", "member | 2 | Codigo\n", "contratos.txt:8: malformed member record: 2 columns, expected 4 to 5"},
        {"a member out of position", "member | 3 | Codigo | int | optional\n",
         "contratos.txt:8: member Codigo: position \"3\" should be 2"},
        {"an unknown flag", "member | 2 | Codigo | int | opcional\n", "contratos.txt:8: unknown flag \"opcional\""},
        {"an unknown record", "contrato | X | X2 / X | -\n", "contratos.txt:8: malformed record: unknown kind \"contrato\""},
        {"an element class without its type class", "contract | Carga | / Carga | -\n",
         "contratos.txt:8: element class Carga without its type class in unit WSCargas"},
        {"a contract declared twice", "contract | Pedido | Pedido3 / Pedido4 | -\n",
         "contratos.txt:8: duplicate: Pedido is declared twice in namespace Dominio.Carga"},
        {"a class name taken in the unit", "contract | Carga | Pedido2 / Carga | -\n",
         "contratos.txt:8: duplicate class or type name Pedido2 in unit WSCargas (first at contratos.txt:6)"},
        {"a duplicate member", "member | 2 | Motorista | int | optional\n", "contratos.txt:8: duplicate member Motorista of Pedido"},
        {"a duplicate enumeration value", "enumeration | Tipo | A, B, A | WSCargas\n", "contratos.txt:8: duplicate value A of Tipo"},
        {"an unknown unit", "array | ArrayOfPedido | Pedido | WSCTe\n", "contratos.txt:8: unknown unit WSCTe"},
        {"operations out of position", "operation | 0 | A | - | none | -\noperation | 2 | B | - | none | -\n",
         "contratos.txt:9: ICargas: position 1 is missing"},
        {"a namespace in none of the unit's batches", "namespace | Dominio.Outro\ncontract | Carga | Carga2 / Carga | -\n",
         "contratos.txt:9: Carga is declared for unit WSCargas, whose batches leave out namespace Dominio.Outro"},
        {"a duplicate port type", "porttype | ICargas | - | \"urn:y\" | \"utf-8\" | \"\" | none\n",
         "contratos.txt:8: duplicate port type ICargas (first at contratos.txt:1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GenRun r = generate(QString::fromUtf8(Units), QString::fromUtf8(Contracts) + QString::fromUtf8(c.extraContracts));
        EXPECT_EQ(r.exitCode, 1);
        // Only part of the output is compared, so a directory before the file name or further
        // messages do no harm.
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.expected))) << r.errors.toStdString();
    }
}

TEST(ContractGenerator, FiguresThatDoNotMatchFailNamingTheUnitAndTheFigure)
{
    struct Case {
        const char* what;
        const char* record;    // appended to the units as line 8
        const char* expected;
    };
    // The figures found follow from Contracts. Motorista's member counts once in each of the two
    // units and Pedido's once in WSCargas, so the presence flags are 2 + 1 = 3. The last case
    // misspells the figure's name, which must be an error and not a count left unchecked.
    const Case cases[] = {
        {"a unit's classes", "count | WSNFe | classes | 2\n", "units.txt:8: WSNFe: classes 1, expected 2"},
        {"a total", "total | presence flags | 4\n", "units.txt:8: total: presence flags 3, expected 4"},
        {"a port type", "count | WSCargas | port types | 0\n", "units.txt:8: WSCargas: port types 1, expected 0"},
        {"an unknown figure", "count | WSCargas | clases | 4\n", "units.txt:8: unknown figure \"clases\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GenRun r = generate(QString::fromUtf8(Units) + QString::fromUtf8(c.record), QString::fromUtf8(Contracts));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.expected))) << r.errors.toStdString();
    }
}

} // namespace
