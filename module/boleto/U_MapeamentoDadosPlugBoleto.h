#pragma once
// The mapping lists of the boleto-registration service, built when the library loads and freed
// when it unloads. Lists 1 and 2 are read by the service's JSON writers (U_PlugBoleto.h); lists 3
// to 5 (payee, account, agreement) are kept as the service's vocabulary and read by nothing.

#include "module/boleto/UDeDadosParaJSON.h"

#include <QString>
#include <memory>
#include <vector>

namespace quira::boleto {

// Each item: a text (the column's name in lists 1 and 2, the JSON key in lists 3 to 5) and its
// entry, owned by the list.
struct TItemMapeamento {
    QString texto;
    std::unique_ptr<TDeDadosParaJSON> entrada;
};
using TListaMapeamento = std::vector<TItemMapeamento>;

extern TListaMapeamento* MapeamentoTitulo;     // 58 entries: the title objects of a registration batch
extern TListaMapeamento* MapeamentoImpressao;  // 1 entry: the print requests
extern TListaMapeamento* MapeamentoCedente;
extern TListaMapeamento* MapeamentoConta;
extern TListaMapeamento* MapeamentoConvenio;

// Frees the list with every entry and clears the pointer.
void LiberaListaMapeamento(TListaMapeamento*& lista);

} // namespace quira::boleto
