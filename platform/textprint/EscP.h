#pragma once
// Epson ESC/P byte stream of dot-matrix pages: reset, line spacing (ESC 2 / ESC 0), form length
// in lines (ESC C), pitch (ESC P, ESC M, SI, DC2), each text at its column by absolute position
// (ESC $, in 1/60 inch of the default pitch's columns), bold (ESC E / ESC F), CR LF at the end
// of each line and a form feed at the end of each page. Text is transliterated first when the
// document says so; without transliteration the ISO Latin 1 character table is selected and the
// text goes out in its bytes (Windows-1252 from 0xA0 on).

#include "platform/textprint/TextDocument.h"

#include <QByteArray>

namespace quira::textprint {

// Throws EEncodingError (naming page, line and column) for a character the bytes sent cannot hold.
QByteArray encodeEscP(const TextDocument& document);

} // namespace quira::textprint
