// Contract objects and their writing: presence flags, nil, item names, ownership, the decimal
// and date-time values.

#include "FixtureUnits.h"

#include "platform/soap/ContractWriter.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace quira::soap;
using namespace quira::soap::test;

namespace {

// The leaves of the written element as lines "path=text" ("=nil" for nil); "{}" marks an element
// without namespace.
QStringList outline(const QString& xml)
{
    // path holds the names of the elements now open, from the root down to the current one.
    QStringList out, path;
    QXmlStreamReader in(xml);
    QString text;
    // True from a start tag until the next end tag. An element that had children finds it false at
    // its own end and adds no line: <a><b>1</b></a> gives just "a/b=1".
    bool leaf = false;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            // name() leaves out the prefix, so the expected lines do not depend on which prefixes
            // the writer picks.
            path << in.name().toString() + (in.namespaceUri().isEmpty() ? QStringLiteral("{}") : QString());
            text.clear();
            leaf = true;
            // The attribute is looked up by namespace for the same reason.
            if (in.attributes().value(QString::fromLatin1(XsiNamespace), QStringLiteral("nil")) == QStringLiteral("true"))
                text = QStringLiteral("nil");
        } else if (in.isCharacters()) {
            // The reader may deliver one text in several pieces, so they are joined.
            text += in.text();
        } else if (in.isEndElement()) {
            if (leaf)
                out << path.join(u'/') + u'=' + text;
            leaf = false;
            path.removeLast();
        }
    }
    // Malformed XML fails the calling test here, even if the lines gathered so far happen to
    // match.
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
    return out;
}

// Makes a contact with its name set. The class must be registered in the fixture, as the looked-up
// pointer is dereferenced directly.
std::unique_ptr<Contract> contatoNamed(const FixtureUnits& f, const QString& nome)
{
    auto c = std::make_unique<Contract>(*f.cls(CargaNs, QStringLiteral("MotoristaContato")));
    c->set(QStringLiteral("Nome"), nome);
    return c;
}

TEST(Contract, OptionalMembersAreWrittenOnlyOnceAssignedAndMembersWithoutFlagsAlways)
{
    FixtureUnits f;
    const ContractClass* motorista = f.cls(CargaNs, QStringLiteral("Motorista"));
    ASSERT_NE(motorista, nullptr);
    EXPECT_EQ(motorista->presenceFlagCount(), 9) << "every optional member and no other";

    Contract fresh(*motorista);
    // Nome has no flag, so the writer cannot tell whether it was assigned and writes it empty in
    // the line below.
    EXPECT_FALSE(fresh.hasPresenceFlag(motorista->memberIndex(QStringLiteral("Nome"))));
    EXPECT_EQ(outline(writeContract(fresh)), QStringList{QStringLiteral("Motorista/Nome=")});

    // Empty text, zero, no object: each assignment sets the flag; an absent object of a nillable
    // member is nil, of a member that is not nillable nothing.
    Contract c(*motorista);
    // A null string counts as an assignment of empty text: the element appears empty, not as nil.
    c.set(QStringLiteral("CPF"), QString());
    c.set(QStringLiteral("Codigo"), qint32(0));
    c.set(QStringLiteral("Veiculo"), ContractPtr());
    // Salario is not nillable, so it is missing from the expected lines although its flag is set;
    // Veiculo, equally null, appears as nil.
    c.set(QStringLiteral("Salario"), std::unique_ptr<XSDecimal>());
    // An enumeration is assigned by number and written by name: 0 becomes "Proprio".
    c.set(QStringLiteral("tipoMotorista"), qint32(0));
    c.set(QStringLiteral("Nome"), QStringLiteral("Ana"));
    // The order is that of the class, not of the assignments: Nome was set last but comes before
    // tipoMotorista.
    EXPECT_EQ(outline(writeContract(c)),
              (QStringList{QStringLiteral("Motorista/CPF="), QStringLiteral("Motorista/Codigo=0"),
                           QStringLiteral("Motorista/Veiculo=nil"), QStringLiteral("Motorista/Nome=Ana"),
                           QStringLiteral("Motorista/tipoMotorista=Proprio")}));

    // Values are not converted to the member's type; the text "1" is refused for a number, as is
    // an unknown member name.
    EXPECT_THROW(c.set(QStringLiteral("Codigo"), QStringLiteral("1")), std::invalid_argument);
    EXPECT_THROW(c.set(QStringLiteral("Inexistente"), QString()), std::invalid_argument);
}

TEST(Contract, ArraysNestedContractsDecimalsAndDatesAsWritten)
{
    FixtureUnits f;
    Contract c(*f.cls(CargaNs, QStringLiteral("Motorista")));
    ContractArray contatos;
    contatos.push_back(contatoNamed(f, QStringLiteral("Bia")));
    // A null item keeps its place in the list and is written as a nil element.
    contatos.push_back(nullptr);
    c.set(QStringLiteral("ListaContatos"), std::move(contatos));
    c.set(QStringLiteral("Documentos"), QVariantList{QStringLiteral("RG"), QStringLiteral("CNH")});
    // The trailing zero must survive, which is why the value is passed as text and not as a
    // floating-point number.
    c.set(QStringLiteral("Salario"), std::make_unique<XSDecimal>(QStringLiteral("1.50")));
    // The offset is in seconds: -3 * 3600 = -10800, written as "-03:00".
    c.set(QStringLiteral("Admissao"), std::make_unique<XSDateTime>(QDateTime(QDate(2024, 5, 1), QTime(8, 30)), -3 * 3600));
    auto veiculo = std::make_unique<Contract>(*f.cls(CargaNs, QStringLiteral("ModeloVeicular")));
    veiculo->set(QStringLiteral("Descricao"), QStringLiteral("Truck"));
    // The element takes the member's name, Veiculo, while items of ListaContatos take the name of
    // their class, MotoristaContato.
    c.set(QStringLiteral("Veiculo"), std::move(veiculo));
    // Set last but expected first, as the class order decides. Nome, not assigned here, still
    // appears empty.
    c.set(QStringLiteral("Ativo"), true);

    const QString xml = writeContract(c);
    EXPECT_EQ(outline(xml), (QStringList{
                                QStringLiteral("Motorista/Ativo=true"),
                                QStringLiteral("Motorista/ListaContatos/MotoristaContato/Nome=Bia"),
                                QStringLiteral("Motorista/ListaContatos/MotoristaContato=nil"),
                                QStringLiteral("Motorista/Salario=1.50"),
                                QStringLiteral("Motorista/Admissao=2024-05-01T08:30:00-03:00"),
                                QStringLiteral("Motorista/Veiculo/Descricao=Truck"),
                                QStringLiteral("Motorista/Nome="),
                                QStringLiteral("Motorista/Documentos/string=RG"),
                                QStringLiteral("Motorista/Documentos/string=CNH"),
                            }));
    // The items of a serialization array stand in that namespace.
    EXPECT_TRUE(xml.contains(ArraysNs)) << xml.toStdString();

    // Milliseconds are written when they are not zero, and without an offset the text has no zone
    // suffix.
    EXPECT_EQ(XSDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 250))).text(), QStringLiteral("2024-05-01T08:30:00.250"));
    // A default value is a fixed date and not an empty one.
    EXPECT_EQ(XSDateTime().text(), QStringLiteral("1899-12-30T00:00:00"));
    // An offset of zero gives "Z", which differs from giving no offset at all.
    EXPECT_EQ(XSDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30)), 0).text(), QStringLiteral("2024-05-01T08:30:00Z"));
    EXPECT_EQ(*XSDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30)), -10800).offsetSeconds(), -10800);
    // The text is kept exactly as given: signs, leading points and trailing points are not
    // normalised.
    for (const char* text : {"1.50", "-0.0", "+12", ".5", "7."})
        EXPECT_EQ(XSDecimal(QString::fromLatin1(text)).text(), QString::fromLatin1(text));
    // A decimal comma and an exponent are refused, though "1e5" would pass as a floating-point
    // number.
    for (const char* text : {"1,50", "", "1e5", "abc", "1.2.3"})
        EXPECT_THROW(XSDecimal(QString::fromLatin1(text)), std::invalid_argument) << text;
}

TEST(Contract, FreeingAContractFreesWhatItOwns)
{
    FixtureUnits f;
    // The counter is shared by all contracts in the process, so the test compares with the
    // starting value and not with zero.
    const int before = Contract::liveInstances();
    {
        Contract c(*f.cls(CargaNs, QStringLiteral("Motorista")));
        ContractArray contatos;
        for (const char* nome : {"A", "B", "C"})
            contatos.push_back(contatoNamed(f, QString::fromLatin1(nome)));
        c.set(QStringLiteral("ListaContatos"), std::move(contatos));
        // One driver and three contacts make four; moving the array into the driver creates no
        // further contracts.
        EXPECT_EQ(Contract::liveInstances(), before + 4);
        // The unassigned vehicle frees nothing: only the driver and its three contacts go.
    }
    EXPECT_EQ(Contract::liveInstances(), before);
    {
        Contract c(*f.cls(CargaNs, QStringLiteral("Motorista")));
        c.set(QStringLiteral("Veiculo"), std::make_unique<Contract>(*f.cls(CargaNs, QStringLiteral("ModeloVeicular"))));
        c.set(QStringLiteral("Veiculo"), std::make_unique<Contract>(*f.cls(CargaNs, QStringLiteral("ModeloVeicular"))));
        // Three contracts were created but two remain, the driver and the second vehicle:
        // assigning the member again destroyed the first one.
        EXPECT_EQ(Contract::liveInstances(), before + 2) << "a replaced member object is freed";
    }
    EXPECT_EQ(Contract::liveInstances(), before);
}

TEST(Contract, UnboundedUnqualifiedItemsStandInTheContract)
{
    FixtureUnits f;
    const ContractClass* request = f.cls(FreteNs, QStringLiteral("requestTO"));
    ASSERT_NE(request, nullptr);
    Contract only(*request);
    only.set(QStringLiteral("context"), QStringLiteral("Consulta"));
    // The unassigned list leaves no trace, not even an empty element.
    EXPECT_EQ(outline(writeContract(only)), QStringList{QStringLiteral("requestTO/context{}=Consulta")});

    Contract c(*request);
    c.set(QStringLiteral("context"), QStringLiteral("Consulta"));
    ContractArray fields;
    for (int i = 1; i <= 3; ++i) {
        auto field = std::make_unique<Contract>(*f.cls(FreteNs, QStringLiteral("fieldTO")));
        field->set(QStringLiteral("key"), QStringLiteral("k%1").arg(i));
        // The second item alone gets a value, and an empty one, to show that presence is kept per
        // item.
        if (i == 2)
            field->set(QStringLiteral("value"), QString());
        fields.push_back(std::move(field));
    }
    c.set(QStringLiteral("fields"), std::move(fields));
    // Each item is itself a "fields" element directly under the request. There is no list element
    // around them and no level named after the item class, unlike ListaContatos above.
    EXPECT_EQ(outline(writeContract(c)), (QStringList{
                                             QStringLiteral("requestTO/context{}=Consulta"),
                                             QStringLiteral("requestTO/fields{}/key{}=k1"),
                                             QStringLiteral("requestTO/fields{}/key{}=k2"),
                                             QStringLiteral("requestTO/fields{}/value{}="),
                                             QStringLiteral("requestTO/fields{}/key{}=k3"),
                                         }));
}

TEST(Contract, TheDataSetSchemaIsASharedDocumentReleasedWithItsLastContract)
{
    FixtureUnits f;
    const ContractClass* dataset = f.cls(QStringLiteral("/sivirafull/Service.asmx"), QStringLiteral("ReturnDataset"));
    ASSERT_NE(dataset, nullptr);
    auto document = std::make_shared<const XmlDocument>(XmlDocument{QByteArrayLiteral(
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"><xs:element name=\"T\"/></xs:schema>")});
    // Observes the document without keeping it alive.
    std::weak_ptr<const XmlDocument> watch = document;
    {
        Contract a(*dataset), b(*dataset);
        a.set(QStringLiteral("schema"), XmlDocumentPtr(document));
        b.set(QStringLiteral("schema"), XmlDocumentPtr(document));
        // Gives up the test's own share, so that the two contracts are the remaining owners and
        // their end must release the document.
        document.reset();
        // The path has a single "schema" level: the document's root element serves as the member's
        // element and is not wrapped in another one.
        EXPECT_EQ(outline(writeContract(a)), QStringList{QStringLiteral("ReturnDataset/schema/element=")});
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Contract, WhatCannotBeWrittenIsRefused)
{
    // A data set's document cut short, or no XML at all, would leave the message unclosed or
    // the member silently out; a date-time without a date would be written as "T".
    FixtureUnits f;
    const ContractClass* dataset = f.cls(QStringLiteral("/sivirafull/Service.asmx"), QStringLiteral("ReturnDataset"));
    ASSERT_NE(dataset, nullptr);
    for (const char* xml : {"<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"T\">",
                            "not xml at all", ""}) {
        SCOPED_TRACE(xml);
        Contract c(*dataset);
        // Assigning the broken document succeeds; it is the writing that refuses it.
        c.set(QStringLiteral("schema"), std::make_shared<const XmlDocument>(XmlDocument{QByteArray(xml)}));
        try {
            writeContract(c);
            ADD_FAILURE() << "written";
        } catch (const std::invalid_argument& e) {
            // The message must name class and member, so that the bad value can be found in a
            // large message.
            EXPECT_NE(std::string(e.what()).find("ReturnDataset.schema"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(XSDateTime(QDateTime(), -10800), std::invalid_argument);
    // Braces are needed: with parentheses this statement would be read as the declaration of a
    // function named QDateTime, and nothing would be constructed or thrown.
    EXPECT_THROW(XSDateTime{QDateTime()}, std::invalid_argument);
}

} // namespace
