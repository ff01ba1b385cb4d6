#pragma once
// The Itaú fixture batch: one company paying, on 10/03/2025, through lotes of credit in account
// (same bank and other banks), TED (with a transfer between the companies' accounts), PIX by key
// and by QR code, boletos of Itaú and of another bank, a utility bill and the six taxes. The
// workstation clock is pinned to 07/03/2025 14:30:15.

#include "module/payments/FonteRemessa.h"

#include <QDateTime>

namespace quira::test {

inline const QDateTime RelogioLoteItau(QDate(2025, 3, 7), QTime(14, 30, 15));

void PreencheLoteItau(payments::FonteRemessaMemoria& fonte);

} // namespace quira::test
