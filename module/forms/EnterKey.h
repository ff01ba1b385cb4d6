#pragma once
// The Enter key of the screens, shared by every base window, record, list and print base: the
// form sees each key first (KeyPreview) and turns Enter into the move to the next control, the
// way the users have always filled the screens without the Tab key.
//
// Three behaviours exist, and each base picks one:
//   - GridStepMemoNext: a data grid steps to its next column (back to the first after the last)
//     and still receives the Enter; any other control, memos included, hands the focus on.
//   - GridStepMemoKeeps: as above, but a memo keeps the Enter for its line break.
//   - NextControl: every control hands the focus on, grids and memos too.
// Handing the focus on swallows the key and moves as Tab does, wrapping from the last control
// to the first. Keys other than Enter pass unchanged.

#include "platform/ui/Forms.h"

#include <QChar>

namespace quira::forms {

enum class EnterKeyRule { GridStepMemoNext, GridStepMemoKeeps, NextControl };

void EnterKeyPress(ui::TForm& form, QChar& key, EnterKeyRule rule);

} // namespace quira::forms
