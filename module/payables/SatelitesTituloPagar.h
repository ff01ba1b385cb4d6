#pragma once
// The rules of a payable's satellites that need no screen: the sum rule of its cost shares, the copy
// of the shares to an instalment, the numbers and due dates of instalments, the complement of an
// occurrence, and the storing and opening of attachments.
//
// Money adds up to the cent: a copy of the shares always sums to the instalment's value, and a
// value is compared with the sum of its shares as both read in cents.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace quira::pagar {

// Runs `trabalho` in a transaction of Data_Base (joining an open one): committed when it succeeds,
// rolled back when it fails.
void EmTransacao(const std::function<void()>& trabalho);

// --- cost shares ---

// An amount as the sum rule writes it ("##,###,###,##0.00").
QString FormataRateio(double valor);
// Empty when the shares' sum and the title's value are the same text in cents; else the refusal
// "O total do rateio custo ( sum ) não confere com o " CR LF "valor do título ( value ) !".
QString MensagemRateio(double soma, double valor);

// The values of a source's shares copied to an instalment of `total`: the same values with the
// difference on the last share; when that would make the last share negative, the source's
// shares scaled to the total in cents, the rounding on the last.
std::vector<double> ValoresRateioParcela(const std::vector<double>& origem, double total);
// Copies the shares of title `origem` to title `novo` for `total` and commits (nothing when the
// new title has shares already or the source has none).
void CopiaRateioParcela(double origem, double novo, double total);

// --- instalments ---

struct PartesNumeroTitulo {
    QString prefixo;    // before the first separator ("-" or "/")
    QString parcela;    // between the separators, "1" when empty
    QString sufixo;     // after the second separator
};
PartesNumeroTitulo SeparaNumeroTitulo(const QString& numero);
// The number of instalment `ordem` (1: the first created): prefix + "-" + (the source's
// instalment + ordem, counting from 1 when it is no whole number) + "/" + suffix when there is one.
QString NumeroParcela(const PartesNumeroTitulo& partes, int ordem);

enum class Prazo { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };
// The due date of instalment `ordem` from the start date: the start itself ("Data Fixa"), the
// start advanced `ordem` months by the database's ADD_MONTHS ("Dia Fixo"), or the start plus
// `ordem` x `dias` days ("Projeção Dias").
QDate VencimentoParcela(Prazo prazo, const QDate& inicio, int ordem, int dias);

// --- occurrences ---

// The complement stored for a kind: "." for a kind without complement or of type "V"; the typed
// text otherwise (a date typed through its mask keeps its eight digits).
QString ComplementoOcorrencia(bool temComplemento, const QString& tipo, const QString& digitado);

// --- attachments ---

// The stored name reduced to a plain base name: no folder, no "..", no control character, at
// most 255 bytes (shortened before its extension); "anexo" when nothing is left.
QString NomeSeguroAnexo(const QString& nome);
// Names of programs, scripts and launchers, which are never opened.
bool AnexoEhPrograma(const QString& nome);
// Writes `conteudo` under the safe name of `nome` into a new private folder of the temporary
// folder (mode 0700, the file 0600, never replacing a file) and returns its path; the folder is
// removed with RemoveAnexosAbertos.
QString GravaAnexoTemporario(const QString& nome, const QByteArray& conteudo);
// Writes the attachment into the existing folder `pasta` under its safe name, never replacing a
// file; throws Exception with the cause.
QString ExtraiAnexo(const QString& nome, const QByteArray& conteudo, const QString& pasta);
// Opens an attachment's content with the desktop's program for it, or warns for a program or
// script and writes nothing. True when the opener was started.
bool AbreAnexo(const QString& nome, const QByteArray& conteudo);

enum class OrigemAnexo { Titulo, NotaEntrada };
// The stored name and content of an attachment of a title or of an entry invoice by its key.
struct AnexoGravado {
    QString nome;
    QByteArray conteudo;
    bool encontrado = false;
};
AnexoGravado LeAnexo(OrigemAnexo origem, double id);
// The whole content of the file at `caminho`; a missing or unreadable file throws Exception naming it.
QByteArray LeArquivoAnexo(const QString& caminho);
// Stores `conteudo` as the attachment's ARQUIVO.
void GravaConteudoAnexo(double id, const QByteArray& conteudo);
// Removes the folders the openings of this session wrote (at LibExit).
void RemoveAnexosAbertos();

// The batch job "anexo-pagar CHAVE ARQUIVO DESCRICAO": attaches the file to payable CHAVE with the
// detail screen's checks and prints the attachment's key. 0; 1 refused (message printed); 2 otherwise.
int AnexoPagar(const QStringList& argumentos, QTextStream& out);
// The batch job "anexo-pagar-extrai ID PASTA": writes attachment ID under its safe base name into
// the existing folder PASTA, never replacing a file, and prints the path. 0; 1 refused; 2 otherwise.
int AnexoPagarExtrai(const QStringList& argumentos, QTextStream& out);

} // namespace quira::pagar
