-- QUIRA_FIS: companies and their branches, the chart of accounts with its cost objects, the
-- accounting parameters, transport documents of receivable titles and the accounting-inconsistency
-- list.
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
  FAX                 VARCHAR2(20),            -- the phone the payment receipts print
  EMAIL               VARCHAR2(100),
  RAMO_ATIVIDADE      VARCHAR2(60),
  LOGOTIPO            BLOB,
  CODIGO_INDICE       INTEGER DEFAULT 1       -- the company's currency (QUIRA_FIN.INDICE)
);

-- A branch (CODIGO_EMPRESA_FILIAL) of a head company (CODIGO_EMPRESA): the head company's ledger
-- accounts serve its branches.
CREATE TABLE QUIRA_FIS.FILIAL (
  CODIGO_EMPRESA         INTEGER NOT NULL REFERENCES QUIRA_FIS.EMPRESA (CODIGO_EMPRESA),
  CODIGO_EMPRESA_FILIAL  INTEGER NOT NULL REFERENCES QUIRA_FIS.EMPRESA (CODIGO_EMPRESA),
  PRIMARY KEY (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL)
);

-- The chart of accounts of a company. CONTA is the commitment (QUIRA_GER.EMPENHO) the account
-- stands for when the chart is unified; an account that is the parent of another is not a leaf
-- and takes no postings (QUIRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS).
CREATE TABLE QUIRA_FIS.CONTA_CONTABIL (
  CODIGO_CONTA_CONTABIL      INTEGER NOT NULL PRIMARY KEY,
  CODIGO_EMPRESA             INTEGER NOT NULL REFERENCES QUIRA_FIS.EMPRESA (CODIGO_EMPRESA),
  CONTA                      NUMBER,
  DESCRICAO                  VARCHAR2(100),
  POSSUI_CENTRO_CUSTO        INTEGER DEFAULT 0 NOT NULL,
  CODIGO_CONTA_CONTABIL_PAI  INTEGER REFERENCES QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL)
);
CREATE INDEX QUIRA_FIS.IX_CONTA_CONTABIL_CONTA ON QUIRA_FIS.CONTA_CONTABIL (CONTA);
CREATE INDEX QUIRA_FIS.IX_CONTA_CONTABIL_PAI ON QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL_PAI);

-- The cost objects (QUIRA_GER.OBJETO_CUSTO) a ledger account may be apportioned to.
CREATE TABLE QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (
  CODIGO_CONTA_CONTABIL  INTEGER NOT NULL REFERENCES QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL),
  CODIGO_OBJETO_CUSTO    INTEGER NOT NULL,
  PRIMARY KEY (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)
);

-- Accounting histories a cost share of a payable may name.
CREATE TABLE QUIRA_FIS.HISTORICO (
  ID_HISTORICO       INTEGER NOT NULL PRIMARY KEY,
  CODIGO_HISTORICO   INTEGER NOT NULL,
  DESCRICAO          VARCHAR2(100) NOT NULL
);
CREATE UNIQUE INDEX QUIRA_FIS.UX_HISTORICO_CODIGO ON QUIRA_FIS.HISTORICO (CODIGO_HISTORICO);

-- Accounting parameters by name ('p$dias_emissao_titulo_avulso': how many days back a manual
-- receivable title may be emitted).
CREATE TABLE QUIRA_FIS.PARAMETRO_CONTABIL (
  NOME     VARCHAR2(60) NOT NULL PRIMARY KEY,
  VALOR_N  NUMBER,
  VALOR_C  VARCHAR2(400)
);

-- Receivable titles of a transport document (ID_CTE).
CREATE TABLE QUIRA_FIS.CTE_TITULO_RECEBER (
  ID_CTE_TITULO_RECEBER      INTEGER NOT NULL PRIMARY KEY,
  SEQUENCIAL_TITULO_RECEBER  INTEGER NOT NULL,
  ID_CTE                     INTEGER NOT NULL
);
CREATE INDEX QUIRA_FIS.IX_CTE_TITULO_RECEBER_TITULO ON QUIRA_FIS.CTE_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER);
CREATE SEQUENCE QUIRA_FIS.SQ_CTE_TITULO_RECEBER START WITH 1000 NOCACHE;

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
