#pragma once
// The class names of the grids, their views, columns, style sheets and localizer in the
// component model, so that rules can ask a grid's exact class or whether it descends from
// "TDBGrid" or "TcxGrid". Every grid object registers them on creation; calling it again is
// harmless.

namespace quira::ui::grid {

void registerGridClasses();

} // namespace quira::ui::grid
