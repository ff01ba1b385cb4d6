// The printing entry points of the module library: the slip and duplicate editions, each
// forwarding to its body, and the check-printing screen.

#include "module/bank_returns/U_Impressao_Boleto_Nota_Saida.h"
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"
#include "module/bank_returns/U_Impressao_Duplicata.h"
#include "module/host/Exports.h"

QUIRA_SLIP_PRINT_EXPORT(ex_imprime_boletos_nota_saida_banco_do_brasil, quira::bank_returns::ImprimeBoletosNotaSaidaBancoDoBrasil)
QUIRA_SLIP_PRINT_EXPORT(ex_imprime_boletos_nota_saida_bradesco, quira::bank_returns::ImprimeBoletosNotaSaidaBradesco)
QUIRA_SLIP_PRINT_EXPORT(ex_imprime_boletos_nota_saida_credinosp, quira::bank_returns::ImprimeBoletosNotaSaidaCredinosp)
QUIRA_SLIP_PRINT_EXPORT(ex_imprime_boletos_nota_saida_real, quira::bank_returns::ImprimeBoletosNotaSaidaReal)
QUIRA_SLIP_PRINT_EXPORT(ex_impressao_boleto_morquel, quira::bank_returns::ImpressaoBoletoMorquel)
QUIRA_DUPLICATE_PRINT_EXPORT(ex_impressao_duplicata_gruvandale, quira::bank_returns::ImpressaoDuplicataGruvandale)
QUIRA_DUPLICATE_PRINT_EXPORT(ex_impressao_duplicata_pelquinza, quira::bank_returns::ImpressaoDuplicataPelquinza)
QUIRA_SCREEN_EXPORT(ex_impressao_cheque_ferlamo, quira::TF_Impressao_Cheque_Ferlamo, quira::F_Impressao_Cheque_Ferlamo)
