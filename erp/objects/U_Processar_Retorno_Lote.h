#pragma once
// Reading one payment return file without a display: the host's return-confirmation screen is
// made, the bank's return routine (or a return routine named outright, for a bank with two
// layouts) reads the file into it, and every row, Label8, RetornoAgendamento and whether
// b_processa is enabled are printed. Messages are printed as the remittance send prints them.

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"

#include <QString>
#include <QTextStream>

namespace quira {

// `bancoOuRotina`: a bank code, whose RETORNO_PAGAMENTO_ELETRONICO is used, or the name of a
// payment-return entry of the export table. Exit code: 0 the file was read; 1 the reader stopped
// after a warning (a remittance file given); 2 a bad argument, an unknown bank or routine, a
// missing file, or an error, whose cause is printed.
int ProcessaRetornoSemTela(const QString& bancoOuRotina, const QString& arquivo, const EntradaBiblioteca& entrada,
                           QTextStream& out, const QString& baseDados = QStringLiteral("Data_Base"));

} // namespace quira
