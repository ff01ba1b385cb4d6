#pragma once
// Registration of each stand-in server package (see database/Database.h for the entry point).

#include "platform/db/sqlite/ServerRoutines.h"

namespace quira::database::packages {

void registerPkgQuira();                  // QUIRA.PKG_QUIRA, QUIRA.SET_NLS_PARAMETERS, QUIRA.PERMISSAO_EMPRESA, QUIRA.SO_NUMERO, QUIRA.RETIRA_ESPACOS
void registerPkgErro();                   // QUIRA.PKG_ERRO
void registerPkgInconsistenciaContabil(); // QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL
void registerPkgTituloReceber();          // QUIRA_FIN.PKG_TITULO_RECEBER
void registerValoresTituloReceber();   // liquidated, cancelled, updated, gain-or-loss values of QUIRA_FIN.PKG_TITULO_RECEBER
void registerPkgTituloPagar();            // QUIRA_FIN.PKG_TITULO_PAGAR
void registerPkgFinanceiro();             // QUIRA_FIN.PKG_FINANCEIRO
void registerPkgContaContabil();          // QUIRA_FIS.PKG_CONTA_CONTABIL
void registerPkgTituloPagarValores();     // the values of a payable, VALOR_INDICE, DESCRICAO_TITULO, F_TITULOS_PAGOS_CHEQUE, SITUACAO_FORNECEDOR, distribution tables
void registerPkgInstrucaoCobranca();      // QUIRA_FIN.PKG_INSTRUCAO_COBRANCA, QUIRA_VEN.PKG_DEVOLUCAO_PEDIDO
void registerPkgNossoNumero();            // QUIRA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO
void registerRecebimentosTituloReceber(); // QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO, QUIRA_FIN.CARTEIRA_ATUAL
void registerPkgBoleto();
void registerPkgTituloComplementar();   // QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO, GERA_/EXCLUI_TITULO_COMPLEMENTAR
void registerPkgReciboPagar();           // QUIRA_FIN.VALOR_LIQUIDO_PAGAR, the receipts' CONCATENA_... of QUIRA_FIN.PKG_TITULO_PAGAR, QUIRA.FORMATA_...
void registerPkgSerasaPefin();           // QUIRA_FIN.PKG_SERASA_PEFIN_ITEM
void registerPkgConfigBoleto();          // QUIRA_FIN.PKG_CONFIG_BOLETO                 // QUIRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE, QUIRA_FIN.PARCELA

// Oracle's raise_application_error: the text the caller sees is "ORA-<code>: <message>".
[[noreturn]] void raiseApplicationError(int code, const QString& message);

} // namespace quira::database::packages
