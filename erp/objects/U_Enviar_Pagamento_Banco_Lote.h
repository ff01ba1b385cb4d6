#pragma once
// Sending one payment batch without a display: the host's two remittance screens are made, the
// batch is chosen, and the export named in its bank's "Gera Remessa" (BANCO.REMESSA_PAGAMENTO_
// ELETRONICO) is called. Every message the job shows is printed; a file dialog is answered with a
// cancel, so that an existing file fails the job and nothing is overwritten; the inconsistency
// report arrives as a message and is printed too.

#include <QString>
#include <QTextStream>
#include <functional>

namespace quira {

// The entry point of the library by name (null when the library does not have it).
using EntradaBiblioteca = std::function<void*(const char* nome)>;

// Exit code: 0 the file was generated and the batch marked sent; 1 the job stopped (checks,
// cancelled name, checker findings, the batch sent meanwhile by another workstation); 2 no such approved batch, no export for its bank, or an
// error, whose cause is printed.
int EnviaPagamentoSemTela(double sequencialPagamento, const EntradaBiblioteca& entrada, QTextStream& out,
                          const QString& baseDados = QStringLiteral("Data_Base"));

} // namespace quira
