-- QUIRA: configuration, hand-over rows, key lists, notification queue, error texts, the
-- companies each user may see.

-- The single configuration row; each switch is a column.
CREATE TABLE QUIRA.CONFIG_QUIRA (
  VALIDAR_CNPJ_CPF        INTEGER DEFAULT 0,
  NOME_SISTEMA            VARCHAR2(60),
  CODIGO_PAIS_EMPRESA     INTEGER,            -- the company's country (BACEN code)
  MOEDA_NACIONAL          INTEGER DEFAULT 1,
  PLANO_CONTAS_UNIFICADO  INTEGER DEFAULT 0,
  MOEDA_ESTRANGEIRA1             INTEGER,
  MOEDA_ESTRANGEIRA2             INTEGER,
  CONTA_MOEDA_INTERNACIONAL      INTEGER,
  UTILIZA_REPLICACAO_DADOS       INTEGER DEFAULT 0,
  CALCULO_FATURAMENTO            VARCHAR2(20),
  UTILIZA_EMPRESA_LOCAL          INTEGER DEFAULT 0,
  UTILIZA_ACADEMICO              INTEGER DEFAULT 0,
  CONTROLA_LUCRO_PERDA           INTEGER DEFAULT 0,
  CONTA_CORRENTE_TITULO_RECEBER  INTEGER DEFAULT 0,
  FILTRA_AGENTE_TITULO_RECEBER   INTEGER DEFAULT 0,
  CALCULO_MORA                   VARCHAR2(20),
  CALCULO_MULTA                  VARCHAR2(20),
  UTILIZA_EMITENTE_TITULO        INTEGER DEFAULT 0,
  CODIGO_COOPERATIVA             INTEGER,
  IMPRESSAO_VENCIMENTO_FAT       VARCHAR2(1),
  APROVACAO_PAGAMENTO            INTEGER DEFAULT 0,
  RECIBO_TITULO_PAGAR            INTEGER DEFAULT 0,
  IMPRIME_RECIBO_PAGAR           VARCHAR2(20),        -- the payment receipt's layout: 'LAYOUT_B' ... 'LAYOUT_F', else the title's own
  OBRIGATORIO_BANCO_PAGAR        INTEGER DEFAULT 0,   -- 1: only payables with a bank get a check receipt
  ATIVA_LOG_AUDITORIA            INTEGER DEFAULT 1,
  MASCARA_CNPJ                   VARCHAR2(30),
  MASCARA_CPF                    VARCHAR2(30),
  -- From this date the cost shares of payables of entry invoices follow the invoice's own
  -- apportionment (QUIRA_MAT.NOTA_ENTRADA_CUSTO).
  DATA_SISTEMA_CUSTO_NE          DATE
);

-- The schema this database was made with: its version and the signature of the DDL that made it,
-- so that a database from another build is never taken as current; whether the demo company was
-- loaded into it.
CREATE TABLE QUIRA.VERSAO_ESQUEMA (
  VERSAO               NUMBER(9) NOT NULL,
  ASSINATURA           VARCHAR2(64) NOT NULL,
  DADOS_DEMONSTRACAO   NUMBER(1) DEFAULT 0 NOT NULL
);

-- The host's connection parameters handed over to the module. They belong to the session that
-- wrote them, so a password among them never reaches the database file.
CREATE GLOBAL TEMPORARY TABLE QUIRA.QUIRA_SESSION (
  NAME      VARCHAR2(100) NOT NULL,
  C_VALUE   VARCHAR2(4000),
  N_VALUE   NUMBER
) ON COMMIT PRESERVE ROWS;

-- Key lists that carry a selection into SQL: CHAVE is the list number, the key goes into the
-- column of its type. Private to the session, kept across commits.
CREATE GLOBAL TEMPORARY TABLE QUIRA.CLAUSULA_IN (
  CHAVE     INTEGER NOT NULL,
  NUMERO    NUMBER,
  DATA      DATE,
  CARACTER  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

-- The check-printing screen's work list, in the connected user's own schema (no prefix): the
-- pending checks of the session and those it added, IMPRIME 1 while listed. Private to the
-- session, so that two workstations never empty each other's list; created once here, never at
-- run time.
CREATE GLOBAL TEMPORARY TABLE WORK_CHEQUE (
  DOCUMENTO                      VARCHAR2(10) NOT NULL,
  NOMINAL                        VARCHAR2(40),
  VALOR                          NUMBER(12,2) NOT NULL,
  IMPRIME                        NUMBER(1),
  RECIBO                         NUMBER(1),
  SEQUENCIAL_MOVIMENTO_BANCARIO  NUMBER NOT NULL,
  SEQUENCIAL_CONTA_CORRENTE      NUMBER NOT NULL,
  DATA                           DATE
) ON COMMIT PRESERVE ROWS;
CREATE INDEX AK_WORK_CHEQUE_DOCUMENTO ON WORK_CHEQUE (DOCUMENTO);

CREATE TABLE QUIRA.PROCESSO_NOTIFICACAO (
  ID_PROCESSO_NOTIFICACAO  INTEGER NOT NULL PRIMARY KEY,
  DESCRICAO                VARCHAR2(100) NOT NULL,
  REMETENTE_DEFAULT        VARCHAR2(200)
);

-- Message templates of a notification process.
CREATE TABLE QUIRA.AUTO_TEXTO (
  ID_AUTO_TEXTO            INTEGER NOT NULL PRIMARY KEY,
  ID_PROCESSO_NOTIFICACAO  INTEGER NOT NULL REFERENCES QUIRA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO),
  ASSUNTO                  VARCHAR2(200),
  MENSAGEM                 VARCHAR2(4000)
);

-- The e-mail queue that another process sends (ENVIADO = 0 until then).
CREATE TABLE QUIRA.NOTIFICACAO (
  ID_NOTIFICACAO           INTEGER NOT NULL PRIMARY KEY,
  ID_PROCESSO_NOTIFICACAO  INTEGER REFERENCES QUIRA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO),
  DATA_CRIACAO             DATE NOT NULL,
  USUARIO_CRIACAO          VARCHAR2(30),
  TIPO                     VARCHAR2(1) DEFAULT 'E' NOT NULL,
  REMETENTE                VARCHAR2(200),
  DESTINATARIO             VARCHAR2(4000),
  ASSUNTO                  VARCHAR2(400),
  MENSAGEM                 CLOB,
  ENVIADO                  INTEGER DEFAULT 0 NOT NULL,
  DATA_ENVIO               DATE,
  TABELA                   VARCHAR2(60),
  CHAVE                    VARCHAR2(100),
  CODIGO_EMPRESA           INTEGER
);
CREATE INDEX QUIRA.IX_NOTIFICACAO_ENVIADO ON QUIRA.NOTIFICACAO (ENVIADO);

CREATE TABLE QUIRA.NOTIFICACAO_ANEXO (
  ID_NOTIFICACAO_ANEXO  INTEGER NOT NULL PRIMARY KEY,
  ID_NOTIFICACAO        INTEGER NOT NULL REFERENCES QUIRA.NOTIFICACAO (ID_NOTIFICACAO),
  ANEXO                 BLOB,
  NOME_ARQUIVO          VARCHAR2(260)
);

CREATE SEQUENCE QUIRA.SQ_NOTIFICACAO START WITH 1 NOCACHE;
CREATE SEQUENCE QUIRA.SQ_NOTIFICACAO_ANEXO START WITH 1 NOCACHE;

-- The user's text for a raw database error (QUIRA.PKG_ERRO.MENSAGEM_ERRO): the first row whose
-- TRECHO the raw text contains, the longest first; "{0}" in MENSAGEM stands for what follows
-- TRECHO on its line.
CREATE TABLE QUIRA.TRADUCAO_ERRO (
  ID_TRADUCAO_ERRO  INTEGER NOT NULL PRIMARY KEY,
  TRECHO            VARCHAR2(200) NOT NULL,
  MENSAGEM          VARCHAR2(2000) NOT NULL
);
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (1, 'UNIQUE constraint failed', 'Registro já cadastrado ({0}).');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (2, 'FOREIGN KEY constraint failed', 'O registro está em uso ou faz referência a um registro inexistente.');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (3, 'NOT NULL constraint failed', 'Campo obrigatório não preenchido ({0}).');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (4, 'ORA-01476', 'Divisão por zero.');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (5, 'database is locked', 'O banco de dados está ocupado por outra estação. Tente novamente.');
-- The server's wording (its engine names constraints and objects as Oracle does, ORA- codes).
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (6, 'ORA-00001: unique constraint violated', 'Registro já cadastrado ({0}).');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (7, 'violates foreign key constraint', 'O registro está em uso ou faz referência a um registro inexistente.');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (8, 'ORA-01400: cannot insert NULL into', 'Campo obrigatório não preenchido ({0}).');
INSERT INTO QUIRA.TRADUCAO_ERRO (ID_TRADUCAO_ERRO, TRECHO, MENSAGEM) VALUES (9, 'lock timeout', 'O banco de dados está ocupado por outra estação. Tente novamente.');

-- The companies each database user may work with (QUIRA.PERMISSAO_EMPRESA).
CREATE TABLE QUIRA.USUARIO_EMPRESA (
  USERNAME        VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  INTEGER NOT NULL REFERENCES QUIRA_FIS.EMPRESA (CODIGO_EMPRESA),
  PRIMARY KEY (USERNAME, CODIGO_EMPRESA)
);

CREATE VIEW QUIRA.EMPRESAS_PERMITIDAS AS
  SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CGC
    FROM QUIRA_FIS.EMPRESA E
   WHERE QUIRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1;

-- The audit trail of the screens (what was changed, by whom, on which form).
CREATE TABLE QUIRA.LOG_QUIRA (
  USUARIO     VARCHAR2(30),
  DATA        DATE,
  FORM        VARCHAR2(60),
  ACTION      VARCHAR2(60),
  OBSERVACAO  VARCHAR2(4000)
);
