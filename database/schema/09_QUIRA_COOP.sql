-- QUIRA_COOP: the rural properties of the cooperative's producers, to which point-of-sale sales are made.

CREATE TABLE QUIRA_COOP.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  INTEGER NOT NULL PRIMARY KEY,
  INSCRICAO_PRODUTOR    VARCHAR2(20),
  ENDERECO              VARCHAR2(60),
  CIDADE                VARCHAR2(40),
  CEP                   VARCHAR2(9),
  UF                    VARCHAR2(2)
);
