#pragma once
// Errors raised inside a grid's event handling (a value the field refuses, a post the dataset
// refuses, a failed fetch, a screen's handler) cannot travel through Qt's event loop; the grid
// hands them to the application's exception hook instead, as the class library did.

#include <QObject>
#include <functional>

namespace quira::ui::grid {

// Runs `action` as an event handler of `sender`; an exception it throws goes to the application
// (silently for EAbort) and false is returned.
bool guarded(QObject* sender, const std::function<void()>& action);

// Failures while painting (a drawing handler, a footer sum whose rows cannot be read). A dialog
// cannot open inside a paint, and a failure that every repaint meets again must not open one
// per repaint: the first failure goes to the application once the paint is over, and the next
// is reported only after a paint of everything that went through cleanly (a paint of a few
// cells away from the failing one proves nothing).
class PaintErrors {
public:
    void beginPaint() { failedThisPaint_ = false; }
    // `whole`: the paint covered everything that is drawn through this object.
    void endPaint(bool whole = true)
    {
        if (!failedThisPaint_ && whole)
            reported_ = false;
    }
    // Runs `action`; false when it failed (the caller draws plainly). `sender` is named with the
    // error and must outlive the paint (the report is dropped when it is gone).
    bool run(QObject* sender, const std::function<void()>& action);

private:
    bool failedThisPaint_ = false;
    bool reported_ = false;
};

} // namespace quira::ui::grid
