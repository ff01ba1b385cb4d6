-- QUIRA_RH: employees, who are the database users, with their rights (1 = right withheld).

CREATE TABLE QUIRA_RH.FUNCIONARIO (
  ID_FUNCIONARIO  INTEGER NOT NULL PRIMARY KEY,
  NOME            VARCHAR2(60) NOT NULL,
  USERNAME        VARCHAR2(30),
  ID_ENTIDADE     INTEGER REFERENCES QUIRA_VEN.ENTIDADE (ID_ENTIDADE),
  NO_INSERT       INTEGER DEFAULT 0,
  NO_UPDATE       INTEGER DEFAULT 0,
  NO_DELETE       INTEGER DEFAULT 0,
  VISUALIZAR_TITULO_PAGAR  INTEGER DEFAULT 1,   -- 0: sees only the payables the user created
  ALTERAR_DISTRIBUICAO     INTEGER DEFAULT 0,   -- may change the cost shares of approved payables
  MODO_EMISSAO_DOCUMENTO_EDOC  VARCHAR2(1),     -- 'V': documents are opened rather than printed
  -- 0: the employee sees only the receivable titles he created; 1 or null: all of them.
  VISUALIZAR_TITULO_RECEBER  INTEGER,
  ALTERAR_TITULO           VARCHAR2(1),         -- "1": may change stored receivable titles of ordinary origins
  PERMITE_EXCLUIR_INSTRUCOES  INTEGER DEFAULT 0,  -- 1: may delete collection instructions of a title
  PERMITE_EXCLUIR_DISTRIB_FIN  INTEGER DEFAULT 0, -- 1: may add, change and delete the cost shares of payables
  PERMITE_EXCLUIR_OCORRENCIA   INTEGER DEFAULT 0, -- 1: may delete occurrences of payables
  CODIGO_FUNCIONARIO           INTEGER            -- the employee's code (cost objects he may use)
);
CREATE UNIQUE INDEX QUIRA_RH.UX_FUNCIONARIO_USERNAME ON QUIRA_RH.FUNCIONARIO (USERNAME);

-- Social-security payment codes of tax payments.
CREATE TABLE QUIRA_RH.PARAMETRO_PAGAMENTO_INSS (
  ID_PARAMETRO_PAGAMENTO_INSS  INTEGER NOT NULL PRIMARY KEY,
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR2(100)
);
