#pragma once
// The port-type registry: for each port type its namespace, WSDL encoding, documentation and
// external name (both empty in this module), default SOAP action pattern and invoke options; per
// operation an external name, a return info text and a flag set; per parameter (and for the
// return element, as a parameter named like it) an external name, an info text and a flag set.
// Every operation holds the registry's lock; none reports an error: a second registration
// changes nothing and what names something unregistered is dropped.

#include <QList>
#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace quira::soap {

// The invoke options of the platform, in its order.
enum class InvokeOption : std::uint8_t {
    ioDefault, ioDocument, ioLiteral, ioHasDefaultSOAPAction, ioHasReturnParamNames, ioHasNamespace,
    ioIsAppServerSOAP, ioHasUDDIInfo, ioHasAllSOAPActions, ioSOAP12
};

class InvokeOptions {
public:
    InvokeOptions() = default;
    InvokeOptions(std::initializer_list<InvokeOption> options)
    {
        for (InvokeOption o : options)
            add(o);
    }
    void add(InvokeOption o) { bits_ |= std::uint16_t(1u << unsigned(o)); }
    bool has(InvokeOption o) const { return (bits_ & (1u << unsigned(o))) != 0; }
    std::uint16_t bits() const { return bits_; }
    friend bool operator==(const InvokeOptions&, const InvokeOptions&) = default;

private:
    std::uint16_t bits_ = 0;
};

enum class ParamMode : std::uint8_t { Value, Var, Out };

struct ParamDecl {
    QString name;
    ParamMode mode = ParamMode::Value;
    QString type;     // the XML name of its type
};

struct OperationDecl {
    QString name;
    QList<ParamDecl> params;
    QString result;   // the XML name of the result type; empty when there is none
};

// A port type as declared: its name, GUID and operations in declaration order.
struct PortTypeDecl {
    QString name;
    QString guid;
    QList<OperationDecl> operations;
};

struct InfoEntry {
    QString externalName;
    QString info;
    std::uint16_t flags = 0;
};

struct PortTypeEntry {
    PortTypeDecl decl;
    QString ns;
    QString encoding;
    QString documentation;
    QString externalName;
    QString defaultSOAPAction;
    InvokeOptions options;
};

class InvokableRegistry {
public:
    // The registry of the process.
    static InvokableRegistry& instance();

    void RegisterInterface(const PortTypeDecl& portType, const QString& ns, const QString& encoding,
                           const QString& documentation = QString(), const QString& externalName = QString());
    // Also adds ioHasDefaultSOAPAction.
    void RegisterDefaultSOAPAction(const QString& portType, const QString& actionPattern);
    void RegisterInvokeOptions(const QString& portType, InvokeOption option);
    void RegisterMethodInfo(const QString& portType, const QString& operation, const QString& externalName,
                            const QString& returnInfo, std::uint16_t flags);
    void RegisterParamInfo(const QString& portType, const QString& operation, const QString& param,
                           const QString& externalName, const QString& info, std::uint16_t flags);

    // Lookups (port type names exactly, operations and parameters whatever the letter case).
    std::optional<PortTypeEntry> portType(const QString& name) const;
    std::optional<OperationDecl> operation(const QString& portType, const QString& operation) const;
    std::optional<InfoEntry> methodInfo(const QString& portType, const QString& operation) const;
    std::optional<InfoEntry> paramInfo(const QString& portType, const QString& operation, const QString& param) const;
    // The action of a call: the pattern with "%operationName%" replaced by the operation's name;
    // empty for an empty pattern, an unknown port type or operation.
    QString soapAction(const QString& portType, const QString& operation) const;

    int portTypeCount() const;
    int methodInfoCount() const;
    int paramInfoCount() const;

private:
    struct Operation {
        OperationDecl decl;
        std::optional<InfoEntry> info;
        std::vector<std::pair<QString, InfoEntry>> params;   // in registration order
    };
    struct PortType {
        PortTypeEntry entry;
        std::vector<Operation> operations;
    };
    PortType* find(const QString& name);
    const PortType* find(const QString& name) const;
    static const Operation* findOperation(const PortType& p, const QString& name);

    mutable std::mutex mutex_;
    std::vector<PortType> portTypes_;
};

} // namespace quira::soap
