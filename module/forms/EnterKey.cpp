#include "module/forms/EnterKey.h"

#include "platform/ui/Classes.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira::forms {

void EnterKeyPress(ui::TForm& form, QChar& key, EnterKeyRule rule)
{
    if (key != QChar(char16_t(13)))
        return;
    ui::TControl* focused = form.ActiveControl();
    if (rule != EnterKeyRule::NextControl && focused) {
        // The grid gets the Enter as well: the key is not swallowed.
        if (ui::grid::GridEnterStep(focused))
            return;
        if (rule == EnterKeyRule::GridStepMemoKeeps && ui::InheritsFrom(focused->Widget(), QStringLiteral("TCustomMemo")))
            return;
    }
    key = QChar();
    form.SelectNext(focused, true, true);
}

} // namespace quira::forms
