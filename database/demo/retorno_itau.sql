-- Itaú's payment returns: the reader of its CNAB 240 return and the meaning of the occurrence
-- codes its answers carry. The demo batch 501 comes back in retorno/itau_501.RET beside the demo
-- database, every record paid ("00").

UPDATE QUIRA_FIN.BANCO SET RETORNO_PAGAMENTO_ELETRONICO = 'ex_processar_retorno_itau' WHERE CODIGO_BANCO = 341;

INSERT INTO QUIRA_FIN.OCORRENCIA_RETORNO (CODIGO_BANCO, DIGITO_BANCARIO, DESCRICAO) VALUES (341, '00', 'PAGAMENTO EFETUADO');
INSERT INTO QUIRA_FIN.OCORRENCIA_RETORNO (CODIGO_BANCO, DIGITO_BANCARIO, DESCRICAO) VALUES (341, 'BD', 'PAGAMENTO AGENDADO');
