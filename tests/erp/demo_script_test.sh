#!/usr/bin/env bash
# scripts/demo as a person runs it, from a folder of their own, on a demo database of their own
# (a private data folder): the demo batch is sent, a second send is refused in one line naming
# scripts/demo --reset, and after the reset the batch is sent again, and the Bradesco batch too.
set -euo pipefail
ROOT="$1"
export BUILD_DIR="$2"
export CMAKE_BUILD_TYPE="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
folder="$XDG_DATA_HOME/Quira/quira_erp/remessa"

fail() { echo "FAILED: $*" >&2; exit 1; }

send() {   # $@: options before --batch; prints the host's output, returns its exit code
  "$ROOT/scripts/demo" "$@" --batch remessa 501 2>/dev/null
}

bradesco() {   # the demo's Bradesco batch of the same payment date; its file takes the next number
  "$ROOT/scripts/demo" --batch remessa 521 2>/dev/null
}

expect_file() {   # $1: the output of a send that must have written the file
  grep -Eq "^information: Arquivo $folder/PG[0-9]{6}\.REM gerado !$" <<<"$1" || fail "no file message: $1"
  [ "$(ls "$folder" | wc -l)" = 1 ] || fail "expected one file in $folder: $(ls "$folder")"
}

out="$(send)" || fail "first send exited $?: $out"
expect_file "$out"

set +e
out="$(send)"; status=$?
set -e
[ "$status" = 2 ] || fail "second send exited $status: $out"
[ "$(grep -c 'scripts/demo --reset' <<<"$out")" = 1 ] || fail "no one-line hint: $out"
grep -q '^batch 501 was already sent to the bank (file PG[0-9]*); to start the demo over: scripts/demo --reset$' <<<"$out" \
  || fail "hint: $out"

out="$(send --reset)" || fail "send after the reset exited $?: $out"
expect_file "$out"

# The bank's answer to the demo batch waits beside the demo database.
out="$("$ROOT/scripts/demo" --batch retorno 341 retorno/itau_501.RET 2>/dev/null)" || fail "retorno exited $?: $out"
grep -q '^rows: 15$' <<<"$out" || fail "retorno rows: $out"
grep -q '^b_processa: enabled$' <<<"$out" || fail "retorno b_processa: $out"

out="$(bradesco)" || fail "Bradesco send exited $?: $out"
grep -Eq "^information: Arquivo $folder/PG[0-9]{4}01\.REM gerado !$" <<<"$out" || fail "no Bradesco file message: $out"
[ "$(ls "$folder" | wc -l)" = 2 ] || fail "expected two files in $folder: $(ls "$folder")"

# The Banco Real batch of the same day through its own routine, under the day's next number.
out="$("$ROOT/scripts/demo" --batch remessa 581 2>/dev/null)" || fail "Banco Real send exited $?: $out"
grep -Eq "^information: Arquivo $folder/PG[0-9]{4}02\.REM gerado !$" <<<"$out" || fail "no Banco Real file message: $out"
[ "$(ls "$folder" | wc -l)" = 3 ] || fail "expected three files in $folder: $(ls "$folder")"

# And the HSBC batch of the same day, under the next number.
out="$("$ROOT/scripts/demo" --batch remessa 661 2>/dev/null)" || fail "HSBC send exited $?: $out"
grep -Eq "^information: Arquivo $folder/PG[0-9]{4}03\.REM gerado !$" <<<"$out" || fail "no HSBC file message: $out"
[ "$(ls "$folder" | wc -l)" = 4 ] || fail "expected four files in $folder: $(ls "$folder")"
[ -z "$(ls -A "$tmp/elsewhere")" ] || fail "files written into the working folder: $(ls -A "$tmp/elsewhere")"

# The demo titles' Bradesco slips on forms: to the demo's print file, three pages, numbered.
out="$("$ROOT/scripts/demo" --batch boletos-nota bradesco 1500 901 902 903 2>/dev/null)" || fail "boletos-nota exited $?: $out"
[ "$(grep -c '^--- page [0-9]* ---$' <<<"$out")" = 3 ] || fail "boletos-nota pages: $out"
grep -q '^1.502$' <<<"$out" || fail "boletos-nota third number: $out"
grep -q "^3 slip(s) printed to file:$BUILD_DIR/demo/impressos/formularios.prn$" <<<"$out" || fail "boletos-nota destination: $out"
[ "$(head -c 2 "$BUILD_DIR/demo/impressos/formularios.prn" | od -An -tx1 | tr -d ' ')" = 1b40 ] || fail "no ESC/P job in the print file"
set +e
out="$("$ROOT/scripts/demo" --batch boletos-nota itau 1500 901 2>/dev/null)"; status=$?
set -e
[ "$status" = 2 ] || fail "unknown edition exited $status: $out"

# The demo invoice's duplicates: Pelquinza of title 913, due on presentation, one page; Gruvandale of
# invoice 901, the file in the private temporary folder sent to the demo's print file.
out="$("$ROOT/scripts/demo" --batch duplicata pelquinza 913 2>/dev/null)" || fail "duplicata pelquinza exited $?: $out"
[ "$(grep -c '^--- page [0-9]* ---$' <<<"$out")" = 1 ] || fail "duplicata pelquinza pages: $out"
grep -q 'C/Apresen\.' <<<"$out" || fail "duplicata pelquinza due date: $out"
out="$(TMPDIR="$tmp" "$ROOT/scripts/demo" --batch duplicata gruvandale 901 2>/dev/null)" || fail "duplicata gruvandale exited $?: $out"
grep -q "^$tmp/.*/Dup.txt$" <<<"$out" || fail "duplicata gruvandale file: $out"
grep -q '^<ESC><0F>$' <<<"$out" || fail "duplicata gruvandale control bytes: $out"
grep -q "^sent to file:$BUILD_DIR/demo/impressos/formularios.prn$" <<<"$out" || fail "duplicata gruvandale destination: $out"
set +e
out="$("$ROOT/scripts/demo" --batch duplicata morquel 901 2>/dev/null)"; status=$?
set -e
[ "$status" = 2 ] || fail "unknown duplicate edition exited $status: $out"

# The demo account's three checks on Itaú's forms, numbered 11 to 13, then the backs of the two
# that pay payables, their copies 100 to 102 and the list of the three as PDF, and before that the
# receipts of the three as PDF; an unknown bank exits 2.
out="$("$ROOT/scripts/demo" --batch cheques 341 1234 12345 11 --verso --copia 100 --relacao "$tmp/relacao.pdf" \
  --recibos "$tmp/recibos.pdf" 2>/dev/null)" || fail "cheques exited $?: $out"
[ "$(grep -c '^--- page [0-9]* ---$' <<<"$out")" = 5 ] || fail "cheques pages: $out"
[ "$(grep -c 'Copia: 10[0-2]/1$' <<<"$out")" = 3 ] || fail "cheques copies: $out"
grep -q "^copies sent to file:$BUILD_DIR/demo/impressos/formularios.prn$" <<<"$out" || fail "cheques copies destination: $out"
grep -q "^1 page(s) written to $tmp/relacao.pdf$" <<<"$out" || fail "cheques list: $out"
grep -q "^2 page(s) written to $tmp/recibos.pdf$" <<<"$out" || fail "cheques receipts: $out"
[ -s "$tmp/relacao.pdf" ] && [ -s "$tmp/recibos.pdf" ] || fail "no list or receipts PDF"
[ "$(grep -c '^ *(MIL E QUATROCENTOS REAIS' <<<"$out")" = 1 ] || fail "cheques fronts: $out"
[ "$(grep -c 'Este cheque destina-se ao pagamento de:' <<<"$out")" = 2 ] || fail "cheques backs: $out"
grep -q '^movement 913: check 12 to Embalagens Cordeiro S.A., 3.480,00$' <<<"$out" || fail "cheques movements: $out"
# Again: no check is listed any more, so no copy is made; the file of the run before is not shown
# as sent.
out="$("$ROOT/scripts/demo" --batch cheques 341 1234 12345 20 --copia 100 2>/dev/null)" || fail "cheques again exited $?: $out"
grep -q '^no copies: no listed check$' <<<"$out" || fail "cheques again, copies: $out"
! grep -q -e 'Copia: ' -e '^copies sent to' <<<"$out" || fail "cheques again shows an earlier file: $out"
set +e
out="$("$ROOT/scripts/demo" --batch cheques 999 1234 12345 11 2>/dev/null)"; status=$?
set -e
[ "$status" = 2 ] || fail "unknown bank exited $status: $out"

# The demo boleto title beside the demo database, written as a PDF in the private temporary folder.
out="$(TMPDIR="$tmp" "$ROOT/scripts/demo" --batch boleto boleto/341.txt 2>/dev/null)" || fail "boleto exited $?: $out"
pdf="$(grep -E '^/.*/Tit12345678[0-9]+\.pdf$' <<<"$out")" || fail "no PDF path: $out"
[ -s "$pdf" ] || fail "no PDF at $pdf"

# The variant of the demo where Bradesco takes PAGFOR files, on a database of its own.
pagfor="$tmp/pagfor/pagfor.db"
out="$("$ROOT/scripts/demo" --database "$pagfor" --demo-variant bradesco_pagfor --batch remessa 641 2>/dev/null)" \
  || fail "PAGFOR send exited $?: $out"
grep -Eq "^information: Arquivo $tmp/pagfor/remessa/PG[0-9]{6}\.REM gerado !$" <<<"$out" || fail "no PAGFOR file message: $out"
[ "$(head -c 500 "$tmp"/pagfor/remessa/PG*.REM | cut -c1-1)" = 0 ] || fail "the PAGFOR file has no header"
set +e
err="$("$ROOT/scripts/demo" --database "$pagfor" --demo-variant bradesco_pagfor --batch exports 2>&1 >/dev/null)"; status=$?
set -e
[ "$status" = 2 ] && grep -q -- '--demo-variant applies only when the database is created' <<<"$err" \
  || fail "variant on an existing database: $status $err"
echo "demo script: sent, refused with the hint, sent again after --reset, the bank's return read, the Bradesco, Banco Real and HSBC batches sent, the PAGFOR variant sent"
