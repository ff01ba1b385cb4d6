/*
 * Supplies the data for an electronic payment file to a bank: the payments in a given situation,
 * the settings of the account that pays, the items to write, the next file number of the day and
 * the batches. The payment query leads: opening it or locating a row in it also reloads the
 * settings for the account of the row the cursor is on. The item, file number and batch queries
 * only get their statements here; whoever builds the file binds their parameters and opens them
 * once a payment is chosen. The statements come from separate methods that return the SQL as lines
 * of text and touch no state.
 */
#include "erp/objects/U_Enviar_Pagamento_Banco.h"

#include "platform/db/Query.h"
#include "erp/objects/ConsultaTela.h"

namespace quira {

namespace {

// The favoured party's document rebuilt as the Bradesco layout reads it: without '-', '.' and
// '/', all but the last two characters right-padded with zeros (or cut) to 13, then the last two.
QString documentoReconstruido(const QString& coluna)
{
    // The column expression is pasted in as SQL text, so it may be a plain column or a call such
    // as TRIM(...); it must be a name from the code, since nothing is quoted.
    const QString limpo = QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '-', ''), '.', ''), '/', '')").arg(coluna);
    // arg() replaces all four %1 markers with the cleaned expression. A 14-digit document
    // 12.345.678/0001-95 becomes 123456780001, padded to 1234567800010, plus 95: 123456780001095.
    // An 11-digit 123.456.789-09 becomes 123456789, padded to 1234567890000, plus 09:
    // 123456789000009. Both come out 15 characters long, with the check digits in the last two
    // places. A null document stays null.
    return QStringLiteral("RPAD(SUBSTR(%1, 1, LENGTH(%1) - 2), 13, '0') || SUBSTR(%1, LENGTH(%1) - 1, 2)").arg(limpo);
}

} // namespace

// Creates the five queries with their statements but opens none, so building the form asks for no
// payment data; AbrePagamentos is the step that starts the flow.
TF_Enviar_Pagamento_Banco::TF_Enviar_Pagamento_Banco(QObject* owner, const QString& baseDados)
    : ui::TForm(owner, QStringLiteral("F_Enviar_Pagamento_Banco"), QStringLiteral("TF_Enviar_Pagamento_Banco"))
{
    SetCaption(QStringLiteral("Enviar Pagamento Eletrônico para o Banco"));
    Q_Pagamento = ConsultaTela(this, "Q_Pagamento", baseDados, SqlPagamento());
    Q_Parametro = ConsultaTela(this, "Q_Parametro", baseDados, SqlParametro());
    // The text is kept in a member as well as given to Q_Arquivo, so the base statement can still
    // be read from the form if the query is later given another one.
    SQLArquivo = SqlArquivo();
    Q_Arquivo = ConsultaTela(this, "Q_Arquivo", baseDados, SQLArquivo);
    Q_Remessa = ConsultaTela(this, "Q_Remessa", baseDados, SqlRemessa());
    Q_Lote = ConsultaTela(this, "Q_Lote", baseDados, SqlLote());
}

TF_Enviar_Pagamento_Banco::~TF_Enviar_Pagamento_Banco() = default;

// Loads the payments in one situation and then the settings of the account on the row where the
// cursor lands. Since the list is read again, an earlier position is not restored: a caller that
// needs a particular payment calls LocalizaPagamento afterwards.
void TF_Enviar_Pagamento_Banco::AbrePagamentos(const QString& situacao)
{
    // Closed before the parameter changes, so that the Open below runs the statement with the new
    // value.
    Q_Pagamento->Close();
    Q_Pagamento->ParamByName(QStringLiteral("situacao")).SetAsString(situacao);
    Q_Pagamento->Open();
    // Must come after the Open, because it reads the account from the current payment row.
    AbreParametro();
}

// Moves the cursor to the payment with that key and brings the settings along. With the payment
// list closed it returns false and leaves the settings query as it was; AbrePagamentos has to run
// first.
bool TF_Enviar_Pagamento_Banco::LocalizaPagamento(double sequencialPagamento)
{
    if (!Q_Pagamento->Active())
        return false;
    const bool achou = Q_Pagamento->Locate(QStringLiteral("SEQUENCIAL_PAGAMENTO"), sequencialPagamento);
    // Runs even when the key was not found, so the settings always match the row the cursor is
    // really on; the return value alone tells the caller whether that is the requested payment.
    AbreParametro();
    return achou;
}

// Keeps Q_Parametro in step with the current row of Q_Pagamento. The two are tied only by this
// call: code that moves the payment cursor in some other way has to call it again, or it would go
// on with the directories and account of the previous payment.
void TF_Enviar_Pagamento_Banco::AbreParametro()
{
    Q_Parametro->Close();
    // With the payment list closed or empty there is no account to read, so 0 is bound instead.
    // That drops the previous payment's settings and avoids reading a field where there is no row.
    Q_Parametro->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetAsFloat(Q_Pagamento->Active() && !Q_Pagamento->IsEmpty()
                        ? Q_Pagamento->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat()
                        : 0);
    // Opened in the 0 case too, so later code finds an open query and has to check for an empty
    // result, not for a closed one.
    Q_Parametro->Open();
}

// Takes the payments of type 'E' in the situation bound to :situacao. The payment date comes
// twice: as the view's own date column, for display and comparison, and as YYYYMMDD text under
// another name, ready for the file. The payment key in the ordering gives payments of the same day
// a fixed order.
QStringList TF_Enviar_Pagamento_Banco::SqlPagamento()
{
    return {
        QStringLiteral("SELECT /*PRG# 3613*/ V.*, TO_CHAR(V.DATA_PAGAMENTO, 'YYYYMMDD') DATA_PAGAMENTO_ARQUIVO"),
        QStringLiteral("  FROM QUIRA_FIN.V_PAGAMENTO_ELETRONICO V"),
        QStringLiteral(" WHERE V.SITUACAO = :situacao"),
        QStringLiteral("   AND V.TIPO = 'E'"),
        QStringLiteral(" ORDER BY V.DATA_PAGAMENTO, V.SEQUENCIAL_PAGAMENTO"),
    };
}

// Reads the settings row of one account together with its company, bank and agency. The joins are
// all inner: a missing history, movement species or write-off type, or an agency that belongs to
// another bank than the settings name, makes the whole row vanish. An empty result can therefore
// mean incomplete registration and not just an unknown account.
QStringList TF_Enviar_Pagamento_Banco::SqlParametro()
{
    // The postal code is split after five characters with the hyphen removed, so 01310-100 and
    // 01310100 both give 01310 and 100. For layouts with a single check digit, the leading
    // characters of a longer one move to the account number: account 3456 with digit 12 gives
    // 34561 and 2. With a one-character digit the CASE yields null, which Oracle concatenates as
    // nothing, so 3456 and 7 stay as they are. A person type other than 'J', null included, gives
    // registration type '01'.
    return {
        QStringLiteral("SELECT /*PRG# 3613*/ PP.DIRETORIO_ARQUIVO_REMESSA, PP.DIRETORIO_ARQUIVO_RETORNO, PP.NUMERO_PAGAMENTO,"),
        QStringLiteral("       PP.SEQUENCIAL_PAGA_ELETRONICO, PP.QUANTIDADE_APROVACAO, PP.CODIGO_TIPO_BAIXA,"),
        QStringLiteral("       PP.SEQUENCIAL_CONTA_CORRENTE, PP.CODIGO_ESPECIE_MOVIMENTO, PP.CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CIDADE, E.UF,"),
        QStringLiteral("       E.ENDERECO || ' ' || E.NUMERO ENDERECO,"),
        QStringLiteral("       REPLACE(SUBSTR(E.CEP, 1, 5), '-', '') CEP,"),
        QStringLiteral("       REPLACE(SUBSTR(E.CEP, 6, 4), '-', '') COMPLEMENTO_CEP,"),
        QStringLiteral("       DECODE(E.TIPO_PESSOA, 'J', '02', '01') TIPO_INSCRICAO_EMPRESA,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME BANCO, B.VERSAO_LEIAUTE_ARQUIVO_PAGFOR, B.DENSIDADE_GRAVACAO_PAGFOR,"),
        QStringLiteral("       A.CODIGO_AGENCIA, A.DIGITO_AGENCIA, A.NOME AGENCIA, A.ENDERECO ENDERECO_AGENCIA,"),
        QStringLiteral("       C.NUMERO_CONTA, C.DIGITO_CONTA, C.NOME NOME_CONTA,"),
        QStringLiteral("       C.NUMERO_CONTA || CASE WHEN LENGTH(C.DIGITO_CONTA) > 1"),
        QStringLiteral("                              THEN SUBSTR(C.DIGITO_CONTA, 1, LENGTH(C.DIGITO_CONTA) - 1) END NUMERO_CONTA_HSBC,"),
        QStringLiteral("       C.NUMERO_CONTA || CASE WHEN LENGTH(C.DIGITO_CONTA) > 1"),
        QStringLiteral("                              THEN SUBSTR(C.DIGITO_CONTA, 1, LENGTH(C.DIGITO_CONTA) - 1) END NUMERO_CONTA_BRASIL,"),
        QStringLiteral("       SUBSTR(C.DIGITO_CONTA, LENGTH(C.DIGITO_CONTA), 1) DIGITO_CONTA_HSBC,"),
        QStringLiteral("       SUBSTR(C.DIGITO_CONTA, LENGTH(C.DIGITO_CONTA), 1) DIGITO_CONTA_BRASIL,"),
        QStringLiteral("       C.IDENTIFICACAO_EMPRESA, C.CONTA_COMPLEMENTAR, C.CNPJ_EMPRESA,"),
        QStringLiteral("       C.CODIGO_CONVENIO_PAGFOR CODIGO_CONVENIO_PAGAMENTO,"),
        QStringLiteral("       SUBSTR(TO_CHAR(B.CODIGO_BANCO), 1, 3) || SUBSTR(TO_CHAR(A.CODIGO_AGENCIA), 1, 5)"),
        QStringLiteral("         || LPAD(C.IDENTIFICACAO_EMPRESA, 12, '0') CODIGO_CONVENIO_SANTANDER,"),
        QStringLiteral("       H.HISTORICO, EM.TIPO_ESPECIE, TB.DESCRICAO_BAIXA"),
        QStringLiteral("  FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP"),
        QStringLiteral("  JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = PP.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA AND A.CODIGO_BANCO = PP.CODIGO_BANCO"),
        QStringLiteral("  JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = PP.CODIGO_BANCO"),
        QStringLiteral("  JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN QUIRA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = PP.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral("  JOIN QUIRA_FIN.ESPECIE_MOVIMENTO EM ON EM.CODIGO_ESPECIE_MOVIMENTO = PP.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("  JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PP.CODIGO_TIPO_BAIXA"),
        QStringLiteral(" WHERE PP.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
    };
}

// Gives one row per item of the payment in :SEQUENCIAL_PAGAMENTO, payable titles as TIPO 'D' and
// account transfers as 'T', so both are read through the same fields. :DATA_PAGAMENTO must be
// bound too: lateness is counted up to it, not up to the stored payment date. UNION ALL pairs
// columns by position and takes the names from the first branch, so a column added to one branch
// needs its counterpart at the same place in the other. Item keys come from two tables and may
// coincide; TIPO tells them apart, and sorting by it first puts titles ahead of transfers.
QStringList TF_Enviar_Pagamento_Banco::SqlArquivo()
{
    // Template for a favoured-party column: %1 is the value on the title's payment mode, %2 the
    // supplier's own and %3 the column name. With mode bank 341 and no favoured name, the
    // supplier's name is used; with a bank outside the list the column stays null, so the gap
    // remains visible to the reader. The three-argument arg() fills the markers in one pass, so
    // inserted text is not searched for markers again.
    const QString favorecidoPadrao = QStringLiteral("CASE WHEN M.CODIGO_BANCO_MODALIDADE IN (399, 341, 1) THEN NVL(%1, %2) ELSE %1 END %3");
    // Paid on a Monday, a title due the Saturday before is moved two days on and one due on Sunday
    // one day, so both are 0 days late, while one due on Friday is 3. Paid on Tuesday, nothing
    // moves and the Saturday title is 3 days late. A null due date gives 0. Three days at 2.50
    // make a VALOR_MORA of 7.50; early payment gives negative days and a VALOR_MORA of 0. The
    // window totals span both branches: titles of 100 and 250 plus a transfer of 50 show 3 and 400
    // on each row.
    return {
        QStringLiteral("SELECT /*PRG# 3613*/ V.*,"),
        QStringLiteral("       CASE WHEN V.DIAS_ATRASO > 0 THEN V.DIAS_ATRASO * V.MORA_DIARIA ELSE 0 END VALOR_MORA,"),
        QStringLiteral("       COUNT(*) OVER () QTD_PAGAMENTOS,"),
        QStringLiteral("       SUM(V.VALOR_BRUTO) OVER () VALOR_TOTAL"),
        QStringLiteral("  FROM ("),
        // Payable titles.
        QStringLiteral("SELECT 'D' TIPO, T.CODIGO_EMPRESA, I.SEQUENCIAL_ITEM_PAGAMENTO, T.SEQUENCIAL_TITULO_PAGAR,"),
        QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CGC CGC_EMPRESA, E.INSCRICAO_ESTADUAL INSCRICAO_EMPRESA,"),
        QStringLiteral("       T.NUMERO_TITULO, T.NUMERO_TITULO_BANCO,"),
        QStringLiteral("       T.DATA_EMISSAO DATA_EMISSAO_SEM_FORMATO, TO_CHAR(T.DATA_EMISSAO, 'YYYYMMDD') DATA_EMISSAO,"),
        QStringLiteral("       T.DATA_VENCIMENTO DATA_VENCIMENTO_SEM_FORMATO,"),
        QStringLiteral("       CASE WHEN M.CODIGO_BANCO_MODALIDADE = 399 THEN TO_CHAR(T.DATA_VENCIMENTO, 'DDMMYYYY')"),
        QStringLiteral("            ELSE TO_CHAR(T.DATA_VENCIMENTO, 'YYYYMMDD') END DATA_VENCIMENTO,"),
        QStringLiteral("       TO_CHAR(T.DATA_DESCONTO, 'YYYYMMDD') DATA_DESCONTO, T.DATA_DESCONTO DATA_DESCONTO1,"),
        QStringLiteral("       T.DATA_VENCIMENTO_ORIGINAL, T.TIPO_DESCONTO, T.DESCONTO, T.DESCONTO_DIARIO, T.DESPESAS,"),
        QStringLiteral("       T.ABATIMENTO, T.MULTA, T.MORA_DIARIA,"),
        QStringLiteral("       M.TIPO_DOCUMENTO, M.DIGITO_CODIGO_BARRA, M.DATA_VENCIMENTO_BOLETO, M.DATA_PAGAMENTO_BOLETO,"),
        QStringLiteral("       DECODE(M.CODIGO_INDICE, 1, 9, M.CODIGO_INDICE) CODIGO_INDICE, M.CODIGO_INDICE CODIGO_MOEDA,"),
        QStringLiteral("       M.VALOR_DOCUMENTO,"),
        // Days late: on a Monday a due date on the weekend before counts from that Monday. A day's
        // place in its week is counted from the Sunday the week starts on (the Brazilian territory).
        QStringLiteral("       NVL(TRUNC(:DATA_PAGAMENTO)"),
        QStringLiteral("           - CASE WHEN TRUNC(:DATA_PAGAMENTO) - TRUNC(:DATA_PAGAMENTO, 'D') = 1"),
        QStringLiteral("                  THEN TRUNC(T.DATA_VENCIMENTO_ORIGINAL)"),
        QStringLiteral("                       + CASE TRUNC(T.DATA_VENCIMENTO_ORIGINAL) - TRUNC(T.DATA_VENCIMENTO_ORIGINAL, 'D')"),
        QStringLiteral("                              WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END"),
        QStringLiteral("                  ELSE TRUNC(T.DATA_VENCIMENTO_ORIGINAL) END, 0) DIAS_ATRASO,"),
        QStringLiteral("       M.CARTEIRA, M.NOSSO_NUMERO, M.FATOR_VENCIMENTO, M.MODALIDADE_PAGAMENTO, M.DESCRICAO_MODALIDADE,"),
        QStringLiteral("       M.CAMPO_LIVRE, M.INSTRUCAO, TO_CHAR(M.FINALIDADE_DOC) FINALIDADE_DOC,"),
        QStringLiteral("       M.TIPO_CONTA TIPO_CONTA_TITULO_PAGAR,"),
        QStringLiteral("       F.TIPO_PESSOA, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.BAIRRO BAIRRO_FORNECEDOR,"),
        QStringLiteral("       F.CIDADE CIDADE_FORNECEDOR, F.CEP CEP_FORNECEDOR, F.CGC CGC_FORNECEDOR, F.UF UF_FORNECEDOR,"),
        QStringLiteral("       F.CODIGO_FORNECEDOR, F.ENDERECO || ' ' || F.NUMERO ENDERECO_FORNECEDOR,"),
        QStringLiteral("       %1 CPF_FORNECEDOR,").arg(documentoReconstruido(QStringLiteral("F.CGC"))),
        QStringLiteral("       CASE WHEN M.CODIGO_BANCO_MODALIDADE = 33 THEN M.TIPO_CONTA"),
        QStringLiteral("            WHEN M.TIPO_CONTA = 'CC' THEN '1'"),
        QStringLiteral("            WHEN M.TIPO_CONTA = 'PP' THEN '2'"),
        QStringLiteral("            ELSE TO_CHAR(TO_NUMBER(M.TIPO_CONTA)) END TIPO_CONTA,"),
        QStringLiteral("       TO_CHAR(M.CODIGO_BANCO_FORNECEDOR) CODIGO_BANCO_FORNECEDOR, TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR) CODIGO_AGENCIA_FORNECEDOR,"),
        QStringLiteral("       M.DIGITO_AGENCIA_FORNECEDOR, M.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE,"),
        QStringLiteral("       M.DIGITO_CONTA_FORNECEDOR DIGITO_CONTA_CORRENTE,"),
        QStringLiteral("       M.CONTA_CORRENTE_FORNECEDOR || CASE WHEN LENGTH(TRIM(M.DIGITO_CONTA_FORNECEDOR)) > 1"),
        QStringLiteral("         THEN SUBSTR(TRIM(M.DIGITO_CONTA_FORNECEDOR), 1, LENGTH(TRIM(M.DIGITO_CONTA_FORNECEDOR)) - 1)"),
        QStringLiteral("         END CONTA_CORRENTE_HSBC,"),
        QStringLiteral("       SUBSTR(TRIM(M.DIGITO_CONTA_FORNECEDOR), LENGTH(TRIM(M.DIGITO_CONTA_FORNECEDOR)), 1)"),
        QStringLiteral("         DIGITO_CONTA_CORRENTE_HSBC,"),
        QStringLiteral("       ") + favorecidoPadrao.arg(QStringLiteral("M.RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("F.RAZAO_SOCIAL"),
                                                        QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")) + QLatin1Char(','),
        QStringLiteral("       ") + favorecidoPadrao.arg(QStringLiteral("M.TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F.TIPO_PESSOA"),
                                                        QStringLiteral("TIPO_PESSOA_FAVORECIDO")) + QLatin1Char(','),
        QStringLiteral("       ") + favorecidoPadrao.arg(QStringLiteral("TRIM(M.CNPJ_CPF_FAVORECIDO)"), QStringLiteral("F.CGC"),
                                                        QStringLiteral("CNPJ_FAVORECIDO")) + QLatin1Char(','),
        QStringLiteral("       %1 CPF_FAVORECIDO,").arg(documentoReconstruido(QStringLiteral("TRIM(M.CNPJ_CPF_FAVORECIDO)"))),
        QStringLiteral("       TO_CHAR(M.HORA_CONSULTA_SALDO, 'HH24MI') HORA_CONSULTA_SALDO, M.VALOR VALOR_BRUTO,"),
        QStringLiteral("       M.CODIGO_COMPENSACAO, PI.CODIGO CODIGO_PARAMETRO_PAG_INSS,"),
        QStringLiteral("       M.TIPO_CONTRIBUINTE, M.ID_CONTRIBUINTE, M.NOME_CONTRIBUINTE, M.CODIGO_RECEITA_TRIBUTO,"),
        QStringLiteral("       M.NUMERO_REFERENCIA_TRIBUTO, M.CODIGO_DIVIDA_ATIVA, M.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRIBUTO,"),
        QStringLiteral("       M.NUMERO_PARCELA_NOTIFICACAO, M.EXERCICIO, M.RENAVAM, M.NOVO_RENAVAM, M.UNIDADE_FEDERATIVA,"),
        QStringLiteral("       M.CODIGO_MUNICIPIO, M.PLACA, M.VALOR_RECEITA_BRUTA_ACUMULADA, M.PAGAMENTO_FGTS, M.ID_FGTS,"),
        QStringLiteral("       M.NUMERO_LACRE_CONECT_SOCIAL, M.DIGITO_LACRE_CONECT_SOCIAL,"),
        QStringLiteral("       BF.NOME NOME_BANCO_FORNECEDOR, M.CODIGO_FILIAL, F.EMAIL EMAIL_FORNECEDOR, F.FONE FONE_FORNECEDOR,"),
        QStringLiteral("       M.LINHA_DIGITAVEL_BOLETO, M.CODIGO_BARRA_BOLETO, M.VALOR_HONORARIO, T.TAXA_BOLETO,"),
        QStringLiteral("       T.VALOR VALOR_NOMINAL_TITULO, M.VALOR_OUTRAS_ENTIDADES, T.ORIGEM,"),
        QStringLiteral("       M.CODIGO_RASTREAMENTO, M.CODIGO_MOTIVO_ALEGACAO, M.RECONHECIMENTO_DIVIDA, M.MOEDA,"),
        QStringLiteral("       M.RAZAO_SOCIAL_PAGADOR, M.TIPO_PESSOA_PAGADOR, M.CNPJ_CPF_PAGADOR,"),
        QStringLiteral("       M.RAZAO_SOCIAL_SACADOR, M.TIPO_PESSOA_SACADOR, M.CNPJ_CPF_SACADOR,"),
        QStringLiteral("       M.TIPO_CHAVE, M.CHAVE_PIX, M.PIX_QRCODE, BF.CODIGO_ISPB,"),
        QStringLiteral("       CASE WHEN M.MODALIDADE_PAGAMENTO IN ('45', '47') THEN 1 ELSE 0 END REMESSA_PIX,"),
        QStringLiteral("       LPAD(QUIRA.SO_NUMERO(M.CNPJ_CPF_FAVORECIDO), 14, '0') || BF.CODIGO_ISPB || M.TIPO_CONTA INFORMACAO_PIX,"),
        QStringLiteral("       M.COMP_TIPO_SERVICO, P.DATA_PAGAMENTO DATA_PAGAMENTO_SEM_FORMATO, T.OBSERVACAO_PAGFOR,"),
        QStringLiteral("       M.INDICATIVO_FORMA_PAGAMENTO"),
        QStringLiteral("  FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"),
        QStringLiteral("  JOIN QUIRA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = I.SEQUENCIAL_PAGAMENTO"),
        QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE"),
        QStringLiteral("  JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
        QStringLiteral("  JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN QUIRA_RH.PARAMETRO_PAGAMENTO_INSS PI ON PI.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BF ON BF.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR"),
        QStringLiteral(" WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
        QStringLiteral("UNION ALL"),
        // Transfers to another account of the companies. Each column keeps the kind of the titles'
        // branch (a text there is a text here: Oracle refuses a UNION of a number with a text).
        QStringLiteral("SELECT 'T' TIPO, E.CODIGO_EMPRESA, I.ID_ITEM_PAGAMENTO_TRANSF, 0,"),
        QStringLiteral("       E.RAZAO_SOCIAL, E.CGC, E.INSCRICAO_ESTADUAL,"),
        QStringLiteral("       SUBSTR(I.DOCUMENTO, 1, 35) || '/' || I.COMPLEMENTO, I.DOCUMENTO,"),
        QStringLiteral("       NULL, '00000000',"),
        QStringLiteral("       P.DATA_PAGAMENTO, TO_CHAR(P.DATA_PAGAMENTO, 'YYYYMMDD'),"),
        QStringLiteral("       '00000000', NULL,"),
        QStringLiteral("       P.DATA_PAGAMENTO, 'P', 0, 0, 0,"),
        QStringLiteral("       0, 0, 0,"),
        QStringLiteral("       '01', '0', NULL, NULL,"),
        QStringLiteral("       9, 9,"),
        QStringLiteral("       I.VALOR,"),
        QStringLiteral("       0,"),
        QStringLiteral("       '0', NULL, 0, I.MODALIDADE_PAGAMENTO, ' ',"),
        QStringLiteral("       I.TIPO_DOC, NULL, I.FINALIDADE_DOC,"),
        QStringLiteral("       I.TIPO_CONTA,"),
        QStringLiteral("       F.TIPO_PESSOA, F.RAZAO_SOCIAL, F.BAIRRO,"),
        QStringLiteral("       F.CIDADE, F.CEP, F.CGC, F.UF,"),
        QStringLiteral("       F.CODIGO_EMPRESA, F.ENDERECO || ' ' || F.NUMERO,"),
        QStringLiteral("       %1,").arg(documentoReconstruido(QStringLiteral("F.CGC"))),
        QStringLiteral("       '1',"),
        QStringLiteral("       TO_CHAR(A.CODIGO_BANCO), TO_CHAR(A.CODIGO_AGENCIA),"),
        QStringLiteral("       A.DIGITO_AGENCIA, C.NUMERO_CONTA,"),
        QStringLiteral("       C.DIGITO_CONTA,"),
        QStringLiteral("       C.NUMERO_CONTA,"),
        QStringLiteral("       C.DIGITO_CONTA,"),
        QStringLiteral("       F.RAZAO_SOCIAL, F.TIPO_PESSOA, F.CGC, F.CGC,"),
        QStringLiteral("       NULL, I.VALOR,"),
        QStringLiteral("       NULL, 0,"),
        QStringLiteral("       NULL, NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, 0, 0,"),
        QStringLiteral("       I.VALOR, 0, 'X',"),
        QStringLiteral("       NULL, NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL,"),
        QStringLiteral("       NULL, NULL, NULL, NULL,"),
        QStringLiteral("       P.REMESSA_PIX,"),
        QStringLiteral("       NULL,"),
        QStringLiteral("       NULL, P.DATA_PAGAMENTO, NULL,"),
        QStringLiteral("       '1'"),
        QStringLiteral("  FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA I"),
        QStringLiteral("  JOIN QUIRA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = I.SEQUENCIAL_PAGAMENTO"),
        QStringLiteral("  JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = I.SEQUENCIAL_CONTA_DESTINO"),
        QStringLiteral("  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN QUIRA_FIS.EMPRESA F ON F.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
        QStringLiteral("       ) V"),
        QStringLiteral(" ORDER BY V.TIPO, V.SEQUENCIAL_ITEM_PAGAMENTO"),
    };
}

// Works out the next two-digit file number for the day in :data, over the payments of that date
// whatever their company or account. Names ending in 00 and 07 give 8; if no name qualifies, MAX
// is null and the result is 0, so numbering starts at 0. The digit test sits in the CASE ahead of
// TO_NUMBER, which would otherwise fail on a name ending in letters, such as one stored with a
// .TXT extension. As an aggregate without GROUP BY it returns exactly one row, and REMESSA is a
// plain number without a leading zero.
QStringList TF_Enviar_Pagamento_Banco::SqlRemessa()
{
    // Only names that end in two digits count: a name the user typed without them must not stop
    // the numbering of the day.
    return {
        QStringLiteral("SELECT /*PRG# 3613*/"),
        QStringLiteral("       NVL(MAX(CASE WHEN SUBSTR(NOME_ARQUIVO, -2, 1) BETWEEN '0' AND '9'"),
        QStringLiteral("                     AND SUBSTR(NOME_ARQUIVO, -1, 1) BETWEEN '0' AND '9'"),
        QStringLiteral("                    THEN TO_NUMBER(SUBSTR(NOME_ARQUIVO, -2)) END) + 1, 0) REMESSA"),
        QStringLiteral("  FROM QUIRA_FIN.PAGAMENTO_ELETRONICO"),
        QStringLiteral(" WHERE TRUNC(DATA_PAGAMENTO) = TRUNC(:data)"),
        QStringLiteral("   AND NOME_ARQUIVO IS NOT NULL"),
    };
}

// Splits the items of a payment into batches, one for each distinct pair of document purpose and
// payment mode. Titles and transfers with the same pair share a batch, because UNION, unlike UNION
// ALL, removes duplicates. TO_CHAR on the titles' purpose makes it text like that of the
// transfers, as Oracle wants the same kind of column in both branches.
QStringList TF_Enviar_Pagamento_Banco::SqlLote()
{
    // Two titles and a transfer with purpose 1 and mode 30, plus a title with purpose 1 and mode
    // 41, give two rows: batch 1 for 1/30 and batch 2 for 1/41, each with QTDE_LOTES 2. Pairs
    // without a purpose are filtered out before the window functions run, so the numbers have no
    // gaps and the count agrees with the rows. The final ordering repeats that of ROW_NUMBER, so
    // batches arrive in number order; change both together.
    return {
        QStringLiteral("SELECT /*PRG# 3613*/ L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO,"),
        QStringLiteral("       ROW_NUMBER() OVER (ORDER BY L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO) NUMERO_LOTE,"),
        QStringLiteral("       COUNT(*) OVER () QTDE_LOTES"),
        QStringLiteral("  FROM (SELECT TO_CHAR(M.FINALIDADE_DOC) FINALIDADE_DOC, M.MODALIDADE_PAGAMENTO"),
        QStringLiteral("          FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"),
        QStringLiteral("          JOIN QUIRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE"),
        QStringLiteral("         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"),
        QStringLiteral("        UNION"),
        QStringLiteral("        SELECT T.FINALIDADE_DOC, T.MODALIDADE_PAGAMENTO"),
        QStringLiteral("          FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA T"),
        QStringLiteral("         WHERE T.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) L"),
        QStringLiteral(" WHERE L.FINALIDADE_DOC IS NOT NULL"),
        QStringLiteral(" ORDER BY L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO"),
    };
}

} // namespace quira
