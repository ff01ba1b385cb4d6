/*
 * Builds the lot, detail and trailer records of a bank payment file, leaving field positions to
 * the layouts passed in. escreveLote drives one lot: it resets the lot's counters, writes the
 * header, walks the items of the data source and closes with the trailer. The segment methods
 * obtain a numbered record from detalhe, fill it from the item and its amounts, and hand the line
 * to grava. The two free functions at the end derive an item's amounts and choose which of them
 * are tested for being negative. Amounts are handled as integers in centavos.
 */
#include "module/payments/EscritaFebraban240.h"

#include "module/foundation/TextHelpers.h"

namespace quira::payments {

EscritaFebraban240::EscritaFebraban240(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais, QString banco)
    : EscritaRemessa(fonte, saida, totais), banco_(std::move(banco))
{
    // Both money totals start at zero with each new writer. The record count that trailerArquivo
    // reads is not reset in this body.
    totais_.valorGerado = 0;
    totais_.valorPagamento = 0;
}

void EscritaFebraban240::escreveLote()
{
    // Both belong to a single lot and must be cleared before its first record: detail numbers
    // restart at 1, and the trailer's amount must not carry over from the lot before.
    valorLote_ = 0;
    registroNoLote_ = 0;
    headerLote();
    fonte_.abreItensLote(*lote_);
    // A lot without items skips the loop and still gets its header and trailer, so the pair stays
    // matched.
    for (; !fonte_.fimItens(); fonte_.proximoItem())
        escreveItem(fonte_.item());
    trailerLote();
}

// Everything comes from the parameter row except the agreement code, which the caller passes in
// and so can shape as its layout needs.
void EscritaFebraban240::empresa(Registro& r, const QString& convenio) const
{
    const LinhaRemessa& p = parametro_;
    // A check digit of two characters is split over two fields: "12" sends "1" and "2", while "7"
    // sends "7" and leaves the second field empty.
    const QString digito = p.textoAparado(QStringLiteral("DIGITO_CONTA"));
    r.texto("TIPO_INSCRICAO_EMPRESA", QString::number(p.inteiro(QStringLiteral("TIPO_INSCRICAO_EMPRESA"))))
        .texto("CNPJ_EMPRESA", DigitosDe(p, "CNPJ_EMPRESA"))
        .texto("CONVENIO", convenio)
        .texto("CODIGO_AGENCIA", p.texto(QStringLiteral("CODIGO_AGENCIA")))
        .texto("DIGITO_AGENCIA", p.texto(QStringLiteral("DIGITO_AGENCIA")))
        .texto("NUMERO_CONTA", p.texto(QStringLiteral("NUMERO_CONTA")))
        .texto("DIGITO_CONTA", digito.left(1))
        .texto("DIGITO_CONTA_2", digito.mid(1, 1))
        .texto("RAZAO_SOCIAL_EMPRESA", p.texto(QStringLiteral("RAZAO_SOCIAL_EMPRESA")));
}

void EscritaFebraban240::enderecoEmpresa(Registro& r) const
{
    const LinhaRemessa& p = parametro_;
    r.texto("ENDERECO", p.texto(QStringLiteral("ENDERECO")))
        .texto("CIDADE", p.texto(QStringLiteral("CIDADE")))
        .texto("CEP", p.texto(QStringLiteral("CEP")))
        .texto("COMPLEMENTO_CEP", p.texto(QStringLiteral("COMPLEMENTO_CEP")))
        .texto("UF", p.texto(QStringLiteral("UF")));
}

Registro EscritaFebraban240::detalhe(const LeiauteRegistro& leiaute, const QString& banco)
{
    // Counting comes before filling, so the first detail of a lot is number 1. The number is used
    // up when the record is created: one that is created and not written leaves a gap, and records
    // must be written in the order they were created.
    ++registroNoLote_;
    Registro r(leiaute);
    r.texto("BANCO", banco).texto("NUMERO_LOTE", numeroLote()).texto("NUMERO_REGISTRO", QString::number(registroNoLote_));
    return r;
}

void EscritaFebraban240::segmentoB(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v)
{
    // The split below takes the first five characters and the next three, so it relies on an
    // eight-digit code: 01310100 goes out as 01310 and 100.
    const QString cep = FormataNumero8(item.texto(QStringLiteral("CEP_FORNECEDOR")));
    const Passos semAcentosCortaMaiusculas{Passo::SemAcentos, Passo::Corta, Passo::Maiusculas};
    Registro r = detalhe(leiaute);
    r.texto("TIPO_CHAVE", QString())
        .texto("TIPO_INSCRICAO_FAVORECIDO", TipoInscricao(item.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))))
        .texto("CNPJ_FAVORECIDO", DigitosDe(item, "CNPJ_FAVORECIDO"))
        .texto("ENDERECO_FORNECEDOR", AplicaPassos(item.texto(QStringLiteral("ENDERECO_FORNECEDOR")), semAcentosCortaMaiusculas, 30))
        .texto("BAIRRO_FORNECEDOR", item.texto(QStringLiteral("BAIRRO_FORNECEDOR")))
        .texto("CIDADE_FORNECEDOR", item.texto(QStringLiteral("CIDADE_FORNECEDOR")))
        .texto("CEP", cep.left(5))
        .texto("COMPLEMENTO_CEP", cep.mid(5, 3))
        .texto("UF_FORNECEDOR", item.texto(QStringLiteral("UF_FORNECEDOR")))
        .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))
        .valor("VALOR_DOCUMENTO", v.nominal)
        .valor("ABATIMENTO", centavos(item.numero(QStringLiteral("ABATIMENTO"))))
        .valor("DESCONTOS", v.deducoes)
        .valor("VALOR_MORA", centavos(item.numero(QStringLiteral("VALOR_MORA"))));
    grava(r.linha(), false);
}

// The bar code is an argument, so any choice or conversion of it has to happen before the call.
// The due date is the original one, unlike segmentoB, and the payment date is the writer's
// dataPagamento_ rather than a column of the item.
void EscritaFebraban240::segmentoJ(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v,
                                   const QString& codigoBarras)
{
    Registro r = detalhe(leiaute);
    r.texto("CODIGO_BARRAS", codigoBarras)
        .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
        .data("DATA_VENCIMENTO", item.data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")))
        .valor("VALOR_TITULO", v.nominal)
        .valor("DESCONTOS", v.deducoes)
        .valor("ACRESCIMOS", v.acrescimos)
        .data("DATA_PAGAMENTO", dataPagamento_)
        .valor("VALOR_PAGAMENTO", v.bruto)
        .texto("SEU_NUMERO", SeuNumero(item))
        .texto("CODIGO_INDICE", item.texto(QStringLiteral("CODIGO_INDICE")));
    grava(r.linha(), false);
}

// This record takes a number of its own, so a title with both segments uses two: after a J
// numbered 5, this one is 6.
void EscritaFebraban240::segmentoJ52(const LeiauteRegistro& leiaute, const LinhaRemessa& item)
{
    Registro r = detalhe(leiaute);
    PartesSegmentoJ52(r, item, true);
    grava(r.linha(), false);
}

// Here the payment date is read from the item's DATA_PAGAMENTO_BOLETO, not from dataPagamento_ as
// in segments J and N, and v.bruto is the one amount sent.
void EscritaFebraban240::segmentoO(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v)
{
    Registro r = detalhe(leiaute);
    r.texto("CODIGO_BARRA_BOLETO", item.texto(QStringLiteral("CODIGO_BARRA_BOLETO")))
        .texto("RAZAO_SOCIAL_FAVORECIDO", item.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")))
        .data("DATA_VENCIMENTO_BOLETO", item.data(QStringLiteral("DATA_VENCIMENTO_BOLETO")))
        .data("DATA_PAGAMENTO_BOLETO", item.data(QStringLiteral("DATA_PAGAMENTO_BOLETO")))
        .valor("VALOR_PAGAMENTO", v.bruto)
        .texto("SEU_NUMERO", SeuNumero(item))
        .texto("NOSSO_NUMERO", item.texto(QStringLiteral("NOSSO_NUMERO")));
    grava(r.linha(), false);
}

// Fields common to the taxes are filled first; the lot's modality then decides which group of
// specific fields follows. An amount added to a group here also belongs in the matching list of
// ChecaValoresNegativos240.
void EscritaFebraban240::segmentoN(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v)
{
    // The modality is read from the lot, not the item, so lote_ must be set and all items of the
    // lot share one group of fields. It is trimmed because the comparisons below are exact.
    const QString m = lote_->modalidade.trimmed();
    auto texto = [&](const char* coluna) { return item.texto(QLatin1String(coluna)); };
    auto valor = [&](const char* coluna) { return centavos(item.numero(QLatin1String(coluna))); };
    // Interest here includes the amount for other entities: 1.50 and 2.00 give 350. Modalities 17
    // and 21 do not use this sum: 17 sends the other entities in a field of their own, and 21
    // sends VALOR_MORA alone.
    const std::int64_t juros = centavos(item.numero(QStringLiteral("VALOR_MORA")) + item.numero(QStringLiteral("VALOR_OUTRAS_ENTIDADES")));
    const QDate vencimento = item.data(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"));

    Registro r = detalhe(leiaute);
    r.texto("SEU_NUMERO", SeuNumero(item))
        .texto("NOME_CONTRIBUINTE", texto("NOME_CONTRIBUINTE"))
        .data("DATA_PAGAMENTO", dataPagamento_)
        .valor("VALOR_PAGAMENTO", v.bruto)
        .texto("CODIGO_RECEITA_TRIBUTO", texto("CODIGO_RECEITA_TRIBUTO"))
        .texto("TIPO_CONTRIBUINTE", texto("TIPO_CONTRIBUINTE"))
        .texto("ID_CONTRIBUINTE", DigitosDe(item, "ID_CONTRIBUINTE"));
    if (m == QLatin1String("16")) {
        r.texto("CODIGO_TRIBUTO", m)
            .texto("EXERCICIO", texto("EXERCICIO"))
            .texto("NUMERO_REFERENCIA_TRIBUTO", texto("NUMERO_REFERENCIA_TRIBUTO"))
            .valor("VALOR_PRINCIPAL", v.nominal)
            .valor("MULTA", valor("MULTA"))
            .valor("JUROS", juros)
            .data("DATA_VENCIMENTO", vencimento);
    } else if (m == QLatin1String("17")) {
        r.texto("CODIGO_TRIBUTO", m)
            .texto("EXERCICIO", texto("EXERCICIO"))
            .valor("VALOR_PRINCIPAL", v.nominal)
            .valor("VALOR_OUTRAS_ENTIDADES", valor("VALOR_OUTRAS_ENTIDADES"));
    } else if (m == QLatin1String("18")) {
        // The revenue is kept because it is used twice: as a field and, with the principal, as the
        // basis of the percentage, which is calculated rather than read from the item.
        const std::int64_t receita = valor("VALOR_RECEITA_BRUTA_ACUMULADA");
        r.texto("CODIGO_TRIBUTO", m)
            .texto("EXERCICIO", texto("EXERCICIO"))
            .valor("VALOR_RECEITA_BRUTA_ACUMULADA", receita)
            .texto("PERCENTUAL", TextoCentavos(PercentualDarfSimples(v.nominal, receita), 7))
            .valor("VALOR_PRINCIPAL", v.nominal)
            .valor("MULTA", valor("MULTA"))
            .valor("JUROS", juros);
    } else if (m == QLatin1String("21")) {
        // This group differs from the others in sending no CODIGO_TRIBUTO.
        r.texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(item, "INSCRICAO_ESTADUAL_TRIBUTO"))
            .texto("NUMERO_TITULO", DigitosDe(item, "NUMERO_TITULO"))
            .valor("VALOR_PRINCIPAL", v.nominal)
            .valor("VALOR_MORA", valor("VALOR_MORA"))
            .valor("MULTA", valor("MULTA"))
            .data("DATA_VENCIMENTO", vencimento)
            .texto("EXERCICIO", texto("EXERCICIO"));
    } else {   // 22, 23, 24
        // Being the final else, this group also receives any modality not tested above, so a new
        // one with different fields needs its own branch before it.
        r.texto("CODIGO_TRIBUTO", m)
            .data("DATA_VENCIMENTO", vencimento)
            .texto("INSCRICAO_ESTADUAL_TRIBUTO", DigitosDe(item, "INSCRICAO_ESTADUAL_TRIBUTO"))
            .texto("CODIGO_DIVIDA_ATIVA", DigitosDe(item, "CODIGO_DIVIDA_ATIVA"))
            .texto("EXERCICIO", texto("EXERCICIO"))
            .texto("NUMERO_PARCELA_NOTIFICACAO", DigitosDe(item, "NUMERO_PARCELA_NOTIFICACAO"))
            .valor("VALOR_PRINCIPAL", v.nominal)
            .valor("JUROS", juros)
            .valor("MULTA", valor("MULTA"));
    }
    grava(r.linha(), false);
}

void EscritaFebraban240::trailerLote(const LeiauteRegistro& leiaute)
{
    // The trailer is built directly, not through detalhe, so it does not use up a detail number.
    Registro r(leiaute);
    // The trailer counts itself although it is not yet written, hence the 1 added: with 4 records
    // so far in the lot it states 5.
    r.texto("BANCO", banco_)
        .texto("NUMERO_LOTE", numeroLote())
        .texto("QUANTIDADE_REGISTROS", QString::number(registrosLote_ + 1))
        .valor("VALOR_LOTE", valorLote_);
    grava(r.linha(), true);
}

void EscritaFebraban240::trailerArquivo(const LeiauteRegistro& leiaute, int quantidadeLotes)
{
    Registro r(leiaute);
    // As in the lot trailer, the 1 added is this record itself, so it must be the last one
    // written. The count is widened to 64 bits before the addition.
    r.texto("BANCO", banco_)
        .texto("QTDE_LOTES", QString::number(quantidadeLotes))
        .texto("QTDE_REGISTROS", QString::number(qint64(totais_.qtdeRegistros) + 1));
    grava(r.linha(), true);
}

ValoresItem ValoresFebraban240(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje)
{
    ValoresItem v = CalculaValoresSoma(item, dataPagamento, hoje);
    // For these modalities the amount for other entities moves from the nominal value to the
    // additions: with 20.00 of it, a nominal 10000 becomes 8000 and the additions grow by 2000, so
    // their sum is unchanged and v.bruto is left alone. This agrees with segmentoN, which sends
    // that amount apart from the principal. Modality 21 is left out, as its group has no place for
    // it.
    if (EhUma(item.textoAparado(QStringLiteral("MODALIDADE_PAGAMENTO")), {"16", "17", "18", "22", "23", "24"})) {
        const std::int64_t outras = centavos(item.numero(QStringLiteral("VALOR_OUTRAS_ENTIDADES")));
        v.acrescimos += outras;
        v.nominal -= outras;
    }
    return v;
}

// The amounts tested depend on the kind of payment, so that a negative one is reported only where
// it matters to that kind. The function returns no result; the caller learns of a finding through
// loga.
void ChecaValoresNegativos240(const LinhaRemessa& item, const ValoresItem& v, Valores240 tipo, const QString& modalidade,
                              const std::function<void(const QString&)>& loga)
{
    auto coluna = [&](const char* nome) { return centavos(item.numero(QLatin1String(nome))); };
    // This must remain the same sum as in segmentoN, so that the interest tested is the interest
    // written.
    const std::int64_t juros = centavos(item.numero(QStringLiteral("VALOR_MORA")) + item.numero(QStringLiteral("VALOR_OUTRAS_ENTIDADES")));
    switch (tipo) {
    case Valores240::Credito:
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes, coluna("ABATIMENTO"), coluna("VALOR_MORA")}, loga);
        break;
    case Valores240::Pix:
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes, v.acrescimos}, loga);
        break;
    case Valores240::Boleto:
        ChecaValoresNegativos(item, {v.bruto, v.nominal, v.deducoes, v.acrescimos, coluna("VALOR_DOCUMENTO")}, loga);
        break;
    case Valores240::CodigoBarras:
        ChecaValoresNegativos(item, {v.bruto}, loga);
        break;
    case Valores240::Tributo:
        // The comparison is exact, so the modality must arrive trimmed: "17 " would fall to the
        // last list and be tested for fine and interest instead of the other entities' amount.
        if (modalidade == QLatin1String("17"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, coluna("VALOR_OUTRAS_ENTIDADES")}, loga);
        else if (modalidade == QLatin1String("18"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, coluna("VALOR_RECEITA_BRUTA_ACUMULADA"), coluna("MULTA"), juros}, loga);
        else if (modalidade == QLatin1String("21"))
            ChecaValoresNegativos(item, {v.bruto, v.nominal, coluna("VALOR_MORA"), coluna("MULTA")}, loga);
        else
            ChecaValoresNegativos(item, {v.bruto, v.nominal, coluna("MULTA"), juros}, loga);
        break;
    }
}

} // namespace quira::payments
