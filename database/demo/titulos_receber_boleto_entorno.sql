-- Around each boleto of the demo: company 1 e-mails its boletos to the payer's financial
-- addresses with a template that uses the tags.
INSERT INTO QUIRA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM)
VALUES (81, 1, 'Boleto <EMPRESA_RAZAO_SOCIAL> - vencimento <TITULO_DATA_VENCIMENTO>',
  'Prezado cliente <CLIENTE_RAZAO_SOCIAL>, segue o boleto referente à nota <TITULO_NUMERO_NOTA>. Anexo: <LISTA_ANEXO>');
UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 81 WHERE CODIGO_EMPRESA = 1;
