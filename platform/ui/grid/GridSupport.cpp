#include "platform/ui/grid/GridSupport.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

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

} // namespace quira::ui::grid
