-- quira_acad: enrolments of the academic edition (an academic payable names one in DOCUMENTO).

CREATE TABLE quira_acad.pessoa (
  id_pessoa  INTEGER NOT NULL PRIMARY KEY,
  nome       VARCHAR2(60)
);
CREATE TABLE quira_acad.curso (
  id_curso        INTEGER NOT NULL PRIMARY KEY,
  codigo_empresa  INTEGER,
  descricao       VARCHAR2(60)
);
CREATE TABLE quira_acad.serie (
  id_serie  INTEGER NOT NULL PRIMARY KEY,
  id_curso  INTEGER REFERENCES quira_acad.curso (id_curso)
);
CREATE TABLE quira_acad.matricula (
  id_matricula            INTEGER NOT NULL PRIMARY KEY,
  id_serie                INTEGER REFERENCES quira_acad.serie (id_serie),
  id_pessoa_contratante   INTEGER REFERENCES quira_acad.pessoa (id_pessoa),
  id_pessoa_matriculada   INTEGER REFERENCES quira_acad.pessoa (id_pessoa),
  ano                     INTEGER,
  situacao                VARCHAR2(20)
);
