-- Payment instructions of payables: the banks whose modality-screen lists come from the database
-- (Banrisul and Sofisa; Sicoob is the CNAB 240 demo's) with the generic CNAB 240 writer, so that every bank tab of the
-- modality screen can be reached; the social-security payment codes tax instructions refer to; a
-- supplier with a PIX key; and a title without instructions. Bank 260 stays without a writer:
-- choosing it on the modality screen shows the "bank not found" path.
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, CODIGO_ISPB, REMESSA_PAGAMENTO_ELETRONICO)
VALUES (41, 'Banco do Estado do Rio Grande do Sul S.A.', 'CNAB 240', '92702067', 'ex_gera_pagamento_eletronico_cnab240');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, CODIGO_ISPB, REMESSA_PAGAMENTO_ELETRONICO)
VALUES (637, 'Banco Sofisa S.A.', 'CNAB 240', '60889128', 'ex_gera_pagamento_eletronico_cnab240');

INSERT INTO QUIRA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO)
VALUES (51, 1007, 'Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP');
INSERT INTO QUIRA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO)
VALUES (52, 2003, 'Empresas optantes pelo Simples - CNPJ');
INSERT INTO QUIRA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO)
VALUES (53, 2208, 'Empresas em geral - CEI');

-- Aços Paulista is paid by PIX to its e-mail key as well as to its Itaú account.
UPDATE QUIRA_MAT.FORNECEDOR SET TIPO_CHAVE = '02', CHAVE_PIX = 'FINANCEIRO@ACOSPAULISTA.EXAMPLE', TIPO_CONTA = '1'
 WHERE CODIGO_FORNECEDOR = 101;

-- A title without payment instructions: "Altera", tab "Modalidade Pagamento", "Adiciona".
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, USUARIO_CRIACAO,
  SITUACAO_APROVACAO, OBSERVACAO)
VALUES (978, 1, 1, 103, 'NF 5150/1', 11, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), TO_DATE('29/12/2026', 'DD/MM/YYYY'),
  TO_DATE('29/12/2026', 'DD/MM/YYYY'), 1500.00, 'D', 'QUIRA', 'N', 'Chapas galvanizadas');
