#pragma once
// The exception vocabulary of the module: EAbort is the silent abort (the error handler shows
// nothing for it); every other failure derives from Exception and carries a user-facing message.

#include <QString>
#include <exception>
#include <string>

namespace quira {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }
    // The class name the original would report ("EConvertError", "EDatabaseError", ...).
    virtual QString className() const { return QStringLiteral("Exception"); }

private:
    QString message_;
    std::string utf8_;
};

// A routine that already told the user what went wrong gives up with EAbort.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    QString className() const override { return QStringLiteral("EAbort"); }
};

// Text that is not a number or date where one was expected ("'x' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EConvertError"); }
};

// A character that Windows-1252 cannot hold, an over-long field and similar encoding faults.
class EEncodingError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EEncodingError"); }
};

} // namespace quira
