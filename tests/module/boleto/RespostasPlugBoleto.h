#pragma once
// The boleto-registration service's answers as the local test service plays them, and its paths.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace quira::test::plugboleto {

inline QByteArray json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A registration that the service took, with the integration id it gives the title.
inline QByteArray sucesso(const QString& id)
{
    return json({{"_status", "sucesso"},
                 {"_dados", QJsonObject{{"_sucesso", QJsonArray{QJsonObject{{"idintegracao", id}, {"situacao", "SALVO"}}}},
                                        {"_falha", QJsonArray{}}}}});
}

// A registration that the service refused, with its field/message pairs.
inline QByteArray falha(const QJsonObject& erros)
{
    return json({{"_status", "erro"},
                 {"_dados", QJsonObject{{"_sucesso", QJsonArray{}},
                                        {"_falha", QJsonArray{QJsonObject{{"_erro", QJsonObject{{"erros", erros}}}}}}}}});
}

// The status of registered boletos.
inline QByteArray situacao(const QStringList& ids)
{
    QJsonArray dados;
    for (const QString& id : ids)
        dados.append(QJsonObject{{"idintegracao", id}, {"situacao", "REGISTRADO"}});
    return json({{"_status", "sucesso"}, {"_dados", dados}});
}

// The protocol of a print request.
inline QByteArray protocolo(const QString& p)
{
    return json({{"_status", "sucesso"}, {"_dados", QJsonObject{{"situacao", "PROCESSANDO"}, {"protocolo", p}}}});
}

inline const QString kLote = QStringLiteral("/api/v1/boletos/lote");
inline const QString kBoletos = QStringLiteral("/api/v1/boletos");
inline const QString kImpressao = QStringLiteral("/api/v1/boletos/impressao/lote");

} // namespace quira::test::plugboleto
