/*
 * Keeps one shared instance of each bank class and finds it by code or by class name; it also
 * holds the default answers for collection files. The table is built with the built-in banks on
 * first use, and Registrar can add more under names not yet taken. Localizar goes through an array
 * index for numeric codes and falls back to the name map for others.
 */
#include "module/boleto/CobRegistro.h"

#include "module/boleto/CobBancos.h"
#include "module/boleto/CobFormatacao.h"
#include "platform/base/Errors.h"


#include <array>
#include <map>

namespace quira::boleto {

// Depending on PoliticaArquivos, either answers false with the list untouched or throws. A bank
// that produces files overrides this method; one that only differs in its refusal overrides the
// policy or the code in the message.
bool TCobBancoBase::GerarRemessa(TCobranca&, QStringList&) const
{
    if (PoliticaArquivos() == Arquivos::Vazios)
        return false;
    throw Exception(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                        .arg(CodigoMensagemArquivos(), GetNomeBanco()));
}

bool TCobBancoBase::LerRetorno(TCobranca&, const QStringList&) const
{
    if (PoliticaArquivos() == Arquivos::Vazios)
        return false;
    throw Exception(MensagemRetornoIndisponivel().arg(CodigoMensagemArquivos(), GetNomeBanco()));
}

// An override has to keep both %1 and %2, since LerRetorno fills in the code and the bank name.
QString TCobBancoBase::MensagemRetornoIndisponivel() const
{
    return QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2");
}

namespace CobRegistro {

namespace {

const QString prefixo = QStringLiteral("TCobBanco");

// The number of a three-digit code, or -1.
int numeroDoCodigo(QStringView codigo)
{
    // Exactly three ASCII digits pass, so the result lies in 0 to 999 and can index porNumero
    // without a further check.
    if (codigo.size() != 3)
        return -1;
    int n = 0;
    for (QChar c : codigo) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// porNome owns the instances and porNumero only points at them. Entries are never removed or
// replaced, so those pointers, and the ones handed to callers, stay valid.
struct Tabela {
    std::map<QString, std::unique_ptr<const TCobBancoBase>> porNome;
    // The classes named "TCobBanco" + three digits, by number, for the barcode's hot path.
    std::array<const TCobBancoBase*, 1000> porNumero{};

    void registrar(const QString& nome, std::unique_ptr<const TCobBancoBase> classe)
    {
        // The rejected instance is destroyed on return, so a pointer to it must not be kept by the
        // caller.
        if (porNome.count(nome) != 0)
            return;   // a name keeps the class registered first
        // Taken before the move, which leaves classe empty.
        const TCobBancoBase* ponteiro = classe.get();
        porNome.emplace(nome, std::move(classe));
        if (nome.startsWith(prefixo)) {
            // A name whose ending is not three digits is still registered, but can be found
            // through the name map alone.
            const int n = numeroDoCodigo(QStringView(nome).mid(prefixo.size()));
            if (n >= 0)
                porNumero[size_t(n)] = ponteiro;
        }
    }

    template <class Banco>
    void registrar()
    {
        auto classe = std::make_unique<const Banco>();
        const QString nome = prefixo + classe->Codigo();
        registrar(nome, std::move(classe));
    }
};

Tabela& tabela()
{
    // The instances live on the heap, so the pointers in porNumero hold even if the table itself
    // is moved out of the lambda.
    static Tabela t = [] {
        Tabela nova;
        nova.registrar<TCobBanco001>();
        nova.registrar<TCobBanco004>();
        nova.registrar<TCobBanco021>();
        nova.registrar<TCobBanco033>();
        nova.registrar<TCobBanco094>();
        nova.registrar<TCobBanco104>();
        nova.registrar<TCobBanco212>();
        nova.registrar<TCobBanco224>();
        nova.registrar<TCobBanco237>();
        nova.registrar<TCobBanco246>();
        nova.registrar<TCobBanco275>();
        nova.registrar<TCobBanco329>();
        nova.registrar<TCobBanco341>();
        nova.registrar<TCobBanco347>();
        nova.registrar<TCobBanco356>();
        nova.registrar<TCobBanco399>();
        nova.registrar<TCobBanco409>();
        nova.registrar<TCobBanco422>();
        nova.registrar<TCobBanco453>();
        nova.registrar<TCobBanco457>();
        nova.registrar<TCobBanco479>();
        nova.registrar<TCobBanco604>();
        nova.registrar<TCobBanco643>();
        nova.registrar<TCobBanco653>();
        nova.registrar<TCobBanco707>();
        nova.registrar<TCobBanco745>();
        nova.registrar<TCobBanco748>();
        nova.registrar<TCobBanco756>();
        return nova;
    }();
    return t;
}

} // namespace

const TCobBancoBase* Localizar(const QString& codigo)
{
    const int n = numeroDoCodigo(codigo);
    if (n >= 0)
        return tabela().porNumero[size_t(n)];
    // Reached by codes that are not three digits: "1" becomes "001" and "0341" becomes "341". If
    // letters remain, as in "0X1", the lookup goes by name.
    const QString codigo3 = Formatar(codigo, 3);
    const int n3 = numeroDoCodigo(codigo3);
    if (n3 >= 0)
        return tabela().porNumero[size_t(n3)];
    return LocalizarPorNome(prefixo + codigo3);
}

const TCobBancoBase* LocalizarPorNome(const QString& nomeClasse)
{
    const auto& porNome = tabela().porNome;
    const auto it = porNome.find(nomeClasse);
    return it == porNome.end() ? nullptr : it->second.get();
}

void Registrar(const QString& nomeClasse, std::unique_ptr<const TCobBancoBase> classe)
{
    tabela().registrar(nomeClasse, std::move(classe));
}

QStringList NomesRegistrados()
{
    QStringList nomes;
    for (const auto& [nome, classe] : tabela().porNome)
        nomes.append(nome);
    return nomes;
}

} // namespace CobRegistro

} // namespace quira::boleto
