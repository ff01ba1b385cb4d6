#pragma once

#include <QString>

namespace quira::textprint {

// Accented letters and typographic signs as plain ASCII, the way dot-matrix printer objects send
// text when set to transliterate ("São João" -> "Sao Joao", "Nº" -> "No"). Characters without a
// plain form are left as they are.
QString transliterate(const QString& text);

} // namespace quira::textprint
