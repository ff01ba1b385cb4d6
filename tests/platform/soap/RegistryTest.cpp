// The two registries filled from fixture units: wire names and their lookups, first registrations
// winning, external member names, operations by name whatever the case, SOAP actions, infos.

#include "FixtureUnits.h"

#include "platform/soap/InfoText.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <thread>

using namespace quira::soap;
using namespace quira::soap::test;

namespace {

TEST(RemotableRegistry, ClassesMapToTheirNamespaceAndWireNameAndBackToTheFirstUnitsTypeClass)
{
    FixtureUnits f;
    struct Case {
        const char* className;
        const char* wireName;
    };
    // Each unit's type class and element class stand for the one wire type.
    const Case cases[] = {{"Motorista6", "Motorista"}, {"Motorista3", "Motorista"}, {"Motorista2", "Motorista"},
                          {"Motorista", "Motorista"},  {"MotoristaContato2", "MotoristaContato"}};
    // The class objects are searched by class name in the tables because the registry's lookup
    // goes by wire name and would not find, for example, Motorista6.
    for (const Case& c : cases) {
        const ContractClass* cls = nullptr;
        for (std::size_t i = 0; i < f.tables->tables().classes.size(); ++i)
            if (f.tables->contractClass(int(i))->className == QLatin1String(c.className))
                cls = f.tables->contractClass(int(i));
        // Stops the test when a name in the list is not in the tables, instead of asking the
        // registry about a null class.
        ASSERT_NE(cls, nullptr) << c.className;
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // comma inside the braces.
        EXPECT_EQ(f.remotable.wireName(cls), (WireName{CargaNs, QString::fromLatin1(c.wireName)})) << c.className;
    }

    // An element naming the XML name is read into the first unit's type class, never into an
    // element class nor into the second unit's classes.
    const ContractClass* motorista = f.cls(CargaNs, QStringLiteral("Motorista"));
    ASSERT_NE(motorista, nullptr);
    EXPECT_EQ(motorista->className, QStringLiteral("Motorista6"));
    // A null typeClass shows that the class found is a type class itself and not the element class
    // that shares its wire name.
    EXPECT_EQ(motorista->typeClass, nullptr);
    EXPECT_EQ(f.cls(CargaNs, QStringLiteral("Motorista2")), nullptr) << "a class name is no wire name";
    EXPECT_EQ(f.cls(ArraysNs, QStringLiteral("Motorista")), nullptr) << "another namespace";

    // Types: the first declaration, its item and values.
    const auto array = f.remotable.lookup(CargaNs, QStringLiteral("ArrayOfMotoristaContato"));
    // Both halves are needed before the next line: the lookup must find the name, and what it
    // finds must be a type, since a contract class is reached through the same lookup.
    ASSERT_TRUE(array && array->type);
    EXPECT_EQ(array->type->itemContract, (WireName{CargaNs, QStringLiteral("MotoristaContato")}));
    const auto tipo = f.remotable.lookup(CargaNs, QStringLiteral("TipoMotorista"));
    ASSERT_TRUE(tipo && tipo->type);
    // QStringList compares element by element, so the order of the values is checked along with
    // their spelling.
    EXPECT_EQ(tipo->type->values, (QStringList{QStringLiteral("Proprio"), QStringLiteral("Terceiro")}));

    // Route monitoring: two single classes of one XML name, the first registered wins.
    const QString rota = QStringLiteral("/sivirafull/Service.asmx");
    EXPECT_EQ(f.cls(rota, QStringLiteral("ReturnDataset"))->className, QStringLiteral("ReturnDataset"));
    EXPECT_EQ(f.cls(rota, QStringLiteral("Retorno"))->className, QStringLiteral("Retorno2"));
}

TEST(RemotableRegistry, ExternalMemberNamesOfATypeClassHoldForItsElementClass)
{
    FixtureUnits f;
    const QString contatos = QStringLiteral("[ArrayItemName=\"MotoristaContato\"]");
    const ContractClass* motorista6 = f.cls(CargaNs, QStringLiteral("Motorista"));
    ASSERT_NE(motorista6, nullptr);
    EXPECT_EQ(f.remotable.externalPropName(motorista6, QStringLiteral("ListaContatos")), contatos);
    EXPECT_EQ(f.remotable.externalPropName(motorista6, QStringLiteral("Documentos")), QStringLiteral("[ArrayItemName=\"string\"]"));
    // A member without an external name gives an empty string and no error. QString() compares
    // equal to any empty string, so null and empty are not told apart here.
    EXPECT_EQ(f.remotable.externalPropName(motorista6, QStringLiteral("CPF")), QString());

    // Goes through the tables because a lookup by wire name leads only to Motorista6. The other
    // classes of that wire name can be reached only as objects.
    for (std::size_t i = 0; i < f.tables->tables().classes.size(); ++i) {
        const ContractClass* cls = f.tables->contractClass(int(i));
        if (cls->className == QStringLiteral("Motorista3") || cls->className == QStringLiteral("Motorista")) {
            EXPECT_EQ(f.remotable.externalPropName(cls, QStringLiteral("ListaContatos")), contatos) << cls->className.toStdString();
        }
    }
    // The registry drops an external name whose class is not registered yet, so one that came too
    // early would make this count smaller than 5.
    EXPECT_EQ(f.remotable.externalNameCount(), 5) << "every external name came after its class";
}

TEST(RemotableRegistry, TypeClassesComeBeforeElementClassesAndExternalNamesAfterTheirClass)
{
    EXPECT_EQ(registrationOrderFaults(ContratosFicticios), QStringList());

    // The same tables with a unit's registrations turned around show every fault.
    std::vector<tables::Action> reversed(ContratosFicticios.actions.begin(), ContratosFicticios.actions.end());
    // The units are copied only to read where a unit's registrations start and how many there are.
    // The copy itself is not put into the turned tables.
    std::vector<tables::Unit> units(ContratosFicticios.units.begin(), ContratosFicticios.units.end());
    const tables::Unit& cargas = units[1];
    // The unit was picked by its index, so its name is checked before its range is used. Units in
    // another order would otherwise have the wrong registrations reversed.
    ASSERT_STREQ(cargas.name, "WSCargas");
    // Reverses just this unit's slice, from firstAction up to but not including firstAction +
    // actionCount. The registrations of the other units keep their order.
    std::reverse(reversed.begin() + cargas.firstAction, reversed.begin() + cargas.firstAction + cargas.actionCount);
    // A copy, so that the fixture tables shared with the other tests stay as they are.
    tables::Tables turned = ContratosFicticios;
    turned.actions = reversed;
    const QStringList faults = registrationOrderFaults(turned);
    // 13 faults in total. The whole list is joined into the failure message because a bare number
    // would not tell which fault is missing or new.
    EXPECT_EQ(faults.size(), 3 + 2 + 1 + 7) << faults.join(u'\n').toStdString();
    // One message is checked in full, so that the unit, the position of the registration and the
    // class named in it are covered as well as the count.
    EXPECT_TRUE(faults.contains(QStringLiteral("WSCargas, registration 9: element class Motorista3 before its type class")))
        << faults.join(u'\n').toStdString();
}

TEST(RemotableRegistry, SecondRegistrationsChangeNothingAndNamesForUnregisteredClassesAreDropped)
{
    FixtureUnits f;
    // The counts are taken before anything is registered again. The expectations below are
    // relative to them, so they hold when the fixture grows, apart from the external names.
    const int classes = f.remotable.classCount();
    const int types = f.remotable.typeCount();
    const int names = f.remotable.externalNameCount();
    const int portTypes = f.invokable.portTypeCount();
    const int infos = f.invokable.paramInfoCount();

    // The same tables again, and every unit again: nothing is added.
    f.tables->registerAll(f.invokable, f.remotable);
    // A second set of the same classes (other objects): registered, but every wire name still
    // leads to the first ones.
    TableRegistration again(ContratosFicticios, settingsOf(fixtureSettings()));
    // The remotable registry tells classes apart by object, so these copies count as new ones. The
    // invokable registry goes by port type and operation names, which are the same as before, and
    // its counts stay still.
    again.registerAll(f.invokable, f.remotable);
    EXPECT_EQ(f.cls(CargaNs, QStringLiteral("Motorista"))->className, QStringLiteral("Motorista6"));
    EXPECT_EQ(f.invokable.portTypeCount(), portTypes);
    EXPECT_EQ(f.invokable.paramInfoCount(), infos);
    EXPECT_EQ(f.invokable.portType(QStringLiteral("ICargas"))->ns, TargetNamespace);

    // The same class under another namespace and name: ignored.
    const ContractClass* motorista6 = f.cls(CargaNs, QStringLiteral("Motorista"));
    // The object is already registered, so its first namespace and name stay. The external name
    // registered below for a member that has one is ignored in the same way.
    f.remotable.RegisterXSClass(motorista6, QStringLiteral("urn:outro"), QStringLiteral("Outro"));
    EXPECT_EQ(f.remotable.wireName(motorista6), (WireName{CargaNs, QStringLiteral("Motorista")}));
    f.remotable.RegisterExternalPropName(motorista6, QStringLiteral("ListaContatos"), QStringLiteral("[ArrayItemName=\"X\"]"));
    EXPECT_EQ(f.remotable.externalPropName(motorista6, QStringLiteral("ListaContatos")),
              QStringLiteral("[ArrayItemName=\"MotoristaContato\"]"));

    // An external name for a class nobody registered is dropped.
    ContractClass loose;
    // A class made by hand and never registered. The name given for it is dropped without an
    // error, and asking for its wire name gives nothing.
    loose.className = QStringLiteral("Solto");
    f.remotable.RegisterExternalPropName(&loose, QStringLiteral("Itens"), QStringLiteral("[ArrayItemName=\"Item\"]"));
    EXPECT_EQ(f.remotable.externalPropName(&loose, QStringLiteral("Itens")), QString());
    EXPECT_FALSE(f.remotable.wireName(&loose));

    // Five more for the second set's class objects. Registering the first set again, the second
    // name for ListaContatos and the one for the loose class add nothing.
    EXPECT_EQ(f.remotable.externalNameCount(), names + 5) << "only the second tables' own classes added names";
    // Twice and not three times the first count: registering the same objects again adds nothing,
    // while the second set adds one class object for each of the first.
    EXPECT_EQ(f.remotable.classCount(), classes * 2);
    EXPECT_EQ(f.remotable.typeCount(), types * 2);
}

TEST(InvokableRegistry, OperationsByNameWhateverTheCaseActionsOptionsAndInfos)
{
    FixtureUnits f;
    // The name is asked for in lower case, and the operation comes back with its declared
    // spelling, as the next expectations show.
    const auto op = f.invokable.operation(QStringLiteral("ICargas"), QStringLiteral("gerarencaixeretira"));
    ASSERT_TRUE(op);
    EXPECT_EQ(op->name, QStringLiteral("GerarEncaixeRetira"));
    // Fatal, because the next line reads params[1].
    ASSERT_EQ(op->params.size(), 7);
    EXPECT_EQ(op->params[1].type, QStringLiteral("ArrayOfMotoristaContato"));
    EXPECT_EQ(op->result, QStringLiteral("Motorista"));
    // The action carries the declared spelling of the operation although the caller's was lower
    // case. A server comparing actions exactly would not accept the caller's form.
    EXPECT_EQ(f.invokable.soapAction(QStringLiteral("ICargas"), QStringLiteral("gerarencaixeretira")),
              TargetNamespace + QStringLiteral("ICargas/GerarEncaixeRetira"));
    EXPECT_EQ(f.invokable.soapAction(QStringLiteral("SiviraFullWebServiceHttpGet"), QStringLiteral("Autenticar")), QString())
        << "an empty pattern gives an empty action";

    const auto cargas = f.invokable.portType(QStringLiteral("ICargas"));
    ASSERT_TRUE(cargas);
    EXPECT_EQ(cargas->decl.guid, QStringLiteral("{84AE44A1-D31A-3469-0250-07F89224BC94}"));
    EXPECT_EQ(cargas->encoding, QStringLiteral("utf-8"));
    EXPECT_EQ(cargas->options, (InvokeOptions{InvokeOption::ioDocument, InvokeOption::ioHasDefaultSOAPAction}));
    EXPECT_TRUE(cargas->documentation.isEmpty() && cargas->externalName.isEmpty());
    EXPECT_EQ(f.invokable.portType(QStringLiteral("SiviraFullWebServiceHttpGet"))->options, InvokeOptions{});

    const auto method = f.invokable.methodInfo(QStringLiteral("ICargas"), QStringLiteral("GerarEncaixeRetira"));
    ASSERT_TRUE(method);
    // ReturnName names the element that holds the result. The last row of the parameter cases
    // below asks for the result's own info under this same name.
    EXPECT_EQ(method->info, QStringLiteral("[ReturnName=\"GerarEncaixeRetiraResult\"]"));
    EXPECT_EQ(method->flags, mfOptional | mfNillable);

    struct ParamCase {
        const char* name;
        // When false, no info may be found at all, and the info and flags of the row are not
        // looked at.
        bool registered;
        QString info;
        std::uint16_t flags;
    };
    // Eight rows: the seven parameters and the result, which is filed like a parameter under its
    // return name. CONTATOS shows that parameter names ignore case too. The row nome has an info
    // with empty text because its flag still has to be kept, while protocolo has neither text nor
    // flags and so no registration.
    const ParamCase params[] = {
        {"motorista", true, QStringLiteral("[Namespace=\"%1\"]").arg(CargaNs), mfNillable},
        {"CONTATOS", true, QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"MotoristaContato\"]").arg(CargaNs), mfNillable},
        {"codigos", true, QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"string\"]").arg(ArraysNs), mfNillable},
        {"nome", true, QString(), mfNillable},
        {"protocolo", false, QString(), 0},
        {"tipo", true, QStringLiteral("[Namespace=\"%1\"]").arg(CargaNs), 0},
        {"data", true, QString(), mfNillable},
        {"GerarEncaixeRetiraResult", true, QStringLiteral("[Namespace=\"%1\"]").arg(CargaNs), mfNillable},
    };
    for (const ParamCase& c : params) {
        SCOPED_TRACE(c.name);
        const auto info = f.invokable.paramInfo(QStringLiteral("ICargas"), QStringLiteral("GerarEncaixeRetira"),
                                                QString::fromLatin1(c.name));
        // Compares presence first, as an info that is not there must not be read. A mismatch ends
        // the whole test and not just this row.
        ASSERT_EQ(bool(info), c.registered);
        if (info) {
            EXPECT_EQ(info->info, c.info);
            EXPECT_EQ(info->flags, c.flags);
            EXPECT_TRUE(info->externalName.isEmpty());
        }
    }

    // Listed infos: the freight payment's return element named "return".
    const auto ret = f.invokable.paramInfo(QStringLiteral("WSTransacional"), QStringLiteral("execute"), QStringLiteral("return"));
    ASSERT_TRUE(ret);
    EXPECT_EQ(ret->info, QStringLiteral("[ArrayItemName=\"fields\"]"));
    EXPECT_EQ(ret->flags, mfUnqualified);
    EXPECT_EQ(f.invokable.methodInfo(QStringLiteral("WSTransacional"), QStringLiteral("execute"))->flags,
              mfOptional | mfUnqualified);
    EXPECT_EQ(f.invokable.portType(QStringLiteral("WSTransacional"))->ns, FreteNs);

    // What names nothing registered is dropped, without an error.
    f.invokable.RegisterMethodInfo(QStringLiteral("INada"), QStringLiteral("x"), {}, QStringLiteral("[ReturnName=\"y\"]"), 5);
    f.invokable.RegisterParamInfo(QStringLiteral("ICargas"), QStringLiteral("Nada"), QStringLiteral("p"), {}, {}, 4);
    // Still just the method infos of GerarEncaixeRetira and execute, both read above.
    EXPECT_EQ(f.invokable.methodInfoCount(), 2);
    EXPECT_EQ(f.invokable.paramInfoCount(), 9);
}

TEST(InvokableRegistry, RegistrationsFromSeveralThreadsAllArrive)
{
    // One registry shared by the four threads, with no lock taken here, so the registry has to
    // keep concurrent calls apart by itself.
    InvokableRegistry registry;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&registry, t] {
            // The thread number is part of each name, from I0_0 to I3_199, so no two registrations
            // collide. With a repeated name the first would win, and the count could no longer
            // show a lost one.
            for (int i = 0; i < 200; ++i)
                registry.RegisterInterface({QStringLiteral("I%1_%2").arg(t).arg(i), {}, {}}, QStringLiteral("urn:x"),
                                           QStringLiteral("utf-8"));
        });
    // Joining comes before the count is read, so that the registrations are finished. It is also
    // required: destroying a std::thread that is still joinable ends the program.
    for (std::thread& t : threads)
        t.join();
    // 4 threads * 200 names = 800.
    EXPECT_EQ(registry.portTypeCount(), 800);
}

TEST(InfoText, AttributeListsAreWrittenAndReadBack)
{
    const QList<InfoAttribute> attributes{{QStringLiteral("Namespace"), QStringLiteral("urn:x")},
                                          {QStringLiteral("ArrayItemName"), QStringLiteral("fields")}};
    const QString text = writeInfo(attributes);
    EXPECT_EQ(text, QStringLiteral("[Namespace=\"urn:x\", ArrayItemName=\"fields\"]"));
    // Reading gives back the same attributes in the same order, so the text form loses nothing for
    // these values.
    EXPECT_EQ(readInfo(text), attributes);
    EXPECT_EQ(infoValue(text, QStringLiteral("ArrayItemName")), QStringLiteral("fields"));
    EXPECT_EQ(writeInfo({}), QString());
    // Empty text is a valid, empty list and not a failure, which matches writeInfo giving empty
    // text for no attributes.
    EXPECT_EQ(readInfo(QString()), QList<InfoAttribute>{});
    // The reader takes only the exact form the writer produces. These lack, in turn, the brackets,
    // the quotes around the value, the space after the comma and the attribute's name.
    for (const char* bad : {"Namespace=\"urn:x\"", "[Namespace=urn:x]", "[Namespace=\"urn:x\",ArrayItemName=\"f\"]", "[=\"x\"]"})
        EXPECT_FALSE(readInfo(QString::fromLatin1(bad))) << bad;
}

} // namespace
