/*
 * Walks a contract's members by index and emits the written ones through a QXmlStreamWriter.
 * writeContract opens the outer element and hands over to writeMembers, which picks a helper by
 * member kind. Nested contracts and arrays of contracts come back to writeMembers through
 * writeContractElement, so the depth of the XML follows the object graph. The helpers share no
 * state but the writer. An exception on the way leaves elements open in it, so the output must
 * then be discarded.
 */
#include "platform/soap/ContractWriter.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quira::soap {

namespace {

// NaN and the infinities are caught first because QString::number spells them "nan" and "inf",
// which XML Schema does not accept. Other values take the shortest text that reads back to the
// same double: 0.1 gives "0.1", not seventeen digits.
QString formatDouble(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Formats an array item, where the type's item scalar decides the form, not what the QVariant
// holds. The integer kinds share one path through a 64-bit number, since the text does not depend
// on the width. Bytes become Base64: 01 02 03 gives "AQID".
QString formatVariant(Scalar scalar, const QVariant& v)
{
    switch (scalar) {
    case Scalar::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Scalar::Double: return formatDouble(v.toDouble());
    case Scalar::Int:
    case Scalar::Long:
    case Scalar::Short:
    case Scalar::UnsignedByte: return QString::number(v.toLongLong());
    case Scalar::Bytes: return QString::fromLatin1(v.toByteArray().toBase64());
    default: return v.toString();
    }
}

void writeNil(QXmlStreamWriter& out, const QString& ns, const QString& name)
{
    out.writeStartElement(ns, name);
    out.writeAttribute(QString::fromLatin1(XsiNamespace), QStringLiteral("nil"), QStringLiteral("true"));
    out.writeEndElement();
}

// The document's elements, copied as they stand (the data set's schema is a global element). A
// document that is not well-formed is refused before any of it is copied: copied in part, it would
// leave the message unclosed. The error names the member, never the document's content.
void writeDocument(QXmlStreamWriter& out, const XmlDocument& document, const QString& member)
{
    {
        QXmlStreamReader check(document.xml);
        while (!check.atEnd())
            check.readNext();
        if (check.hasError())
            throw std::invalid_argument(member.toStdString() + ": the XML document is not well-formed ("
                                        + check.errorString().toStdString() + ", line "
                                        + std::to_string(check.lineNumber()) + ")");
    }
    QXmlStreamReader in(document.xml);
    while (!in.atEnd()) {
        in.readNext();
        // These tokens belong to a standalone document. Copying the end token would make the
        // writer close every open element, the enclosing message's included, and a second XML
        // declaration or a DTD is not allowed inside an element.
        if (in.isStartDocument() || in.isEndDocument() || in.isDTD())
            continue;
        out.writeCurrentToken(in);
    }
}

// Declared ahead because writeMembers and writeContractElement call each other.
void writeMembers(QXmlStreamWriter& out, const Contract& contract);

// A null contract becomes a nil element when nillable and leaves no trace otherwise. writeArray
// passes true, so a null item still takes its place and the later items keep their positions.
void writeContractElement(QXmlStreamWriter& out, const Contract* c, const QString& ns, const QString& name,
                          bool nillable)
{
    if (!c) {
        if (nillable)
            writeNil(out, ns, name);
        return;
    }
    out.writeStartElement(ns, name);
    writeMembers(out, *c);
    out.writeEndElement();
}

void writeArray(QXmlStreamWriter& out, const MemberDescriptor& m, const Slot& slot, const QString& ns)
{
    const TypeDescriptor* type = m.type;
    const bool unbounded = m.has(mfUnbounded);
    // Unqualified wins over the rest. Otherwise unbounded items use the contract's namespace, as
    // they stand directly in it, and wrapped items use the array type's own.
    const QString itemNs = m.has(mfUnqualified) ? QString() : (unbounded || !type ? ns : type->ns);
    QString itemName = m.itemName;
    if (itemName.isEmpty() && type)
        itemName = type->itemKind == MemberKind::Contract ? type->itemContract.name : type->xmlName;
    if (!unbounded)
        out.writeStartElement(ns, m.name);
    if (const auto* items = std::get_if<ContractArray>(&slot)) {
        for (const ContractPtr& item : *items)
            writeContractElement(out, item.get(), itemNs, itemName, true);
    } else if (const auto* values = std::get_if<QVariantList>(&slot)) {
        for (const QVariant& v : *values) {
            // Enumeration items are stored as ordinals and written as names. With names {"Low",
            // "High"}, ordinal 1 gives "High"; an ordinal outside the list gives an empty element.
            if (type && type->itemKind == MemberKind::Enumeration && type->itemType)
                out.writeTextElement(itemNs, itemName, type->itemType->values.value(v.toInt()));
            else
                out.writeTextElement(itemNs, itemName, formatVariant(type ? type->itemScalar : Scalar::String, v));
        }
    }
    if (!unbounded)
        out.writeEndElement();
}

// The type held in the slot selects the branch; m.scalar is not consulted. Absent values differ by
// type: an empty QString still writes an empty element, while a null decimal, date or document
// writes nil if nillable and otherwise nothing.
void writeScalar(QXmlStreamWriter& out, const ContractClass& cls, const MemberDescriptor& m, const Slot& slot,
                 const QString& ns)
{
    const bool nillable = m.has(mfNillable);
    auto text = [&](const QString& t) { out.writeTextElement(ns, m.name, t); };
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                text(v);
            else if constexpr (std::is_same_v<T, bool>)
                text(v ? QStringLiteral("true") : QStringLiteral("false"));
            else if constexpr (std::is_same_v<T, double>)
                text(formatDouble(v));
            else if constexpr (std::is_same_v<T, qint32> || std::is_same_v<T, qint64> || std::is_same_v<T, qint16>
                               || std::is_same_v<T, quint8>)
                text(QString::number(v));
            else if constexpr (std::is_same_v<T, std::unique_ptr<XSDecimal>>
                               || std::is_same_v<T, std::unique_ptr<XSDateTime>>) {
                if (v)
                    text(v->text());
                else if (nillable)
                    writeNil(out, ns, m.name);
            } else if constexpr (std::is_same_v<T, QVariant>) {
                // A null variant of a member that is not nillable falls through to an empty
                // element, so the member still appears.
                if (v.isNull() && nillable)
                    writeNil(out, ns, m.name);
                else
                    text(v.toString());
            } else if constexpr (std::is_same_v<T, QByteArray>)
                text(QString::fromLatin1(v.toBase64()));
            else if constexpr (std::is_same_v<T, XmlDocumentPtr>) {
                if (v)
                    writeDocument(out, *v, cls.className + u'.' + m.name);
                else if (nillable)
                    writeNil(out, ns, m.name);
            }
        },
        slot);
}

void writeMembers(QXmlStreamWriter& out, const Contract& contract)
{
    const ContractClass& cls = contract.contractClass();
    const auto& members = cls.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The index i addresses the descriptor, the written state and the slot alike, so all three
        // must keep the order of cls.members().
        if (!contract.isWritten(int(i)))
            continue;
        const MemberDescriptor& m = members[i];
        const QString ns = m.has(mfUnqualified) ? QString() : cls.ns;
        const Slot& slot = contract.get(int(i));
        switch (m.kind) {
        case MemberKind::Scalar:
            writeScalar(out, cls, m, slot, ns);
            break;
        case MemberKind::Enumeration:
            // The slot must hold a qint32 here, as it must hold a ContractPtr for a contract
            // member; std::get throws std::bad_variant_access on a mismatch.
            out.writeTextElement(ns, m.name, m.type ? m.type->values.value(std::get<qint32>(slot)) : QString());
            break;
        case MemberKind::Contract:
            writeContractElement(out, std::get<ContractPtr>(slot).get(), ns, m.name, m.has(mfNillable));
            break;
        case MemberKind::Array:
            writeArray(out, m, slot, ns);
            break;
        }
    }
}

} // namespace

void writeContract(QXmlStreamWriter& out, const Contract& contract, const QString& ns, const QString& elementName)
{
    out.writeStartElement(ns, elementName.isEmpty() ? contract.contractClass().xmlName : elementName);
    writeMembers(out, contract);
    out.writeEndElement();
}

// No document start is written, so the result has no XML declaration and can be embedded in other
// XML.
QString writeContract(const Contract& contract, const QString& elementName)
{
    QString xml;
    QXmlStreamWriter out(&xml);
    writeContract(out, contract, contract.contractClass().ns, elementName);
    return xml;
}

} // namespace quira::soap
