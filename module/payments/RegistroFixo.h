#pragma once
// The fixed-width record builder that every payment remittance layout uses.
//
// A layout is a table of fields (position, width, format and, for text, the ordered steps that
// prepare it). The writer hands the variable fields in table order, by name; constant fields
// (literals, blanks, zero runs) are laid in by the builder. Fills never cut: a value longer than
// its field lengthens the record, so that the written-file checker refuses it, unless the field
// itself asks for the cut step. Every character must fit Windows-1252; one that does not is
// refused at once, naming the record and the field.

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace quira::payments {

// Preparation steps of a text field, applied in the order the layout gives them. The order
// matters: "Ação" cut, upper-cased and stripped of accents gives "AcaO"; stripped first and
// then upper-cased it gives "ACAO".
enum class Passo : std::uint8_t {
    Corta,        // the first `tamanho` characters
    Maiusculas,   // a to z upper-cased; every other character kept as it is
    SemAcentos,   // RetiraAcentos
};

class Passos {
public:
    constexpr Passos() = default;
    constexpr Passos(std::initializer_list<Passo> passos)
    {
        for (Passo p : passos)
            if (quantidade_ < 3)
                passos_[quantidade_++] = p;
    }
    constexpr int quantidade() const { return quantidade_; }
    constexpr Passo operator[](int i) const { return passos_[i]; }

private:
    Passo passos_[3] = {Passo::Corta, Passo::Corta, Passo::Corta};
    int quantidade_ = 0;
};

// The step orders the layouts prepare their text fields in, by initials (C first n, M upper case,
// S without accents): the order decides what an accented letter becomes, so each field names its own.
namespace passos {
constexpr Passos C{Passo::Corta};
constexpr Passos M{Passo::Maiusculas};
constexpr Passos CM{Passo::Corta, Passo::Maiusculas};
constexpr Passos SC{Passo::SemAcentos, Passo::Corta};
constexpr Passos SM{Passo::SemAcentos, Passo::Maiusculas};
constexpr Passos MS{Passo::Maiusculas, Passo::SemAcentos};
constexpr Passos CMS{Passo::Corta, Passo::Maiusculas, Passo::SemAcentos};
constexpr Passos CSM{Passo::Corta, Passo::SemAcentos, Passo::Maiusculas};
constexpr Passos SCM{Passo::SemAcentos, Passo::Corta, Passo::Maiusculas};
constexpr Passos MSC{Passo::Maiusculas, Passo::SemAcentos, Passo::Corta};
} // namespace passos

enum class Formato : std::uint8_t {
    Numerico,      // right-aligned, zero-filled
    Alfanumerico,  // left-aligned, space-filled
    Valor,         // whole cents, right-aligned, zero-filled; a negative amount is refused
    Data,          // "DDMMYYYY"; an empty date is all zeros
    Hora,          // "HHNNSS"
    Fixo,          // the layout's own constant; blanks when none is given
};

struct Campo {
    const char* nome;
    int inicio;              // 1-based column
    int tamanho;
    Formato formato;
    Passos passos = {};
    const char* fixo = nullptr;   // Formato::Fixo: the constant text (nullptr: blanks)
};

// A record layout. The constructor checks that the fields follow one another from column 1 to
// the record's width with no gap or overlap (a table typo is a programming fault: std::logic_error).
class LeiauteRegistro {
public:
    LeiauteRegistro(QString nome, int largura, std::vector<Campo> campos);

    const QString& nome() const { return nome_; }
    int largura() const { return largura_; }
    const std::vector<Campo>& campos() const { return campos_; }
    // Index of a field by name, -1 when absent.
    int indice(const char* nome) const;

private:
    QString nome_;
    int largura_;
    std::vector<Campo> campos_;
};

// Builds one record of a layout. Variable fields are given in table order; giving a field out of
// order, twice, or asking for the text before every variable field was given, is a programming
// fault (std::logic_error). The amount fields take whole cents (see centavos()).
class Registro {
public:
    explicit Registro(const LeiauteRegistro& leiaute);
    ~Registro();
    Registro(const Registro&) = default;

    Registro& texto(const char* campo, const QString& valor);
    Registro& valor(const char* campo, std::int64_t centavos);
    Registro& data(const char* campo, const QDate& data);
    Registro& hora(const char* campo, const QTime& hora);
    // The field written as blanks, whatever its format (a layout's "blank for this case").
    Registro& branco(const char* campo);

    // The finished record (the constant fields after the last variable one are laid in).
    QString linha();

private:
    const Campo& proximo(const char* campo);
    // Checks that the text fits Windows-1252 and lays it in, filled to the field's width.
    void assenta(const Campo& campo, const QString& texto, QChar enchimento, bool aDireita);
    void constantesAte(size_t fim);

    const LeiauteRegistro& leiaute_;
    size_t posicao_ = 0;
    QString linha_;   // one buffer, handed from a finished record to the next one built
};

// The password screen's padding routines: fill to the width, never cut.
QString CompletaZerosEsquerda(const QString& texto, int largura);
QString CompletaEspacosDireita(const QString& texto, int largura);

// The plain upper-casing of the bank files: only a to z change.
QString MaiusculasAZ(const QString& texto);
// The first `tamanho` characters (all of a shorter text).
QString Primeiros(const QString& texto, int tamanho);
// A text prepared by the steps of a field.
QString AplicaPassos(const QString& texto, Passos passos, int tamanho);

// A database amount in whole cents, half away from zero on its decimal digits (never through
// binary floating-point text).
std::int64_t centavos(double valor);
// Cents as the layouts write them: zero-filled to the width, a negative value with its "-" ahead
// of the zeros (so one column longer).
QString TextoCentavos(std::int64_t centavos, int largura);
// "DDMMYYYY"; an empty date gives "00000000".
QString DataArquivo(const QDate& data);

} // namespace quira::payments
