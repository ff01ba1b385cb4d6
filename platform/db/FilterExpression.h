#pragma once
// Filter expressions of datasets: comparisons of fields with literals joined by AND, OR and NOT.

#include "platform/db/Field.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace quira::db::detail {

class FilterExpression {
public:
    // Resolves a field name to its index (-1 when there is none) and type.
    using FieldResolver = std::function<int(const QString& name, FieldType& type)>;

    // Throws EDatabaseError naming the expression when it cannot be read.
    static std::unique_ptr<FilterExpression> parse(const QString& text, const FieldResolver& resolve);
    ~FilterExpression();

    bool evaluate(const std::vector<QVariant>& values, bool caseInsensitive) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> root_;
};

} // namespace quira::db::detail
