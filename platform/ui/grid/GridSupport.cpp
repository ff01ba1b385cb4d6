/*
 * Carries exceptions out of event handlers and paint code to the application's HandleException.
 * One path reports at once; the other queues its report and holds back repeats until the reported
 * flag is cleared.
 */
#include "platform/ui/grid/GridSupport.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QCoreApplication>
#include <QPointer>
#include <exception>

namespace quira::ui::grid {

bool guarded(QObject* sender, const std::function<void()>& action)
{
    TEventScope scope;
    try {
        action();
        return true;
    } catch (...) {
        Application().HandleException(sender);
        return false;
    }
}

bool PaintErrors::run(QObject* sender, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        failedThisPaint_ = true;
        if (reported_)
            return false;
        reported_ = true;
        // Captured here because the queued call runs after this catch block has ended; rethrowing
        // it there makes it the current exception again for HandleException.
        const std::exception_ptr error = std::current_exception();
        QObject* context = sender ? sender : QCoreApplication::instance();
        QMetaObject::invokeMethod(
            context,
            [error, target = QPointer<QObject>(sender)] {
                TEventScope scope;
                try {
                    std::rethrow_exception(error);
                } catch (...) {
                    Application().HandleException(target);
                }
            },
            Qt::QueuedConnection);
        return false;
    }
}

} // namespace quira::ui::grid
