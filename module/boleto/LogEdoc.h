#pragma once
// The host's electronic-document screen, which receives the log lines of boleto issuing in place
// of message boxes. The host of this system has no such screen, so the instance stays null here;
// the interface keeps the routines that would write to it in one place.

#include "platform/ui/Graphics.h"

#include <QString>

namespace quira {

class TEdocLog {
public:
    virtual ~TEdocLog() = default;
    // Appends one line to the screen's rich-edit log in that colour, bold or plain, and gives the
    // log the focus when it can take it.
    virtual void AdicionaLinha(const QString& texto, ui::TColor cor, bool negrito) = 0;
};

// The host's e-document screen while it is open; null in this system.
TEdocLog* F_eDoc();
// Installs the screen (null: none); returns the one it replaces.
TEdocLog* SetEDoc(TEdocLog* form);

// One line in the screen's log, bold unless black. Workstations of the company country 5860 also
// get a warning box with the text (up to its first NUL character).
void EscreveLogEdoc(TEdocLog* form, const QString& texto, ui::TColor cor);

} // namespace quira
