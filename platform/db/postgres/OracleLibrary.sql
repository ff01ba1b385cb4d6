-- The server side of the module's Oracle SQL on PostgreSQL: the product's schemas, Oracle's
-- one-row table, the session-private table list and the functions and operators that give
-- Oracle's results where the server's own differ. The functions live in quira_ora, searched before
-- pg_catalog; orafce supplies what it already gives as Oracle does (checked by the conformance
-- table, not assumed). Loaded once into each new database (the tests' template).

CREATE EXTENSION IF NOT EXISTS orafce;

CREATE SCHEMA IF NOT EXISTS quira;
CREATE SCHEMA IF NOT EXISTS quira_fin;
CREATE SCHEMA IF NOT EXISTS quira_fis;
CREATE SCHEMA IF NOT EXISTS quira_mat;
CREATE SCHEMA IF NOT EXISTS quira_ven;
CREATE SCHEMA IF NOT EXISTS quira_rh;
CREATE SCHEMA IF NOT EXISTS quira_ger;
CREATE SCHEMA IF NOT EXISTS quira_pcp;
CREATE SCHEMA IF NOT EXISTS quira_pec;
CREATE SCHEMA IF NOT EXISTS quira_coop;
CREATE SCHEMA IF NOT EXISTS quira_acad;
CREATE SCHEMA IF NOT EXISTS quira_nfe;
CREATE SCHEMA IF NOT EXISTS quira_ora;
CREATE SCHEMA IF NOT EXISTS quira_meta;

CREATE TABLE IF NOT EXISTS public.dual (dummy varchar(1));
INSERT INTO public.dual SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM public.dual);
CREATE TABLE IF NOT EXISTS quira.dual (dummy varchar(1));
INSERT INTO quira.dual SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM quira.dual);
-- A bare DUAL is found in quira_ora before orafce's read-only view of that name: the one-row table
-- itself, through a view that writes go through ("UPDATE DUAL SET DUMMY = DUMMY" touches its row).
CREATE OR REPLACE VIEW quira_ora.dual AS SELECT dummy FROM public.dual;

-- Oracle's dictionary of columns over the product's schemas, names in upper case as Oracle keeps them.
CREATE OR REPLACE VIEW quira_ora.all_tab_columns AS
  SELECT upper(c.table_schema::text) AS owner, upper(c.table_name::text) AS table_name, upper(c.column_name::text) AS column_name
    FROM information_schema.columns c
   WHERE c.table_schema LIKE 'quira%';

-- Tables each session holds its own rows of (declared as GLOBAL TEMPORARY): made as temporary
-- tables when a session connects.
CREATE TABLE IF NOT EXISTS quira_meta.session_table (name text PRIMARY KEY, ddl text NOT NULL);

-- The session: USER, UID and SYSDATE from the session's settings, else the server's own.
CREATE OR REPLACE FUNCTION quira_ora.quira_user() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('quira.user', true), ''), upper(session_user::text)) $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_uid() RETURNS bigint LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('quira.uid', true), '')::bigint, 0) $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('quira.clock', true), '')::timestamp(0), localtimestamp(0)) $$;

-- Values as Oracle writes them as text: numbers with the decimal comma and no leading zero,
-- dates in the session's format; an empty text is NULL.
CREATE OR REPLACE FUNCTION quira_ora.quira_text(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif($1, '') $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_text(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(pg_catalog.replace(trim_scale($1)::text, '.', ','), '^(-?)0,', '\1,') $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_text(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT quira_ora.quira_text($1::numeric) $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_text(bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_text(integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_text(timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.to_char($1, coalesce(nullif(current_setting('quira.nls_date_format', true), ''), 'DD/MM/YYYY')) $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_date_text(timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT quira_ora.quira_text($1) $$;

-- Oracle's || skips NULLs; both NULL (or empty) is NULL.
CREATE OR REPLACE FUNCTION quira_ora.quira_concat(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(coalesce($1, '') || coalesce($2, ''), '') $$;

CREATE OR REPLACE FUNCTION quira_ora.quira_trim(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(btrim($1), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.ltrim(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.ltrim($1), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.ltrim(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.ltrim($1, $2), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.rtrim(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.rtrim($1), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.rtrim(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.rtrim($1, $2), '') $$;
-- SUBSTR(s, 0, n) starts at the first character; a negative start counts from the end.
CREATE OR REPLACE FUNCTION quira_ora.substr(text, integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(oracle.substr($1, $2), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.substr(text, integer, integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $3 < 1 THEN NULL ELSE nullif(oracle.substr($1, $2, $3), '') END $$;
CREATE OR REPLACE FUNCTION quira_ora.replace(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $2 IS NULL THEN $1 ELSE nullif(pg_catalog.replace($1, $2, ''), '') END $$;
CREATE OR REPLACE FUNCTION quira_ora.replace(text, text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $2 IS NULL THEN $1 ELSE nullif(pg_catalog.replace($1, $2, coalesce($3, '')), '') END $$;
CREATE OR REPLACE FUNCTION quira_ora.lpad(text, integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.lpad($1, $2), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.lpad(text, integer, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.lpad($1, $2, $3), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.rpad(text, integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.rpad($1, $2), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.rpad(text, integer, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.rpad($1, $2, $3), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.upper(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.upper($1), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.lower(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(pg_catalog.lower($1), '') $$;
-- Of a number, its text as Oracle converts it (a lookup's search over every column, codes too).
CREATE OR REPLACE FUNCTION quira_ora.upper(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_text($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.upper(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_text($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.lower(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_text($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.lower(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_text($1) $$;

-- MOD(n, 0) is n; ROUND of a float rounds half away from zero, as of a number.
CREATE OR REPLACE FUNCTION quira_ora.mod(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $2 = 0 THEN $1 ELSE pg_catalog.mod($1, $2) END $$;
CREATE OR REPLACE FUNCTION quira_ora.mod(bigint, bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $2 = 0 THEN $1 ELSE pg_catalog.mod($1, $2) END $$;
CREATE OR REPLACE FUNCTION quira_ora.mod(integer, integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $2 = 0 THEN $1 ELSE pg_catalog.mod($1, $2) END $$;
CREATE OR REPLACE FUNCTION quira_ora.round(double precision) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round($1::numeric) $$;
CREATE OR REPLACE FUNCTION quira_ora.round(double precision, integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round($1::numeric, $2) $$;

-- Texts where Oracle converts them to numbers and dates, in the session's conventions.
CREATE OR REPLACE FUNCTION quira_ora.quira_number_arg(text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog AS $$
DECLARE t text := btrim($1);
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  IF t !~ '^[-+]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][-+]?[0-9]+)?$' THEN
    RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
  END IF;
  RETURN replace(t, ',', '.')::numeric;
END $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_number_arg(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_number_arg(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_number_arg(bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION quira_ora.to_number(text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_number_arg($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_number(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;

CREATE OR REPLACE FUNCTION quira_ora.quira_row_limit(numeric, integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT greatest(CASE WHEN $2 = 1 THEN ceil($1) - 1 ELSE floor($1) END, 0)::bigint $$;

-- TO_DATE: the mask's separators match any separator, as Oracle lets them; the whole text must be read.
-- The text is read in UTC, a zone without daylight saving: to_timestamp reads it in the session's
-- zone, where a midnight the clocks skipped (15/10/2017 in Sao Paulo) would come back as 01:00.
CREATE OR REPLACE FUNCTION quira_ora.to_date(text, text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE
SET search_path = pg_catalog SET TimeZone = 'UTC' AS $$
DECLARE
  m text := upper($2);
  t text := btrim($1);
  r timestamp;
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  -- Oracle reads RRRR and RR as years too.
  m := replace(replace(m, 'RRRR', 'YYYY'), 'RR', 'YY');
  -- Every separator of text and mask becomes one blank, so '/' meets '-'.
  t := regexp_replace(t, '[^[:alnum:]]+', ' ', 'g');
  m := regexp_replace(m, '[^[:alnum:]]+', ' ', 'g');
  IF array_length(regexp_split_to_array(btrim(t), ' '), 1) > array_length(regexp_split_to_array(btrim(m), ' '), 1) THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string';
  END IF;
  r := to_timestamp(t, 'FX' || m)::timestamp;
  RETURN r;
EXCEPTION WHEN invalid_datetime_format OR datetime_field_overflow THEN
  RAISE EXCEPTION 'ORA-01843: not a valid date (%)', $1 USING ERRCODE = '22007';
END $$;
CREATE OR REPLACE FUNCTION quira_ora.to_date(text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT quira_ora.to_date($1, coalesce(nullif(current_setting('quira.nls_date_format', true), ''), 'DD/MM/YYYY')) $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_date_arg(text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$ SELECT quira_ora.to_date($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.quira_date_arg(timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;

-- TO_CHAR of a date with the module's masks; names in the session's language (Portuguese unless
-- NLS_DATE_LANGUAGE says otherwise), padded as Oracle pads them unless FM.
CREATE OR REPLACE FUNCTION quira_ora.to_char(timestamp, text, text) RETURNS text LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  pt boolean := coalesce(upper($3), upper(current_setting('quira.nls_date_language', true)), 'PORTUGUESE') NOT LIKE '%AMERICAN%'
                AND coalesce(upper($3), upper(current_setting('quira.nls_date_language', true)), 'PORTUGUESE') NOT LIKE '%ENGLISH%';
  months text[] := CASE WHEN pt THEN ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO','NOVEMBRO','DEZEMBRO']
                        ELSE ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER','OCTOBER','NOVEMBER','DECEMBER'] END;
  mons text[] := CASE WHEN pt THEN ARRAY['JAN','FEV','MAR','ABR','MAI','JUN','JUL','AGO','SET','OUT','NOV','DEZ']
                      ELSE ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC'] END;
  days text[] := CASE WHEN pt THEN ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO']
                      ELSE ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY'] END;
  dys text[] := CASE WHEN pt THEN ARRAY['DOM','SEG','TER','QUA','QUI','SEX','SÁB'] ELSE ARRAY['SUN','MON','TUE','WED','THU','FRI','SAT'] END;
  mask text := coalesce($2, '');
  out text := '';
  i int := 1;
  n int := length(mask);
  fm boolean := false;
  u text;
  w text;
  name text;
  width int;
  dow int := extract(dow FROM $1)::int + 1;
  mon int := extract(month FROM $1)::int;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  WHILE i <= n LOOP
    u := upper(substr(mask, i));
    IF u LIKE 'FM%' THEN fm := NOT fm; i := i + 2;
    ELSIF substr(mask, i, 1) = '"' THEN
      w := substr(mask, i + 1);
      IF position('"' IN w) = 0 THEN out := out || w; i := n + 1;
      ELSE out := out || substr(w, 1, position('"' IN w) - 1); i := i + position('"' IN w) + 1; END IF;
    ELSIF u LIKE 'YYYY%' OR u LIKE 'RRRR%' THEN out := out || to_char($1, 'YYYY'); i := i + 4;
    ELSIF u LIKE 'YY%' OR u LIKE 'RR%' THEN out := out || to_char($1, 'YY'); i := i + 2;
    ELSIF u LIKE 'HH24%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMHH24' ELSE 'HH24' END); i := i + 4;
    ELSIF u LIKE 'HH12%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMHH12' ELSE 'HH12' END); i := i + 4;
    ELSIF u LIKE 'HH%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMHH12' ELSE 'HH12' END); i := i + 2;
    ELSIF u LIKE 'MI%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMMI' ELSE 'MI' END); i := i + 2;
    ELSIF u LIKE 'SS%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMSS' ELSE 'SS' END); i := i + 2;
    ELSIF u LIKE 'MONTH%' OR u LIKE 'MON%' OR u LIKE 'DAY%' OR u LIKE 'DY%' THEN
      IF u LIKE 'MONTH%' THEN name := months[mon]; w := substr(mask, i, 5); width := (SELECT max(length(x)) FROM unnest(months) x); i := i + 5;
      ELSIF u LIKE 'MON%' THEN name := mons[mon]; w := substr(mask, i, 3); width := 0; i := i + 3;
      ELSIF u LIKE 'DAY%' THEN name := days[dow]; w := substr(mask, i, 3); width := (SELECT max(length(x)) FROM unnest(days) x); i := i + 3;
      ELSE name := dys[dow]; w := substr(mask, i, 2); width := 0; i := i + 2; END IF;
      IF w = upper(w) THEN name := upper(name);
      ELSIF substr(w, 2, 1) = lower(substr(w, 2, 1)) AND substr(w, 1, 1) = upper(substr(w, 1, 1)) THEN name := initcap(name);
      ELSE name := lower(name); END IF;
      IF NOT fm AND width > 0 THEN name := rpad(name, width); END IF;
      out := out || name;
    ELSIF u LIKE 'DDD%' THEN out := out || to_char($1, 'DDD'); i := i + 3;
    ELSIF u LIKE 'DD%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMDD' ELSE 'DD' END); i := i + 2;
    ELSIF u LIKE 'D%' THEN out := out || dow::text; i := i + 1;
    ELSIF u LIKE 'MM%' THEN out := out || to_char($1, CASE WHEN fm THEN 'FMMM' ELSE 'MM' END); i := i + 2;
    ELSIF u LIKE 'Q%' THEN out := out || to_char($1, 'Q'); i := i + 1;
    ELSIF u LIKE 'WW%' THEN out := out || to_char($1, 'WW'); i := i + 2;
    ELSIF substr(u, 1, 1) ~ '[A-Z]' THEN
      RAISE EXCEPTION 'ORA-01821: date format not recognized (%)', $2 USING ERRCODE = '22007';
    ELSE out := out || substr(mask, i, 1); i := i + 1;
    END IF;
  END LOOP;
  RETURN nullif(out, '');
END $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(timestamp, text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT quira_ora.to_char($1, $2, NULL) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT quira_ora.quira_text($1) $$;

-- TO_CHAR of a number: the server's masks with G and D as the session's group and decimal signs.
CREATE OR REPLACE FUNCTION quira_ora.to_char(numeric, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(translate(pg_catalog.to_char($1, translate(pg_catalog.upper($2), 'GD', ',.')), ',.', '.,'), '') $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(double precision, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT quira_ora.to_char($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(bigint, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT quira_ora.to_char($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(integer, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT quira_ora.to_char($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_text($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT quira_ora.quira_text($1) $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION quira_ora.to_char(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT nullif($1, '') $$;

-- Date arithmetic in days, the time as the fraction; dates keep whole seconds.
CREATE OR REPLACE FUNCTION quira_ora.date_plus(timestamp, numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT ($1 + $2 * interval '1 day')::timestamp(0) $$;
CREATE OR REPLACE FUNCTION quira_ora.date_plus_r(numeric, timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT ($2 + $1 * interval '1 day')::timestamp(0) $$;
CREATE OR REPLACE FUNCTION quira_ora.date_minus(timestamp, numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT ($1 - $2 * interval '1 day')::timestamp(0) $$;
CREATE OR REPLACE FUNCTION quira_ora.date_diff(timestamp, timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT extract(epoch FROM ($1 OPERATOR(pg_catalog.-) $2)) / 86400 $$;
DO $$
DECLARE k text;
BEGIN
  IF EXISTS (SELECT 1 FROM pg_operator WHERE oprnamespace = 'quira_ora'::regnamespace) THEN RETURN; END IF;
  -- One operator per kind of number, so that a whole-number literal finds its own exactly.
  FOREACH k IN ARRAY ARRAY['numeric', 'integer', 'bigint', 'double precision'] LOOP
    IF k <> 'numeric' THEN
      EXECUTE format('CREATE FUNCTION quira_ora.date_plus(timestamp, %1$s) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS '
                     '''SELECT quira_ora.date_plus($1, $2::numeric)''', k);
      EXECUTE format('CREATE FUNCTION quira_ora.date_plus_r(%1$s, timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS '
                     '''SELECT quira_ora.date_plus($2, $1::numeric)''', k);
      EXECUTE format('CREATE FUNCTION quira_ora.date_minus(timestamp, %1$s) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS '
                     '''SELECT quira_ora.date_minus($1, $2::numeric)''', k);
    END IF;
    EXECUTE format('CREATE OPERATOR quira_ora.+ (LEFTARG = timestamp, RIGHTARG = %1$s, FUNCTION = quira_ora.date_plus)', k);
    EXECUTE format('CREATE OPERATOR quira_ora.+ (LEFTARG = %1$s, RIGHTARG = timestamp, FUNCTION = quira_ora.date_plus_r)', k);
    EXECUTE format('CREATE OPERATOR quira_ora.- (LEFTARG = timestamp, RIGHTARG = %1$s, FUNCTION = quira_ora.date_minus)', k);
  END LOOP;
  CREATE OPERATOR quira_ora.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = quira_ora.date_diff);
END $$;

-- A number compared with a text compares as numbers, the text converted (Oracle converts
-- implicitly where the server refuses "bigint = character varying"): a bank code kept as text
-- joined to the bank's numeric code, a code column against a number. A text of blanks is no number
-- (NULL: nothing matches it).
DO $$
DECLARE n text; o text; f text;
BEGIN
  IF EXISTS (SELECT 1 FROM pg_operator WHERE oprnamespace = 'quira_ora'::regnamespace AND oprname = '='
             AND oprleft = 'bigint'::regtype AND oprright = 'text'::regtype) THEN RETURN; END IF;
  FOREACH n IN ARRAY ARRAY['numeric', 'integer', 'bigint', 'double precision'] LOOP
    FOREACH o IN ARRAY ARRAY['=', '<>', '<', '>', '<=', '>='] LOOP
      f := 'quira_ora.quira_cmp_' || CASE o WHEN '=' THEN 'eq' WHEN '<>' THEN 'ne' WHEN '<' THEN 'lt' WHEN '>' THEN 'gt' WHEN '<=' THEN 'le' ELSE 'ge' END;
      EXECUTE format('CREATE FUNCTION %1$s(%2$s, text) RETURNS boolean LANGUAGE sql IMMUTABLE AS '
                     '''SELECT $1::numeric OPERATOR(pg_catalog.%3$s) nullif(btrim($2), '''''''')::numeric''', f, n, o);
      EXECUTE format('CREATE FUNCTION %1$s(text, %2$s) RETURNS boolean LANGUAGE sql IMMUTABLE AS '
                     '''SELECT nullif(btrim($1), '''''''')::numeric OPERATOR(pg_catalog.%3$s) $2::numeric''', f, n, o);
      EXECUTE format('CREATE OPERATOR quira_ora.%3$s (LEFTARG = %2$s, RIGHTARG = text, FUNCTION = %1$s)', f, n, o);
      EXECUTE format('CREATE OPERATOR quira_ora.%3$s (LEFTARG = text, RIGHTARG = %2$s, FUNCTION = %1$s)', f, n, o);
    END LOOP;
  END LOOP;
END $$;

-- NVL and NVL2 of texts (orafce's forms take any type but cannot type two untyped texts or binds).
CREATE OR REPLACE FUNCTION quira_ora.nvl(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(nullif($1, ''), nullif($2, '')) $$;
CREATE OR REPLACE FUNCTION quira_ora.nvl2(text, text, text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN nullif($1, '') IS NOT NULL THEN nullif($2, '') ELSE nullif($3, '') END $$;
