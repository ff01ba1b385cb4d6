#pragma once
// A receivable title shown on its record screen with nothing to change: the payables approval
// screen's linked title. The list is made for the one title of the approval screen's current
// company and title rows, its record screen shown modally and released; the approval screen's
// timer runs again afterwards, also when opening failed (the failure goes on to the caller).

namespace quira {
class TF_AprovacaoTituloPagar;

void AbreTituloReceberConsulta(TF_AprovacaoTituloPagar& aprovacao);
} // namespace quira
