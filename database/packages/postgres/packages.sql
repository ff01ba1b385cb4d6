-- The server packages on PostgreSQL: what each caller relies on, as the embedded engine's C++
-- stand-ins (database/packages/*.cpp) give it. A package is a schema of its own
-- (QUIRA.PKG_QUIRA.GET_EMPRESA is quira__pkg_quira.get_empresa); package state is the session's
-- custom settings (set_config(..., false)), so each session keeps its own. Loaded before the
-- schema files, whose views call some of them; table references resolve when a function runs.

CREATE SCHEMA IF NOT EXISTS quira__pkg_quira;
CREATE SCHEMA IF NOT EXISTS quira__pkg_erro;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_financeiro;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_titulo_receber;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_titulo_pagar;
CREATE SCHEMA IF NOT EXISTS quira_fis__pkg_conta_contabil;
CREATE SCHEMA IF NOT EXISTS quira_fis__pkg_inconsistencia_contabil;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_instrucao_cobranca;
CREATE SCHEMA IF NOT EXISTS quira_ven__pkg_devolucao_pedido;
CREATE SCHEMA IF NOT EXISTS quira_mat__pkg_ordem_compra_entregue;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_remessa;
CREATE SCHEMA IF NOT EXISTS quira_ger__pkg_tabela_rateio_item;
CREATE SCHEMA IF NOT EXISTS quira_mat__pkg_nota_entrada_custo;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_ocorrencia_pagar;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_config_boleto;
CREATE SCHEMA IF NOT EXISTS quira_fin__pkg_serasa_pefin_item;

-- QUIRA.PKG_QUIRA: the session's company (1 until one is set) and the user's rights.
CREATE OR REPLACE FUNCTION quira__pkg_quira.get_empresa() RETURNS bigint LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('quira.pkg_quira_empresa', true), '')::bigint, 1) $$;
CREATE OR REPLACE FUNCTION quira__pkg_quira.set_empresa(numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF $1 IS NULL THEN RAISE EXCEPTION 'ORA-20001: Empresa não informada.'; END IF;
  PERFORM set_config('quira.pkg_quira_empresa', round($1)::bigint::text, false);
END $$;
CREATE OR REPLACE FUNCTION quira__pkg_quira.user_right(text) RETURNS bigint LANGUAGE plpgsql STABLE
SET search_path = quira_ora, oracle, pg_catalog, public AS $$
DECLARE r bigint;
BEGIN
  EXECUTE format('SELECT %I FROM quira_rh.funcionario WHERE upper(btrim(username)) = $1', lower($1)) INTO r USING quira_user();
  RETURN r;
END $$;
CREATE OR REPLACE FUNCTION quira__pkg_quira.get_no_insert() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT quira__pkg_quira.user_right('NO_INSERT') $$;
CREATE OR REPLACE FUNCTION quira__pkg_quira.get_no_update() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT quira__pkg_quira.user_right('NO_UPDATE') $$;
CREATE OR REPLACE FUNCTION quira__pkg_quira.get_no_delete() RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT quira__pkg_quira.user_right('NO_DELETE') $$;

-- QUIRA.SET_NLS_PARAMETERS: Brazilian settings (the session's defaults already).
CREATE OR REPLACE FUNCTION quira.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('quira.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('quira.nls_date_language', 'PORTUGUESE', false);
END $$;

-- QUIRA.PERMISSAO_EMPRESA: 1 when the user may see the company.
CREATE OR REPLACE FUNCTION quira.permissao_empresa(numeric) RETURNS bigint LANGUAGE plpgsql STABLE
SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL THEN RETURN 0; END IF;
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quira.usuario_empresa WHERE username = quira_user() AND codigo_empresa = round($1))
              THEN 1 ELSE 0 END;
END $$;

-- QUIRA.SO_NUMERO: the digits of a text, NULL without any.
CREATE OR REPLACE FUNCTION quira.so_numero(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(regexp_replace(coalesce($1, ''), '[^0-9]', '', 'g'), '') $$;
CREATE OR REPLACE FUNCTION quira.so_numero(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT quira.so_numero(quira_ora.quira_text($1)) $$;

-- QUIRA.PKG_ERRO.MENSAGEM_ERRO: the translation table first (longest matching excerpt wins),
-- then the text an application error carries, then the raw text.
CREATE OR REPLACE FUNCTION quira__pkg_erro.mensagem_erro(text) RETURNS text LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
  t record;
  at int;
  rest text;
  m text[];
BEGIN
  IF $1 IS NULL OR $1 = '' THEN RETURN NULL; END IF;
  FOR t IN SELECT trecho, mensagem FROM quira.traducao_erro ORDER BY length(trecho) DESC, id_traducao_erro LOOP
    CONTINUE WHEN t.trecho IS NULL OR t.trecho = '';
    at := strpos(lower($1), lower(t.trecho));
    CONTINUE WHEN at = 0;
    rest := btrim(split_part(substr($1, at + length(t.trecho)), E'\n', 1));
    IF left(rest, 1) = ':' THEN rest := btrim(substr(rest, 2)); END IF;
    RETURN replace(t.mensagem, '{0}', rest);
  END LOOP;
  m := regexp_match($1, 'ORA-20\d{3}:\s*([^\n]*?)\s*(?=ORA-\d{5}|\n|$)');
  IF m IS NOT NULL AND m[1] <> '' THEN RETURN m[1]; END IF;
  RETURN $1;
END $$;

-- QUIRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO: Saturday and Sunday move to Monday.
CREATE OR REPLACE FUNCTION quira_fin__pkg_financeiro.vencimento_prorrogado(numeric, timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE extract(isodow FROM $2) WHEN 6 THEN date_trunc('day', $2) + interval '2 days'
                                      WHEN 7 THEN date_trunc('day', $2) + interval '1 day'
                                      ELSE date_trunc('day', $2) END $$;

-- QUIRA_FIS.PKG_CONTA_CONTABIL: whether an account has child accounts.
CREATE OR REPLACE FUNCTION quira_fis__pkg_conta_contabil.possui_filhos(numeric) RETURNS bigint LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF $1 IS NULL THEN RETURN 0; END IF;
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quira_fis.conta_contabil WHERE codigo_conta_contabil_pai = $1) THEN 1 ELSE 0 END;
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(empresa, numero, parcela, separador, formato)
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.formatanumerotituloreceber(numeric, text, numeric, text, text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE
  numero text := btrim(coalesce($2, ''));
  sep text := coalesce($4, '');
  fmt text := coalesce($5, '');
  company_sep text := '/';
  company_fmt text := '00';
  n bigint;
  s text := '';
BEGIN
  IF $3 IS NULL OR $3 <= 0 THEN RETURN nullif(numero, ''); END IF;
  IF sep = '' OR fmt = '' THEN
    SELECT coalesce(separador_sufixo_parcela, ''), coalesce(formato_parcela, '') INTO company_sep, company_fmt
      FROM quira_fin.parametros WHERE codigo_empresa = round($1);
    IF NOT FOUND THEN company_sep := '/'; company_fmt := '00'; END IF;
    IF sep = '' THEN sep := company_sep; END IF;
    IF fmt = '' THEN fmt := company_fmt; END IF;
  END IF;
  n := round($3);
  IF upper(fmt) = 'A' THEN
    WHILE n > 0 LOOP
      s := chr(ascii('A') + ((n - 1) % 26)::int) || s;
      n := (n - 1) / 26;
    END LOOP;
  ELSE
    s := lpad(n::text, greatest(length(fmt) - length(replace(fmt, '0', '')), length(n::text)), '0');
  END IF;
  RETURN numero || sep || s;
END $$;
-- QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(title): its amount less what was received, never below zero.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.valor_aberto(numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT greatest(0, round(valor - coalesce(valor_recebido, 0), 2))
            FROM quira_fin.titulo_receber WHERE sequencial_titulo_receber = round($1));
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(title[, moment[, currency]]): what was received.
-- Receipts are not yet kept one by one, so the moment and the currency do not change it.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.valor_liquidado(numeric, timestamp DEFAULT NULL, numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN coalesce((SELECT round(coalesce(valor_recebido, 0), 2) FROM quira_fin.titulo_receber
                    WHERE sequencial_titulo_receber = round($1)), 0);
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(title): no title is cancelled in part yet.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.valor_cancelado(numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT 0::numeric $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(title[, date]): the open value (less the rebate,
-- nothing once written off, never below zero) and, once the due date has passed (on the date or
-- the server's day), the fine and the daily interest of every day late, to the cent. CALCULO_MULTA
-- "METODO_C" makes the fine an amount (else a percentage of the open value); CALCULO_MORA
-- "METODO_C" makes the daily interest a percentage of the open value (else an amount).
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.valor_atualizado(numeric, timestamp DEFAULT NULL) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE
  t record;
  aberto numeric;
  atraso integer;
  multa_valor boolean;
  mora_percentual boolean;
BEGIN
  SELECT valor, valor_recebido, abatimento, data_baixa, data_vencimento, multa, mora_diaria INTO t
    FROM quira_fin.titulo_receber WHERE sequencial_titulo_receber = round($1);
  IF NOT FOUND OR t.data_baixa IS NOT NULL THEN RETURN 0; END IF;
  aberto := round(greatest(0, coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0) - coalesce(t.abatimento, 0)), 2);
  IF aberto <= 0 THEN RETURN 0; END IF;
  atraso := date_trunc('day', coalesce($2, quira_ora.quira_sysdate()))::date - date_trunc('day', t.data_vencimento)::date;
  IF atraso IS NULL OR atraso <= 0 THEN RETURN aberto; END IF;
  SELECT upper(btrim(coalesce(calculo_multa, ''))) = 'METODO_C', upper(btrim(coalesce(calculo_mora, ''))) = 'METODO_C'
    INTO multa_valor, mora_percentual FROM quira.config_quira LIMIT 1;
  RETURN round(aberto
               + CASE WHEN coalesce(multa_valor, false) THEN coalesce(t.multa, 0) ELSE aberto * coalesce(t.multa, 0) / 100 END
               + atraso * CASE WHEN coalesce(mora_percentual, false) THEN aberto * coalesce(t.mora_diaria, 0) / 100
                               ELSE coalesce(t.mora_diaria, 0) END, 2);
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_TITULO_LUCRO_PERDA(title): the title's gain or loss.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.valor_titulo_lucro_perda(numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT valor_lucro_perda FROM quira_fin.titulo_receber WHERE sequencial_titulo_receber = round($1));
END $$;

-- QUIRA_FIN.DESCRICAO_TITULO_RECEBER(title): the customer's name, else the commitment's description.
CREATE OR REPLACE FUNCTION quira_fin.descricao_titulo_receber(numeric) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT coalesce(c.razao_social, e.descricao) FROM quira_fin.titulo_receber t
            LEFT JOIN quira_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
            LEFT JOIN quira_ger.empenho e ON e.codigo_empenho = t.codigo_empenho
           WHERE t.sequencial_titulo_receber = round($1));
END $$;

-- QUIRA_FIN.VALOR_INDICE(currency, date): the latest rate on or before the date; 1 for the
-- national currency without a rate, null for another currency without one. A rate of 0 is no rate.
CREATE OR REPLACE FUNCTION quira_fin.valor_indice(numeric, timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE taxa numeric;
BEGIN
  IF $1 IS NULL OR $2 IS NULL THEN RETURN NULL; END IF;
  SELECT valor INTO taxa FROM quira_fin.cotacao_indice
   WHERE codigo_indice = round($1) AND date_trunc('day', data) <= date_trunc('day', $2) AND valor <> 0
   ORDER BY data DESC LIMIT 1;
  IF taxa IS NOT NULL THEN RETURN taxa; END IF;
  IF EXISTS (SELECT 1 FROM quira.config_quira WHERE moeda_nacional = round($1)) THEN RETURN 1; END IF;
  RETURN NULL;
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(title, kind): the latest liquidation transaction that
-- settled the title with a payment type of a write-off kind of that TIPO; NULL when none did.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.codigo_transacao(numeric, text) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT max(ttb.id_transacao_liquidacao)
            FROM quira_fin.transacao_baixas_efetuadas tbe
            JOIN quira_fin.transacao_tipo_baixa ttb ON ttb.id_transacao_tipo_baixa = tbe.id_transacao_tipo_baixa
            JOIN quira_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = ttb.codigo_tipo_baixa
           WHERE tbe.sequencial_titulo_receber = round($1) AND tb.tipo = $2);
END $$;
-- QUIRA_FIN.CARTEIRA_ATUAL(title): the portfolio of the title's collection species, NULL when none.
CREATE OR REPLACE FUNCTION quira_fin.carteira_atual(numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT e.codigo_carteira FROM quira_fin.titulo_receber t
            JOIN quira_fin.especie_cobranca e ON e.id_especie_cobranca = t.id_especie_cobranca
           WHERE t.sequencial_titulo_receber = round($1));
END $$;

-- QUIRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(empresa, fornecedor, numero, usuario, vencimento)
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.liberacaovencimentopagar(numeric, numeric, text, text, timestamp) RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  IF $5 IS NULL THEN RETURN 0; END IF;
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quira_fin.liberacao_vencimento_pagar
                            WHERE codigo_empresa = round($1) AND codigo_fornecedor = round($2) AND numero_titulo = $3
                              AND upper(btrim(usuario_liberado)) = upper(btrim($4))
                              AND date_trunc('day', data_vencimento) = date_trunc('day', $5)) THEN 1 ELSE 0 END;
END $$;

-- QUIRA_FIN.PKG_TITULO_PAGAR values. VALOR_LIQUIDADO(title, date[, currency]): what was paid up to
-- the date (every payment when the date is null), to the cent.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.valor_liquidado(numeric, timestamp, numeric DEFAULT NULL) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  -- With a currency, each payment counts in it: one in the national currency for a foreign title is
  -- divided by its quote, one in a foreign currency for a national figure multiplied by it.
  RETURN round(coalesce((SELECT sum(CASE WHEN $3 IS NULL OR p.moeda_pagamento IS NULL OR p.moeda_pagamento = round($3)
                                              OR coalesce(p.valor_cotacao, 0) <= 0 THEN p.valor_liquido
                                         WHEN p.moeda_pagamento = n.nacional THEN p.valor_liquido / p.valor_cotacao
                                         WHEN round($3) = n.nacional THEN p.valor_liquido * p.valor_cotacao
                                         ELSE p.valor_liquido END)
                           FROM quira_fin.pagamento_titulo p
                           CROSS JOIN (SELECT coalesce((SELECT moeda_nacional FROM quira.config_quira LIMIT 1), 1) nacional) n
                          WHERE p.sequencial_titulo_pagar = round($1)
                            AND ($2 IS NULL OR date_trunc('day', p.data_pagamento) <= date_trunc('day', $2))), 0), 2);
END $$;
-- VALOR_PAGO(title[, date]): everything paid on the title (up to the date when given).
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.valor_pago(numeric, timestamp DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
  SELECT quira_fin__pkg_titulo_pagar.valor_liquidado($1, $2) $$;
-- VALOR_ABERTO(title, date): 0 once settled; else the value less the rebate and what was paid up
-- to the date in the title's currency, never below 0.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.valor_aberto(numeric, timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE t record;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  SELECT data_baixa, valor, abatimento, codigo_indice INTO t FROM quira_fin.titulo_pagar WHERE sequencial_titulo_pagar = round($1);
  IF NOT FOUND OR t.data_baixa IS NOT NULL THEN RETURN 0; END IF;
  RETURN greatest(0, round(coalesce(t.valor, 0) - coalesce(t.abatimento, 0)
                           - quira_fin__pkg_titulo_pagar.valor_liquidado($1, $2, t.codigo_indice), 2));
END $$;
-- VALOR_ATUALIZADO(title, date): the open value with the fine and the daily interest of the days
-- after the agreed (original) due date.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.valor_atualizado(numeric, timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE
  t record;
  aberto numeric;
  atraso integer;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  SELECT multa, mora_diaria, coalesce(data_vencimento_original, data_vencimento) AS vencimento INTO t
    FROM quira_fin.titulo_pagar WHERE sequencial_titulo_pagar = round($1);
  aberto := quira_fin__pkg_titulo_pagar.valor_aberto($1, $2);
  IF aberto > 0 AND $2 IS NOT NULL AND t.vencimento IS NOT NULL THEN
    atraso := date_trunc('day', $2)::date - date_trunc('day', t.vencimento)::date;
    IF atraso > 0 THEN
      aberto := aberto + coalesce(t.multa, 0) + atraso * coalesce(t.mora_diaria, 0);
    END IF;
  END IF;
  RETURN round(aberto, 2);
END $$;
-- QUIRA_FIN.DESCRICAO_TITULO(title): whom the payable is owed to, the customer's name when it names one.
CREATE OR REPLACE FUNCTION quira_fin.descricao_titulo(numeric) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT coalesce(c.razao_social, f.razao_social) FROM quira_fin.titulo_pagar t
            LEFT JOIN quira_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
            LEFT JOIN quira_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
           WHERE t.sequencial_titulo_pagar = round($1));
END $$;
-- QUIRA_FIN.F_TITULOS_PAGOS_CHEQUE(movement): the numbers of the payables the movement paid,
-- trimmed, in payable-key order, joined by ', '; null when it paid none.
CREATE OR REPLACE FUNCTION quira_fin.f_titulos_pagos_cheque(numeric) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT string_agg(btrim(t.numero_titulo), ', ' ORDER BY t.sequencial_titulo_pagar, p.id_pagamento_titulo)
            FROM quira_fin.pagamento_titulo p
            JOIN quira_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
           WHERE p.sequencial_movimento_bancario = round($1));
END $$;
-- QUIRA_MAT.SITUACAO_FORNECEDOR(supplier): 'B' while it is blocked, else its state.
CREATE OR REPLACE FUNCTION quira_mat.situacao_fornecedor(numeric) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT CASE WHEN bloqueado = 1 THEN 'B' ELSE situacao END FROM quira_mat.fornecedor
           WHERE codigo_fornecedor = round($1));
END $$;
-- QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(title, list): the distinct sales orders behind the title's
-- entry invoices ('ORDEM'), or their slaughterhouse ('FRIGORIFICO') or customer ('CLIENTE')
-- references, joined with commas into at most 100 characters.
CREATE OR REPLACE FUNCTION quira_ven.ordens_venda_titulo_pagar(numeric, text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE
  coluna text := CASE upper(btrim(coalesce($2, ''))) WHEN 'FRIGORIFICO' THEN 'numero_referencia_frigorifico'
                                                   WHEN 'CLIENTE' THEN 'numero_referencia_cliente' ELSE 'numero_ordem_venda' END;
  r text;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  EXECUTE format('SELECT string_agg(v, '','' ORDER BY v) FROM (SELECT DISTINCT o.%1$I::text AS v
                    FROM quira_mat.nota_entrada_invoice ni
                    JOIN quira_ven.invoice i ON i.id_invoice = ni.id_invoice
                    JOIN quira_ven.ordem_venda o ON o.id_ordem_venda = i.id_ordem_venda
                   WHERE o.%1$I IS NOT NULL
                     AND (ni.sequencial_nota_entrada IN (SELECT v.sequencial_nota_entrada FROM quira_mat.vencimentos_nota v
                                                          WHERE v.sequencial_titulo_pagar = $1)
                          OR (NOT EXISTS (SELECT 1 FROM quira_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = $1)
                              AND ni.sequencial_nota_entrada = (SELECT t.sequencial_nota_entrada FROM quira_fin.titulo_pagar t
                                                                 WHERE t.sequencial_titulo_pagar = $1)))) x', coluna)
    INTO r USING round($1);
  RETURN left(r, 100);
END $$;
-- The title's cost shares from apportionment items (commitment, cost object, percentage, read in
-- their order by the statement `itens` with $1 = `chave`): each its percentage of the title's
-- stored value in cents, the rounding left on the last. False (nothing done) without items; with
-- `substitui` the title's former shares go first. Shared by the two procedures below.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.insere_custos_percentuais(titulo numeric, itens text, chave numeric, substitui boolean)
RETURNS boolean LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
DECLARE
  total bigint;
  dado bigint := 0;
  centavos bigint;
  n integer := 0;
  i integer := 0;
  item record;
  lista jsonb := '[]'::jsonb;
BEGIN
  SELECT round(valor * 100) INTO total FROM quira_fin.titulo_pagar WHERE sequencial_titulo_pagar = round(titulo);
  IF total IS NULL THEN RAISE EXCEPTION 'ORA-20002: Título a pagar não encontrado.'; END IF;
  FOR item IN EXECUTE itens USING round(chave) LOOP
    lista := lista || jsonb_build_array(jsonb_build_object('e', item.codigo_empenho, 'o', item.codigo_objeto_custo,
                                                           'p', coalesce(item.percentual, 0)));
  END LOOP;
  n := jsonb_array_length(lista);
  IF n = 0 THEN RETURN false; END IF;
  IF substitui THEN DELETE FROM quira_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = round(titulo); END IF;
  FOR item IN SELECT (x->>'e')::numeric AS e, (x->>'o')::numeric AS o, (x->>'p')::numeric AS p FROM jsonb_array_elements(lista) x LOOP
    i := i + 1;
    centavos := CASE WHEN i = n THEN total - dado ELSE round(total * item.p / 100) END;
    dado := dado + centavos;
    INSERT INTO quira_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, percentual, valor)
    VALUES (nextval('quira_fin.sq_custo_titulo_pagar'), round(titulo), item.e, item.o, item.p, centavos / 100.0);
  END LOOP;
  RETURN true;
END $$;
-- QUIRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(table, title): the title's cost shares
-- from the table's items, each its percentage of the value in cents, the rounding left on the last.
CREATE OR REPLACE FUNCTION quira_ger__pkg_tabela_rateio_item.incluir_custo_titulo_pagar(numeric, numeric) RETURNS void
LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL OR $2 IS NULL THEN RAISE EXCEPTION 'ORA-20001: Tabela de rateio ou título não informado.'; END IF;
  PERFORM quira_fin__pkg_titulo_pagar.insere_custos_percentuais($2,
    'SELECT codigo_empenho, codigo_objeto_custo, percentual FROM quira_ger.tabela_rateio_item WHERE id_tabela_rateio = $1 '
    'ORDER BY id_tabela_rateio_item', $1, false);
END $$;

-- QUIRA_FIN.PROCURA_CONTA_EMPENHO(commitment, company, cost object): the ledger account the
-- combination posts to (no cost object: 0); NULL when it is not configured.
CREATE OR REPLACE FUNCTION quira_fin.procura_conta_empenho(numeric, numeric, numeric) RETURNS numeric LANGUAGE plpgsql STABLE
SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL OR $2 IS NULL THEN RETURN NULL; END IF;
  RETURN (SELECT conta FROM quira_ger.empenho_conta
           WHERE codigo_empenho = $1 AND codigo_empresa = round($2) AND codigo_objeto_custo = coalesce(round($3), 0));
END $$;
-- QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(invoice, title, due date): the title's
-- cost shares made anew from the invoice's percentages of its stored value, in cents, the rounding
-- left on the last; an invoice without apportionment leaves them. No commit of its own.
CREATE OR REPLACE FUNCTION quira_mat__pkg_nota_entrada_custo.gera_custo_titulo_pagar(numeric, numeric, timestamp) RETURNS void
LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL OR $2 IS NULL THEN RAISE EXCEPTION 'ORA-20001: Nota de entrada ou título não informado.'; END IF;
  PERFORM quira_fin__pkg_titulo_pagar.insere_custos_percentuais($2,
    'SELECT codigo_empenho, codigo_objeto_custo, percentual FROM quira_mat.nota_entrada_custo WHERE sequencial_nota_entrada = $1 '
    'ORDER BY id_nota_entrada_custo', $1, true);
END $$;
-- QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(kind): 1 when the kind names no user or names
-- the session's, else 0; NULL for no kind.
CREATE OR REPLACE FUNCTION quira_fin__pkg_ocorrencia_pagar.permissao_usuario(numeric) RETURNS bigint LANGUAGE plpgsql STABLE
SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  RETURN CASE WHEN NOT EXISTS (SELECT 1 FROM quira_fin.ocorrencia_pagar_usuario WHERE id_ocorrencia_pagar = round($1))
                OR EXISTS (SELECT 1 FROM quira_fin.ocorrencia_pagar_usuario
                            WHERE id_ocorrencia_pagar = round($1) AND upper(btrim(usuario)) = quira_user())
              THEN 1 ELSE 0 END;
END $$;

-- QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL: a failed on-line posting leaves its inconsistency pending
-- in the session; GRAVA_INCONSISTENCIA writes the pending ones to the session's list.
CREATE OR REPLACE FUNCTION quira_fis__pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void LANGUAGE sql AS $$
  SELECT set_config('quira.pkg_inconsistencia_pendente', '[]', false) $$;
CREATE OR REPLACE FUNCTION quira_fis__pkg_inconsistencia_contabil.contabiliza_online(numeric, text, text, text, text) RETURNS void
LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
DECLARE pending jsonb := coalesce(nullif(current_setting('quira.pkg_inconsistencia_pendente', true), ''), '[]')::jsonb;
BEGIN
  pending := pending || jsonb_build_array(jsonb_build_object('empresa', $1, 'especie', $2, 'documento', $3, 'chave', $4,
                                                             'descricao', $5, 'data', to_char(date_trunc('day', quira_sysdate()), 'YYYY-MM-DD')));
  PERFORM set_config('quira.pkg_inconsistencia_pendente', pending::text, false);
  -- The error undoes the setting with the transaction; package state outlives it on Oracle, so
  -- the session is told to keep it (PgConnection applies it once the transaction has ended).
  RAISE WARNING 'quira-keep-package-state' USING DETAIL = 'quira.pkg_inconsistencia_pendente', HINT = pending::text;
  RAISE EXCEPTION 'ORA-20900: CTB_ONLINE - Inconsistência na contabilização on-line: %', $5;
END $$;
CREATE OR REPLACE FUNCTION quira_fis__pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
DECLARE item jsonb;
BEGIN
  FOR item IN SELECT jsonb_array_elements(coalesce(nullif(current_setting('quira.pkg_inconsistencia_pendente', true), ''), '[]')::jsonb) LOOP
    INSERT INTO pg_temp.quira_fis__inconsistencia_contabilizacao
      (codigo_empresa, data, chave, especie, documento, descricao_erro, usuario, data_registro)
    VALUES ((item->>'empresa')::numeric, (item->>'data')::timestamp, item->>'chave', item->>'especie', item->>'documento',
            item->>'descricao', quira_user(), quira_sysdate());
  END LOOP;
END $$;

-- QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO: the session user's permission on an
-- instruction code (QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO), NULL without a row.
CREATE OR REPLACE FUNCTION quira_fin__pkg_instrucao_cobranca.permissao_usuario(numeric) RETURNS bigint LANGUAGE plpgsql STABLE
SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  RETURN (SELECT round(permissao)::bigint FROM quira_fin.instrucao_cobranca_usuario
           WHERE codigo_instrucao_cobranca = round($1) AND upper(btrim(usuario)) = quira_user());
END $$;

-- QUIRA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO: the instruction belongs to the return.
CREATE OR REPLACE FUNCTION quira_ven__pkg_devolucao_pedido.relaciona_instrucao(numeric, numeric) RETURNS void LANGUAGE plpgsql
SET search_path = quira_ora, oracle, pg_catalog, public AS $$
BEGIN
  IF $1 IS NULL OR $2 IS NULL THEN RAISE EXCEPTION 'ORA-20001: Devolução ou instrução não informada.'; END IF;
  INSERT INTO quira_ven.devolucao_pedido_instrucao (id_devolucao_pedido, sequencial_instrucao_receber) VALUES (round($1), round($2));
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(title): the title keeps an our number that is neither
-- blank nor "."; otherwise the bank's numbering kind (null: 'B') raises the bank's counter ('B') or
-- the account's ('C': correspondent account, else the title's, else the bank's default) and the
-- title takes it as plain text; any other kind leaves it empty. The caller commits.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.geranossonumero(numeric) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
  -- v_ names: an unqualified "banco" in a statement would also name the table quira_fin.banco.
  v_atual text;
  v_banco numeric;
  v_tipo text;
  v_conta numeric;
  v_numero numeric;
BEGIN
  IF $1 IS NULL THEN RAISE EXCEPTION 'ORA-20001: Título não informado.'; END IF;
  SELECT btrim(t.numero_titulo_banco), t.codigo_banco, btrim(coalesce(b.tipo_numeracao_boleto, 'B')),
         coalesce(t.seq_conta_correspondente, t.sequencial_conta_corrente, b.sequencial_conta_corrente)
    INTO v_atual, v_banco, v_tipo, v_conta
    FROM quira_fin.titulo_receber t LEFT JOIN quira_fin.banco b ON b.codigo_banco = t.codigo_banco
   WHERE t.sequencial_titulo_receber = round($1)
  -- The title's row is held until the caller commits: a second workstation drawing for the same
  -- title waits here and then finds the number, instead of drawing another one over it.
     FOR UPDATE OF t;
  IF NOT FOUND THEN RAISE EXCEPTION 'ORA-20002: Título a receber não encontrado.'; END IF;
  IF coalesce(v_atual, '') NOT IN ('', '.') THEN RETURN; END IF;
  IF v_tipo = 'B' THEN
    UPDATE quira_fin.banco SET numero_boleto = coalesce(numero_boleto, 0) + 1 WHERE codigo_banco = v_banco
      RETURNING numero_boleto INTO v_numero;
  ELSIF v_tipo = 'C' THEN
    UPDATE quira_fin.conta_corrente SET numero_boleto = coalesce(numero_boleto, 0) + 1
     WHERE sequencial_conta_corrente = v_conta RETURNING numero_boleto INTO v_numero;
  END IF;
  UPDATE quira_fin.titulo_receber SET numero_titulo_banco = round(v_numero)::bigint::text
   WHERE sequencial_titulo_receber = round($1);
END $$;

-- QUIRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(invoice): the purchase orders the
-- entry invoice delivered, ascending and joined with ', '; NULL (Oracle's empty text) without any.
CREATE OR REPLACE FUNCTION quira_mat__pkg_ordem_compra_entregue.concatena_ordem_compra(numeric) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN (SELECT nullif(string_agg(numero_ordem_compra::text, ', ' ORDER BY numero_ordem_compra), '')
            FROM quira_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = round($1));
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(title, moment): receipts are not kept one by one yet,
-- so the moment does not change it.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.valor_aberto(numeric, timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quira_fin__pkg_titulo_receber.valor_aberto($1) $$;

-- QUIRA.RETIRA_ESPACOS: the text without its blanks, NULL when nothing is left.
CREATE OR REPLACE FUNCTION quira.retira_espacos(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(replace(coalesce($1, ''), ' ', ''), '') $$;

-- QUIRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(bank, code): callers only show and compare it, so
-- it is the code without blanks.
CREATE OR REPLACE FUNCTION quira_fin__pkg_remessa.formata_codigo_cedente(numeric, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(replace(coalesce($2, ''), ' ', ''), '') $$;

-- QUIRA_FIN.PARCELA(title): the title's instalment in three digits, the part of its number after
-- the company's instalment separator (letters count A = 1), '001' without one.
CREATE OR REPLACE FUNCTION quira_fin.parcela(numeric) RETURNS text LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public AS $$
DECLARE
  v_numero text; v_separador text; v_parte text; v_n bigint := 0;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  SELECT t.numero_titulo, coalesce(nullif(p.separador_sufixo_parcela, ''), '/') INTO v_numero, v_separador
    FROM quira_fin.titulo_receber t LEFT JOIN quira_fin.parametros p ON p.codigo_empresa = t.codigo_empresa
   WHERE t.sequencial_titulo_receber = round($1);
  IF NOT FOUND THEN RETURN NULL; END IF;
  IF v_numero IS NULL OR strpos(v_numero, v_separador) = 0 THEN RETURN '001'; END IF;
  v_parte := btrim(reverse(split_part(reverse(v_numero), reverse(v_separador), 1)));
  IF v_parte ~ '^[A-Za-z]+$' THEN
    FOR i IN 1..length(v_parte) LOOP
      v_n := v_n * 26 + ascii(upper(substr(v_parte, i, 1))) - ascii('A') + 1;
    END LOOP;
  ELSE
    v_parte := regexp_replace(v_parte, '[^0-9]', '', 'g');
    IF v_parte <> '' THEN v_n := v_parte::bigint; END IF;
  END IF;
  IF v_n <= 0 THEN RETURN '001'; END IF;
  RETURN lpad(v_n::text, greatest(3, length(v_n::text)), '0');
END $$;

-- QUIRA_FIN.PKG_CONFIG_BOLETO.COPIA_TIPO_CODBAR(origin type, destination bank): a new type of the
-- destination bank with the origin's description (the default mark is the column's default) and
-- a copy of each layout field; an origin that does not exist copies nothing. No commit of its own.
CREATE OR REPLACE FUNCTION quira_fin__pkg_config_boleto.copia_tipo_codbar(numeric, numeric) RETURNS void
LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
DECLARE descricao text; novo bigint;
BEGIN
  IF $1 IS NULL THEN RETURN; END IF;
  SELECT t.descricao INTO descricao FROM quira_fin.tipo_codbar t WHERE t.id_tipo_codbar = round($1);
  IF NOT FOUND THEN RETURN; END IF;
  novo := nextval('quira_fin.sq_tipo_codbar');
  INSERT INTO quira_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao) VALUES (novo, round($2), descricao);
  INSERT INTO quira_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, descricao, nome_campo, posicao, tamanho, tipo)
    SELECT nextval('quira_fin.sq_config_boleto'), novo, round($2), c.ordem, c.descricao, c.nome_campo, c.posicao, c.tamanho, c.tipo
      FROM quira_fin.config_boleto c WHERE c.id_tipo_codbar = round($1) ORDER BY c.sequencial_config_boleto;
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(title): 1 when the title carries an
-- instruction of its company's cancellation code, else 0.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.possui_retirada_banco(numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN CASE WHEN EXISTS (
    SELECT 1 FROM quira_fin.instrucao_titulo i
      JOIN quira_fin.titulo_receber t ON t.sequencial_titulo_receber = i.sequencial_titulo_receber
      JOIN quira_ven.parametros p ON p.codigo_empresa = t.codigo_empresa
     WHERE i.codigo_instrucao_cobranca = p.codigo_instrucao_cancelamento
       AND t.sequencial_titulo_receber = round($1)) THEN 1 ELSE 0 END;
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(origin, number, commitment, species, bank,
-- account, due date, process, value kind): a title like the origin, worth its updated ('VT') or
-- open ('VA') value, recorded as a conversion of the origin (items of ORIGEM 'B'). No commit. An
-- origin, commitment or species that does not exist is refused; a 0 code leaves its column empty.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.gera_titulo_complementar(
  numeric, text, numeric, numeric, numeric, numeric, timestamp, text, text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
  v_valor numeric;
  v_novo bigint;
  v_conversao bigint;
BEGIN
  IF $1 IS NULL OR NOT EXISTS (SELECT 1 FROM quira_fin.titulo_receber WHERE sequencial_titulo_receber = round($1)) THEN
    RAISE EXCEPTION 'ORA-20001: Título de origem não encontrado.';
  END IF;
  -- A title with a commitment or collection species that does not exist would be left pointing
  -- at nothing; an empty box of the screen comes as 0 and means none.
  IF nullif(round($3), 0) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM quira_ger.empenho WHERE codigo_empenho = round($3)) THEN
    RAISE EXCEPTION 'ORA-20002: Empenho % não cadastrado.', round($3);
  END IF;
  IF nullif(round($4), 0) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM quira_fin.especie_cobranca WHERE id_especie_cobranca = round($4)) THEN
    RAISE EXCEPTION 'ORA-20003: Espécie de cobrança % não cadastrada.', round($4);
  END IF;
  IF upper(btrim(coalesce($9, ''))) = 'VA' THEN
    v_valor := quira_fin__pkg_titulo_receber.valor_aberto($1);
  ELSE
    v_valor := quira_fin__pkg_titulo_receber.valor_atualizado($1);
  END IF;
  v_novo := nextval('quira_fin.sq_titulo_receber');
  INSERT INTO quira_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_cliente,
    codigo_representante, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original, data_vencimento,
    valor, multa, mora_diaria, valor_recebido, origem, codigo_indice, codigo_empenho, id_especie_cobranca, codigo_banco,
    sequencial_conta_corrente, codigo_objeto_custo, codigo_cliente_emitente, codigo_cedente, situacao_aprovacao)
  SELECT v_novo, t.codigo_empresa, t.codigo_empresa_local, t.codigo_cliente, t.codigo_representante, t.sequencial_especie_titulo,
         nullif(btrim($2), ''), date_trunc('day', quira_ora.quira_sysdate()), date_trunc('day', $7), date_trunc('day', $7),
         v_valor, t.multa, t.mora_diaria, 0, 'O', t.codigo_indice, nullif(round($3), 0), nullif(round($4), 0), nullif(round($5), 0),
         nullif(round($6), 0),
         t.codigo_objeto_custo, t.codigo_cliente_emitente, t.codigo_cedente, 'A'
    FROM quira_fin.titulo_receber t WHERE t.sequencial_titulo_receber = round($1);
  v_conversao := nextval('quira_fin.sq_conversao_titulo_receber');
  INSERT INTO quira_fin.conversao_titulo_receber (sequencial_conversao, data, codigo_cliente)
    SELECT v_conversao, quira_ora.quira_sysdate(), t.codigo_cliente FROM quira_fin.titulo_receber t
     WHERE t.sequencial_titulo_receber = round($1);
  INSERT INTO quira_fin.item_conversao_receber (sequencial_item_conversao, sequencial_conversao, sequencial_titulo_origem, origem)
    VALUES (nextval('quira_fin.sq_item_conversao_receber'), v_conversao, round($1), 'B');
  INSERT INTO quira_fin.item_conversao_receber (sequencial_item_conversao, sequencial_conversao, sequencial_titulo_destino, origem)
    VALUES (nextval('quira_fin.sq_item_conversao_receber'), v_conversao, v_novo, 'B');
END $$;

-- QUIRA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(origin): removes the titles made from it
-- by GERA_TITULO_COMPLEMENTAR with their conversions. No commit.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_receber.exclui_titulo_complementar(numeric) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
  v_destinos bigint[];
  v_conversoes bigint[];
BEGIN
  IF $1 IS NULL THEN RETURN; END IF;
  SELECT coalesce(array_agg(d.sequencial_titulo_destino), '{}') INTO v_destinos
    FROM quira_fin.item_conversao_receber d JOIN quira_fin.item_conversao_receber o ON o.sequencial_conversao = d.sequencial_conversao
   WHERE o.sequencial_titulo_origem = round($1) AND o.origem = 'B' AND d.sequencial_titulo_destino IS NOT NULL;
  SELECT coalesce(array_agg(sequencial_conversao), '{}') INTO v_conversoes
    FROM quira_fin.item_conversao_receber WHERE sequencial_titulo_origem = round($1) AND origem = 'B';
  DELETE FROM quira_fin.item_conversao_receber WHERE sequencial_conversao = ANY (v_conversoes);
  DELETE FROM quira_fin.conversao_titulo_receber WHERE sequencial_conversao = ANY (v_conversoes);
  DELETE FROM quira_fin.titulo_receber WHERE sequencial_titulo_receber = ANY (v_destinos);
END $$;

-- QUIRA_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(item): a receivable title for the item's debt
-- (company, customer, species, collection species with its bank and the bank's account, dates,
-- boleto value, title number and our number); the item keeps its key in SEQUENCIAL_TITULO_GERADO,
-- which is returned. No commit of its own.
CREATE OR REPLACE FUNCTION quira_fin__pkg_serasa_pefin_item.gera_boleto_pefin(numeric) RETURNS numeric
LANGUAGE plpgsql SET search_path = quira_ora, oracle, pg_catalog, public AS $$
DECLARE v_chave bigint;
BEGIN
  IF $1 IS NULL THEN RAISE EXCEPTION 'ORA-20001: Item do PEFIN não informado.'; END IF;
  PERFORM 1 FROM quira_fin.serasa_pefin_item i WHERE i.id_serasa_pefin_item = round($1);
  IF NOT FOUND THEN RAISE EXCEPTION 'ORA-20002: Item do PEFIN não encontrado.'; END IF;
  v_chave := nextval('quira_fin.sq_titulo_receber');
  INSERT INTO quira_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, sequencial_especie_titulo,
         id_especie_cobranca, codigo_banco, sequencial_conta_corrente, data_emissao, data_vencimento_original, data_vencimento,
         valor, numero_titulo, numero_titulo_banco, origem, codigo_indice)
  SELECT v_chave, i.codigo_empresa, i.codigo_cliente, i.sequencial_especie_titulo, i.id_especie_cobranca, ec.codigo_banco,
         b.sequencial_conta_corrente, i.data_emissao, i.data_vencimento, i.data_vencimento, i.valor_boleto,
         coalesce(nullif(i.numero_titulo, ''), 'PEFIN ' || i.id_serasa_pefin_item), i.numero_titulo_banco, 'D',
         (SELECT c.moeda_nacional FROM quira.config_quira c LIMIT 1)
    FROM quira_fin.serasa_pefin_item i
    LEFT JOIN quira_fin.especie_cobranca ec ON ec.id_especie_cobranca = i.id_especie_cobranca
    LEFT JOIN quira_fin.banco b ON b.codigo_banco = ec.codigo_banco
   WHERE i.id_serasa_pefin_item = round($1);
  UPDATE quira_fin.serasa_pefin_item SET sequencial_titulo_gerado = v_chave WHERE id_serasa_pefin_item = round($1);
  RETURN v_chave;
END $$;

-- QUIRA_FIN.VALOR_LIQUIDO_PAGAR(title): the net sum of the title's payments (its own and invoice
-- payments); its VALOR when it has none.
CREATE OR REPLACE FUNCTION quira_fin.valor_liquido_pagar(numeric) RETURNS numeric
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
DECLARE
  n bigint;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  SELECT (SELECT count(*) FROM quira_fin.pagamento_titulo WHERE sequencial_titulo_pagar = round($1))
       + (SELECT count(*) FROM quira_fin.pagamento_fatura WHERE sequencial_titulo_pagar = round($1)) INTO n;
  IF n = 0 THEN
    RETURN (SELECT valor FROM quira_fin.titulo_pagar WHERE sequencial_titulo_pagar = round($1));
  END IF;
  RETURN round(coalesce((SELECT sum(valor_liquido) FROM quira_fin.pagamento_titulo WHERE sequencial_titulo_pagar = round($1)), 0)
             + coalesce((SELECT sum(valor_liquido) FROM quira_fin.pagamento_fatura WHERE sequencial_titulo_pagar = round($1)), 0), 2);
END $$;
-- The supplier's titles of key list 0 in key order (with a date, those paid that day), each as the
-- text `coluna` gives of it; shared by the four CONCATENA_ functions below.
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.titulos_recibo(fornecedor numeric, dia timestamp, coluna text)
RETURNS SETOF text LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public AS $$
BEGIN
  RETURN QUERY EXECUTE format(
    'SELECT %s FROM quira_fin.titulo_pagar t
      WHERE t.codigo_fornecedor = round($1)
        AND t.sequencial_titulo_pagar IN (SELECT numero FROM pg_temp.quira__clausula_in WHERE chave = 0)
        AND ($2 IS NULL
             OR EXISTS (SELECT 1 FROM quira_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                           AND date_trunc(''day'', p.data_pagamento) = date_trunc(''day'', $2))
             OR EXISTS (SELECT 1 FROM quira_fin.pagamento_fatura p WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                           AND date_trunc(''day'', p.data_pagamento) = date_trunc(''day'', $2)))
      ORDER BY t.sequencial_titulo_pagar', coluna) USING fornecedor, dia;
END $$;
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.concatena_numero_titulo(numeric, timestamp DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
  SELECT nullif(string_agg(coalesce(x, ''), ', '), '')
    FROM quira_fin__pkg_titulo_pagar.titulos_recibo($1, $2, 'btrim(t.numero_titulo)') x $$;
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.concatena_data_emissao(numeric, timestamp DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
  SELECT nullif(string_agg(x, ', '), '')
    FROM quira_fin__pkg_titulo_pagar.titulos_recibo($1, $2, 'to_char(t.data_emissao, ''DD/MM/YYYY'')') x WHERE x IS NOT NULL $$;
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.concatena_data_vencimento(numeric, timestamp DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
  SELECT nullif(string_agg(x, ', '), '')
    FROM quira_fin__pkg_titulo_pagar.titulos_recibo($1, $2, 'to_char(t.data_vencimento, ''DD/MM/YYYY'')') x WHERE x IS NOT NULL $$;
CREATE OR REPLACE FUNCTION quira_fin__pkg_titulo_pagar.concatena_obs_titulo_recibo(numeric, timestamp DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
  SELECT nullif(string_agg(x, ', '), '')
    FROM quira_fin__pkg_titulo_pagar.titulos_recibo($1, $2, 'nullif(btrim(t.observacao), '''')') x WHERE x IS NOT NULL $$;
-- QUIRA.FORMATA_CNPJ(document): "99.999.999/9999-99" of 14 digits; any other text as it is.
CREATE OR REPLACE FUNCTION quira.formata_cnpj(text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, public AS $$
DECLARE
  d text := regexp_replace(coalesce($1, ''), '[^0-9]', '', 'g');
BEGIN
  IF $1 IS NULL OR $1 = '' THEN RETURN NULL; END IF;
  IF length(d) <> 14 THEN RETURN $1; END IF;
  RETURN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4) || '-' || substr(d, 13, 2);
END $$;
-- QUIRA.FORMATA_CPF(document): "999.999.999-99" of 11 digits; any other text as it is.
CREATE OR REPLACE FUNCTION quira.formata_cpf(text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, public AS $$
DECLARE
  d text := regexp_replace(coalesce($1, ''), '[^0-9]', '', 'g');
BEGIN
  IF $1 IS NULL OR $1 = '' THEN RETURN NULL; END IF;
  IF length(d) <> 11 THEN RETURN $1; END IF;
  RETURN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2);
END $$;
-- QUIRA.FORMATA_RG_INSCRICAO(registration, kind of person, state): a company's registration of
-- São Paulo (12 digits) as "999.999.999.999"; anything else as it is.
CREATE OR REPLACE FUNCTION quira.formata_rg_inscricao(text, text DEFAULT NULL, text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, public AS $$
DECLARE
  d text := regexp_replace(coalesce($1, ''), '[^0-9]', '', 'g');
BEGIN
  IF $1 IS NULL OR $1 = '' THEN RETURN NULL; END IF;
  IF upper(btrim(coalesce($2, ''))) = 'J' AND upper(btrim(coalesce($3, ''))) = 'SP' AND length(d) = 12 THEN
    RETURN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '.' || substr(d, 10, 3);
  END IF;
  RETURN $1;
END $$;
