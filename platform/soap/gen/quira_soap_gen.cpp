// quira_soap_gen: turns the contract files (text records, one a line, columns separated by "|")
// into the constant tables of platform/soap/ContractTables.h. Any fault in the files (a malformed
// record, an unknown type, an element class without its type class, a duplicate, a figure that
// does not match) is reported as "file:line: message" and the program exits with 1, so the build
// fails where the fault is.
//
//   quira_soap_gen --symbol NAME --output FILE.cpp CONTRACT-FILE...
//
// The record kinds are described in module/webservices/contracts/FORMAT.md.

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// --- the input -------------------------------------------------------------------------------

struct Where {
    // Kept as given on the command line, since readRecords compares it to notice where one file
    // ends and the next begins.
    QString file;
    int line = 0;
    QString text() const { return QFileInfo(file).fileName() + u':' + QString::number(line); }
};

// One line of a contract file that is neither blank nor a "#" comment. As cols leaves out the
// kind, cols[0] is the first column after it, and the column numbers in messages count from there.
struct Record {
    Where where;
    QString kind;
    QStringList cols;   // without the kind
};

// Faults are collected here instead of ending the run at once. main starts the next stage only
// while this list is empty, so a stage may rely on the indices and references made by the earlier
// ones, and one run shows as many faults of a stage as it can find.
QStringList g_errors;

// Only records the fault; the caller must still skip the record or return an empty result itself.
void fail(const Where& w, const QString& message)
{
    g_errors << w.text() + QStringLiteral(": ") + message;
}

QString unquote(QString s)
{
    // One pair of quotes is removed, and only when both are there. The size check keeps a single
    // quote character from counting as opening and closing at once.
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Appends to out, so the files form one list in command-line order. That order matters later:
// units, contracts and types are numbered as they are met.
bool readFile(const QString& path, std::vector<Record>& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        g_errors << path + QStringLiteral(": cannot be read: ") + f.errorString();
        return false;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // real line of the file.
        ++number;
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        // The line is split before quotes are looked at, so a "|" separates columns even inside a
        // quoted text. Empty parts are kept, which lets expectColumns notice an empty column; a
        // trailing "|" therefore counts as one more column.
        QStringList cols = t.split(u'|');
        for (QString& c : cols)
            c = c.trimmed().remove(u'`');
        // A braced list is evaluated from left to right, so takeFirst() has already removed the
        // kind when cols is copied. "role | a | b" becomes the kind "role" with the columns a and
        // b.
        out.push_back(Record{{path, number}, cols.takeFirst(), cols});
    }
    return true;
}

// --- the model -------------------------------------------------------------------------------

enum Scalar : std::uint8_t {
    // These numbers are written into the generated rows, as the scalar of a reference and as the
    // alias of a type, so reordering the list changes the meaning of the tables.
    sString, sInt, sLong, sShort, sUnsignedByte, sBoolean, sDouble, sDecimal, sDateTime, sAnyType, sBytes, sXmlDocument
};

// The names a contract file can use directly as a type. sBytes has no entry: it is reached only
// through a scalar record held as "bytes".
const QHash<QString, int>& scalarNames()
{
    static const QHash<QString, int> names{
        {QStringLiteral("string"), sString},       {QStringLiteral("int"), sInt},
        {QStringLiteral("long"), sLong},           {QStringLiteral("short"), sShort},
        {QStringLiteral("unsignedByte"), sUnsignedByte}, {QStringLiteral("boolean"), sBoolean},
        {QStringLiteral("double"), sDouble},       {QStringLiteral("decimal"), sDecimal},
        {QStringLiteral("dateTime"), sDateTime},   {QStringLiteral("anyType"), sAnyType},
        {QStringLiteral("XML document"), sXmlDocument},
    };
    return names;
}

// Each word is a bit of its own, so parseFlags can join them and notice a repeated one. The
// numbers go into the tables unchanged, and generate tests some of them as plain numbers: 4 for
// nillable, 5 for optional with nillable, 8 for unqualified.
const QHash<QString, int>& flagWords()
{
    static const QHash<QString, int> words{
        {QStringLiteral("optional"), 1},  {QStringLiteral("unbounded"), 2},   {QStringLiteral("nillable"), 4},
        {QStringLiteral("unqualified"), 8}, {QStringLiteral("attribute"), 16}, {QStringLiteral("text"), 32},
        {QStringLiteral("any"), 64},      {QStringLiteral("reference"), 128}, {QStringLiteral("qualified"), 256},
    };
    return words;
}

// refText prints these by position, so its list of names must keep the same order.
enum class RefKind : std::uint8_t { None, Scalar, Contract, Type };
// A resolved type. Scalar uses the scalar field; Contract and Type use index, a position in
// Model::contracts or Model::types, which is also the row in the generated table. None stands for
// an operation without a result or a text not resolved yet.
struct Ref {
    RefKind kind = RefKind::None;
    int scalar = 0;
    int index = 0;
};

struct Role {
    QString name, setting, path;
    Where where;
};
// Takes one of three shapes: role -1 with a full URI in name, a role with an empty name, or the
// role "data-contract" with a name below it. namespaceOf makes all three.
struct Ns {
    int role;
    QString name;
};

// typeText is kept as written, and type is filled by resolveTypes once all records are read. A
// member may therefore name a contract or type that is declared further down or in another file.
struct MemberRec {
    Where where;
    QString name, typeText, itemName;
    int flags = 0;
    Ref type;
};

struct ContractRec {
    Where where;
    int ns;
    QString xmlName;
    std::vector<MemberRec> members;
    // per unit: type class / element class, or single classes
    struct Decl {
        int unit;
        QStringList singles;
        QString typeClass, elementClass;
    };
    // One entry for each unit that declares the contract. readRecords fills either singles or the
    // pair of typeClass and elementClass, and generate tells the two apart by whether typeClass is
    // empty.
    std::vector<Decl> decls;
};

enum class TypeKind : std::uint8_t { Array, Enumeration, Alias };
// Which fields count depends on kind: itemText and item for an array, values for an enumeration,
// alias for a scalar record. The others keep their defaults and are still written to the row.
struct TypeRec {
    Where where;
    TypeKind kind;
    int ns;
    QString xmlName;
    QString itemText;
    Ref item;
    int alias = 0;
    QStringList values;
    std::vector<std::pair<int, QString>> decls;   // unit, declared name
};

struct ParamRec {
    QString name;
    // 0 for a plain parameter, 1 for "var", 2 for "out"; the number goes into the table as it is.
    int mode = 0;
    QString typeText;
    bool nillable = false;
    QString itemName;
    Ref type;
};

struct InfoRec {
    Where where;
    bool method;
    // param stays empty for a methodinfo record, which describes the operation as a whole.
    QString param, info;
    int flags;
};

struct OperationRec {
    Where where;
    // As written in the file, where operations may come in any order; resolveTypes sorts by it and
    // checks that there are no gaps.
    int position;
    QString name;
    std::vector<ParamRec> params;
    QString resultText;
    Ref result;
    QString infos;   // "", "standard", "listed"
    std::vector<InfoRec> listed;
};

struct PortTypeRec {
    Where where;
    QString name, guid, encoding, action;
    int ns;
    int options = 0;
    std::vector<OperationRec> operations;
};

struct UnitRec {
    Where where;
    int step;
    QString name;
    QStringList portTypes;
    // A map, so generate walks the batches by rising number even when the batch records stand in
    // another order.
    std::map<int, std::pair<Where, std::vector<int>>> batches;   // number -> namespaces
};

struct CountRec {
    Where where;
    int unit;   // -1 total
    QString figure;
    int value;
};

// Everything refers to everything else by index, not by pointer, because the vectors grow while
// records are read. Entries are only added to them, so an index once handed out stays good. It is
// also the row number in the generated table for roles, namespaces, contracts, types and port
// types.
struct Model {
    std::vector<Role> roles;
    std::vector<Ns> namespaces;
    std::vector<UnitRec> units;
    std::vector<ContractRec> contracts;
    std::vector<TypeRec> types;
    std::vector<PortTypeRec> portTypes;
    std::vector<CountRec> counts;
    // declarations in file order: (is contract, index)
    std::vector<std::pair<bool, int>> order;

    int roleIndex(const QString& name) const
    {
        for (std::size_t i = 0; i < roles.size(); ++i)
            if (roles[i].name == name)
                return int(i);
        return -1;
    }
    int unitIndex(const QString& name) const
    {
        for (std::size_t i = 0; i < units.size(); ++i)
            if (units[i].name == name)
                return int(i);
        return -1;
    }
    // Turns a namespace text into an index and adds the namespace on first mention, so the table
    // follows the order of first use. "urn:x" gives {-1, "urn:x"}, the name of a declared role
    // gives that role with an empty name, and another word such as "Orders" becomes a name under
    // the role "data-contract".
    std::optional<int> namespaceOf(const QString& text, const Where& w)
    {
        const QString t = unquote(text);
        if (t.isEmpty()) {
            fail(w, QStringLiteral("a namespace is missing"));
            return std::nullopt;
        }
        Ns ns{-1, t};
        if (!t.startsWith(QStringLiteral("urn:")) && !t.contains(QStringLiteral("://"))) {
            const int role = roleIndex(t);
            // Naming "data-contract" itself does not give the bare role: like an ordinary word, it
            // becomes a name under that role.
            if (role >= 0 && t != QStringLiteral("data-contract")) {
                ns = {role, QString()};
            } else {
                ns.role = roleIndex(QStringLiteral("data-contract"));
                if (ns.role < 0) {
                    fail(w, QStringLiteral("namespace %1: no role \"data-contract\" is declared").arg(t));
                    return std::nullopt;
                }
            }
        }
        // Both parts must match, as the same name under two roles makes two different namespaces.
        for (std::size_t i = 0; i < namespaces.size(); ++i)
            if (namespaces[i].role == ns.role && namespaces[i].name == ns.name)
                return int(i);
        namespaces.push_back(ns);
        return int(namespaces.size() - 1);
    }
    QString nsText(int ns) const
    {
        // An empty name occurs only together with a real role, since namespaceOf refuses empty
        // texts. The role -1 of a full URI is therefore not used as an index here.
        const Ns& n = namespaces[std::size_t(ns)];
        return n.name.isEmpty() ? roles[std::size_t(n.role)].name : n.name;
    }
};

// On failure out is set to 0, so callers must look at the result and not at the number.
bool toInt(const QString& s, int& out)
{
    bool ok = false;
    out = s.toInt(&ok);
    return ok;
}

// Zero means "no flags", while an empty result means a fault already reported. "optional,
// nillable" gives 1 | 4 = 5.
std::optional<int> parseFlags(const QString& text, const Where& w)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringLiteral("none") || t == QStringLiteral("-"))
        return 0;
    int flags = 0;
    // Empty parts are kept here, unlike in the other comma lists, so a trailing comma is reported
    // as an unknown flag.
    for (const QString& word : t.split(u',')) {
        const auto it = flagWords().constFind(word.trimmed());
        if (it == flagWords().cend()) {
            fail(w, QStringLiteral("unknown flag \"%1\"").arg(word.trimmed()));
            return std::nullopt;
        }
        if (flags & *it) {
            fail(w, QStringLiteral("flag \"%1\" given twice").arg(word.trimmed()));
            return std::nullopt;
        }
        flags |= *it;
    }
    return flags;
}

// Checks the number of columns and that the first "least" ones are filled; optional columns after
// those may be empty. The fault is reported here, so callers just skip the record. Code behind a
// successful check may index the columns up to "least" without looking again.
bool expectColumns(const Record& r, int least, int most)
{
    if (r.cols.size() < least || r.cols.size() > most) {
        fail(r.where, QStringLiteral("malformed %1 record: %2 columns, expected %3")
                          .arg(r.kind)
                          .arg(r.cols.size())
                          .arg(least == most ? QString::number(least) : QStringLiteral("%1 to %2").arg(least).arg(most)));
        return false;
    }
    // Some required columns may be empty because that has a meaning: a member's flags, a port
    // type's encoding, action and options, a paraminfo's info and flags, and both columns of a
    // methodinfo.
    for (int i = 0; i < least; ++i)
        if (r.cols[i].isEmpty() && !(r.kind == QStringLiteral("member") && i == 3)
            && !(r.kind == QStringLiteral("porttype") && i >= 3)
            && !(r.kind == QStringLiteral("paraminfo") && i >= 1)
            && !(r.kind == QStringLiteral("methodinfo"))) {
            fail(r.where, QStringLiteral("malformed %1 record: column %2 is empty").arg(r.kind).arg(i + 1));
            return false;
        }
    return true;
}

// "A, B C, D": units with an optional declared name.
std::optional<std::vector<std::pair<int, QString>>> parseDeclaredIn(Model& m, const QString& text,
                                                                    const QString& xmlName, const Where& w)
{
    std::vector<std::pair<int, QString>> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        // One word is a unit, two are a unit and the name it declares the type under. simplified()
        // joins runs of spaces first, so a wide gap does not make an extra empty word.
        const QStringList words = part.simplified().split(u' ');
        if (words.size() > 2) {
            fail(w, QStringLiteral("malformed unit entry \"%1\"").arg(part.trimmed()));
            return std::nullopt;
        }
        const int unit = m.unitIndex(words[0]);
        if (unit < 0) {
            fail(w, QStringLiteral("unknown unit %1").arg(words[0]));
            return std::nullopt;
        }
        for (const auto& d : out)
            if (d.first == unit) {
                fail(w, QStringLiteral("duplicate: unit %1 named twice").arg(words[0]));
                return std::nullopt;
            }
        // With the XML name Color, the text "A, B TColor" gives A with Color and B with TColor.
        out.emplace_back(unit, words.size() == 2 ? words[1] : xmlName);
    }
    if (out.empty()) {
        fail(w, QStringLiteral("no unit declares %1").arg(xmlName));
        return std::nullopt;
    }
    return out;
}

// --- reading the records -----------------------------------------------------------------------

void readRecords(Model& m, const std::vector<Record>& records)
{
    // Roles and units first: every other record refers to them.
    for (const Record& r : records) {
        if (r.kind == QStringLiteral("role")) {
            if (!expectColumns(r, 2, 3))
                continue;
            if (m.roleIndex(r.cols[0]) >= 0) {
                fail(r.where, QStringLiteral("duplicate role %1").arg(r.cols[0]));
                continue;
            }
            // The path column may be left out, and then the path is empty.
            m.roles.push_back({r.cols[0], r.cols[1], r.cols.size() > 2 ? unquote(r.cols[2]) : QString(), r.where});
        } else if (r.kind == QStringLiteral("unit")) {
            if (!expectColumns(r, 2, 3))
                continue;
            UnitRec u;
            u.where = r.where;
            if (!toInt(r.cols[0], u.step)) {
                fail(r.where, QStringLiteral("malformed unit record: step \"%1\" is not a number").arg(r.cols[0]));
                continue;
            }
            u.name = r.cols[1];
            if (m.unitIndex(u.name) >= 0) {
                fail(r.where, QStringLiteral("duplicate unit %1").arg(u.name));
                continue;
            }
            // Steps must rise by one across all files in command-line order; the first may have
            // any number. The unit is stored even when its step is wrong, so records that name it
            // do not raise further faults.
            if (!m.units.empty() && u.step != m.units.back().step + 1)
                fail(r.where, QStringLiteral("unit %1: step %2 does not follow step %3").arg(u.name).arg(u.step).arg(m.units.back().step));
            const QString pts = r.cols.size() > 2 ? r.cols[2] : QString();
            // A missing column and "-" both mean that the unit registers no port types. The names
            // are looked up only in generate, as the port types are read in the second pass.
            if (pts != QStringLiteral("-"))
                for (const QString& p : pts.split(u',', Qt::SkipEmptyParts))
                    u.portTypes << p.trimmed();
            m.units.push_back(u);
        }
    }

    // The second pass depends on the order of records: namespace and units records set the ground
    // for what follows, and members, operations and infos join the latest contract, port type or
    // operation. The three pointers lead into vectors that may move when they grow, so each is set
    // again right after its vector has grown.
    int currentNs = -1;
    QString currentFile;
    std::vector<int> unitColumns;
    ContractRec* contract = nullptr;
    PortTypeRec* portType = nullptr;
    OperationRec* operation = nullptr;
    // Contracts and types share these XML names, so within one namespace neither can take a name
    // the other has.
    std::set<std::pair<int, QString>> wireNames;   // namespace, XML name
    // Class and type names must be unique within a unit, but two units may use the same name. The
    // place is kept so that a clash can point to the first use.
    std::map<std::pair<int, QString>, Where> declaredNames;   // unit, class or type name

    auto declareName = [&](int unit, const QString& name, const Where& w) {
        const auto key = std::make_pair(unit, name);
        const auto it = declaredNames.find(key);
        if (it != declaredNames.end()) {
            fail(w, QStringLiteral("duplicate class or type name %1 in unit %2 (first at %3)")
                        .arg(name, m.units[std::size_t(unit)].name, it->second.text()));
            return false;
        }
        declaredNames.emplace(key, w);
        return true;
    };
    auto declareWire = [&](int ns, const QString& name, const Where& w) {
        if (!wireNames.insert({ns, name}).second) {
            fail(w, QStringLiteral("duplicate: %1 is declared twice in namespace %2").arg(name, m.nsText(ns)));
            return false;
        }
        return true;
    };

    for (const Record& r : records) {
        // No state passes from one file to the next. A file must name its own namespace before its
        // first contract or type, and its own units before its first contract.
        if (r.where.file != currentFile) {
            currentFile = r.where.file;
            currentNs = -1;
            unitColumns.clear();
            contract = nullptr;
            portType = nullptr;
            operation = nullptr;
        }
        const QString& k = r.kind;
        if (k == QStringLiteral("role") || k == QStringLiteral("unit")) {
            continue;
        } else if (k == QStringLiteral("batch")) {
            if (!expectColumns(r, 3, 3))
                continue;
            const int unit = m.unitIndex(r.cols[0]);
            int number = 0;
            if (unit < 0) {
                fail(r.where, QStringLiteral("unknown unit %1").arg(r.cols[0]));
                continue;
            }
            if (!toInt(r.cols[1], number)) {
                fail(r.where, QStringLiteral("malformed batch record: \"%1\" is not a number").arg(r.cols[1]));
                continue;
            }
            auto& batches = m.units[std::size_t(unit)].batches;
            if (batches.count(number)) {
                fail(r.where, QStringLiteral("duplicate batch %1 of unit %2").arg(number).arg(r.cols[0]));
                continue;
            }
            std::vector<int> list;
            for (const QString& n : r.cols[2].split(u',', Qt::SkipEmptyParts)) {
                const auto ns = m.namespaceOf(n, r.where);
                if (!ns)
                    continue;
                // The batch being read is not in the map yet, so this loop looks at the unit's
                // earlier batches only; the check after it covers a namespace repeated within this
                // record.
                for (const auto& [num, b] : batches)
                    if (std::find(b.second.begin(), b.second.end(), *ns) != b.second.end())
                        fail(r.where, QStringLiteral("duplicate: namespace %1 is in two batches of unit %2").arg(m.nsText(*ns), r.cols[0]));
                if (std::find(list.begin(), list.end(), *ns) != list.end())
                    fail(r.where, QStringLiteral("duplicate: namespace %1 named twice").arg(m.nsText(*ns)));
                list.push_back(*ns);
            }
            batches[number] = {r.where, list};
        } else if (k == QStringLiteral("count") || k == QStringLiteral("total")) {
            const bool total = k == QStringLiteral("total");
            if (!expectColumns(r, total ? 2 : 3, total ? 2 : 3))
                continue;
            // A count record is unit, figure, value, while a total has no unit, so its columns
            // stand one place further left. A total keeps unit -1, which makes generate add up all
            // units.
            CountRec c{r.where, -1, r.cols[total ? 0 : 1], 0};
            if (!total && (c.unit = m.unitIndex(r.cols[0])) < 0) {
                fail(r.where, QStringLiteral("unknown unit %1").arg(r.cols[0]));
                continue;
            }
            QString digits = r.cols[total ? 1 : 2];
            // Figures may be written with thousands separators: "1,234" is read as 1234.
            digits.remove(u',');
            if (!toInt(digits, c.value)) {
                fail(r.where, QStringLiteral("malformed %1 record: \"%2\" is not a number").arg(k, r.cols[total ? 1 : 2]));
                continue;
            }
            m.counts.push_back(c);
        } else if (k == QStringLiteral("namespace")) {
            if (!expectColumns(r, 1, 1))
                continue;
            if (const auto ns = m.namespaceOf(r.cols[0], r.where))
                currentNs = *ns;
            // Closes the open contract, so a member record that follows is reported and does not
            // join a contract of the previous namespace.
            contract = nullptr;
        } else if (k == QStringLiteral("units")) {
            unitColumns.clear();
            for (const QString& u : r.cols) {
                const int unit = m.unitIndex(u);
                if (unit < 0)
                    fail(r.where, QStringLiteral("unknown unit %1").arg(u));
                // An unknown unit is kept as -1 so that the columns after it stay in place; the
                // contract records skip its cells.
                unitColumns.push_back(unit);
            }
        } else if (k == QStringLiteral("contract")) {
            // Cleared before the checks. If this record is refused, its members are reported as
            // having no contract and do not slip into the contract before it.
            contract = nullptr;
            if (currentNs < 0) {
                fail(r.where, QStringLiteral("contract record before any namespace record"));
                continue;
            }
            if (unitColumns.empty()) {
                fail(r.where, QStringLiteral("contract record before any units record"));
                continue;
            }
            // One column for the XML name and one for each unit of the latest units record.
            if (!expectColumns(r, 1 + int(unitColumns.size()), 1 + int(unitColumns.size())))
                continue;
            ContractRec c;
            c.where = r.where;
            c.ns = currentNs;
            c.xmlName = r.cols[0];
            bool ok = declareWire(currentNs, c.xmlName, r.where);
            QString first;
            for (std::size_t i = 0; i < unitColumns.size() && ok; ++i) {
                QString cell = r.cols[int(i) + 1];
                // "same" repeats the cell of the first unit column as written. Under the units A
                // and B, "Order | TOrder | same" declares TOrder in both. If the first cell is
                // "-", "same" also means that the unit does not declare the contract.
                if (cell == QStringLiteral("same")) {
                    if (first.isEmpty()) {
                        fail(r.where, QStringLiteral("\"same\" in the first unit column"));
                        ok = false;
                        break;
                    }
                    cell = first;
                }
                // Must come before the "-" test below, or a later "same" would find no first cell.
                if (i == 0)
                    first = cell;
                if (cell == QStringLiteral("-") || unitColumns[i] < 0)
                    continue;
                ContractRec::Decl d{unitColumns[i], {}, {}, {}};
                // A slash separates a type class from its element class, as in "TOrderType /
                // TOrder". Both halves are needed; without one the record is refused.
                if (cell.contains(u'/')) {
                    const QStringList pair = cell.split(u'/');
                    d.typeClass = pair.value(0).trimmed();
                    d.elementClass = pair.value(1).trimmed();
                    if (pair.size() != 2) {
                        fail(r.where, QStringLiteral("malformed class pair \"%1\"").arg(cell));
                        ok = false;
                    } else if (d.typeClass.isEmpty()) {
                        fail(r.where, QStringLiteral("element class %1 without its type class in unit %2")
                                          .arg(d.elementClass, m.units[std::size_t(d.unit)].name));
                        ok = false;
                    } else if (d.elementClass.isEmpty()) {
                        fail(r.where, QStringLiteral("type class %1 without its element class in unit %2")
                                          .arg(d.typeClass, m.units[std::size_t(d.unit)].name));
                        ok = false;
                    } else {
                        // Both names are entered for the unit, so neither can be used there again
                        // by another contract or type.
                        ok = declareName(d.unit, d.typeClass, r.where) && declareName(d.unit, d.elementClass, r.where);
                    }
                } else {
                    // Without a slash, the cell lists classes that stand on their own, and every
                    // one of them describes this same contract in the unit.
                    for (const QString& s : cell.split(u',', Qt::SkipEmptyParts)) {
                        d.singles << s.trimmed();
                        ok = ok && declareName(d.unit, s.trimmed(), r.where);
                    }
                }
                c.decls.push_back(d);
            }
            if (!ok)
                continue;
            // The contract is kept all the same, so its member records have a place to go and do
            // not add faults of their own.
            if (c.decls.empty())
                fail(r.where, QStringLiteral("no unit declares %1").arg(c.xmlName));
            m.contracts.push_back(c);
            m.order.emplace_back(true, int(m.contracts.size() - 1));
            contract = &m.contracts.back();
        } else if (k == QStringLiteral("member")) {
            if (!contract) {
                fail(r.where, QStringLiteral("member record without its contract"));
                continue;
            }
            if (!expectColumns(r, 4, 5))
                continue;
            MemberRec mem;
            mem.where = r.where;
            int position = 0;
            // Members must be numbered from 1 without gaps: after two stored members the next must
            // be 3. A lost or repeated line shows up here, and since the refused member is not
            // stored, the ones after it are reported too.
            if (!toInt(r.cols[0], position) || position != int(contract->members.size()) + 1) {
                fail(r.where, QStringLiteral("member %1: position \"%2\" should be %3")
                                  .arg(r.cols[1], r.cols[0])
                                  .arg(contract->members.size() + 1));
                continue;
            }
            mem.name = r.cols[1];
            for (const MemberRec& other : contract->members)
                if (other.name == mem.name)
                    fail(r.where, QStringLiteral("duplicate member %1 of %2").arg(mem.name, contract->xmlName));
            mem.typeText = r.cols[2];
            const auto flags = parseFlags(r.cols[3], r.where);
            if (!flags)
                continue;
            mem.flags = *flags;
            mem.itemName = r.cols.size() > 4 ? unquote(r.cols[4]) : QString();
            // The row order in the file becomes the order in the members table.
            contract->members.push_back(mem);
        } else if (k == QStringLiteral("array") || k == QStringLiteral("enumeration") || k == QStringLiteral("scalar")) {
            // The three kinds share one layout of name, detail and units. The detail is the item
            // type of an array, the value list of an enumeration, or "string" or "bytes" for a
            // scalar.
            contract = nullptr;
            if (currentNs < 0) {
                fail(r.where, QStringLiteral("%1 record before any namespace record").arg(k));
                continue;
            }
            if (!expectColumns(r, 3, 3))
                continue;
            TypeRec t;
            t.where = r.where;
            t.ns = currentNs;
            t.xmlName = r.cols[0];
            if (k == QStringLiteral("array")) {
                t.kind = TypeKind::Array;
                t.itemText = r.cols[1];
            } else if (k == QStringLiteral("enumeration")) {
                t.kind = TypeKind::Enumeration;
                for (const QString& v : r.cols[1].split(u',', Qt::SkipEmptyParts)) {
                    if (t.values.contains(v.trimmed()))
                        fail(r.where, QStringLiteral("duplicate value %1 of %2").arg(v.trimmed(), t.xmlName));
                    t.values << v.trimmed();
                }
            } else {
                t.kind = TypeKind::Alias;
                if (r.cols[1] == QStringLiteral("string"))
                    t.alias = sString;
                else if (r.cols[1] == QStringLiteral("bytes"))
                    t.alias = sBytes;
                else {
                    fail(r.where, QStringLiteral("scalar %1: held as \"%2\", expected string or bytes").arg(t.xmlName, r.cols[1]));
                    continue;
                }
            }
            const auto decls = parseDeclaredIn(m, r.cols[2], t.xmlName, r.where);
            // The XML name is claimed only once the unit list has been read without a fault.
            if (!decls || !declareWire(currentNs, t.xmlName, r.where))
                continue;
            bool ok = true;
            // The call stands before "&& ok" so that it runs for all units even after a clash, and
            // every clash is reported in one go.
            for (const auto& d : *decls)
                ok = declareName(d.first, d.second, r.where) && ok;
            if (!ok)
                continue;
            t.decls = *decls;
            m.types.push_back(t);
            m.order.emplace_back(false, int(m.types.size() - 1));
        } else if (k == QStringLiteral("porttype")) {
            contract = nullptr;
            operation = nullptr;
            if (!expectColumns(r, 6, 6))
                continue;
            PortTypeRec p;
            p.where = r.where;
            p.name = r.cols[0];
            for (const PortTypeRec& other : m.portTypes)
                if (other.name == p.name)
                    fail(r.where, QStringLiteral("duplicate port type %1 (first at %2)").arg(p.name, other.where.text()));
            p.guid = r.cols[1] == QStringLiteral("-") ? QString() : r.cols[1];
            const auto ns = m.namespaceOf(r.cols[2], r.where);
            if (!ns)
                continue;
            p.ns = *ns;
            p.encoding = unquote(r.cols[3]);
            p.action = unquote(r.cols[4]);
            const QString opts = r.cols[5];
            // The one invoke option known here is stored as the bit 2. An empty column, "none" and
            // "-" all leave the options at 0.
            if (opts == QStringLiteral("ioDocument"))
                p.options = 1 << 1;
            else if (!opts.isEmpty() && opts != QStringLiteral("none") && opts != QStringLiteral("-")) {
                fail(r.where, QStringLiteral("port type %1: unknown invoke option \"%2\"").arg(p.name, opts));
                continue;
            }
            m.portTypes.push_back(p);
            portType = &m.portTypes.back();
        } else if (k == QStringLiteral("operation")) {
            if (!portType) {
                fail(r.where, QStringLiteral("operation record without its port type"));
                continue;
            }
            if (!expectColumns(r, 4, 5))
                continue;
            OperationRec o;
            o.where = r.where;
            // Only the form and repeats are checked here. Gaps can be judged only when the port
            // type is complete, which resolveTypes does.
            if (!toInt(r.cols[0], o.position)) {
                fail(r.where, QStringLiteral("malformed operation record: position \"%1\" is not a number").arg(r.cols[0]));
                continue;
            }
            o.name = r.cols[1];
            for (const OperationRec& other : portType->operations) {
                // Compared without regard to case, so GetOrder and getorder clash. Parameters are
                // compared in the same way.
                if (other.name.compare(o.name, Qt::CaseInsensitive) == 0)
                    fail(r.where, QStringLiteral("duplicate operation %1 of %2").arg(o.name, portType->name));
                if (other.position == o.position)
                    fail(r.where, QStringLiteral("duplicate position %1 in %2").arg(o.position).arg(portType->name));
            }
            const QString params = r.cols[2];
            bool ok = true;
            if (params != QStringLiteral("none") && params != QStringLiteral("-") && !params.isEmpty()) {
                // Parameters are separated by ";" because the comma inside one separates its type
                // from the extras. "var list: OrderList, nillable; id: int" gives list with mode
                // 1, type OrderList and nillable set, and then id with mode 0 and type int.
                for (QString p : params.split(u';', Qt::SkipEmptyParts)) {
                    p = p.trimmed();
                    ParamRec pr;
                    if (p.startsWith(QStringLiteral("var "))) {
                        pr.mode = 1;
                        p = p.mid(4).trimmed();
                    } else if (p.startsWith(QStringLiteral("out "))) {
                        pr.mode = 2;
                        p = p.mid(4).trimmed();
                    }
                    // The first colon ends the name, so later ones stay in the type text: "order:
                    // Order (urn:x)" splits after "order". A result of 0 or below means that the
                    // name or the colon is missing.
                    const qsizetype colon = p.indexOf(u':');
                    if (colon <= 0) {
                        fail(r.where, QStringLiteral("malformed parameter \"%1\": expected name: type").arg(p));
                        ok = false;
                        break;
                    }
                    pr.name = p.left(colon).trimmed();
                    QStringList parts = p.mid(colon + 1).split(u',');
                    pr.typeText = parts.takeFirst().trimmed();
                    for (const QString& extra : parts) {
                        const QString e = extra.trimmed();
                        if (e == QStringLiteral("nillable"))
                            pr.nillable = true;
                        else if (e.startsWith(QStringLiteral("items named ")))
                            pr.itemName = unquote(e.mid(12));
                        else {
                            fail(r.where, QStringLiteral("malformed parameter %1: \"%2\"").arg(pr.name, e));
                            ok = false;
                        }
                    }
                    for (const ParamRec& other : o.params)
                        if (other.name.compare(pr.name, Qt::CaseInsensitive) == 0) {
                            fail(r.where, QStringLiteral("duplicate parameter %1 of %2").arg(pr.name, o.name));
                            ok = false;
                        }
                    o.params.push_back(pr);
                }
            }
            // An empty result text is how the later stages know that the operation returns
            // nothing; its reference then stays None.
            o.resultText = r.cols[3] == QStringLiteral("none") || r.cols[3] == QStringLiteral("-") ? QString() : r.cols[3];
            o.infos = r.cols.size() > 4 && r.cols[4] != QStringLiteral("-") ? r.cols[4] : QString();
            if (!o.infos.isEmpty() && o.infos != QStringLiteral("standard") && o.infos != QStringLiteral("listed")) {
                fail(r.where, QStringLiteral("operation %1: infos \"%2\", expected standard, listed or -").arg(o.name, o.infos));
                ok = false;
            }
            if (!ok)
                continue;
            portType->operations.push_back(o);
            operation = &portType->operations.back();
        } else if (k == QStringLiteral("methodinfo") || k == QStringLiteral("paraminfo")) {
            const bool method = k == QStringLiteral("methodinfo");
            // Infos may be listed only for an operation that asks for it. Under "standard" they
            // are worked out by generate, and listed ones would have no effect.
            if (!operation || operation->infos != QStringLiteral("listed")) {
                fail(r.where, QStringLiteral("%1 record without an operation whose infos are listed").arg(k));
                continue;
            }
            if (!expectColumns(r, method ? 2 : 3, method ? 2 : 3))
                continue;
            const auto flags = parseFlags(r.cols[method ? 1 : 2], r.where);
            if (!flags)
                continue;
            InfoRec info{r.where, method, method ? QString() : r.cols[0], unquote(r.cols[method ? 0 : 1]), *flags};
            // Method infos all have an empty param, so this one comparison also limits an
            // operation to a single methodinfo. For paraminfo it allows one for each parameter
            // name, ignoring case.
            for (const InfoRec& other : operation->listed)
                if (other.method == method && other.param.compare(info.param, Qt::CaseInsensitive) == 0)
                    fail(r.where, QStringLiteral("duplicate %1 of %2").arg(k, operation->name));
            operation->listed.push_back(info);
        } else {
            fail(r.where, QStringLiteral("malformed record: unknown kind \"%1\"").arg(k));
        }
    }
}

// --- resolving types -------------------------------------------------------------------------------

struct Resolver {
    Model& m;
    // A list for each name, because the same XML name may be used in several namespaces. It is
    // filled once in the constructor, so it must be built after the contracts and types are all
    // read.
    QHash<QString, QList<std::pair<RefKind, int>>> byName;   // XML name -> contracts / types

    explicit Resolver(Model& model)
        : m(model)
    {
        for (std::size_t i = 0; i < m.contracts.size(); ++i)
            byName[m.contracts[i].xmlName].append({RefKind::Contract, int(i)});
        for (std::size_t i = 0; i < m.types.size(); ++i)
            byName[m.types[i].xmlName].append({RefKind::Type, int(i)});
    }

    int nsOf(const std::pair<RefKind, int>& e) const
    {
        return e.first == RefKind::Contract ? m.contracts[std::size_t(e.second)].ns : m.types[std::size_t(e.second)].ns;
    }

    // currentNs < 0: the name must be unique over all namespaces.
    std::optional<Ref> resolve(QString text, int currentNs, const Where& w)
    {
        // Accepts a scalar name, a plain type name, "Name (namespace)", "Name of Item" for an
        // array, and "enumeration Name". The extra parts are cut off one after another until only
        // the name is left to look up.
        text = text.trimmed();
        bool enumeration = false;
        if (text.startsWith(QStringLiteral("enumeration "))) {
            enumeration = true;
            text = text.mid(12).trimmed();
        }
        const auto scalar = scalarNames().constFind(text);
        // Scalar names come before declared types, so a contract named "string" is not found by
        // that name alone.
        if (scalar != scalarNames().cend() && !enumeration)
            return Ref{RefKind::Scalar, *scalar, 0};
        int ns = currentNs;
        const qsizetype open = text.indexOf(u'(');
        if (open > 0 && text.endsWith(u')')) {
            const auto n = m.namespaceOf(text.mid(open + 1, text.size() - open - 2), w);
            if (!n)
                return std::nullopt;
            // A namespace in brackets replaces the current one. For "Item (urn:x)" the bracket is
            // at 5 and the length is 12, so the text taken is the 5 characters from 6 on, "urn:x",
            // and the name left is "Item".
            ns = *n;
            text = text.left(open).trimmed();
        }
        QString itemOf;
        // The item part is only a check on the text: in "OrderList of Order" the type is
        // OrderList, and Order must agree with the item type that array was declared with.
        const qsizetype of = text.indexOf(QStringLiteral(" of "));
        if (of > 0) {
            itemOf = text.mid(of + 4).trimmed();
            text = text.left(of).trimmed();
        }
        QList<std::pair<RefKind, int>> found;
        // With a namespace at hand only its own types count. Without one all candidates stay in,
        // and more than one is a fault, so the result does not depend on the order of the files.
        for (const auto& e : byName.value(text))
            if (ns < 0 || nsOf(e) == ns)
                found.append(e);
        if (found.isEmpty()) {
            fail(w, QStringLiteral("unknown type %1%2").arg(text, ns >= 0 ? QStringLiteral(" in namespace ") + m.nsText(ns) : QString()));
            return std::nullopt;
        }
        if (found.size() > 1) {
            fail(w, QStringLiteral("type %1 is in several namespaces: give its namespace").arg(text));
            return std::nullopt;
        }
        const auto e = found.first();
        if (enumeration && (e.first != RefKind::Type || m.types[std::size_t(e.second)].kind != TypeKind::Enumeration)) {
            fail(w, QStringLiteral("%1 is not an enumeration").arg(text));
            return std::nullopt;
        }
        if (!itemOf.isEmpty()) {
            const bool isArray = e.first == RefKind::Type && m.types[std::size_t(e.second)].kind == TypeKind::Array;
            // The array's item text may carry a namespace in brackets; it is cut off before
            // comparing, so "Order (urn:x)" agrees with "of Order".
            if (!isArray || m.types[std::size_t(e.second)].itemText.section(u'(', 0, 0).trimmed() != itemOf) {
                fail(w, QStringLiteral("%1 is not an array of %2").arg(text, itemOf));
                return std::nullopt;
            }
        }
        return Ref{e.first, 0, e.second};
    }
};

// Runs when all records are in and fills the references that generate reads. A text that cannot be
// resolved leaves its reference at None and a fault in the list, which keeps generate from
// running.
void resolveTypes(Model& m)
{
    Resolver r(m);
    for (TypeRec& t : m.types) {
        if (t.kind != TypeKind::Array)
            continue;
        // Item and member types are looked up in the namespace of their owner, so a type from
        // another namespace needs its namespace in brackets.
        if (const auto ref = r.resolve(t.itemText, t.ns, t.where)) {
            if (ref->kind == RefKind::Type && m.types[std::size_t(ref->index)].kind == TypeKind::Array)
                fail(t.where, QStringLiteral("array %1: items may be scalars, contracts or enumerations").arg(t.xmlName));
            t.item = *ref;
        }
    }
    for (ContractRec& c : m.contracts)
        for (MemberRec& mem : c.members)
            if (const auto ref = r.resolve(mem.typeText, c.ns, mem.where))
                mem.type = *ref;
    for (PortTypeRec& p : m.portTypes) {
        // Puts the operations in position order, which becomes their order in the table and in the
        // registrations.
        std::sort(p.operations.begin(), p.operations.end(),
                  [](const OperationRec& a, const OperationRec& b) { return a.position < b.position; });
        if (!p.operations.empty()) {
            // Positions may count from 0 or from 1, as the first one shows, and must then follow
            // one another. With 1, 2, 4 the third is compared with 1 + 2, and 3 is reported as
            // missing.
            const int base = p.operations.front().position;
            if (base != 0 && base != 1)
                fail(p.operations.front().where, QStringLiteral("%1: the first position is %2, expected 0 or 1").arg(p.name).arg(base));
            for (std::size_t i = 0; i < p.operations.size(); ++i)
                if (p.operations[i].position != base + int(i)) {
                    fail(p.operations[i].where, QStringLiteral("%1: position %2 is missing").arg(p.name).arg(base + int(i)));
                    // One gap shifts all later positions, so going on would report the same fault
                    // again and again.
                    break;
                }
        }
        for (OperationRec& o : p.operations) {
            // A port type gives its parameters and results no namespace to start from, so -1 is
            // passed: the name must be unique over all namespaces or carry its own.
            for (ParamRec& pr : o.params)
                if (const auto ref = r.resolve(pr.typeText, -1, o.where))
                    pr.type = *ref;
            if (!o.resultText.isEmpty())
                if (const auto ref = r.resolve(o.resultText, -1, o.where))
                    o.result = *ref;
        }
    }
}

// --- output ----------------------------------------------------------------------------------------

QString literal(const QString& s)
{
    // Builds a C++ string literal from the UTF-8 bytes, keeping the generated file plain ASCII.
    // Bytes outside the printable range become octal escapes of exactly three digits, after which
    // such an escape ends, so a digit that follows is not drawn into it. An e with an acute
    // accent, bytes C3 A9, becomes \303\251.
    QString out = QStringLiteral("\"");
    for (const char c : s.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u == '"' || u == '\\')
            out += u'\\' + QChar(u);
        else if (u < 0x20 || u >= 0x7f)
            out += QString::asprintf("\\%03o", u);
        else
            out += QChar(u);
    }
    return out + u'"';
}

QString refText(const Ref& r)
{
    static const char* kinds[] = {"None", "Scalar", "Contract", "Type"};
    // A reference to the contract at index 3 reads {RefKind::Contract, 0, 3}.
    return QStringLiteral("{RefKind::%1, %2, %3}").arg(QLatin1String(kinds[int(r.kind)])).arg(r.scalar).arg(r.index);
}

// Counters for one unit, in the order of figureNames. generate raises them by fixed number, so a
// change of order must be made in both places.
struct Figures {
    int v[11] = {};
};
// Count and total records must spell a figure exactly like this. The first seven count
// registrations or flags; the last four count the infos whose flags equal one certain value.
const char* const figureNames[11] = {
    "port types", "method infos", "parameter infos", "classes", "types", "external names", "presence flags",
    "method infos optional nillable", "parameter infos nillable", "parameter infos none", "parameter infos unqualified"};

// One list of finished rows for each table. Since rows refer to each other by row number, they may
// only be added at the end.
struct Output {
    QStringList members, contracts, values, types, classes, typeDecls, params, operations, portTypes, methodInfos,
        paramInfos, externalNames, actions, units;
};

void generate(Model& m, Output& out)
{
    // Contracts and their members.
    for (const ContractRec& c : m.contracts) {
        // A contract's row names its first member and their number in one shared table. After a
        // contract with 3 members, one with 2 gets first 3 and count 2. Values, params, operations
        // and actions are addressed in the same way.
        const int first = int(out.members.size());
        for (const MemberRec& mem : c.members)
            out.members << QStringLiteral("{%1, %2, %3, %4}").arg(literal(mem.name), refText(mem.type)).arg(mem.flags).arg(literal(mem.itemName));
        out.contracts << QStringLiteral("{%1, %2, %3, %4}").arg(c.ns).arg(literal(c.xmlName)).arg(first).arg(c.members.size());
    }
    for (const TypeRec& t : m.types) {
        // A type without values still gets a start, with a count of 0.
        const int first = int(out.values.size());
        for (const QString& v : t.values)
            out.values << literal(v);
        static const char* kinds[] = {"Array", "Enumeration", "Alias"};
        out.types << QStringLiteral("{TypeKind::%1, %2, %3, %4, %5, %6, %7}")
                         .arg(QLatin1String(kinds[int(t.kind)]))
                         .arg(t.ns)
                         .arg(literal(t.xmlName), refText(t.item))
                         .arg(t.alias)
                         .arg(first)
                         .arg(t.values.size());
    }

    std::vector<Figures> figures(m.units.size());
    std::vector<bool> portTypeUsed(m.portTypes.size(), false);
    // The row of each port type's first operation. The unit loop below adds an operation's place
    // in its port type to get its row in the shared table.
    std::vector<int> firstOperation(m.portTypes.size(), 0);
    // Operations and params of every port type.
    for (std::size_t pi = 0; pi < m.portTypes.size(); ++pi) {
        const PortTypeRec& p = m.portTypes[pi];
        firstOperation[pi] = int(out.operations.size());
        for (const OperationRec& o : p.operations) {
            const int firstParam = int(out.params.size());
            for (const ParamRec& pr : o.params)
                out.params << QStringLiteral("{%1, %2, %3}").arg(literal(pr.name)).arg(pr.mode).arg(refText(pr.type));
            out.operations << QStringLiteral("{%1, %2, %3, %4}").arg(literal(o.name)).arg(firstParam).arg(o.params.size()).arg(refText(o.result));
        }
        out.portTypes << QStringLiteral("{%1, %2, %3, %4, %5, %6, %7, %8}")
                             .arg(literal(p.name), literal(p.guid))
                             .arg(p.ns)
                             .arg(literal(p.encoding), literal(p.action))
                             .arg(p.options)
                             .arg(firstOperation[pi])
                             .arg(p.operations.size());
    }

    // Adds one registration step to the current unit. The index is a row in the table that belongs
    // to the step, so callers take it from that table's size before they add the row.
    auto action = [&](const char* step, int index) { out.actions << QStringLiteral("{Step::%1, %2}").arg(QLatin1String(step)).arg(index); };

    for (std::size_t ui = 0; ui < m.units.size(); ++ui) {
        const UnitRec& u = m.units[ui];
        Figures& f = figures[ui];
        // The actions added from here to the end of the loop body belong to this unit; its row
        // stores this start and their number.
        const int firstAction = int(out.actions.size());
        for (const QString& name : u.portTypes) {
            int pi = -1;
            for (std::size_t i = 0; i < m.portTypes.size(); ++i)
                if (m.portTypes[i].name == name)
                    pi = int(i);
            if (pi < 0) {
                fail(u.where, QStringLiteral("unit %1: unknown port type %2").arg(u.name, name));
                continue;
            }
            if (portTypeUsed[std::size_t(pi)]) {
                // A port type may belong to one unit only. The check after the loop finds those
                // that no unit took.
                fail(u.where, QStringLiteral("duplicate: port type %1 is registered twice").arg(name));
                continue;
            }
            portTypeUsed[std::size_t(pi)] = true;
            const PortTypeRec& p = m.portTypes[std::size_t(pi)];
            // Comes before the infos of its operations, which refer to the port type.
            action("PortType", pi);
            ++f.v[0];
            for (std::size_t oi = 0; oi < p.operations.size(); ++oi) {
                const OperationRec& o = p.operations[oi];
                const int opIndex = firstOperation[std::size_t(pi)] + int(oi);
                auto paramInfo = [&](const QString& name, const QString& lit, int ns, const QString& item, int flags) {
                    action("ParamInfo", int(out.paramInfos.size()));
                    out.paramInfos << QStringLiteral("{%1, %2, %3, %4, %5, %6, %7}")
                                          .arg(pi)
                                          .arg(opIndex)
                                          .arg(literal(name), literal(lit))
                                          .arg(ns)
                                          .arg(literal(item))
                                          .arg(flags);
                    ++f.v[2];
                    // These three counters want the exact value, so an info with nillable and
                    // another flag, such as 5, is counted only in the general figure above.
                    if (flags == 4)
                        ++f.v[8];
                    else if (flags == 0)
                        ++f.v[9];
                    else if (flags == 8)
                        ++f.v[10];
                };
                auto methodInfo = [&](const QString& info, int flags) {
                    action("MethodInfo", int(out.methodInfos.size()));
                    out.methodInfos << QStringLiteral("{%1, %2, %3, %4}").arg(pi).arg(opIndex).arg(literal(info)).arg(flags);
                    ++f.v[1];
                    if (flags == 5)
                        ++f.v[7];
                };
                if (o.infos == QStringLiteral("standard")) {
                    // For an operation GetOrder the info reads [ReturnName="GetOrderResult"],
                    // marked optional and nillable (5). The parameters follow in their declared
                    // order and the result comes last.
                    methodInfo(QStringLiteral("[ReturnName=\"%1Result\"]").arg(o.name), 1 | 4);
                    for (const ParamRec& pr : o.params) {
                        if (pr.type.kind == RefKind::Scalar) {
                            // A scalar parameter gets an info only if it is a string or marked
                            // nillable in the file; a plain int gets none. The -1 says that there
                            // is no namespace.
                            if (pr.type.scalar == sString || pr.nillable)
                                paramInfo(pr.name, QString(), -1, QString(), 4);
                            continue;
                        }
                        if (pr.type.kind == RefKind::Contract) {
                            paramInfo(pr.name, QString(), m.contracts[std::size_t(pr.type.index)].ns, QString(), 4);
                            continue;
                        }
                        if (pr.type.kind != RefKind::Type)
                            continue;
                        const TypeRec& t = m.types[std::size_t(pr.type.index)];
                        if (t.kind == TypeKind::Enumeration || t.kind == TypeKind::Alias) {
                            // Enumerations and scalar records are registered for their namespace
                            // alone, hence the flags 0, which the "parameter infos none" figure
                            // counts.
                            paramInfo(pr.name, QString(), t.ns, QString(), 0);
                        } else {
                            // The item name given with the parameter wins. Otherwise it is the XML
                            // name of the contract the array holds, or else the item text up to
                            // its bracket, such as "string".
                            QString item = pr.itemName;
                            if (item.isEmpty())
                                item = t.item.kind == RefKind::Contract ? m.contracts[std::size_t(t.item.index)].xmlName
                                                                        : t.itemText.section(u'(', 0, 0).trimmed();
                            paramInfo(pr.name, QString(), t.ns, item, 4);
                        }
                    }
                    if (o.result.kind == RefKind::Contract || o.result.kind == RefKind::Type) {
                        const int ns = o.result.kind == RefKind::Contract ? m.contracts[std::size_t(o.result.index)].ns
                                                                          : m.types[std::size_t(o.result.index)].ns;
                        paramInfo(o.name + QStringLiteral("Result"), QString(), ns, QString(), 4);
                    } else if (o.result.kind == RefKind::Scalar) {
                        // Unlike a parameter, a scalar result gets an info whatever its type, so
                        // an int result is marked nillable too.
                        paramInfo(o.name + QStringLiteral("Result"), QString(), -1, QString(), 4);
                    }
                } else if (o.infos == QStringLiteral("listed")) {
                    // Two passes, so the method info comes before the parameter infos even if the
                    // file lists it after them.
                    for (const InfoRec& info : o.listed)
                        if (info.method)
                            methodInfo(info.info, info.flags);
                    for (const InfoRec& info : o.listed)
                        if (!info.method)
                            paramInfo(info.param, info.info, -1, QString(), info.flags);
                }
            }
        }

        // The contracts and types, batch by batch, namespace by namespace, in file order.
        std::set<int> batched;
        for (const auto& [number, batch] : u.batches) {
            for (const int ns : batch.second) {
                // Remembered for the check below that the batches leave out no namespace in which
                // the unit declares something.
                batched.insert(ns);
                bool any = false;
                // The whole list is walked once for each namespace, which keeps file order within
                // a namespace even when its records are spread over several files.
                for (const auto& [isContract, index] : m.order) {
                    if (isContract) {
                        const ContractRec& c = m.contracts[std::size_t(index)];
                        if (c.ns != ns)
                            continue;
                        for (const auto& d : c.decls) {
                            if (d.unit != int(ui))
                                continue;
                            any = true;
                            int optional = 0;
                            // Counts the members marked optional; the sum is added to the
                            // "presence flags" figure once for each class that owns the members.
                            for (const MemberRec& mem : c.members)
                                optional += (mem.flags & 1) ? 1 : 0;
                            // The classes that own the members. An element class is left out, as
                            // it refers to its type class, so its members are neither counted nor
                            // given external names a second time.
                            QList<int> owners;
                            auto addClass = [&](const QString& name, int typeClass) {
                                const int ci = int(out.classes.size());
                                // Left empty when the class is already named like the contract, as
                                // no other name is needed then.
                                const QString external = name == c.xmlName ? QString() : c.xmlName;
                                out.classes << QStringLiteral("{%1, %2, %3, %4}").arg(literal(name)).arg(index).arg(typeClass).arg(literal(external));
                                action("Class", ci);
                                ++f.v[3];
                                return ci;
                            };
                            if (!d.typeClass.isEmpty()) {
                                const int t = addClass(d.typeClass, -1);
                                // The type class always carries the XML name as its wire name.
                                out.classes[t] = QStringLiteral("{%1, %2, -1, %3}").arg(literal(d.typeClass)).arg(index).arg(literal(c.xmlName));
                                owners << t;
                                f.v[6] += optional;
                                // The type class goes first because the element class stores its
                                // row number. If the type class is row 7 with -1, the element
                                // class becomes row 8 with 7.
                                addClass(d.elementClass, t);
                            } else {
                                for (const QString& s : d.singles) {
                                    owners << addClass(s, -1);
                                    f.v[6] += optional;
                                }
                            }
                            // Follows after the classes of this declaration. For the single
                            // classes A and B, the actions are A, B, then the external names of A,
                            // then those of B.
                            for (const int owner : owners)
                                for (const MemberRec& mem : c.members)
                                    if (!mem.itemName.isEmpty()) {
                                        action("ExternalName", int(out.externalNames.size()));
                                        out.externalNames << QStringLiteral("{%1, %2, %3}").arg(owner).arg(literal(mem.name), literal(mem.itemName));
                                        ++f.v[5];
                                    }
                        }
                    } else {
                        const TypeRec& t = m.types[std::size_t(index)];
                        if (t.ns != ns)
                            continue;
                        for (const auto& d : t.decls) {
                            if (d.first != int(ui))
                                continue;
                            any = true;
                            action("Type", int(out.typeDecls.size()));
                            // The last column is empty when the unit declares the type under its
                            // XML name.
                            out.typeDecls << QStringLiteral("{%1, %2, %3}")
                                                 .arg(literal(d.second))
                                                 .arg(index)
                                                 .arg(literal(d.second == t.xmlName ? QString() : t.xmlName));
                            ++f.v[4];
                        }
                    }
                }
                // A namespace listed in a batch must bring something to the unit, so an entry left
                // over after its last type has moved away fails the build.
                if (!any)
                    fail(batch.first, QStringLiteral("batch %1 of unit %2: nothing is declared for the unit in namespace %3")
                                          .arg(number)
                                          .arg(u.name, m.nsText(ns)));
            }
        }
        // Whatever the unit declares must be in one of its batches.
        for (const ContractRec& c : m.contracts)
            for (const auto& d : c.decls)
                if (d.unit == int(ui) && !batched.count(c.ns))
                    fail(c.where, QStringLiteral("%1 is declared for unit %2, whose batches leave out namespace %3").arg(c.xmlName, u.name, m.nsText(c.ns)));
        for (const TypeRec& t : m.types)
            for (const auto& d : t.decls)
                if (d.first == int(ui) && !batched.count(t.ns))
                    fail(t.where, QStringLiteral("%1 is declared for unit %2, whose batches leave out namespace %3").arg(t.xmlName, u.name, m.nsText(t.ns)));

        QStringList fig;
        for (int v : f.v)
            fig << QString::number(v);
        // The unit's figures go into its row as well, in the order of figureNames.
        out.units << QStringLiteral("{%1, %2, %3, {%4}}")
                         .arg(literal(u.name))
                         .arg(firstAction)
                         .arg(out.actions.size() - firstAction)
                         .arg(fig.join(QStringLiteral(", ")));
    }
    for (std::size_t i = 0; i < m.portTypes.size(); ++i)
        if (!portTypeUsed[i])
            fail(m.portTypes[i].where, QStringLiteral("port type %1 is registered by no unit").arg(m.portTypes[i].name));

    // The figures the files expect.
    for (const CountRec& c : m.counts) {
        int index = -1;
        for (int i = 0; i < 11; ++i)
            if (c.figure == QLatin1String(figureNames[i]))
                index = i;
        if (index < 0) {
            fail(c.where, QStringLiteral("unknown figure \"%1\"").arg(c.figure));
            continue;
        }
        int actual = 0;
        if (c.unit >= 0)
            actual = figures[std::size_t(c.unit)].v[index];
        else
            for (const Figures& f : figures)
                actual += f.v[index];
        // Any difference is a fault, for example "total: port types 4, expected 5". An intended
        // change to the contracts therefore needs its figures changed too.
        if (actual != c.value)
            fail(c.where, QStringLiteral("%1: %2 %3, expected %4")
                              .arg(c.unit >= 0 ? m.units[std::size_t(c.unit)].name : QStringLiteral("total"), c.figure)
                              .arg(actual)
                              .arg(c.value));
    }
}

void write(const Model& m, const Output& out, const QString& symbol, QTextStream& s)
{
    s << "// Written by quira_soap_gen from the contract files; edit those, not this.\n"
         "#include \"platform/soap/ContractTables.h\"\n\n"
         "namespace {\nusing namespace quira::soap::tables;\n\n";
    // Writes an array named with a trailing underscore and a span over it under the plain name.
    // C++ has no arrays of length zero, so an empty table becomes an empty span without an array.
    auto table = [&](const char* type, const char* name, const QStringList& rows) {
        if (rows.isEmpty()) {
            s << "constexpr std::span<const " << type << "> " << name << ";\n\n";
            return;
        }
        s << "const " << type << " " << name << "_[] = {\n";
        for (const QString& r : rows)
            s << "    " << r << ",\n";
        s << "};\nconstexpr std::span<const " << type << "> " << name << "(" << name << "_);\n\n";
    };
    QStringList roles, namespaces;
    for (const Role& r : m.roles)
        roles << QStringLiteral("{%1, %2, %3}").arg(literal(r.name), literal(r.setting), literal(r.path));
    for (const Ns& n : m.namespaces)
        namespaces << QStringLiteral("{%1, %2}").arg(n.role).arg(literal(n.name));
    table("Role", "roles", roles);
    table("Namespace", "namespaces", namespaces);
    table("Member", "members", out.members);
    table("ContractType", "contracts", out.contracts);
    // table() puts "const" in front, which makes the element type "const char* const".
    table("char* const", "values", out.values);
    table("Type", "types", out.types);
    table("ClassDecl", "classes", out.classes);
    table("TypeDecl", "typeDecls", out.typeDecls);
    table("Param", "params", out.params);
    table("Operation", "operations", out.operations);
    table("PortType", "portTypes", out.portTypes);
    table("MethodInfo", "methodInfos", out.methodInfos);
    table("ParamInfo", "paramInfos", out.paramInfos);
    table("ExternalName", "externalNames", out.externalNames);
    table("Action", "actions", out.actions);
    table("Unit", "units", out.units);
    // A const object at namespace scope is visible only in its own source file unless it is
    // declared extern first, so that line lets other files link to the symbol. The initialiser
    // goes by position: its list must keep the order in which Tables expects the spans.
    s << "} // namespace\n\n"
      << "extern const quira::soap::tables::Tables " << symbol << ";\n"
      << "const quira::soap::tables::Tables " << symbol
      << "{roles, namespaces, members, contracts, values, types, classes, typeDecls, params, operations, portTypes,"
         " methodInfos, paramInfos, externalNames, actions, units};\n";
}

// Returns 2 for a wrong command line, while faults in the files and in writing give 1.
int usage()
{
    std::fputs("usage: quira_soap_gen --symbol NAME --output FILE.cpp CONTRACT-FILE...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString symbol, output;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // An option standing last has no value, so it falls through to the "--" test and leads to
        // the usage text. If an option is repeated, the last value counts.
        if (a == QStringLiteral("--symbol") && i + 1 < argc)
            symbol = QString::fromLocal8Bit(argv[++i]);
        else if (a == QStringLiteral("--output") && i + 1 < argc)
            output = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith(QStringLiteral("--")))
            return usage();
        else
            files << a;
    }
    if (symbol.isEmpty() || output.isEmpty() || files.isEmpty())
        return usage();

    std::vector<Record> records;
    // The result is not needed, since a file that cannot be read leaves an entry in g_errors.
    // Going on reports all unreadable files in one run.
    for (const QString& f : files)
        readFile(f, records);
    Model model;
    Output out;
    // Each stage runs only if the ones before it found nothing, as it uses their indices
    // unchecked. Nothing is written until all of them have passed.
    if (g_errors.isEmpty())
        readRecords(model, records);
    if (g_errors.isEmpty())
        resolveTypes(model);
    if (g_errors.isEmpty())
        generate(model, out);
    if (!g_errors.isEmpty()) {
        for (const QString& e : g_errors)
            std::fprintf(stderr, "%s\n", e.toLocal8Bit().constData());
        return 1;
    }

    // QSaveFile writes to a temporary file and puts it in place of the output only on commit. If a
    // run fails earlier, the previous output stays as it was.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", output.toLocal8Bit().constData(),
                     file.errorString().toLocal8Bit().constData());
        return 1;
    }
    QTextStream s(&file);
    write(model, out, symbol, s);
    // The stream holds text back in its own buffer; without the flush, commit could put a file in
    // place that lacks its end.
    s.flush();
    // Write errors from before, such as a full disk, also show up here, so this one check covers
    // the whole output.
    if (!file.commit()) {
        std::fprintf(stderr, "%s: cannot be written\n", output.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
