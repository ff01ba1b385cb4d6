/*
 * Runs the receivables list: a filter area, a grid with batch marks, a printed listing and the
 * hand-over to the record screen. The statement is one text with commented-out criteria blocks; a
 * search restores that text, binds the filters and opens the query, and the before-open handler
 * switches on the blocks that apply, binds the typed value and writes the ordering. Sorting or
 * choosing a company reopens the query through the same handler. Estado is the state shared with
 * the row rules and the record screen, which also receives callbacks to search and to print.
 */
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Inconsistencias.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "module/forms/FormLook.h"
#include "module/forms/U_Preview.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/SqlLexer.h"
#include "platform/report/DatasetSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToggleSwitch.h"
#include "platform/ui/grid/CxGrid.h"

namespace quira {
// Read by the inconsistency window to find the current title. The destructor resets it only when
// it still points at the form being destroyed.
TF_Titulo_Receber_Novo* F_Titulo_Receber_Novo = nullptr;
}

namespace quira::receivables {

namespace {

// Stands on the last line of the statement, outside the wrapping SELECT * FROM (...), so an ORDER
// BY put in its place can use output aliases such as CHAVE or FAVORECIDO. Being an SQL comment, it
// does no harm when no ordering is chosen.
const QString MarcaOrdenacao = QStringLiteral("/*ORDENACAO*/");

// Key list of the instalments generated while the list is open.
constexpr int ListaParcelas = 33;

// One searchable field: the text offered in the combo, the bind parameter of its block and the way
// typed text is converted. Numero hands the text to strToFloat, NumeroOuZero falls back to 0 when
// the text is not a number, and Data expects dd/mm/yyyy. The period has an empty parameter name
// because it binds two dates of its own.
struct Campo {
    const char* texto;
    const char* parametro;
    enum Tipo { Texto, Numero, NumeroOuZero, Data, Periodo } tipo;
};

// The search fields in the field list's order; the index is the block's number.
const Campo Campos[] = {
    {"Numero Titulo", "NUMERO_TITULO", Campo::Texto},
    {"Chave", "CHAVE", Campo::Numero},
    {"Codigo Especie", "CODIGO_ESPECIE", Campo::Texto},
    {"Numero Titulo Banco", "NUMERO_TITULO_BANCO", Campo::Texto},
    {"Favorecido", "FAVORECIDO", Campo::Texto},
    {"Nome Fantasia Cliente", "NOME_FANTAZIA", Campo::Texto},
    {"Nota Saida", "nota_saida", Campo::Numero},
    {"Data Emissao", "DATA_EMISSAO", Campo::Data},
    {"Data Vencimento", "DATA_VENCIMENTO", Campo::Data},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", Campo::Data},
    {"Data Baixa", "DATA_BAIXA", Campo::Data},
    {"Valor", "VALOR", Campo::Numero},
    {"Agente", "AGENTE", Campo::Texto},
    {"Conta Contabil - Empenho", "EMPENHO", Campo::Texto},
    {"Borderô", "BORDERO", Campo::NumeroOuZero},
    {"Código Cliente", "CODIGO_CLIENTE", Campo::Texto},
    {"Invoice", "NUMERO_INVOICE", Campo::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", Campo::NumeroOuZero},
    {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO", Campo::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", Campo::Texto},
    {"Boleto Gerado", "GERADO", Campo::Texto},
    {"Data Vencimento (Período)", "", Campo::Periodo},
};
// Comes to 22, for the indexes 0 to 21. Adding or moving an entry shifts the numbers that the
// statement's CRITERIO blocks, the index tests in OperadoresCampo and the combo box all share, so
// these must change together.
constexpr int NumeroCampos = int(std::size(Campos));

// Pads to two digits to match the names in the statement: field 7 gives CRITERIO-07. Without the
// zero, field 1 would give CRITERIO-1, which AplicaOperador's substring test would also find in
// the lines of blocks 10 to 19.
QString blocoCampo(int campo)
{
    return QStringLiteral("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0'));
}

// These three operators all turn into LIKE in the statement. What sets them apart is where the
// before-open handler puts the percent signs in the bound value.
bool operadorLike(const QString& operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
        operador == QLatin1String("Finalizado");
}

} // namespace

// ---------------------------------------------------------------------------------------------

QStringList SqlTituloReceber()
{
    // The customer's name (or the commitment's), the currency rules of the configuration and the
    // boleto state are worked out per row; TR_BOLETO and RT are read through the title's key, so
    // that the list streams its rows without materialising anything over all titles.
    return {
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT /*PRG #4049*/ TITULO_RECEBER.*,"),
        QStringLiteral("       0 \"CHECK\","),
        QStringLiteral("       TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER CHAVE,"),
        QStringLiteral("       ESPECIE_TITULO.CODIGO_ESPECIE, ESPECIE_TITULO.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
        QStringLiteral("       SUBSTR(NVL(CLIENTE.RAZAO_SOCIAL, EMPENHO.DESCRICAO), 1, 40) DESCRICAO_TITULO,"),
        QStringLiteral("       SUBSTR(NVL(CLIENTE.RAZAO_SOCIAL, EMPENHO.DESCRICAO), 1, 40) FAVORECIDO,"),
        QStringLiteral("       CID.NOME CIDADE_CLIENTE,"),
        QStringLiteral("       I.CIFRA, I.DESCRICAO DESCRICAO_INDICE, I.MASCARA,"),
        QStringLiteral("       EC.TIPO TIPO_COBRANCA, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,"),
        QStringLiteral("       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) VALOR_CANCELADO,"),
        QStringLiteral("       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, SYSDATE, TITULO_RECEBER.CODIGO_INDICE) VALOR_RECEBIDO_GRID,"),
        QStringLiteral("       CASE WHEN NVL(TITULO_RECEBER.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) NOT IN (NVL(CFG.MOEDA_NACIONAL, 1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1), NVL(CFG.MOEDA_ESTRANGEIRA2, -1))"),
        QStringLiteral("            THEN ROUND(TITULO_RECEBER.VALOR - QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, :HOJE, TITULO_RECEBER.CODIGO_INDICE), 2) * QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, :HOJE)"),
        QStringLiteral("            ELSE QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) END VALOR_ATUALIZADO,"),
        QStringLiteral("       CASE WHEN NVL(TITULO_RECEBER.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) NOT IN (NVL(CFG.MOEDA_NACIONAL, 1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1), NVL(CFG.MOEDA_ESTRANGEIRA2, -1))"),
        QStringLiteral("            THEN ROUND(TITULO_RECEBER.VALOR - QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, :HOJE, TITULO_RECEBER.CODIGO_INDICE), 2) * QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, :HOJE)"),
        QStringLiteral("            ELSE QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) END VALOR_ABERTO,"),
        QStringLiteral("       CASE WHEN NVL(TITULO_RECEBER.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) NOT IN (NVL(CFG.MOEDA_NACIONAL, 1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1), NVL(CFG.MOEDA_ESTRANGEIRA2, -1))"),
        QStringLiteral("            THEN ROUND(TITULO_RECEBER.VALOR - QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, :HOJE, TITULO_RECEBER.CODIGO_INDICE), 2)"),
        QStringLiteral("            ELSE QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) / NULLIF(QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, NVL(TITULO_RECEBER.DATA_EMISSAO, :HOJE)), 0) END VALOR_ATUALIZADO_DOLAR,"),
        QStringLiteral("       CASE WHEN NVL(TITULO_RECEBER.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) NOT IN (NVL(CFG.MOEDA_NACIONAL, 1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1), NVL(CFG.MOEDA_ESTRANGEIRA2, -1))"),
        QStringLiteral("            THEN ROUND(TITULO_RECEBER.VALOR - QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER, :HOJE, TITULO_RECEBER.CODIGO_INDICE), 2)"),
        QStringLiteral("            ELSE QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER) / NULLIF(QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, NVL(TITULO_RECEBER.DATA_EMISSAO, :HOJE)), 0) END VALOR_ABERTO_DOLAR,"),
        QStringLiteral("       TR_BOLETO.GERADO, TR_BOLETO.QTDE_INCONSISTENCIAS, TR_BOLETO.QTDE_BOLETOS,"),
        QStringLiteral("       RT.NUMERO_INVOICE, RT.NUMERO_ORDEM_VENDA, RT.NUMERO_REFERENCIA_FRIGORIFICO, RT.NUMERO_REFERENCIA_CLIENTE,"),
        QStringLiteral("       DECODE(TITULO_RECEBER.SITUACAO_APROVACAO, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'R', 'Reprovado', 'Aprovado') DESCRICAO_SITUACAO_APROVACAO,"),
        QStringLiteral("       NVL(TITULO_RECEBER.SITUACAO_APROVACAO, 'A') SITUACAO_APROVA,"),
        QStringLiteral("       CASE WHEN TITULO_RECEBER.SITUACAO_APROVACAO IS NULL THEN TITULO_RECEBER.DATA_CRIACAO WHEN TITULO_RECEBER.SITUACAO_APROVACAO = 'P' THEN NULL ELSE TITULO_RECEBER.DATA_APROVACAO END DATA_APROVA,"),
        QStringLiteral("       CASE WHEN TITULO_RECEBER.SITUACAO_APROVACAO IS NULL THEN TITULO_RECEBER.USUARIO_CRIACAO WHEN TITULO_RECEBER.SITUACAO_APROVACAO = 'P' THEN NULL ELSE TITULO_RECEBER.USUARIO_APROVACAO END USUARIO_APROVA,"),
        QStringLiteral("       NVL(TITULO_RECEBER.RETORNADO_CARTEIRA_COBRANCA, 0) RETORNADO_CARTEIRA_COBRANC,"),
        QStringLiteral("       EMI.RAZAO_SOCIAL EMITENTE, CLIENTE.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.ID_ENTIDADE,"),
        QStringLiteral("       CED.NOME_FANTAZIA NOME_FANTASIA_CEDENTE, CED.RAZAO_SOCIAL RAZAO_SOCIAL_CEDENTE, REPRESENTANTE.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       EMPENHO.DESCRICAO DESCRICAO_EMPENHO, EMPL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,"),
        QStringLiteral("       NVL(TITULO_RECEBER.VALOR, 0) - NVL(TITULO_RECEBER.VALOR_RECEBIDO, 0) VALOR_LIQUIDO,"),
        QStringLiteral("       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, :HOJE), 'FM9990D00000') COTACAO_DIA,"),
        QStringLiteral("       TO_CHAR(TITULO_RECEBER.DATA_EMISSAO, 'DD/MM/YYYY') || ' - ' || TO_CHAR(QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, TITULO_RECEBER.DATA_EMISSAO), 'FM9990D00000') COTACAO_EMISSAO,"),
        QStringLiteral("       CASE WHEN NVL(TITULO_RECEBER.VALOR_LUCRO_PERDA, 0) <> 0 AND NVL(TITULO_RECEBER.CODIGO_INDICE_LUCRO_PERDA, NVL(CFG.MOEDA_NACIONAL, 1)) <> NVL(CFG.MOEDA_NACIONAL, 1)"),
        QStringLiteral("            THEN QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_TITULO_LUCRO_PERDA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("            WHEN NVL(TITULO_RECEBER.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) <> NVL(CFG.MOEDA_NACIONAL, 1)"),
        QStringLiteral("            THEN TITULO_RECEBER.VALOR * DECODE(TITULO_RECEBER.ORIGEM, 'F', TITULO_RECEBER.VALOR_CAMBIO_FATURAMENTO, QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, TITULO_RECEBER.DATA_EMISSAO))"),
        QStringLiteral("            ELSE TITULO_RECEBER.VALOR END VALOR_CONVERTIDO,"),
        QStringLiteral("       CASE WHEN NVL(TITULO_RECEBER.VALOR_LUCRO_PERDA, 0) <> 0 AND NVL(TITULO_RECEBER.CODIGO_INDICE_LUCRO_PERDA, NVL(CFG.MOEDA_NACIONAL, 1)) <> NVL(CFG.MOEDA_NACIONAL, 1)"),
        QStringLiteral("            THEN QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_TITULO_LUCRO_PERDA(TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("            WHEN NVL(TITULO_RECEBER.CODIGO_INDICE, NVL(CFG.MOEDA_NACIONAL, 1)) <> NVL(CFG.MOEDA_NACIONAL, 1)"),
        QStringLiteral("            THEN TITULO_RECEBER.VALOR * DECODE(TITULO_RECEBER.ORIGEM, 'F', TITULO_RECEBER.VALOR_CAMBIO_FATURAMENTO, QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, TITULO_RECEBER.DATA_EMISSAO))"),
        QStringLiteral("            ELSE TITULO_RECEBER.VALOR END VALOR_TOTAL_CONVERTIDO,"),
        QStringLiteral("       DECODE(TITULO_RECEBER.ORIGEM, 'F', TITULO_RECEBER.VALOR_CAMBIO_FATURAMENTO, QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, TITULO_RECEBER.DATA_EMISSAO)) VALOR_CAMBIO,"),
        QStringLiteral("       NVL(NULLIF(QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, :HOJE), 0), QUIRA_FIN.VALOR_INDICE(TITULO_RECEBER.CODIGO_INDICE, TRUNC(SYSDATE - 1))) COTACAO_HOJE,"),
        QStringLiteral("       OC.DESCRICAO descricao_objeto_custo,"),
        QStringLiteral("       CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE, CCR.NUMERO_CONTA NUMERO_CONTA_CORRES, CCR.NOME NOME_CONTA_CORRES,"),
        QStringLiteral("       B.NOME NOME_BANCO, BC.NOME NOME_BANCO_CORRESPONDENTE,"),
        QStringLiteral("       ns.NOTA_SAIDA, ns.ESPECIE ESPECIE_NOTA, ns.SERIE SERIE_NOTA,"),
        QStringLiteral("       EMP.CGC EMPRESA_CNPJ, EMP.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, EMP.ENDERECO EMPRESA_ENDERECO, EMP.CEP EMPRESA_CEP,"),
        QStringLiteral("       EMP.UF EMPRESA_UF, EMP.CIDADE EMPRESA_CIDADE, CLIENTE.CGC CLIENTE_CNPJ,"),
        QStringLiteral("       (SELECT MN.CIFRA FROM QUIRA_FIN.INDICE MN WHERE MN.CODIGO_INDICE = NVL(CFG.MOEDA_NACIONAL, 1)) CIFRA_MOEDA_NACIONAL,"),
        QStringLiteral("       :ABERTO P_ABERTO, :LIQUIDADO P_LIQUIDADO, :VENCIDO P_VENCIDO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA,"),
        QStringLiteral("       :NUMERO_TITULO P_NUMERO_TITULO, :CODIGO_ESPECIE P_CODIGO_ESPECIE, :NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO,"),
        QStringLiteral("       :FAVORECIDO P_FAVORECIDO, :NOME_FANTAZIA P_NOME_FANTAZIA, :nota_saida P_NOTA_SAIDA, :DATA_EMISSAO P_DATA_EMISSAO,"),
        QStringLiteral("       :DATA_VENCIMENTO P_DATA_VENCIMENTO, :DATA_VENCIMENTO_ORIGINAL P_DATA_VENCIMENTO_ORIGINAL, :DATA_BAIXA P_DATA_BAIXA,"),
        QStringLiteral("       :VALOR P_VALOR, :AGENTE P_AGENTE, :EMPENHO P_EMPENHO, :BORDERO P_BORDERO, :CODIGO_CLIENTE P_CODIGO_CLIENTE,"),
        QStringLiteral("       :NUMERO_INVOICE P_NUMERO_INVOICE, :NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA,"),
        QStringLiteral("       :NUMERO_REFERENCIA_FRIGORIFICO P_NUMERO_REFERENCIA_FRIGORIFICO, :NUMERO_REFERENCIA_CLIENTE P_NUMERO_REFERENCIA_CLIENTE"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER TITULO_RECEBER"),
        QStringLiteral("  INNER JOIN QUIRA_FIN.ESPECIE_TITULO ESPECIE_TITULO ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_RECEBER.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  INNER JOIN QUIRA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = TITULO_RECEBER.CODIGO_EMPENHO"),
        QStringLiteral("  INNER JOIN QUIRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA"),
        QStringLiteral("  INNER JOIN QUIRA_FIS.EMPRESA EMPL ON EMPL.CODIGO_EMPRESA = TITULO_RECEBER.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  INNER JOIN (SELECT TB.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("                     CASE WHEN EXISTS (SELECT 1 FROM QUIRA_FIN.TITULO_RECEBER_BOLETO BOL WHERE BOL.SEQUENCIAL_TITULO_RECEBER = TB.SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("                           AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA TRI WHERE TRI.SEQUENCIAL_TITULO_RECEBER = TB.SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("                          THEN 'Sim' ELSE 'Não' END GERADO,"),
        QStringLiteral("                     (SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA TRI WHERE TRI.SEQUENCIAL_TITULO_RECEBER = TB.SEQUENCIAL_TITULO_RECEBER) QTDE_INCONSISTENCIAS,"),
        QStringLiteral("                     (SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO BOL WHERE BOL.SEQUENCIAL_TITULO_RECEBER = TB.SEQUENCIAL_TITULO_RECEBER) QTDE_BOLETOS"),
        QStringLiteral("                FROM QUIRA_FIN.TITULO_RECEBER TB) TR_BOLETO ON TR_BOLETO.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("  LEFT JOIN QUIRA.CONFIG_QUIRA CFG ON 1 = 1"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = TITULO_RECEBER.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BC ON BC.CODIGO_BANCO = TITULO_RECEBER.BANCO_CORRESPONDENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.INDICE I ON I.CODIGO_INDICE = TITULO_RECEBER.CODIGO_INDICE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TITULO_RECEBER.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN QUIRA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = TITULO_RECEBER.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE EMI ON EMI.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE CED ON CED.CODIGO_CLIENTE = TITULO_RECEBER.CODIGO_CEDENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = TITULO_RECEBER.CODIGO_REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CCR ON CCR.SEQUENCIAL_CONTA_CORRENTE = TITULO_RECEBER.SEQ_CONTA_CORRESPONDENTE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CEP CEP ON CEP.CEP = CLIENTE.CEP"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEP.CODIGO_CIDADE"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BORDERO BO ON BO.SEQUENCIAL_BORDERO = TITULO_RECEBER.SEQUENCIAL_BORDERO"),
        QStringLiteral("  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, R.SEQUENCIAL_PEDIDO, R.SEQUENCIAL_NOTA_SAIDA,"),
        QStringLiteral("                    (SELECT INV.NUMERO_INVOICE FROM QUIRA_VEN.CONTAINER CT INNER JOIN QUIRA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE"),
        QStringLiteral("                      WHERE CT.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA) NUMERO_INVOICE,"),
        QStringLiteral("                    (SELECT INV.ID_ORDEM_VENDA FROM QUIRA_VEN.CONTAINER CT INNER JOIN QUIRA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE"),
        QStringLiteral("                      WHERE CT.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA) NUMERO_ORDEM_VENDA,"),
        QStringLiteral("                    (SELECT OV.NUMERO_REFERENCIA_FRIGORIFICO FROM QUIRA_VEN.CONTAINER CT INNER JOIN QUIRA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE"),
        QStringLiteral("                      INNER JOIN QUIRA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA"),
        QStringLiteral("                      WHERE CT.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA) NUMERO_REFERENCIA_FRIGORIFICO,"),
        QStringLiteral("                    (SELECT OV.NUMERO_REFERENCIA_CLIENTE FROM QUIRA_VEN.CONTAINER CT INNER JOIN QUIRA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE"),
        QStringLiteral("                      INNER JOIN QUIRA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA"),
        QStringLiteral("                      WHERE CT.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA) NUMERO_REFERENCIA_CLIENTE"),
        QStringLiteral("               FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
        QStringLiteral("              WHERE R.SEQUENCIAL_NOTA_SAIDA IS NOT NULL) RT ON RT.SEQUENCIAL_TITULO_RECEBER = TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("  LEFT JOIN QUIRA_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral(" WHERE TITULO_RECEBER.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS EP)"),
        QStringLiteral("/*CRITERIO-00(R) AND TITULO_RECEBER.NUMERO_TITULO == ::NUMERO_TITULO CRITERIO-00(R)*/"),
        QStringLiteral("/*CRITERIO-01(R) AND TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER == ::CHAVE CRITERIO-01(R)*/"),
        QStringLiteral("/*CRITERIO-02(R) AND ESPECIE_TITULO.CODIGO_ESPECIE == ::CODIGO_ESPECIE CRITERIO-02(R)*/"),
        QStringLiteral("/*CRITERIO-03(R) AND TITULO_RECEBER.NUMERO_TITULO_BANCO == ::NUMERO_TITULO_BANCO CRITERIO-03(R)*/"),
        QStringLiteral("/*CRITERIO-04(R) AND CLIENTE.RAZAO_SOCIAL == ::FAVORECIDO CRITERIO-04(R)*/"),
        QStringLiteral("/*CRITERIO-05(R) AND CLIENTE.NOME_FANTAZIA == ::NOME_FANTAZIA CRITERIO-05(R)*/"),
        QStringLiteral("/*CRITERIO-06(R) AND ns.nota_saida == ::nota_saida CRITERIO-06(R)*/"),
        QStringLiteral("/*CRITERIO-07(R) AND TITULO_RECEBER.DATA_EMISSAO == ::DATA_EMISSAO CRITERIO-07(R)*/"),
        QStringLiteral("/*CRITERIO-08(R) AND TITULO_RECEBER.DATA_VENCIMENTO == ::DATA_VENCIMENTO CRITERIO-08(R)*/"),
        QStringLiteral("/*CRITERIO-09(R) AND TITULO_RECEBER.DATA_VENCIMENTO_ORIGINAL == ::DATA_VENCIMENTO_ORIGINAL CRITERIO-09(R)*/"),
        QStringLiteral("/*CRITERIO-10(R) AND TITULO_RECEBER.DATA_BAIXA == ::DATA_BAIXA CRITERIO-10(R)*/"),
        QStringLiteral("/*CRITERIO-11(R) AND TITULO_RECEBER.VALOR == ::VALOR CRITERIO-11(R)*/"),
        QStringLiteral("/*CRITERIO-12(R) AND REPRESENTANTE.RAZAO_SOCIAL == ::AGENTE CRITERIO-12(R)*/"),
        QStringLiteral("/*CRITERIO-13(R) AND EMPENHO.DESCRICAO == ::EMPENHO CRITERIO-13(R)*/"),
        QStringLiteral("/*CRITERIO-14(R) AND BO.SEQUENCIAL_BORDERO == ::BORDERO CRITERIO-14(R)*/"),
        QStringLiteral("/*CRITERIO-15(R) AND TITULO_RECEBER.CODIGO_CLIENTE == ::CODIGO_CLIENTE CRITERIO-15(R)*/"),
        QStringLiteral("/*CRITERIO-16(R) AND RT.NUMERO_INVOICE == ::NUMERO_INVOICE CRITERIO-16(R)*/"),
        QStringLiteral("/*CRITERIO-17(R) AND RT.NUMERO_ORDEM_VENDA == ::NUMERO_ORDEM_VENDA CRITERIO-17(R)*/"),
        QStringLiteral("/*CRITERIO-18(R) AND RT.NUMERO_REFERENCIA_FRIGORIFICO == ::NUMERO_REFERENCIA_FRIGORIFICO CRITERIO-18(R)*/"),
        QStringLiteral("/*CRITERIO-19(R) AND RT.NUMERO_REFERENCIA_CLIENTE == ::NUMERO_REFERENCIA_CLIENTE CRITERIO-19(R)*/"),
        QStringLiteral("/*CRITERIO-20(R) AND TR_BOLETO.GERADO == ::GERADO CRITERIO-20(R)*/"),
        QStringLiteral("/*CRITERIO-A(R) AND TITULO_RECEBER.DATA_BAIXA IS NULL CRITERIO-A(R)*/"),
        QStringLiteral("/*CRITERIO-B(R) AND TITULO_RECEBER.DATA_VENCIMENTO >= ::HOJE CRITERIO-B(R)*/"),
        QStringLiteral("/*CRITERIO-C(R) AND TITULO_RECEBER.DATA_VENCIMENTO < ::HOJE CRITERIO-C(R)*/"),
        QStringLiteral("/*CRITERIO-D(R) AND TITULO_RECEBER.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') CRITERIO-D(R)*/"),
        QStringLiteral("/*CRITERIO-U(R) AND TITULO_RECEBER.USUARIO_CRIACAO = ::USUARIO CRITERIO-U(R)*/"),
        QStringLiteral("/*CRITERIO-E(R) AND TITULO_RECEBER.CODIGO_EMPRESA = ::EMPRESA CRITERIO-E(R)*/"),
        QStringLiteral("/*CRITERIO-F(R) AND (TITULO_RECEBER.DATA_VENCIMENTO >= ::HOJE OR TITULO_RECEBER.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')) CRITERIO-F(R)*/"),
        QStringLiteral("/*CRITERIO-21(R) AND TITULO_RECEBER.DATA_VENCIMENTO BETWEEN ::DATA_INICIAL AND ::DATA_FINAL CRITERIO-21(R)*/"),
        QStringLiteral(") TITULO_RECEBER"),
        MarcaOrdenacao,
    };
}

// Built once, on the first call, and kept for the life of the program, so the returned reference
// stays valid. The order is that of Campos, which is what lets ComboBox1's item index serve as the
// field number everywhere else.
const QStringList& CamposPesquisa()
{
    static const QStringList campos = [] {
        QStringList l;
        for (const Campo& c : Campos)
            l << QString::fromUtf8(c.texto);
        return l;
    }();
    return campos;
}

// Returns an empty name for an index outside the table, including the -1 of a combo box with
// nothing selected, and for the period as well.
QString ParametroCampo(int campo)
{
    return campo >= 0 && campo < NumeroCampos ? QString::fromLatin1(Campos[campo].parametro) : QString();
}

// Offers the operators that suit a field; the entries are the very texts AplicaOperador accepts.
// The first entry becomes the default, because ComboBox1Change selects index 0: "Contendo" for a
// text field, "=" for a number or date, "Entre" for the period.
QStringList OperadoresCampo(int campo)
{
    static const QStringList numericos{"=", "<", "<=", ">", ">=", "<>"};
    static const QStringList textos{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    if (campo == CampoPeriodo)
        return {QStringLiteral("Entre")};
    // These indexes are the entries of Campos typed Numero, NumeroOuZero or Data: 1, 6 to 11, 14
    // and 17. They are written out by hand, so a change in the table's order has to be repeated
    // here. Keeping the LIKE operators away from them also keeps percent signs out of the text
    // that is parsed as a number or a date.
    if (campo == 1 || (campo >= 6 && campo <= 11) || campo == 14 || campo == 17)
        return numericos;
    return textos;
}

// Joins the three S/N flags into a key and picks the status blocks for it. Open only, "SNN", gives
// A and B: not settled and due today or later. Open plus overdue, "SNS", gives A alone, since the
// due date no longer matters. Open plus settled, "SSN", needs an OR between its two conditions,
// which separately ANDed blocks cannot express, hence the combined block F.
QStringList BlocosStatus(const QString& aberto, const QString& liquidado, const QString& vencido)
{
    const QString chave = aberto + liquidado + vencido;
    if (chave == QLatin1String("SNN"))
        return {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B")};
    if (chave == QLatin1String("SSN"))
        return {QStringLiteral("CRITERIO-F")};
    if (chave == QLatin1String("SNS"))
        return {QStringLiteral("CRITERIO-A")};
    if (chave == QLatin1String("NSN"))
        return {QStringLiteral("CRITERIO-D")};
    if (chave == QLatin1String("NSS"))
        return {QStringLiteral("CRITERIO-C")};
    if (chave == QLatin1String("NNS"))
        return {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-C")};
    // Reached with all three flags on, where no status condition is wanted and titles of every
    // status pass. "NNN" would end here too, but CheckBoxClick keeps the user from clearing the
    // last box.
    return {};
}

// Names the 22 numbered blocks and the 7 lettered ones, so that the before-open handler can switch
// all of them off before choosing afresh. A block added to the statement must be listed here, or
// it would stay on when the query is reopened without its text being restored, as sorting does.
const QStringList& TodosBlocos()
{
    static const QStringList blocos = [] {
        QStringList l;
        for (int i = 0; i < NumeroCampos; ++i)
            l << blocoCampo(i);
        for (const char* s : {"A", "B", "C", "D", "E", "F", "U"})
            l << QStringLiteral("CRITERIO-") + QLatin1String(s);
        return l;
    }();
    return blocos;
}

// The GERADO column holds exactly 'Sim' or 'Não' and the database compares it case by case, so
// typed variants are brought to that spelling: " SIM " becomes "Sim" and "nao" becomes "Não".
// Other text comes back untouched, spaces included, which leaves fragments usable with a LIKE
// operator.
QString NormalizaBoletoGerado(const QString& texto)
{
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("sim"))
        return QStringLiteral("Sim");
    if (t == QStringLiteral("não") || t == QLatin1String("nao"))
        return QStringLiteral("Não");
    return texto;
}

// Replaces the "==" placeholder in the line of one block with the chosen operator. With "Contendo"
// on CRITERIO-04 the line comes to read CLIENTE.RAZAO_SOCIAL LIKE and then its parameter. It works
// line by line, so a block and its placeholder must stand on the same line of the statement. A
// line whose placeholder has been used up is left alone, which is why B_PesquisaClick starts from
// the stored text.
void AplicaOperador(db::Query& query, const QString& bloco, const QString& operador)
{
    // The operator becomes statement text: only the list's own operators are taken.
    static const QStringList conhecidos{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>", "Entre"};
    // The check comes before the statement is touched, so a refused operator leaves the query as
    // it was. An empty operator, from a combo box with nothing selected, is refused as well.
    if (!conhecidos.contains(operador))
        throw Exception(QStringLiteral("Operador de pesquisa inválido: ") + operador);
    const QString novo = operadorLike(operador) ? QStringLiteral("LIKE") : operador;
    QStringList linhas = query.SQL().Lines();
    bool mudou = false;
    for (QString& linha : linhas)
        if (linha.contains(bloco) && linha.contains(QLatin1String("=="))) {
            linha = SubstituiTexto(linha, QStringLiteral("=="), novo);
            mudou = true;
        }
    // Written back only if a line changed; with no placeholder found, the query keeps its text as
    // it is.
    if (mudou)
        query.SQL().SetText(linhas.join(u'\n'));
}

// Builds the list that follows ORDER BY, in the order the columns are given, which is their
// sorting priority. DATA_VENCIMENTO descending followed by CHAVE ascending gives "DATA_VENCIMENTO
// DESC ,CHAVE ASC". Names become statement text, so anything that is not a plain identifier, or
// that holds a dot, is dropped. An empty result means no ordering.
QString OrdenacaoDasColunas(const QList<QPair<QString, bool>>& colunasDescendente)
{
    QStringList partes;
    for (const auto& [campo, descendente] : colunasDescendente)
        if (isSqlIdentifier(campo) && !campo.contains(u'.'))
            partes << campo + (descendente ? QStringLiteral(" DESC ") : QStringLiteral(" ASC"));
    return partes.join(u',');
}

// Links the titles of a stored key list to an outgoing invoice and its order. The UPDATE sets the
// order on links that exist already, and the INSERT adds the ones that are missing; its NOT EXISTS
// means that a second run with the same list adds no duplicate rows. An order of 0 is stored as
// NULL. The titles come from CLAUSULA_IN under the given key, so that list has to be filled
// beforehand, and an empty one changes nothing.
void RelacionaTitulosNota(double notaSaida, double pedido, int lista)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral(
        "BEGIN\n"
        "  UPDATE /*PRG #4049*/ QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER\n"
        "     SET SEQUENCIAL_PEDIDO = DECODE(:PEDIDO, 0, NULL, :PEDIDO)\n"
        "   WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA\n"
        "     AND SEQUENCIAL_TITULO_RECEBER IN (SELECT T.SEQUENCIAL_TITULO_RECEBER FROM QUIRA_FIN.TITULO_RECEBER T\n"
        "                                        WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT C.NUMERO FROM QUIRA.CLAUSULA_IN C WHERE C.CHAVE = :LISTA));\n"
        "  INSERT /*PRG #4049*/ INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER\n"
        "         (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)\n"
        "  SELECT QUIRA_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL, T.SEQUENCIAL_TITULO_RECEBER, DECODE(:PEDIDO, 0, NULL, :PEDIDO), :NOTA\n"
        "    FROM QUIRA_FIN.TITULO_RECEBER T\n"
        "   WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT C.NUMERO FROM QUIRA.CLAUSULA_IN C WHERE C.CHAVE = :LISTA)\n"
        "     AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
        "                      WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_NOTA_SAIDA = :NOTA);\n"
        "END;"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(pedido);
    q.ParamByName(QStringLiteral("NOTA")).SetAsFloat(notaSaida);
    q.ParamByName(QStringLiteral("LISTA")).SetAsInteger(lista);
    q.ExecSQL();
}

// ---------------------------------------------------------------------------------------------

TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(QObject* owner, const QString& name, const QString& className)
    : TF_EntryGrid2(owner, name, className)
{
    SetCaption(QStringLiteral("Títulos a Receber"));

    Q_Titulo_Receber = new db::Query(this);
    Q_Titulo_Receber->setObjectName(QStringLiteral("Q_Titulo_Receber"));
    Q_Titulo_Receber->SetDatabaseName(DataBaseName);
    // A Post stays in the client's cache until the updates are applied. This matters for the batch
    // marks, which post on row after row without being meant for the database.
    Q_Titulo_Receber->SetCachedUpdates(true);
    Q_Titulo_Receber->SQL().SetText(SqlTituloReceber().join(u'\n'));
    Upd_Titulo_Receber = new db::UpdateSql(this);
    Upd_Titulo_Receber->setObjectName(QStringLiteral("Upd_Titulo_Receber"));
    ConfiguraUpd_Titulo_Receber(*Upd_Titulo_Receber);
    Q_Titulo_Receber->SetUpdateObject(Upd_Titulo_Receber);
    DS_Titulo_Receber = new db::DataSource(this);
    DS_Titulo_Receber->setObjectName(QStringLiteral("DS_Titulo_Receber"));
    DS_Titulo_Receber->SetDataSet(Q_Titulo_Receber);

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetDatabaseName(DataBaseName);
    // Lists the companies the user may see, with the code padded in front, so company 3 starts
    // with "(03) ". The extra row with code 0 stands for all companies: the before-open handler
    // adds the company condition only for a code other than 0.
    Q_Empresa->SQL().SetText(QStringLiteral(
        "SELECT * FROM (SELECT CODIGO_EMPRESA, '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL EMPRESA\n"
        "                 FROM QUIRA_FIS.EMPRESA WHERE QUIRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
        "               UNION ALL SELECT 0, '<Todas>' FROM DUAL) ORDER BY EMPRESA"));
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    b_exportar = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_exportar"), QStringLiteral("E&xportar"),
                                         QStringLiteral("Exportar os títulos"));
    b_Boleto = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_Boleto"), QStringLiteral("&Boleto"),
                                       QStringLiteral("Boletos dos títulos marcados"));
    b_reabertura = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_reabertura"), QStringLiteral("&Reabertura"),
                                           QStringLiteral("Reabertura do título liquidado"));
    b_reabertura->SetEnabled(false);
    b_reabertura->SetVisible(false);
    Exportar1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Exportar1"), QStringLiteral("Exportar"));
    // The record screen, the boleto batch and the export join the list with their own work.
    b_exportar->SetEnabled(false);
    b_Boleto->SetEnabled(false);
    Exportar1->SetEnabled(false);

    // The order counts here: the filter area binds to DS_Empresa and the grid to
    // DS_Titulo_Receber, so both data sources have to exist by now.
    buildFilterArea();
    buildGrid();
    buildAcoes();
    buildLote();

    // The row rules are needed before the record screen exists, so they start with a null screen
    // and FormCreate passes the real one through setTela. They work on the same Estado that this
    // form and the record screen change.
    regras_ = std::make_unique<RegrasTituloReceber>(Estado, nullptr);
    regras_->liga(*Q_Titulo_Receber);
    Q_Titulo_Receber->BeforeOpen = [this](db::Dataset& d) { Q_Titulo_ReceberBeforeOpen(d); };
    Q_Titulo_Receber->AfterOpen = [this](db::Dataset& d) { Q_Titulo_ReceberAfterOpen(d); };
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo()
{
    // Cleared so that a destruction event raised by a base class destructor cannot call back into
    // this class, whose own members are already gone by then.
    OnDestroy = nullptr;
    if (F_Titulo_Receber_Novo == this)
        F_Titulo_Receber_Novo = nullptr;
}

// Creates the company choice, the status boxes and the search group, and wires their events.
// Events are attached after the first values are set, so building the form does not run the
// handlers, some of which use controls created further down.
void TF_Titulo_Receber_Novo::buildFilterArea()
{
    pnlFiltros = new ui::TPanel(this, QStringLiteral("pnlFiltros"));
    pnlFiltros->SetAlign(ui::alTop);
    pnlFiltros->SetHeight(118);

    lblEmpresa = new ui::TLabel(pnlFiltros, QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"));
    lblEmpresa->SetBounds(8, 6, 60, 16);
    DBLookupComboBox1 = new ui::TDBLookupComboBox(pnlFiltros, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 22, 330, 22);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("EMPRESA"));
    // A pick of the user, with the mouse or the keyboard.
    DBLookupComboBox1->OnClick = [this](QObject* s) { DBLookupComboBox1CloseUp(s); };

    ToggleSwitchFiltros = new ui::TToggleSwitch(pnlFiltros, QStringLiteral("ToggleSwitchFiltros"),
                                                QStringLiteral("Opções de filtragem"));
    ToggleSwitchFiltros->SetBounds(8, 52, 200, 24);

    CheckBox1 = new ui::TCheckBox(pnlFiltros, QStringLiteral("CheckBox1"), QStringLiteral("Abertos"));
    CheckBox1->SetBounds(8, 82, 80, 20);
    // The status boxes start with only the open titles on, so until the user changes them a search
    // shows unsettled titles due today or later.
    CheckBox1->setChecked(true);
    CheckBox2 = new ui::TCheckBox(pnlFiltros, QStringLiteral("CheckBox2"), QStringLiteral("Liquidados"));
    CheckBox2->SetBounds(92, 82, 90, 20);
    CheckBox3 = new ui::TCheckBox(pnlFiltros, QStringLiteral("CheckBox3"), QStringLiteral("Vencidos"));
    CheckBox3->SetBounds(186, 82, 90, 20);
    for (ui::TCheckBox* c : {CheckBox1, CheckBox2, CheckBox3})
        c->OnClick = [this](QObject* s) { CheckBoxClick(s); };

    GroupBox2 = new ui::TGroupBox(pnlFiltros, QStringLiteral("GroupBox2"), QStringLiteral("Pesquisa"));
    GroupBox2->SetBounds(350, 2, 640, 110);
    ComboBox1 = new ui::TComboBox(GroupBox2, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::csDropDownList);
    // The items are in field number order and must not be sorted or filtered, because the selected
    // index is used directly as the index into Campos.
    ComboBox1->SetItems(CamposPesquisa());
    ComboBox1->SetDropDownCount(22);
    ComboBox1->SetBounds(8, 20, 200, 22);
    ComboBox1->OnChange = [this](QObject* s) { ComboBox1Change(s); };
    ComboBox2 = new ui::TComboBox(GroupBox2, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::csDropDownList);
    ComboBox2->SetItems(OperadoresCampo(0));
    ComboBox2->SetItemIndex(0);
    ComboBox2->SetBounds(214, 20, 100, 22);
    Word_Search = new ui::TEdit(GroupBox2, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(320, 20, 220, 22);
    Word_Search->OnExit = [this](QObject* s) { Word_SearchExit(s); };
    pnlPeriodo = new ui::TPanel(GroupBox2, QStringLiteral("pnlPeriodo"));
    // Occupies the same place as Word_Search. ComboBox1Change shows one of the two and hides the
    // other, depending on whether the period is the chosen field.
    pnlPeriodo->SetBounds(320, 18, 230, 26);
    pnlPeriodo->SetVisible(false);
    edtDataInicial = new ui::TDateEdit(pnlPeriodo, QStringLiteral("edtDataInicial"));
    edtDataInicial->SetBounds(0, 2, 100, 22);
    edtDataFinal = new ui::TDateEdit(pnlPeriodo, QStringLiteral("edtDataFinal"));
    edtDataFinal->SetBounds(110, 2, 100, 22);
    edtDataInicial->OnExit = [this](QObject* s) { Word_SearchExit(s); };
    edtDataFinal->OnExit = [this](QObject* s) { Word_SearchExit(s); };
    RadioMaiuscula = new ui::TRadioButton(GroupBox2, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->SetBounds(8, 52, 100, 20);
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new ui::TRadioButton(GroupBox2, QStringLiteral("RadioMinuscula"), QStringLiteral("Minúsc&ulas"));
    RadioMinuscula->SetBounds(112, 52, 100, 20);
    RadioIdentico = new ui::TRadioButton(GroupBox2, QStringLiteral("RadioIdentico"), QStringLiteral("I&dêntico"));
    RadioIdentico->SetBounds(216, 52, 100, 20);
    B_Pesquisa = new ui::TButton(GroupBox2, QStringLiteral("B_Pesquisa"), QStringLiteral("Pesquisa (F9)"));
    B_Pesquisa->SetBounds(548, 18, 84, 26);
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    // F9 searches from anywhere on the screen.
    const auto teclaAnterior = OnKeyDown;
    // Wraps the handler that was there before instead of replacing it, so other keys keep working.
    // Setting the key to 0 marks F9 as used up, and going through Click makes the key follow the
    // same path as the button.
    OnKeyDown = [this, teclaAnterior](QObject* s, int& key, ui::TShiftState shift) {
        if (key == Qt::Key_F9) {
            B_Pesquisa->Click();
            key = 0;
            return;
        }
        if (teclaAnterior)
            teclaAnterior(s, key, shift);
    };
}

// Builds the selection buttons and the banded grid. Columns come from one table, all read-only at
// first, and then the mark column is opened for editing and the GERADO column gets its button.
// Both are dereferenced right after the loop, so their entries must stay in the table.
void TF_Titulo_Receber_Novo::buildGrid()
{
    pnlSelecao = new ui::TPanel(this, QStringLiteral("pnlSelecao"));
    pnlSelecao->SetAlign(ui::alBottom);
    pnlSelecao->SetHeight(34);
    b_SelecionarTodos = new ui::TButton(pnlSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar todos"));
    b_SelecionarTodos->SetBounds(8, 4, 120, 26);
    b_DesmarcarTodos = new ui::TButton(pnlSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar todos"));
    b_DesmarcarTodos->SetBounds(134, 4, 120, 26);
    b_InverterSelecao = new ui::TButton(pnlSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter seleção"));
    b_InverterSelecao->SetBounds(260, 4, 120, 26);
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };

    using namespace ui::grid;
    grd_TituloReceber = new TcxGrid(this, QStringLiteral("grd_TituloReceber"));
    grd_TituloReceber->SetAlign(ui::alClient);
    view_TituloReceber = grd_TituloReceber->CreateView<TcxGridDBBandedTableView>(QStringLiteral("view_TituloReceber"));
    view_TituloReceber->DataController().SetDataSource(DS_Titulo_Receber);
    view_TituloReceber->OptionsView().SetGroupByBox(false);
    view_TituloReceber->OptionsData().SetInserting(false);
    view_TituloReceber->OptionsData().SetDeleting(false);
    view_TituloReceber->OptionsSelection().SetMultiSelect(true);
    // Bands are addressed by position in the column table: 0 is the untitled main band, 1 is
    // "Boleto", 2 is the second untitled one and 3 is "Ordem Venda". Inserting a band in between
    // would move columns under the wrong heading.
    view_TituloReceber->AddBand(QString());
    view_TituloReceber->AddBand(QStringLiteral("Boleto"));
    view_TituloReceber->AddBand(QString());
    view_TituloReceber->AddBand(QStringLiteral("Ordem Venda"));

    // Two sections: positive amounts show digits only, negative ones get "-R$ " in front.
    const QString formatoValor = QStringLiteral(",0.00;-R$ ,0.00");
    struct Coluna {
        const char* nome;
        const char* campo;
        const char* titulo;
        int banda;
        bool valor;
        bool visivel;
    };
    // The columns flagged as not visible at the end of each entry are created all the same. Two of
    // their fields steer what the user sees: QTDE_INCONSISTENCIAS decides on the button in the
    // GERADO cell, and DATA_BAIXA the colour of the row's text.
    static const Coluna colunas[] = {
        {"colEmpresa", "CODIGO_EMPRESA", "Empresa", 0, false, true},
        {"colChave", "CHAVE", "Chave", 0, false, true},
        {"colEspecie", "CODIGO_ESPECIE", "Esp.", 0, false, true},
        {"colNumero", "NUMERO_TITULO", "Número", 0, false, true},
        {"colCliente", "CODIGO_CLIENTE", "Cliente", 0, false, true},
        {"colFavorecido", "DESCRICAO_TITULO", "Favorecido", 0, false, true},
        {"colCidade", "CIDADE_CLIENTE", "Cidade", 0, false, true},
        {"colVencimento", "DATA_VENCIMENTO", "Vencimento", 0, false, true},
        {"colMoeda", "CIFRA", "Moeda", 0, false, true},
        {"colValor", "VALOR", "Valor", 0, true, true},
        {"colGerar", "CHECK", "Gerar", 1, false, true},
        {"colGerado", "GERADO", "Gerado", 1, false, true},
        {"colEspecieCobranca", "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 1, false, true},
        {"colValorCancelado", "VALOR_CANCELADO", "Valor Cancelado", 2, true, true},
        {"colValorRecebido", "VALOR_RECEBIDO_GRID", "Valor Recebido", 2, true, true},
        {"colValorAtualizado", "VALOR_ATUALIZADO", "Valor Atualizado", 2, true, true},
        {"colEmissao", "DATA_EMISSAO", "Emissão", 2, false, true},
        {"colTipoBaixa", "CODIGO_TIPO_BAIXA", "Tipo Baixa", 2, false, true},
        {"colEmpenho", "CODIGO_EMPENHO", "Empenho", 2, false, true},
        {"colLiquidacao", "DATA_BAIXA", "Liquidacao", 2, false, false},
        {"colBordero", "SEQUENCIAL_BORDERO", "Borderô", 2, false, true},
        {"colOrdemVenda", "NUMERO_ORDEM_VENDA", "No. Ordem Venda", 3, false, true},
        {"colReferenciaFrigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 3, false, true},
        {"colReferenciaCliente", "NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente", 3, false, true},
        {"colTipoCobranca", "TIPO_COBRANCA", "Tipo Cobrança", 1, false, false},
        {"colQtdeInconsistencias", "QTDE_INCONSISTENCIAS", "Inconsistências", 1, false, false},
        {"colQtdeBoletos", "QTDE_BOLETOS", "Boletos", 1, false, false},
    };
    for (const Coluna& c : colunas) {
        TcxGridDBBandedColumn* col = view_TituloReceber->CreateColumn(QString::fromLatin1(c.nome), c.banda);
        col->SetFieldName(QString::fromLatin1(c.campo));
        col->SetCaption(QString::fromUtf8(c.titulo));
        col->SetVisible(c.visivel);
        if (c.valor)
            col->SetDisplayFormat(formatoValor);
        col->SetReadOnly(true);
        if (QLatin1String(c.campo) == QLatin1String("CHECK"))
            colGerar = col;
        if (QLatin1String(c.campo) == QLatin1String("GERADO"))
            colGerado = col;
    }
    // "Gerar" is the one cell the user edits: a 1/0 check box that posts at once, as a mark only.
    colGerar->SetReadOnly(false);
    colGerar->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"), true);
    // The mark lives only in the client's rows, while the statement returns 0 for each title.
    // Sorting is done by the server, so ordering by this column could not bring the marked titles
    // together.
    colGerar->SetSorting(false);
    // The inconsistencies of a title whose boleto failed: the list joins with the boleto batch.
    colGerado->SetCellButton(
        [](const GridRow& row) {
            // The statement gives 'Não' both to a title that has no boleto yet and to one with
            // recorded failures. The count tells them apart, so a title that simply has no boleto
            // gets no button.
            return row.AsString(QStringLiteral("GERADO")) == QStringLiteral("Não") &&
                row.Value(QStringLiteral("QTDE_INCONSISTENCIAS")).toDouble() > 0;
        },
        QStringLiteral("Visualizar as inconsistências"), [this](int linha) {
            // The list reads the title of the current row: the clicked row becomes it.
            view_TituloReceber->DataController().SetFocusedRowIndex(linha);
            // The window fetches its key from the list's current row while it is being shown,
            // which is why the focus moves first. It is freed on both paths, after a normal close
            // and when showing it raises an exception, which is then passed on.
            auto* detalhes = ui::TForm::Create<TF_Titulo_Receber_Inconsistencias>(this);
            try {
                detalhes->ShowModal();
            } catch (...) {
                detalhes->Free();
                throw;
            }
            detalhes->Free();
        });

    // Colours a cell by the state of its title. Selection wins and returns early, so white on navy
    // is not overwritten. Otherwise a settled title is black, an open one past its due date red,
    // and an open one due today or later blue; the comparison is strict, so a title due today is
    // not yet red.
    view_TituloReceber->OnCustomDrawCell = [](TcxGridTableView*, GridCellDraw& cell) {
        if (cell.Selected) {
            cell.TextColor = ui::clWhite;
            cell.Color = ui::clNavy;
            return;
        }
        cell.TextColor = ui::clBlack;
        if (cell.Row.Value(QStringLiteral("DATA_BAIXA")).isNull()) {
            const QDate vencimento = cell.Row.Value(QStringLiteral("DATA_VENCIMENTO")).toDateTime().date();
            cell.TextColor = vencimento < Clock::today() ? ui::clRed : ui::clBlue;
        }
    };
    view_TituloReceber->OnSortingChanged = [this](TcxGridTableView*) { view_TituloReceberSortingChanged(); };
    // Goes through the button, so a double click and the button run the same B_AlteraClick.
    view_TituloReceber->OnCellDblClick = [this](TcxGridTableView*, int, TcxGridColumn*) { B_Altera->Click(); };
}

// ---------------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo::FormCreate(QObject* sender)
{
    // Connects the parts that the constructor could not: it creates the record screen, hands it
    // the list's query, state and callbacks, gives it to the row rules, and sets the starting
    // state of the filters. No title is read yet; the first search happens in FormShow.
    TF_EntryGrid2::FormCreate(sender);
    Estado.cte = false;
    Estado.id_cte = 0;
    ConsultaParametrosCobranca = false;
    // The callbacks let the record screen search and print without knowing this form's controls.
    // They capture this form, which is also the owner passed to the record screen's creation.
    ListaDoDetalhe lista;
    lista.Q_Titulo_Receber = Q_Titulo_Receber;
    lista.DS_Titulo_Receber = DS_Titulo_Receber;
    lista.Estado = &Estado;
    lista.Regras = regras_.get();
    lista.Pesquisa = [this] { B_PesquisaClick(B_Pesquisa); };
    lista.GuardaRelatorio = [this](double chave, const QDate& data) { GeraRelatorio(GeraArquivo::Grava, data, chave); };
    // Looks for a text in the title number across all companies, among open titles due today or
    // later. CheckBox1 is switched on before the other two go off, so at no moment are all three
    // clear, a state CheckBoxClick would correct. The text is set after ComboBox1Change, because
    // that handler empties the search box. Given "123", the first operator, "Contendo", searches
    // for "%123%".
    lista.PesquisaAbertos = [this](const QString& texto) {
        Q_Titulo_Receber->Close();
        Q_Titulo_Receber->ParamByName(QStringLiteral("chave")).SetAsFloat(0);
        DBLookupComboBox1->SetKeyValue(0);
        Estado.empresaFiltro = 0;
        CheckBox1->SetChecked(true);
        CheckBox2->SetChecked(false);
        CheckBox3->SetChecked(false);
        ComboBox1->SetItemIndex(0);
        ComboBox1Change(ComboBox1);
        ComboBox2->SetItemIndex(0);
        Word_Search->SetText(texto);
        B_PesquisaClick(B_Pesquisa);
    };
    // The structure is moved into the record screen, so it must be filled completely before this
    // line and not used after it.
    detalhe_ = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe>(this, std::move(lista));
    F_Titulo_Receber_Novo_Detalhe = detalhe_;
    regras_->setTela(detalhe_);
    MainTable = Q_Titulo_Receber;
    // Keeps the statement as first written, with all blocks commented out, the "==" placeholders
    // and the ordering marker in place. It has to be taken before the first opening, because the
    // before-open handler rewrites the query's text.
    sql_anterior = Q_Titulo_Receber->SQL().Text();
    cxcampoGrid.clear();
    Estado.telaAdiantamentoFornecedor = 0;
    Estado.id_adiantamento_fornecedor = 0;
    Estado.vSeqPedido = 0;
    // While this stays 0, FormDestroy links nothing. Whoever wants the titles created here tied to
    // an invoice sets it, along with vSeqPedido, while the list is open.
    Estado.vSeqNotaSaida = 0;
    Q_Empresa->Open();
    // Selects the row for all companies, which can be matched once Q_Empresa is open.
    // Estado.empresaFiltro is kept at the same value.
    DBLookupComboBox1->SetKeyValue(0);
    Estado.empresaFiltro = 0;
    // Empties the key list left by an earlier session, so that on closing only titles added while
    // this list was open are linked to the invoice.
    LimpaClausulaIn(ListaParcelas);
}

void TF_Titulo_Receber_Novo::FormShow(QObject* sender)
{
    // Puts the filters back to their starting values and runs the first search. Calling
    // ComboBox1Change by hand after setting the index loads the matching operators and clears the
    // typed text, so this search is limited by status and the other filters, not by an old search
    // text.
    Estado.vSelecao = false;
    OrdenacaoCxGrid.clear();
    ComboBox1->SetItemIndex(0);
    ComboBox1Change(ComboBox1);
    const QDate hoje = DataServidor().date();
    edtDataInicial->SetDate(hoje);
    edtDataFinal->SetDate(hoje);
    // With the switch off the grid works in grid mode and reads rows as it needs them, which lets
    // the first search show up without loading all titles.
    ToggleSwitchFiltros->SetState(ui::tssOff);
    B_PesquisaClick(B_Pesquisa);
    TF_EntryGrid2::FormShow(sender);
    B_Print->SetEnabled(true);
    ComboBox2->SetItemIndex(0);
    consulta = false;
    CALCULO_FATURAMENTO = LeConfiguracao(SqlColumn(QStringLiteral("CALCULO_FATURAMENTO"))).toString();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Unlike the change and delete handlers, this one does not call the inherited version. It enables
// b_parcela for the new title before the record screen takes over the list's query.
void TF_Titulo_Receber_Novo::B_NovoClick(QObject*)
{
    detalhe_->b_parcela->SetEnabled(true);
    detalhe_->NovoRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_AlteraClick(QObject* sender)
{
    TF_EntryGrid2::B_AlteraClick(sender);
    // Disabled for an existing title and enabled again by B_NovoClick; both set it before handing
    // over, since the record screen is one instance used for all records.
    detalhe_->b_parcela->SetEnabled(false);
    detalhe_->AlteraRegistro(Q_Titulo_Receber);
}

// After the inherited step, the deletion itself is left to the record screen, which works on the
// list's query and its current row.
void TF_Titulo_Receber_Novo::B_ExcluiClick(QObject* sender)
{
    TF_EntryGrid2::B_ExcluiClick(sender);
    detalhe_->ExcluiRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::FormDestroy(QObject* sender)
{
    TF_EntryGrid2::FormDestroy(sender);
    // Runs once, on closing, for the whole set of titles collected under ListaParcelas. With no
    // invoice set there is nothing to link, and an order of 0 is passed on to be stored as NULL.
    if (Estado.vSeqNotaSaida > 0)
        RelacionaTitulosNota(Estado.vSeqNotaSaida, Estado.vSeqPedido, ListaParcelas);
}

// ---------------------------------------------------------------------------------------------
// Search

void TF_Titulo_Receber_Novo::B_PesquisaClick(QObject*)
{
    // F9 can start a search while the cursor is still in the search box, so its exit event has not
    // run yet. Calling the handler here makes sure that "sim" has become "Sim" before the value is
    // bound.
    if (!Word_Search->Text().trimmed().isEmpty())
        Word_SearchExit(Word_Search);
    // A new search returns its rows with the mark at 0, so the flag that a change concerns only
    // the marks is taken back with them.
    Estado.vSelecao = false;
    ui::THourglass ampulheta;
    Q_Titulo_Receber->Close();
    // The previous opening left active blocks, replaced operators and perhaps an ORDER BY in the
    // text. Starting from the stored statement brings back the placeholders that AplicaOperador
    // needs. The query is closed first, and the filters are bound after the text is in place,
    // since the before-open handler reads them back from the query.
    Q_Titulo_Receber->SQL().SetText(sql_anterior);
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa.isNull() ? 0 : empresa.toDouble());
    // A key of 0 means an ordinary search. Any other value makes the before-open handler look for
    // that one title and ignore the status boxes.
    Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    auto sn = [](ui::TCheckBox* c) { return c->Checked() ? QStringLiteral("S") : QStringLiteral("N"); };
    Q_Titulo_Receber->ParamByName(QStringLiteral("ABERTO")).SetAsString(sn(CheckBox1));
    Q_Titulo_Receber->ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(sn(CheckBox2));
    Q_Titulo_Receber->ParamByName(QStringLiteral("VENCIDO")).SetAsString(sn(CheckBox3));
    const bool todas = ToggleSwitchFiltros->IsOn();
    // Decided before opening: with the switch off, rows are read as the grid needs them; with it
    // on, the grid leaves that mode.
    view_TituloReceber->DataController().SetGridMode(!todas);
    Q_Titulo_Receber->Open();
}

// Prepares the statement on each opening, whoever asked for it. It switches all blocks off,
// collects the ones for user, company and status, then adds the key, the searched field or the
// period, and finally gives untyped parameters a type and writes the ordering. Values named only
// inside a block are bound after that block is switched on.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforeOpen(db::Dataset&)
{
    db::Query& q = *Q_Titulo_Receber;
    // A reopening after a sort or a company choice keeps the text of the last one, so its blocks
    // are switched off here; otherwise the condition for the previous company or status would
    // still apply.
    AlternaBlocoSQL(q, TodosBlocos(), false);
    // The server's date at midnight, so due dates are compared by day. With a time of 15:00 in it,
    // a title due today at 00:00 would fall under the overdue block C instead of B.
    q.ParamByName(QStringLiteral("HOJE")).SetAsDateTime(QDateTime(DataServidor().date(), QTime(0, 0)));
    QStringList ligar;
    // Kept in a variable because it costs a query and is needed twice: to switch the block on, and
    // afterwards to bind the user's name.
    const bool restringe = RestringeUsuario();
    if (restringe)
        ligar << QStringLiteral("CRITERIO-U");
    const double empresa = q.ParamByName(QStringLiteral("EMPRESA")).AsFloat();
    Estado.empresaFiltro = empresa;
    if (empresa != 0)
        ligar << QStringLiteral("CRITERIO-E");
    const double chave = q.ParamByName(QStringLiteral("CHAVE")).AsFloat();
    // Opening by key leaves the status blocks out, so the title is found whether settled, open or
    // overdue. The limits by user and by company collected above still apply to it.
    if (chave == 0)
        ligar << BlocosStatus(q.ParamByName(QStringLiteral("ABERTO")).AsString(),
                              q.ParamByName(QStringLiteral("LIQUIDADO")).AsString(),
                              q.ParamByName(QStringLiteral("VENCIDO")).AsString());
    if (!ligar.isEmpty())
        AlternaBlocoSQL(q, ligar, true);
    // USUARIO occurs only inside CRITERIO-U, so it can be bound only when that block is active,
    // and only after it has been switched on.
    if (restringe)
        q.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco().trimmed());
    if (chave != 0) {
        AlternaBlocoSQL(q, {QStringLiteral("CRITERIO-01")}, true);
        // A key opening is always "=": the fourth operator is that only in the text fields' list,
        // and the period's list has no fourth entry at all.
        ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("=")));
        AplicaOperador(q, QStringLiteral("CRITERIO-01"), QStringLiteral("="));
    }

    const int campo = ComboBox1->ItemIndex();
    const QString digitado = Word_Search->Text();
    // Skipped when nothing is typed or no field is selected (index -1). The period is left to the
    // block further down, because its values come from two date boxes and Word_Search is hidden
    // and empty then.
    if (!digitado.isEmpty() && campo >= 0 && campo < CampoPeriodo) {
        const QString bloco = blocoCampo(campo);
        AlternaBlocoSQL(q, {bloco}, true);
        const QString operador = ComboBox2->Text();
        AplicaOperador(q, bloco, operador);
        QString valor = digitado.trimmed();
        // Only the typed text is folded, not the column, so the choice has to match how the data
        // is stored. The boleto field is left out: "SIM" in capitals would not match the 'Sim'
        // that the statement produces.
        if (campo != CampoBoletoGerado) {
            if (RadioMaiuscula->Checked())
                valor = valor.toUpper();
            else if (RadioMinuscula->Checked())
                valor = valor.toLower();
        }
        // The percent signs are what make the LIKE operators differ. For "ABC", "Contendo" binds
        // "%ABC%", "Iniciado" binds "ABC%" and "Finalizado" binds "%ABC". They are added after the
        // case folding and trimming, and the plain comparisons get none.
        if (operador == QLatin1String("Contendo"))
            valor = u'%' + valor + u'%';
        else if (operador == QLatin1String("Iniciado"))
            valor += u'%';
        else if (operador == QLatin1String("Finalizado"))
            valor = u'%' + valor;
        db::Param& p = q.ParamByName(ParametroCampo(campo));
        switch (Campos[campo].tipo) {
        case Campo::Texto:
            p.SetAsString(valor);
            break;
        case Campo::Numero:
            p.SetAsFloat(strToFloat(valor));
            break;
        // Text that is not a number binds 0 instead of going through strToFloat. Typing "abc" for
        // the Borderô with "=" therefore compares the column with 0.
        case Campo::NumeroOuZero: {
            double numero = 0;
            if (!tryStrToFloat(valor, numero))
                numero = 0;
            p.SetAsFloat(numero);
            break;
        }
        // Bound as midnight of the typed day: "05/03/2024" is 5 March 2024 at 00:00.
        case Campo::Data:
            p.SetAsDateTime(QDateTime(parseDate(valor, QStringLiteral("dd/mm/yyyy")), QTime(0, 0)));
            break;
        case Campo::Periodo:
            break;
        }
    }
    // Stands outside the test for typed text, since the period needs none. BETWEEN includes both
    // ends, so the initial values, today in both boxes, give the titles due today. The two
    // parameters exist only in this block and are bound after it is switched on.
    if (campo == CampoPeriodo) {
        AlternaBlocoSQL(q, {QStringLiteral("CRITERIO-21")}, true);
        q.ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDateTime(QDateTime(edtDataInicial->Date(), QTime(0, 0)));
        q.ParamByName(QStringLiteral("DATA_FINAL")).SetAsDateTime(QDateTime(edtDataFinal->Date(), QTime(0, 0)));
    }

    // Parameters nothing set (the echo of a field not searched) go as nulls.
    db::Params& params = q.GetParams();
    // The select list names the search parameters again as P_ columns, so they are part of the
    // statement even when their blocks are off. A search by Valor, for example, leaves AGENTE
    // without a value or a type, and it is given the string type here.
    for (int i = 0; i < params.Count(); ++i)
        if (params.Items(i).DataType() == db::FieldType::Unknown)
            params.Items(i).SetDataType(db::FieldType::String);

    // The ORDER BY marker: a statement without one loses its own ORDER BY and gets the marker.
    QString texto = q.SQL().Text();
    if (!texto.contains(MarcaOrdenacao)) {
        // Happens on a second sort: the first one turned the marker into an ORDER BY, so that part
        // is cut off and a fresh marker is appended for the new ordering. Cutting at the first
        // match works because the statement itself has no ORDER BY in these capitals; a subquery
        // containing one would be cut as well. If the sort was removed, the marker simply stays as
        // a comment.
        const qsizetype orderBy = texto.indexOf(QLatin1String("ORDER BY"));
        if (orderBy >= 0)
            texto = texto.left(orderBy);
        q.SQL().SetText(texto + QStringLiteral("\n\n") + MarcaOrdenacao);
    }
    if (!OrdenacaoCxGrid.isEmpty())
        SubstituiNoSQL(q, MarcaOrdenacao, QStringLiteral(" ORDER BY ") + OrdenacaoCxGrid);
}

// Sets what belongs to the opened fields: display formats and the special handling of the mark.
// FindField is tested each time, so a field missing from the statement is passed over.
void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterOpen(db::Dataset& d)
{
    for (const char* campo : {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA", "ABATIMENTO",
                              "DESCONTO", "MULTA", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_RECEBIDO_GRID",
                              "VALOR_TOTAL_CONVERTIDO", "VALOR_ATUALIZADO_DOLAR", "VALOR_ABERTO_DOLAR"})
        if (db::Field* f = d.FindField(QLatin1String(campo)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    // Rates and daily interest show four decimals, as two would hide differences that count in
    // them.
    for (const char* campo : {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        if (db::Field* f = d.FindField(QLatin1String(campo)))
            f->SetDisplayFormat(QStringLiteral(",0.0000"));
    // A click on "Gerar" changes the batch mark only: the row rules stay out of its post, and the
    // mark is never sent, so it makes no pending change of the title that a later store of
    // another title would write back over what other users changed.
    if (db::Field* marca = d.FindField(QStringLiteral("CHECK"))) {
        marca->OnChange = [this](db::Field&) { Estado.vSelecao = true; };
        marca->SetProviderFlags(db::pfHidden);
    }
    // The record screen's commission and cancellation-history queries open here once it exists.
}

// Tells whether the user may see only titles they created. The employee is looked up by the name
// of the database session, and only a stored value of exactly 0 restricts. It is asked again on
// each opening, so a changed permission takes effect with the next search.
bool TF_Titulo_Receber_Novo::RestringeUsuario()
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT visualizar_titulo_receber FROM quira_rh.funcionario WHERE username = trim(user)"));
    q.Open();
    // No employee row, or no value, sees every title.
    return !q.IsEmpty() && !q.Fields(0)->IsNull() && q.Fields(0)->AsFloat() == 0;
}

// Corrects the spelling of a typed boleto state and does nothing for other fields. The date boxes
// share it as their exit handler, and B_PesquisaClick calls it directly. The text is set only if
// it differs.
void TF_Titulo_Receber_Novo::Word_SearchExit(QObject*)
{
    if (ComboBox1->ItemIndex() != CampoBoletoGerado)
        return;
    const QString atual = Word_Search->Text();
    const QString normal = NormalizaBoletoGerado(atual);
    if (normal != atual)
        Word_Search->SetText(normal);
}

// Adapts the search row to the chosen field. The typed text is dropped because it belonged to the
// former field: a name left there would be parsed as a number after switching to Valor. The
// operators are reloaded before index 0 is selected, so the selection refers to the new list.
// Choosing a field does not search by itself.
void TF_Titulo_Receber_Novo::ComboBox1Change(QObject*)
{
    const int campo = ComboBox1->ItemIndex();
    Word_Search->SetText(QString());
    Word_Search->SetVisible(true);
    pnlPeriodo->SetVisible(false);
    ComboBox2->SetItems(OperadoresCampo(campo));
    // For the period the dates start again at the server's current day, the same source of "today"
    // that the status conditions use.
    if (campo == CampoPeriodo) {
        const QDate hoje = DataServidor().date();
        edtDataInicial->SetDate(hoje);
        edtDataFinal->SetDate(hoje);
        Word_Search->SetVisible(false);
        pnlPeriodo->SetVisible(true);
    }
    ComboBox2->SetItemIndex(0);
}

// Keeps at least one status box on. Clearing CheckBox1 when it is the last one switches CheckBox2
// on; clearing either of the others as the last one switches CheckBox1 on. Without this, no box
// would mean no status condition at all and would list titles of every status. The list is not
// searched again here.
void TF_Titulo_Receber_Novo::CheckBoxClick(QObject* sender)
{
    if (CheckBox1->Checked() || CheckBox2->Checked() || CheckBox3->Checked())
        return;
    if (sender == CheckBox1)
        CheckBox2->SetChecked(true);
    else
        CheckBox1->SetChecked(true);
}

// Reopens the list for the chosen company, keeping the current status values. An empty choice
// counts as 0, all companies. The condition itself is added by the before-open handler, which
// reads this parameter, so it must be set before Open.
void TF_Titulo_Receber_Novo::DBLookupComboBox1CloseUp(QObject*)
{
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa.isNull() ? 0 : empresa.toDouble());
    Q_Titulo_Receber->Open();
}

// Sorting is passed to the server, because in grid mode the grid may hold only part of the rows
// and could not order the rest. The sorted columns are read in their priority order, and the
// before-open handler writes the result into the statement. With no sorted column the text is
// empty and the list opens unordered. The reopened rows come back unmarked.
void TF_Titulo_Receber_Novo::view_TituloReceberSortingChanged()
{
    QList<QPair<QString, bool>> colunas;
    for (int i = 0; i < view_TituloReceber->SortedItemCount(); ++i) {
        ui::grid::TcxGridColumn* c = view_TituloReceber->SortedItems(i);
        colunas.append({c->FieldName(), c->SortOrder() == ui::grid::ColumnSortOrder::Descending});
    }
    OrdenacaoCxGrid = OrdenacaoDasColunas(colunas);
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->Open();
}

// ---------------------------------------------------------------------------------------------
// Batch marks

void TF_Titulo_Receber_Novo::marca(const std::function<int(int)>& valor)
{
    // Walks all rows and gives each mark the value the function returns for its current one. Rows
    // are edited like a user would do it, by focusing, setting and posting, so the focus ends on
    // the last row. An empty list does nothing.
    auto& controller = view_TituloReceber->DataController();
    const int coluna = colGerar->Index();
    // In grid mode the rows the grid has not read yet are read first: every title is marked.
    if (controller.GridMode())
        grd_TituloReceber->Site()->gridModel()->loadAllRows();
    // The count is read after the remaining rows have been loaded; counted before, it would cover
    // only those the grid had read.
    for (int row = 0; row < controller.RecordCount(); ++row) {
        controller.SetFocusedRowIndex(row);
        const int atual = controller.GetRowValue(row, coluna).toInt();
        // Set before the edit so that the row rules already see a mere mark when the row is
        // changed and posted, and do not treat it as a change to the title.
        Estado.vSelecao = true;
        controller.SetEditValue(coluna, valor(atual));
        controller.Post();
    }
}

// Gives the same value to each row whatever it held: 1 marks, 0 clears.
void TF_Titulo_Receber_Novo::MarcaTodos(int valor)
{
    marca([valor](int) { return valor; });
}

// Anything other than 0 becomes 0. A mark without a value reads as 0 and so becomes 1.
void TF_Titulo_Receber_Novo::InverteMarcacao()
{
    marca([](int atual) { return atual == 0 ? 1 : 0; });
}

void TF_Titulo_Receber_Novo::b_SelecionarTodosClick(QObject*) { MarcaTodos(1); }
void TF_Titulo_Receber_Novo::b_DesmarcarTodosClick(QObject*) { MarcaTodos(0); }
void TF_Titulo_Receber_Novo::b_InverterSelecaoClick(QObject*) { InverteMarcacao(); }

// ---------------------------------------------------------------------------------------------
// Listing

void TF_Titulo_Receber_Novo::buildReport()
{
    using namespace report;
    // Lays out the listing once; later print runs reuse it. Only the layout is fixed here: the
    // user, the company, the logo and the status crosses change from run to run and are filled by
    // MontaRelatorio, which finds them by the names given here.
    ppRelatorio = std::make_unique<Report>();
    Report& r = *ppRelatorio;
    r.setPaperSize(PaperSize::A4);
    r.setOrientation(Orientation::Portrait);
    r.setMarginsMm(8, 8, 8, 8);
    r.setTitle(QStringLiteral("Listagem de Títulos a Receber"));
    // The report reads straight from the list's query, so it prints what the list's filters
    // selected. The source is kept in a member because the report receives only a plain pointer to
    // it.
    relatorioDados_ = std::make_unique<DatasetSource>(Q_Titulo_Receber);
    r.setDataSource(relatorioDados_.get());

    Band* cabecalho = r.addBand(BandType::PageHeader, QStringLiteral("ppHeaderBand1"));
    cabecalho->setHeightMm(32);
    cabecalho->addImage(QStringLiteral("ppLogo"), 0, 0, 30, 14);
    Label* titulo = cabecalho->addLabel(QStringLiteral("ppTitulo"), QStringLiteral("Listagem de Títulos a Receber"), 40, 0, 120, 7);
    titulo->font().bold = true;
    titulo->font().pointSize = 12;
    const char* status[] = {"Abertos", "Liquidados", "Vencidos"};
    for (int i = 0; i < 3; ++i) {
        // Places the three status boxes 32 mm apart, at 40, 72 and 104. The names count from 1, so
        // the box for "Abertos" is ppCaixa1 and its cross ppMarca1.
        const double x = 40 + i * 32;
        cabecalho->addShape(QStringLiteral("ppCaixa%1").arg(i + 1), Shape::Kind::Rectangle, x, 9, 3.5, 3.5);
        cabecalho->addLabel(QStringLiteral("ppMarca%1").arg(i + 1), QStringLiteral("X"), x + 0.6, 8.6, 3, 4);
        cabecalho->addLabel(QStringLiteral("ppCheckBox%1").arg(i + 1), QString::fromLatin1(status[i]), x + 5, 8.5, 25, 5);
    }
    cabecalho->addLabel(QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa:"), 40, 15, 18, 5);
    cabecalho->addLabel(QStringLiteral("ppEmpresa"), QString(), 58, 15, 120, 5);

    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        bool valor;
    };
    // Positions and widths in millimetres, each column starting where the one before ends. The
    // last ends at 175 + 19 = 194, exactly the A4 width of 210 less the two margins of 8, so
    // widening one column means narrowing another.
    static const Coluna colunas[] = {
        {"Emp.", "CODIGO_EMPRESA", 0, 9, false},
        {"Chave", "CHAVE", 9, 13, false},
        {"Esp.", "CODIGO_ESPECIE", 22, 9, false},
        {"Número", "NUMERO_TITULO", 31, 22, false},
        {"Favorecido", "DESCRICAO_TITULO", 53, 50, false},
        {"Emissão", "DATA_EMISSAO", 103, 17, false},
        {"Vencimento", "DATA_VENCIMENTO", 120, 17, false},
        {"Vr. Original", "VALOR", 137, 19, true},
        {"Vr. Recebido", "VALOR_RECEBIDO_GRID", 156, 19, true},
        {"Vr. Atualizado", "VALOR_ATUALIZADO", 175, 19, true},
    };
    Band* detalhe = r.addBand(BandType::Detail, QStringLiteral("ppDetailBand1"));
    detalhe->setHeightMm(5);
    Band* resumo = r.addBand(BandType::Summary, QStringLiteral("ppSummaryBand1"));
    resumo->setHeightMm(8);
    resumo->addLabel(QStringLiteral("ppLabelTotal"), QStringLiteral("Total"), 103, 1, 30, 5)->font().bold = true;
    const QString formato = QStringLiteral("##,##0.00");
    for (const Coluna& c : colunas) {
        // One pass creates the heading and the detail text of a column, and for amounts a total
        // below, all at the same x so that they line up. Names are made from the field, so a field
        // can appear only once in the table. Headings start at 26 mm and are 5 high, which puts
        // them right above the line drawn at 31.
        Label* l = cabecalho->addLabel(QStringLiteral("ppTitulo_") + QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.x, 26, c.largura, 5);
        l->font().bold = true;
        DataText* d = detalhe->addDataText(QStringLiteral("ppDB_") + QLatin1String(c.campo), QLatin1String(c.campo), c.x, 0, c.largura, 5);
        if (c.valor) {
            l->setAlignment(HAlign::Right);
            d->setAlignment(HAlign::Right);
            d->setDisplayFormat(formato);
            AggregateText* soma = resumo->addSum(QStringLiteral("ppSoma_") + QLatin1String(c.campo), QLatin1String(c.campo), c.x, 1, c.largura, 5);
            soma->setDisplayFormat(formato);
            soma->setAlignment(HAlign::Right);
        } else if (QLatin1String(c.campo).startsWith(QLatin1String("DATA_"))) {
            d->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        }
    }
    cabecalho->addShape(QStringLiteral("ppLinhaCabecalho"), Shape::Kind::HorizontalLine, 0, 31, r.bandWidthMm(), 0);
    resumo->addShape(QStringLiteral("ppLinhaResumo"), Shape::Kind::HorizontalLine, 0, 0, r.bandWidthMm(), 0);

    Band* rodape = r.addBand(BandType::PageFooter, QStringLiteral("ppFooterBand1"));
    rodape->setHeightMm(7);
    rodape->addShape(QStringLiteral("ppLinhaRodape"), Shape::Kind::HorizontalLine, 0, 0, r.bandWidthMm(), 0);
    rodape->addLabel(QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), 0, 1, 16, 5);
    rodape->addSystemData(QStringLiteral("ppDataHora"), SystemData::Kind::DateTime, 16, 1, 40, 5);
    SystemData* pagina = rodape->addSystemData(QStringLiteral("ppPagina"), SystemData::Kind::PageNumber, 80, 1, 30, 5);
    pagina->setPrefix(QStringLiteral("Página: "));
    rodape->addLabel(QStringLiteral("ppUsuario"), QString(), 140, 1, 54, 5)->setAlignment(HAlign::Right);
}

void TF_Titulo_Receber_Novo::MontaRelatorio()
{
    using namespace report;
    // The report is built on first use, so a list that is not printed does not pay for it. What
    // follows is refreshed on each run, because the filters may have changed since.
    if (!ppRelatorio)
        buildReport();
    Report& r = *ppRelatorio;
    const bool marcados[] = {CheckBox1->Checked(), CheckBox2->Checked(), CheckBox3->Checked()};
    // The empty box stays in the layout and only its cross is switched. The order of the flags
    // must match the order of the status names in buildReport. The controls found here are used
    // without a test, so their names have to agree with those given there.
    for (int i = 0; i < 3; ++i)
        r.find<Label>(QStringLiteral("ppMarca%1").arg(i + 1))->setEnabled(marcados[i]);
    r.find<Label>(QStringLiteral("ppUsuario"))->setCaption(UsuarioBanco().trimmed());
    r.find<Label>(QStringLiteral("ppEmpresa"))->setCaption(DBLookupComboBox1->Text());
    r.find<ImageControl>(QStringLiteral("ppLogo"))->setPicture(LogotipoEmpresa());
}

void TF_Titulo_Receber_Novo::B_PrintClick(QObject* sender)
{
    // Prepares the report in any case, but shows the preview only when the print button itself was
    // the sender; another caller gets a filled ppRelatorio and nothing on the screen.
    TF_EntryGrid2::B_PrintClick(sender);
    MontaRelatorio();
    if (sender != B_Print)
        return;
    // The report walks through the same query the grid shows, so the controls are detached to keep
    // the grid from following each row.
    Q_Titulo_Receber->DisableControls();
    // Switches the controls on again when the method is left, also when reopening or the preview
    // raises an exception. Without it, a failed print would leave the grid frozen.
    struct Religa {
        db::Query* q;
        ~Religa() { q->EnableControls(); }
    } religa{Q_Titulo_Receber};
    if (!OrdenacaoCxGrid.isEmpty()) {
        // With a sort chosen, the query is opened again, and the before-open handler writes that
        // ordering into the statement the report reads. Marks set in the grid are lost by this.
        Q_Titulo_Receber->Close();
        Q_Titulo_Receber->Open();
    }
    // Freed after a normal close and after an exception, which is passed on once the window is
    // gone.
    auto* preview = ui::TForm::Create<TF_Preview>(this);
    try {
        preview->Execute(*ppRelatorio);
    } catch (...) {
        preview->Free();
        throw;
    }
    preview->Free();
}

void TF_Titulo_Receber_Novo::InsereInconsistencia(ChaveTituloReceber sequencial_titulo_receber, const MensagemInconsistencia& msg)
{
    // Stores one failure message for a title. From the next opening on, the title counts one more
    // inconsistency and its GERADO reads 'Não', even if it has a boleto, which is what brings up
    // the button in the grid. The id comes from a sequence, and the inconsistency window orders by
    // it. The same message sent twice gives two rows.
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("INSERT /*PRG #4049*/ INTO QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA"),
                    QStringLiteral("  (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)"),
                    QStringLiteral("VALUES (QUIRA_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, :sequencial_titulo_receber, :msg)")});
    q.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsFloat(sequencial_titulo_receber.valor);
    // The list keeps 2000 characters of a message; a longer refusal (a server's or a service's
    // text) is kept cut rather than lost with the insert.
    q.ParamByName(QStringLiteral("msg")).SetAsString(msg.texto.left(2000));
    q.ExecSQL();
}

} // namespace quira::receivables
