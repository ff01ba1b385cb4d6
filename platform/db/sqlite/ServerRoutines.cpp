/*
 * Keeps one process-wide table of named routines for all connections, and converts loosely typed
 * arguments for the routines' bodies. Registration stores a routine under its trimmed, upper-case
 * name and raises a generation number, which a connection compares with the one it last saw. The
 * table is read and changed under one mutex, and lookups hand out copies, so a routine found stays
 * usable after the lock is gone even if its name is registered again.
 */
#include "platform/db/sqlite/ServerRoutines.h"

#include "platform/db/sqlite/DayCount.h"

#include <QHash>
#include <mutex>

namespace quira::db::sqlite {

namespace {
struct Registry {
    std::mutex mutex;
    QHash<QString, ServerRoutine> routines;
    int generation = 0;
};
Registry& registry()
{
    static Registry r;
    return r;
}

void add(ServerRoutine routine)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    routine.name = routine.name.trimmed().toUpper();
    r.routines.insert(routine.name, std::move(routine));
    // Raised under the same lock as the insert, so whoever reads the new number also finds the new
    // routine.
    ++r.generation;
}
} // namespace

void registerServerFunction(const QString& qualifiedName, int minArgs, int maxArgs, ServerFunction function)
{
    add({qualifiedName, std::move(function), {}, minArgs, maxArgs});
}

void registerServerProcedure(const QString& qualifiedName, int minArgs, int maxArgs, ServerProcedure procedure)
{
    add({qualifiedName, {}, std::move(procedure), minArgs, maxArgs});
}

std::optional<ServerRoutine> findServerRoutine(const QString& qualifiedName)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.routines.constFind(qualifiedName.trimmed().toUpper());
    if (it == r.routines.constEnd())
        return std::nullopt;
    return *it;
}

bool isServerRoutine(const QString& qualifiedName)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.routines.contains(qualifiedName.trimmed().toUpper());
}

std::vector<ServerRoutine> serverRoutines()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return std::vector<ServerRoutine>(r.routines.cbegin(), r.routines.cend());
}

int serverRoutinesGeneration()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.generation;
}

// A text, blob or null gives an invalid QDateTime, not an error; the caller has to test for it.
QDateTime dateArgument(const Value& v)
{
    switch (v.type) {
    case ValueType::DateTime:
        return v.dt;
    case ValueType::Integer:
        return fromDayCount(double(v.i));
    case ValueType::Float:
        return fromDayCount(v.f);
    default:
        return {};
    }
}

double numberArgument(const Value& v)
{
    switch (v.type) {
    case ValueType::Integer:
        return double(v.i);
    case ValueType::Float:
        return v.f;
    case ValueType::Text: {
        bool ok = false;
        // Text that is no number counts as 0: " 12.5 " gives 12.5, but "12,5" gives 0.0.
        const double d = v.s.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    case ValueType::DateTime:
        return toDayCount(v.dt);
    default:
        return 0.0;
    }
}

QString textArgument(const Value& v)
{
    switch (v.type) {
    case ValueType::Text:
        return v.s;
    case ValueType::Integer:
        return QString::number(v.i);
    case ValueType::Float:
        // Seventeen significant digits let the same double be read back from the text.
        return QString::number(v.f, 'g', 17);
    case ValueType::Blob:
        return QString::fromUtf8(v.b);
    default:
        return {};
    }
}

} // namespace quira::db::sqlite
