#pragma once
// One entry of a column-to-JSON mapping: the data-set column, the JSON key and how the value is
// written.

#include <QString>

namespace quira::boleto {

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : nomeColunaDataSet_(ANomeColunaDataSet), nomeColunaAPI_(ANomeColunaAPI), tipo_(ATipoDoCampoJSon) {}

    // Empty: the entry has no column and its key always gets the type's default.
    const QString& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    void SetNomeColunaDataSet(const QString& v) { nomeColunaDataSet_ = v; }
    const QString& NomeColunaAPI() const { return nomeColunaAPI_; }
    void SetNomeColunaAPI(const QString& v) { nomeColunaAPI_ = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipo_; }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { tipo_ = v; }

private:
    QString nomeColunaDataSet_;
    QString nomeColunaAPI_;
    TJSONTipoCampo tipo_;
};

} // namespace quira::boleto
