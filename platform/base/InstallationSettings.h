#pragma once
// Values the installation provides and the program never carries: the database role password,
// design-time connection values and other secrets. A setting NAME is read from the environment
// variable QUIRA_NAME (upper case, spaces as "_"), else from the line "NAME=value" of the
// installation file: the file named by QUIRA_SETTINGS, or "quira/installation.conf" in the user's
// configuration folder. The file must be readable by its owner only; one that others can read is
// refused, naming the file. Values are trimmed; they are never logged or shown.

#include "platform/base/Errors.h"

#include <QString>
#include <optional>

namespace quira {

class EInstallationSettings : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInstallationSettings"); }
};

// The value, or nothing when neither the environment nor the file has it.
std::optional<QString> installationSetting(const QString& name);

// The path of the installation file that installationSetting reads (it may not exist).
QString installationSettingsFile();

} // namespace quira
