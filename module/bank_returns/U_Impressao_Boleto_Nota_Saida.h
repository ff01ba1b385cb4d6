#pragma once
// Bank collection slips for outgoing invoices on the pre-printed forms of Banco do Brasil,
// Bradesco, the Credinosp cooperative and Banco Real, and of the Morquel edition: one slip per
// row of the host's slip dataset, numbered from its first number.
//
// Numbers and the printed mark go only to titles whose slips reached the printer: the pages are
// built, the setup is shown, the job is ended (printed or previewed), and only then every title is
// updated, in one transaction of the job's own committed once, or inside the transaction the host
// has open, which then decides. A failure before that writes nothing.

#include <QString>

namespace quira::db {
class Dataset;
} // namespace quira::db
namespace quira::textprint {
class RDprint;
} // namespace quira::textprint

namespace quira::bank_returns {

enum class EdicaoBoleto { BancoDoBrasil, Bradesco, Credinosp, Real, Morquel };

// The job of one edition over the dataset and the printer object.
void ImprimeBoletosNotaSaida(EdicaoBoleto edicao, db::Dataset& titulos, textprint::RDprint& impressora);

// The bodies of the five exports: the host's dataset and printer-object variables.
void ImprimeBoletosNotaSaidaBancoDoBrasil(db::Dataset** titulos, textprint::RDprint** impressora);
void ImprimeBoletosNotaSaidaBradesco(db::Dataset** titulos, textprint::RDprint** impressora);
void ImprimeBoletosNotaSaidaCredinosp(db::Dataset** titulos, textprint::RDprint** impressora);
void ImprimeBoletosNotaSaidaReal(db::Dataset** titulos, textprint::RDprint** impressora);
void ImpressaoBoletoMorquel(db::Dataset** titulos, textprint::RDprint** impressora);

} // namespace quira::bank_returns
