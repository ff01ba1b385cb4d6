-- QUIRA_PCP: the devices of each workstation, by company and workstation name (upper case). Only
-- the serial barcode reader's settings are kept here.
CREATE TABLE QUIRA_PCP.PARAMETRO_BALANCA (
  CODIGO_EMPRESA         INTEGER NOT NULL,
  ESTACAO                VARCHAR2(60) NOT NULL,
  PORTA_LEITOR           VARCHAR2(60),
  BITS_SEGUNDOS_LEITOR   INTEGER,
  BITS_DADOS_LEITOR      INTEGER,
  BITS_PARADA_LEITOR     NUMBER(3,1),
  PARIDADE_LEITOR        VARCHAR2(10),
  CONTROLE_FLUXO_LEITOR  VARCHAR2(10),
  PRIMARY KEY (CODIGO_EMPRESA, ESTACAO)
);
