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

} // namespace quira::ui::grid
