/*
 * Cuts the text of a slip into columns of the instruction row in two passes: the first converts
 * the pieces and gathers them in a hash, the second writes them to the dataset. The column's field
 * type decides how a piece is converted and how an earlier value turns back into text. A separate
 * function puts a typeable line into barcode order.
 */
#include "module/payables/CorteCodigoBarras.h"

#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Field.h"

#include <QHash>

namespace quira {

const QStringList& CamposCorteBoleto()
{
    static const QStringList campos{QStringLiteral("CAMPO_LIVRE"),         QStringLiteral("LINHA_DIGITAVEL_BOLETO"),
                                    QStringLiteral("CODIGO_BANCO"),        QStringLiteral("MOEDA"),
                                    QStringLiteral("DIGITO_CODIGO_BARRA"), QStringLiteral("FATOR_VENCIMENTO"),
                                    QStringLiteral("VALOR_DOCUMENTO"),     QStringLiteral("CARTEIRA"),
                                    QStringLiteral("NOSSO_NUMERO"),        QStringLiteral("CODIGO_EMPRESA_LOCAL")};
    return campos;
}

bool CampoCorteValido(const QString& nomeCampo) { return CamposCorteBoleto().contains(nomeCampo); }

namespace {

bool decimal(db::FieldType t)
{
    return t == db::FieldType::Float || t == db::FieldType::Currency || t == db::FieldType::BCD;
}
bool inteiro(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::SmallInt || t == db::FieldType::LargeInt || t == db::FieldType::Word;
}

// The value a column takes from its text: the number it spells for a numeric column.
QVariant valorDaColuna(const db::Field& f, const QString& texto)
{
    // An empty piece becomes null instead of failing the number conversion.
    if (texto.isEmpty())
        return {};
    if (decimal(f.DataType()))
        return strToFloat(texto);
    if (inteiro(f.DataType()))
        return qint64(strToInt64(texto));
    return texto;
}

QString textoDoValor(const db::Field& f, const QVariant& v)
{
    if (v.isNull())
        return {};
    if (decimal(f.DataType()))
        return formatFloat(QStringLiteral("0.##"), v.toDouble());
    return v.toString();
}

} // namespace

void CortaCodigoBarras(db::Dataset& instrucao, const QString& texto, const QList<CampoLayoutCodBar>& campos)
{
    QHash<QString, QVariant> novos;
    // The hash has no order of its own, so this list keeps the columns in order of first
    // appearance for the write.
    QStringList ordem;
    for (const CampoLayoutCodBar& c : campos) {
        if (!CampoCorteValido(c.nomeCampo))
            throw Exception(QStringLiteral("Nome de Campo Inválido!\r\n") + c.nomeCampo);
        db::Field* f = instrucao.FieldByName(c.nomeCampo);
        // posicao counts from 1, mid() from 0. A position below 1 or past the end gives an empty
        // piece, and a negative tamanho is raised to 0 because mid() would take the whole rest.
        const QString pedaco = c.posicao >= 1 ? texto.mid(c.posicao - 1, std::max(0, c.tamanho)) : QString();
        const QVariant atual = novos.value(c.nomeCampo);
        if (!ordem.contains(c.nomeCampo))
            ordem << c.nomeCampo;
        // Also true after an earlier empty piece, so the first piece with text counts as the
        // first.
        if (atual.isNull()) {
            // "0000001234" becomes 12.34; a piece appended later is not divided by 100.
            if (c.nomeCampo == QLatin1String("VALOR_DOCUMENTO"))
                novos.insert(c.nomeCampo, pedaco.isEmpty() ? QVariant() : QVariant(strToFloat(pedaco) / 100.0));
            else
                novos.insert(c.nomeCampo, valorDaColuna(*f, pedaco));
        } else {
            // In an integer column "12" followed by "34" becomes 1234.
            novos.insert(c.nomeCampo, valorDaColuna(*f, textoDoValor(*f, atual) + pedaco));
        }
    }
    if (instrucao.State() != db::dsInsert && instrucao.State() != db::dsEdit)
        instrucao.Edit();
    for (const QString& nome : ordem)
        instrucao.FieldByName(nome)->SetValue(novos.value(nome));
}

QString LinhaDigitavelParaCodBarra(const QString& linha)
{
    auto p = [&linha](int de, int ate) { return linha.mid(de - 1, ate - de + 1); };
    // The parts add up to 3 + 1 + 1 + 14 + 5 + 10 + 10 = 44 characters; positions 10, 21 and 32
    // are dropped. Dots or spaces in the line would shift every part after them.
    return p(1, 3) + p(4, 4) + p(33, 33) + p(34, 47) + p(5, 9) + p(11, 20) + p(22, 31);
}

} // namespace quira
