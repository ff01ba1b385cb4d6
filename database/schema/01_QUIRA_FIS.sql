-- QUIRA_FIS: companies and the accounting-inconsistency list.
--
-- Conventions of these files: one file per schema, loaded in the order of their names into a new
-- database; objects keep the product's physical names; amounts are NUMBER(15,2) (the engine
-- rounds what is stored to cents, as Oracle does), other numbers with decimals NUMBER, whole
-- numbers INTEGER, texts VARCHAR2(n), dates DATE (day counts, read back as date-times).

CREATE TABLE QUIRA_FIS.EMPRESA (
  CODIGO_EMPRESA      INTEGER NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL        VARCHAR2(60) NOT NULL,
  NOME_FANTASIA       VARCHAR2(60),
  TIPO_PESSOA         VARCHAR2(1) DEFAULT 'J' NOT NULL,
  CGC                 VARCHAR2(18),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  ENDERECO            VARCHAR2(60),
  NUMERO              VARCHAR2(10),
  COMPLEMENTO         VARCHAR2(40),
  BAIRRO              VARCHAR2(40),
  CIDADE              VARCHAR2(40),
  UF                  VARCHAR2(2),
  CEP                 VARCHAR2(9),
  TELEFONE            VARCHAR2(20),
  EMAIL               VARCHAR2(100),
  RAMO_ATIVIDADE      VARCHAR2(60),
  LOGOTIPO            BLOB
);

-- The accounting inconsistencies the online posting recorded in this session
-- (QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL writes them; the error dialog lists and empties them).
CREATE GLOBAL TEMPORARY TABLE QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA      INTEGER,
  DATA                DATE,
  CHAVE               VARCHAR2(100),
  ESPECIE             VARCHAR2(60),
  DOCUMENTO           VARCHAR2(60),
  DESCRICAO_ERRO      VARCHAR2(4000),
  USUARIO             VARCHAR2(30),
  DATA_REGISTRO       DATE
) ON COMMIT PRESERVE ROWS;
