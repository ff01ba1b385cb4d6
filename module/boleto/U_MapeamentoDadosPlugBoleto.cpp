/*
 * Builds the five mapping lists when the library loads and frees them when it unloads, both
 * through the single static object at the end. Its constructor fills the global pointers and its
 * destructor hands each one to LiberaListaMapeamento, which also clears it. Two helpers turn the
 * tables into lists: one for tables pairing a column with a key, the other for tables that hold
 * keys alone. The lists exist only between those two moments, so another static object's
 * constructor must not count on them, as the order between source files is not fixed.
 */
#include "module/boleto/U_MapeamentoDadosPlugBoleto.h"

namespace quira::boleto {

// Null is a constant initial value, in place before any constructor runs, so it cannot overwrite
// the lists that the static object assigns later.
TListaMapeamento* MapeamentoTitulo = nullptr;
TListaMapeamento* MapeamentoImpressao = nullptr;
TListaMapeamento* MapeamentoCedente = nullptr;
TListaMapeamento* MapeamentoConta = nullptr;
TListaMapeamento* MapeamentoConvenio = nullptr;

// Takes the pointer by reference so that the caller's own variable is cleared. A null pointer is
// accepted and a second call does nothing, but a copy of the pointer kept elsewhere would be left
// dangling. Deleting the vector also deletes the entries, which its items own.
void LiberaListaMapeamento(TListaMapeamento*& lista)
{
    delete lista;
    lista = nullptr;
}

namespace {

// A plain row of literals. The tables cannot be written directly as TItemMapeamento, because its
// unique_ptr makes it move-only and the elements of an initializer_list can only be copied.
struct Coluna {
    const char* coluna;   // empty: no column
    const char* chave;
    TJSONTipoCampo tipo;
};

// Returns a new list that the caller must free, with the items in the order of the table.
TListaMapeamento* listaDeColunas(std::initializer_list<Coluna> colunas)
{
    auto* lista = new TListaMapeamento;
    for (const Coluna& c : colunas) {
        // An empty literal becomes an empty QString, which is how an entry says that it has no
        // column.
        const QString coluna = QString::fromLatin1(c.coluna);
        // The column name is stored twice, as the item's text and inside the entry. For example,
        // {"VALOR", "TituloValor", tpMoney} gives the text VALOR and an entry with column VALOR,
        // key TituloValor and type tpMoney. Renaming the column through the entry's setter leaves
        // the item's text as it was.
        lista->push_back({coluna, std::make_unique<TDeDadosParaJSON>(coluna, QString::fromLatin1(c.chave), c.tipo)});
    }
    return lista;
}

// Lists 3 to 5 name only the service's keys.
TListaMapeamento* listaDeChaves(std::initializer_list<std::pair<const char*, TJSONTipoCampo>> chaves)
{
    auto* lista = new TListaMapeamento;
    // Here the key goes into the item's text and the entry keeps only the type. For example,
    // {"Conta", tpInteger} gives the text Conta and an entry whose two names are empty, so
    // NomeColunaAPI() cannot be used to find the key in these lists.
    for (const auto& [chave, tipo] : chaves)
        lista->push_back({QString::fromLatin1(chave), std::make_unique<TDeDadosParaJSON>(QString(), QString(), tipo)});
    return lista;
}

// Ties the lists' lifetime to one object. There must be a single instance: a second would replace
// the pointers without freeing the first lists.
struct Listas {
    Listas()
    {
        // Each row reads column, key, type. Rows with an empty column still put their key in the
        // list, and that key gets its type's default. Dates, rates and day counts go as tpString;
        // VALOR alone is tpMoney. Some rows, such as TituloCodigoMulta, use the same spelling for
        // column and key, so renaming one side must not be carried over to the other unthinkingly.
        MapeamentoTitulo = listaDeColunas({
            {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
            {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
            {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
            // The collection species' key goes as the agreement number.
            {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
            {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
            {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
            {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
            {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
            {"BAIRRO", "SacadoEnderecoBairro", tpString},
            {"CEP", "SacadoEnderecoCep", tpString},
            {"CIDADE", "SacadoEnderecoCidade", tpString},
            {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
            {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
            {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
            {"UF", "SacadoEnderecoUf", tpString},
            {"NOME_CLIENTE", "SacadoNome", tpString},
            {"SacadoTelefone", "SacadoTelefone", tpString},
            {"SacadoCelular", "SacadoCelular", tpString},
            {"DATA_EMISSAO", "TituloDataEmissao", tpString},
            {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
            {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
            {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
            {"VALOR", "TituloValor", tpMoney},
            {"ACEITE_COBRANCA", "TituloAceite", tpString},
            {"TituloDocEspecie", "TituloDocEspecie", tpString},
            {"", "TituloCodDesconto", tpString},
            {"DATA_DESCONTO", "TituloDataDesconto", tpString},
            {"DESCONTO", "TituloValorDescontoTaxa", tpString},
            {"", "TituloCodDesconto2", tpString},
            {"", "TituloDataDesconto2", tpString},
            {"", "TituloValorDescontoTaxa2", tpString},
            {"", "TituloCodigoJuros", tpString},
            {"", "TituloDataJuros", tpString},
            {"", "TituloValorJuros", tpString},
            {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
            {"TituloDataMulta", "TituloDataMulta", tpString},
            {"MULTA", "TituloValorMultaTaxa", tpString},
            {"TituloCodProtesto", "TituloCodProtesto", tpString},
            {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
            {"", "TituloCodBaixaDevolucao", tpString},
            {"", "TituloPrazoBaixa", tpString},
            {"", "TituloSacadorAvalista", tpString},
            {"", "TituloSacadorAvalistaEndereco", tpString},
            {"", "TituloSacadorAvalistaCidade", tpString},
            {"", "TituloSacadorAvalistaCEP", tpString},
            {"", "TituloSacadorAvalistaUF", tpString},
            {"", "TituloInscricaoSacadorAvalista", tpString},
            {"", "TituloEmissaoBoleto", tpString},
            {"", "TituloCategoria", tpString},
            {"", "TituloPostagemBoleto", tpString},
            {"", "TituloCodEmissaoBloqueto", tpString},
            {"", "TituloOutrosAcrescimos", tpString},
            {"", "TituloInformacoesAdicionais", tpString},
            {"", "TituloInstrucoes", tpString},
            {"", "TituloParcela", tpString},
            {"", "TituloVariacaoCarteira", tpString},
            {"", "TituloCodigoReferencia", tpString},
            {"", "TituloTipoCobranca", tpString},
        });
        // The print type has a list of its own, so it does not become a key of the title objects.
        MapeamentoImpressao = listaDeColunas({{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}});
        // From here on the rows hold key and type only, with no column to read a value from.
        MapeamentoCedente = listaDeChaves({
            {"CedenteRazaoSocial", tpString}, {"CedenteNomeFantasia", tpString}, {"CedenteCPFCNPJ", tpString},
            {"CedenteEnderecoLogradouro", tpString}, {"CedenteEnderecoNumero", tpString},
            {"CedenteEnderecoComplemento", tpString}, {"CedenteEnderecoBairro", tpString},
            {"CedenteEnderecoCEP", tpString}, {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
            {"CedenteEmail", tpString},
        });
        MapeamentoConta = listaDeChaves({
            {"ContaCodigoBanco", tpString}, {"ContaAgencia", tpString}, {"ContaAgenciaDV", tpString},
            {"ContaNumero", tpString}, {"ContaNumeroDV", tpString}, {"ContaTipo", tpString},
            {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
            {"ContaValidacaoAtiva", tpBoolean}, {"ContaImpressaoAtualizada", tpBoolean},
        });
        // The types differ within this list: the yes/no settings are tpBoolean, while Conta and
        // ConvenioDensidaDeRemessa are tpInteger. A new key needs its type chosen, not copied from
        // the row beside it.
        MapeamentoConvenio = listaDeChaves({
            {"ConvenioNumero", tpString}, {"ConvenioDescricao", tpString}, {"ConvenioCarteira", tpString},
            {"ConvenioEspecie", tpString}, {"ConvenioPadraoCNAB", tpString}, {"ConvenioReiniciarDiariamente", tpBoolean},
            {"ConvenioNumeroRemessa", tpString}, {"ConvenioUtilizaVan", tpBoolean}, {"Conta", tpInteger},
            {"ConvenioDensidaDeRemessa", tpInteger}, {"ConvenioApiId", tpString}, {"ConvenioApiKey", tpString},
            {"ConvenioApiSecret", tpString}, {"ConvenioEstacao", tpString}, {"ConvenioNossoNumeroBanco", tpBoolean},
        });
    }
    // Runs at unload or normal program end. Clearing each pointer as well as freeing it means that
    // later code finds null, not the address of a freed list.
    ~Listas()
    {
        // The lists share no entries, so the order of these calls is free, but a new list needs
        // its own line here.
        LiberaListaMapeamento(MapeamentoTitulo);
        LiberaListaMapeamento(MapeamentoImpressao);
        LiberaListaMapeamento(MapeamentoCedente);
        LiberaListaMapeamento(MapeamentoConta);
        LiberaListaMapeamento(MapeamentoConvenio);
    }
};

// Built with the library's other load-time registrations, freed when it unloads.
const Listas listas;

} // namespace

} // namespace quira::boleto
