// Writes contract files of the full size of the module's registrations (14 port types, 269
// operations, 189 method and 409 parameter infos, 1,013 classes, 441 types, 230 external member
// names, 4,766 presence flags), shaped as the units shape theirs, for the registration
// benchmark. The figures are checked by the generator through the count records.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The sizes of one transport unit. classes counts both halves of each pair, so it must be even;
// types covers the 20 arrays and the enumerations together; externalNames must not exceed the
// number of pairs, since a pair carries at most one.
struct Transport {
    const char* unit;
    const char* portType;
    int operations, strings, enums, classes, types, externalNames;
};

const Transport transport[] = {
    {"WSCargas", "ICargas", 101, 76, 10, 468, 180, 117},
    {"WSNFe", "INFe", 34, 43, 5, 174, 80, 32},
    {"WSCTe", "ICTe", 42, 60, 8, 238, 111, 53},
    {"WSMDFe", "IMDFe", 11, 15, 2, 94, 49, 21},
};

// Arrays per transport unit, over classes C0 to C19. Each unit needs at least this many pairs, or
// an array would name a class that is not written; the smallest has 94 / 2 = 47.
constexpr int Arrays = 20;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    std::ofstream units(dir / "units.txt"), contracts(dir / "contracts.txt"), ports(dir / "porttypes.txt");

    // Roles are names that later records use, without quotes, in place of a literal namespace. The
    // twelve units list 14 port types between them, three of them under unit 2. The batches of the
    // four transport units are not here: the loop below writes them next to their contracts.
    units << "role | data-contract | WS DATA CONTRACT BASE | \"/2004/07/\"\n"
             "role | target | WS TARGET NAMESPACE | \"\"\n"
             "role | route-monitoring | WS ROUTE MONITORING | \"/sivirafull/Service.asmx\"\n"
             "role | traceability | WS TRACEABILITY | \"\"\n"
             "role | freight-payment | WS FREIGHT PAYMENT | \"\"\n"
             "unit | 1 | WS_CEP | IKVTCep\n"
             "unit | 2 | WSIntegracaoRavex | SiviraFullWebServiceSoap, SiviraFullWebServiceHttpGet, SiviraFullWebServiceHttpPost\n"
             "unit | 3 | WSIntegracaoSafeTrace | LeitorCarnesWS\n"
             "unit | 4 | WSCargas | ICargas\n"
             "unit | 5 | WSNFe | INFe\n"
             "unit | 6 | WSCTe | ICTe\n"
             "unit | 7 | WSMDFe | IMDFe\n"
             "unit | 8 | InvoiceCareServices1 | InvoiceCareServicesSoap\n"
             "unit | 9 | WS_MDE | IKVT\n"
             "unit | 10 | U_RoterizacaoVisilogWS | VisiLog_Rotas_PRO_WSSoap\n"
             "unit | 11 | WS_PamCard | WSTransacional\n"
             "unit | 12 | U_AverbacaoSeguroATM | ATMWebSvrPortType\n"
             "batch | WS_CEP | 1 | \"urn:ActionWebService\"\n"
             "batch | WSIntegracaoRavex | 1 | route-monitoring\n"
             "batch | InvoiceCareServices1 | 1 | target\n"
             "batch | WS_MDE | 1 | \"urn:U_KVT\"\n"
             "batch | WS_PamCard | 1 | freight-payment\n";
    // These totals must agree with what the loops below write, so a changed count there needs a
    // change here. Classes: 974 in the transport units, 35 in route monitoring and 4 in the small
    // services make 1,013. Parameter infos: 219 transport parameters, 188 transport results and 2
    // for execute make 409. Of these, the 25 enumeration parameters are the ones with none.
    for (const char* figure : {"port types | 14", "method infos | 189", "parameter infos | 409", "classes | 1013",
                               "types | 441", "external names | 230", "presence flags | 4766",
                               "method infos optional nillable | 188", "parameter infos nillable | 382",
                               "parameter infos none | 25", "parameter infos unqualified | 2"})
        units << "total | " << figure << "\n";

    // The transport family: pairs of classes, arrays and enumerations in a namespace per unit;
    // 4,669 presence flags over its 487 type classes.
    int extraMembers = 4766 - 93 - 4 - 487 * 9;
    for (const Transport& t : transport) {
        const std::string ns = std::string("Bench.") + t.unit;
        units << "batch | " << t.unit << " | 1 | " << ns << "\n";
        contracts << "namespace | " << ns << "\nunits | " << t.unit << "\n";
        const int pairs = t.classes / 2;
        for (int c = 0; c < pairs; ++c) {
            // One record declares two classes, C0_2 and C0, but its members are written once. That
            // is why the flags are counted over pairs.
            contracts << "contract | C" << c << " | C" << c << "_2 / C" << c << "\n";
            int optional = 9;
            if (extraMembers > 0) {
                ++optional;
                --extraMembers;
            }
            int position = 1;
            // The list member gives the unit its external names. It is optional itself, so it
            // takes the place of one plain member and the pair's flag count stays at nine or ten.
            // The modulus keeps the reference within the arrays written below: C23 refers to
            // ArrayOfC3.
            if (c < t.externalNames) {
                contracts << "member | " << position++ << " | Lista | ArrayOfC" << c % Arrays << " | optional, nillable | \"C"
                          << c % Arrays << "\"\n";
                --optional;
            }
            for (int m = 0; m < optional; ++m)
                contracts << "member | " << position++ << " | M" << m << " | " << (m % 3 ? "string" : "int")
                          << " | optional, nillable\n";
            // The last member carries no flag and so stays out of the presence count.
            contracts << "member | " << position << " | Fixo | string |\n";
        }
        for (int a = 0; a < Arrays; ++a)
            contracts << "array | ArrayOfC" << a << " | C" << a << " | " << t.unit << "\n";
        // The arrays are part of types, so the first unit gets 180 - 20 = 160 enumerations. E0
        // must exist in each unit, because the enumeration parameters below refer to it.
        for (int e = 0; e < t.types - Arrays; ++e)
            contracts << "enumeration | E" << e << " | A, B, C | " << t.unit << "\n";

        ports << "porttype | " << t.portType << " | - | target | \"utf-8\" | \"{namespace}" << t.portType
              << "/%operationName%\" | ioDocument\n";
        // One parameter list per operation, gathered first because a list may be filled in several
        // passes.
        std::vector<std::string> params(std::size_t(t.operations));
        // Parameters are dealt out in turn, strings first and enumerations after them. With 34
        // operations and 48 parameters, operation 9 gets p9 as a string and p43 as an enumeration.
        // With 101 operations and 86 parameters, the last 15 stay empty and are written as "-".
        for (int p = 0; p < t.strings + t.enums; ++p) {
            std::string& list = params[std::size_t(p % t.operations)];
            list += (list.empty() ? "" : "; ") + std::string("p") + std::to_string(p) + ": "
                + (p < t.strings ? std::string("string") : "enumeration E0 (" + ns + ")");
        }
        for (int o = 0; o < t.operations; ++o)
            ports << "operation | " << o << " | Op" << o << " | " << (params[std::size_t(o)].empty() ? "-" : params[std::size_t(o)])
                  << " | C0 (" << ns << ") | standard\n";
    }

    // Route monitoring: four pairs and 27 single classes, 16 arrays, 6 external names, 93 flags.
    contracts << "namespace | route-monitoring\nunits | WSIntegracaoRavex\n";
    // The first four records are pairs and the other 27 single classes: 8 + 27 = 35 classes. Each
    // has three optional members and a fixed Id, which gives 31 * 3 = 93 flags.
    for (int c = 0; c < 31; ++c) {
        if (c < 4)
            contracts << "contract | R" << c << " | R" << c << "_2 / R" << c << "\n";
        else
            contracts << "contract | R" << c << " | R" << c << "\n";
        int position = 1;
        // Six external names here, 223 in the transport units and one in the last service make
        // 230. The list takes position 1, so the loop after it adds two plain members instead of
        // three.
        if (c < 6)
            contracts << "member | " << position++ << " | Lista | ArrayOfR" << c << " | optional | \"R" << c << "\"\n";
        while (position <= 3)
            contracts << "member | " << position++ << " | M" << position << " | string | optional\n";
        contracts << "member | 4 | Id | int |\n";
    }
    for (int a = 0; a < 16; ++a)
        contracts << "array | ArrayOfR" << a << " | R" << a << " | WSIntegracaoRavex\n";
    for (const char* p : {"SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"}) {
        const bool soap = std::string(p) == "SiviraFullWebServiceSoap";
        ports << "porttype | " << p << " | - | route-monitoring | \"utf-8\" | \"" << (soap ? "{namespace}/%operationName%" : "")
              << "\" | " << (soap ? "ioDocument" : "none") << "\n";
        // 27 + 11 + 11 gives 49 operations for this unit.
        for (int o = 0; o < (soap ? 27 : 11); ++o)
            ports << "operation | " << o + 1 << " | Op" << o << " | Login: string; Senha: string | R0 | -\n";
    }

    // The smaller services and the product's own servers.
    contracts << "namespace | \"urn:ActionWebService\"\nunits | WS_CEP\ncontract | CepStruct | CepStruct\n";
    // Neither these members nor those of NFeStruct carry a flag, so both structures leave the
    // presence count unchanged.
    for (int m = 1; m <= 6; ++m)
        contracts << "member | " << m << " | f" << m << " | string |\n";
    contracts << "array | CepStructArray | CepStruct | WS_CEP\n";
    contracts << "namespace | \"urn:U_KVT\"\nunits | WS_MDE\ncontract | NFeStruct | NFeStruct\n";
    for (int m = 1; m <= 14; ++m)
        contracts << "member | " << m << " | f" << m << " | string |\n";
    contracts << "array | NFeStructArray | NFeStruct | WS_MDE\n";
    // Two scalars and no class: they count among the 441 types only.
    contracts << "namespace | target\nscalar | ObterDadosNFeResult | string | InvoiceCareServices1\n"
                 "scalar | ObterListagemNFeResult | string | InvoiceCareServices1\n";
    // The four optional members here are the 4 taken off when extraMembers is worked out.
    // responseTO is an array of fieldTO and counts as a type, not as a class.
    contracts << "namespace | freight-payment\nunits | WS_PamCard\narray | responseTO | fieldTO | WS_PamCard\n"
                 "contract | requestTO | requestTO\n"
                 "member | 1 | context | string | optional, unqualified\n"
                 "member | 2 | fields | responseTO | optional, unbounded, nillable, unqualified | \"fields\"\n"
                 "contract | fieldTO | fieldTO\n"
                 "member | 1 | key | string | optional, unqualified\n"
                 "member | 2 | value | string | optional, unqualified\n";

    // One port type whose operations all look alike. ns is written as it stands, so a literal
    // namespace brings its own quotes while a role name has none; encoding and action get their
    // quotes when written.
    struct Small {
        const char* name;
        const char* ns;
        const char* encoding;
        const char* action;
        const char* options;
        int operations;
    };
    const Small small[] = {
        {"IKVTCep", "\"urn:U_KVT-IKVTCep\"", "utf-8", "urn:U_KVT-IKVTCep#%operationName%", "none", 9},
        {"LeitorCarnesWS", "traceability", "UTF-8", "", "ioDocument", 1},
        {"InvoiceCareServicesSoap", "target", "utf-8", "{namespace}%operationName%", "ioDocument", 2},
        {"IKVT", "\"urn:U_KVT-IKVT\"", "utf-8", "urn:U_KVT-IKVT#%operationName%", "none", 9},
        {"VisiLog_Rotas_PRO_WSSoap", "target", "utf-8", "{namespace}%operationName%", "ioDocument", 3},
        {"ATMWebSvrPortType", "\"urn:ATMWebSvr\"", "ISO-8859-1", "urn:ATMWebSvr#%operationName%", "none", 7},
    };
    for (const Small& s : small) {
        ports << "porttype | " << s.name << " | - | " << s.ns << " | \"" << s.encoding << "\" | \"" << s.action << "\" | "
              << s.options << "\n";
        for (int o = 0; o < s.operations; ++o)
            ports << "operation | " << o + 1 << " | Op" << o << " | a: string; b: string | string | -\n";
    }
    // The single operation of the last port type brings the total to 269. Its methodinfo and two
    // paraminfo records bring the method infos from 188 to 189 and the parameter infos from 407 to
    // 409.
    ports << "porttype | WSTransacional | - | freight-payment | \"\" | \"\" | ioDocument\n"
             "operation | 1 | execute | arg0: requestTO | responseTO | listed\n"
             "methodinfo | [ReturnName=\"return\"] | optional, unqualified\n"
             "paraminfo | arg0 | | unqualified\n"
             "paraminfo | return | [ArrayItemName=\"fields\"] | unqualified\n";
    // A stream that could not be opened drops what is written to it and stays false, so one test
    // at the end covers all three files.
    return units && contracts && ports ? 0 : 1;
}
