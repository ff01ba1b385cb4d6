#pragma once
// The banks' marks on the slips. No bank's artwork ships with the product: each mark is drawn
// here as the bank's code and short name in a plain framed box of the size the slip gives it.

#include <QImage>
#include <QSize>
#include <QString>

namespace quira::boleto {

// The short name drawn for a bank code ("341" -> "Itaú"); the code itself for a bank without one.
QString NomeCurtoBanco(const QString& codigo);

// The mark of the bank at `tamanho` pixels (1/96 inch). Drawn once per code and size and then
// shared (QImage is implicitly shared); needs the GUI application for its fonts.
QImage LogoBanco(const QString& codigo, const QSize& tamanho);

// The natural size of bank 399's mark, which its boxes take as their own.
inline constexpr QSize TamanhoLogo399{108, 27};

} // namespace quira::boleto
