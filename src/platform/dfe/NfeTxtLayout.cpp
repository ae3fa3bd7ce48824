/*
 * Holds the table that tells the NF-e TXT reader where each record's fields go in the element
 * tree, and picks the entry for one line. An entry is chosen first by its tag, then by whether its
 * dialect mask includes the reader's current dialect, then by its field count. So one tag can have
 * several entries, for different dialects or for lines of different lengths. The ICMS macro only
 * puts the path before a group name and is undefined after the table.
 */
#include "dfe/NfeTxtLayout.h"

#include <algorithm>
#include <array>

namespace kq::dfe::txt {

namespace {

// The mask of both 4.00 dialects. It is used for entries whose fields are the same in the plain
// and the Sebrae variant, so one entry serves both.
constexpr unsigned V4 = V400 | V400Sebrae;

// ICMS groups of items: the record names the group inside imposto/ICMS.
#define ICMS(group) "det/imposto/ICMS/" group

// Entries with the same tag are told apart by dialect and field count. In V400, "B" has entries of
// 22, 23 and 24 fields: the first without indIntermed, the second with it, the third also with
// cMunFGIBS. A 23-field line gets the second, and a 25-field line falls back to the 24-field one.
// Path steps without "+" attach to the latest element of that name. For example, "BA13" puts CNPJ
// on the refNFP made by the preceding "BA10", and "I" fills the prod of the det opened by the last
// "H".
constexpr std::array kRecords = std::to_array<RecordLayout>({
    {"A", AnyDialect, "", "@versao|@Id|-"},
    {"B", V310, "ide", "cUF|cNF|natOp|indPag|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|cDV|tpAmb|finNFe|indFinal|indPres|procEmi|verProc|dhCont|xJust"},
    {"B", V4, "ide", "cUF|cNF|natOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|cDV|tpAmb|finNFe|indFinal|indPres|procEmi|verProc|dhCont|xJust"},
    {"B", V4, "ide", "cUF|cNF|natOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|cDV|tpAmb|finNFe|indFinal|indPres|indIntermed|procEmi|verProc|dhCont|xJust"},
    {"B", V400, "ide", "cUF|cNF|natOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|cMunFGIBS|tpImp|tpEmis|cDV|tpAmb|finNFe|indFinal|indPres|indIntermed|procEmi|verProc|dhCont|xJust"},
    {"BA02", AnyDialect, "ide/NFref+", "refNFe"},
    {"BA03", AnyDialect, "ide/NFref+/refNF", "cUF|AAMM|CNPJ|mod|serie|nNF"},
    {"BA10", AnyDialect, "ide/NFref+/refNFP", "cUF|AAMM|IE|mod|serie|nNF"},
    {"BA13", AnyDialect, "ide/NFref/refNFP", "CNPJ"},
    {"BA14", AnyDialect, "ide/NFref/refNFP", "CPF"},
    {"B19", AnyDialect, "ide/NFref+", "refCTe"},
    {"BA19", AnyDialect, "ide/NFref+", "refCTe"},
    {"BA20", AnyDialect, "ide/NFref+/refECF", "mod|nECF|nCOO"},
    {"C", AnyDialect, "emit", "xNome|xFant|IE|IEST|IM|CNAE|CRT"},
    {"C02", AnyDialect, "emit", "CNPJ"},
    {"C02A", AnyDialect, "emit", "CPF"},
    {"C05", AnyDialect, "emit/enderEmit", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone"},
    {"D", AnyDialect, "avulsa", "CNPJ|xOrgao|matr|xAgente|fone|UF|nDAR|dEmi|vDAR|repEmi|dPag"},
    {"E", AnyDialect, "dest", "xNome|indIEDest|IE|ISUF|IM|email"},
    {"E02", AnyDialect, "dest", "CNPJ"},
    {"E03", AnyDialect, "dest", "CPF"},
    {"E03A", AnyDialect, "dest", "idEstrangeiro"},
    {"E05", AnyDialect, "dest/enderDest", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone"},
    {"H", AnyDialect, "det+", "@nItem|infAdProd"},
    {"I", V310 | V400Sebrae, "det/prod", "cProd|cEAN|xProd|NCM|EXTIPI|CFOP|uCom|qCom|vUnCom|vProd|cEANTrib|uTrib|qTrib|vUnTrib|vFrete|vSeg|vDesc|vOutro|indTot|xPed|nItemPed|nFCI"},
    {"I", V400, "det/prod", "cProd|cEAN|xProd|NCM|cBenef|EXTIPI|CFOP|uCom|qCom|vUnCom|vProd|cEANTrib|uTrib|qTrib|vUnTrib|vFrete|vSeg|vDesc|vOutro|indTot|xPed|nItemPed|nFCI|indBemMovelUsado"},
    {"I05C", AnyDialect, "det/prod", "CEST|indEscala|CNPJFab|cBenef"},
    {"I18", AnyDialect, "det/prod/DI+", "nDI|dDI|xLocDesemb|UFDesemb|dDesemb|tpViaTransp|vAFRMM|tpIntermedio|CNPJ|UFTerceiro|cExportador"},
    {"I25", AnyDialect, "det/prod/DI/adi+", "nAdicao|nSeqAdic|cFabricante|vDescDI|nDraw"},
    {"M", AnyDialect, "det/imposto", "vTotTrib"},
    {"N02", V310, ICMS("ICMS00"), "orig|CST|modBC|vBC|pICMS|vICMS"},
    {"N02", V4, ICMS("ICMS00"), "orig|CST|modBC|vBC|pICMS|vICMS|pFCP|vFCP"},
    {"N03", V310, ICMS("ICMS10"), "orig|CST|modBC|vBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST"},
    {"N03", V4, ICMS("ICMS10"), "orig|CST|modBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST"},
    {"N04", V310, ICMS("ICMS20"), "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vICMSDeson|motDesICMS"},
    {"N04", V4, ICMS("ICMS20"), "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|vICMSDeson|motDesICMS"},
    {"N05", V310, ICMS("ICMS30"), "orig|CST|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vICMSDeson|motDesICMS"},
    {"N05", V4, ICMS("ICMS30"), "orig|CST|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS"},
    {"N06", AnyDialect, ICMS("ICMS40"), "orig|CST|vICMSDeson|motDesICMS|indDeduzDeson"},
    {"N07", V310, ICMS("ICMS51"), "orig|CST|modBC|pRedBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS"},
    {"N07", V4, ICMS("ICMS51"), "orig|CST|modBC|pRedBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS|vBCFCP|pFCP|vFCP"},
    {"N08", V310, ICMS("ICMS60"), "orig|CST|vBCSTRet|vICMSSTRet"},
    {"N08", V400, ICMS("ICMS60"), "orig|CST|vBCSTRet|pST|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|vICMSSubstituto"},
    {"N08", V400Sebrae, ICMS("ICMS60"), "orig|CST|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet"},
    {"N09", V310, ICMS("ICMS70"), "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vICMSDeson|motDesICMS"},
    {"N09", V4, ICMS("ICMS70"), "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS"},
    {"N10", V310, ICMS("ICMS90"), "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vICMSDeson|motDesICMS"},
    {"N10", V4, ICMS("ICMS90"), "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS"},
    {"N10A", AnyDialect, ICMS("ICMSPart"), "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pBCOp|UFST"},
    {"N10B", V310, ICMS("ICMSST"), "orig|CST|vBCSTRet|vICMSSTRet|vBCSTDest|vICMSSTDest"},
    {"N10B", V400, ICMS("ICMSST"), "orig|CST|vBCSTRet|vICMSSTRet|vBCSTDest|vICMSSTDest|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pST|vICMSSubstituto|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet"},
    {"N10B", V400Sebrae, ICMS("ICMSST"), "orig|CST|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|vBCSTDest|vICMSSTDest|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet"},
    {"N10C", AnyDialect, ICMS("ICMSSN101"), "orig|CSOSN|pCredSN|vCredICMSSN"},
    {"N10D", AnyDialect, ICMS("ICMSSN102"), "orig|CSOSN"},
    {"N10E", V310, ICMS("ICMSSN201"), "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pCredSN|vCredICMSSN"},
    {"N10E", V4, ICMS("ICMSSN201"), "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN"},
    {"N10F", V310, ICMS("ICMSSN202"), "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST"},
    {"N10F", V4, ICMS("ICMSSN202"), "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST"},
    {"N10G", V310, ICMS("ICMSSN500"), "orig|CSOSN|vBCSTRet|vICMSSTRet"},
    {"N10G", V400, ICMS("ICMSSN500"), "orig|CSOSN|vBCSTRet|pST|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|vICMSSubstituto"},
    {"N10G", V400Sebrae, ICMS("ICMSSN500"), "orig|CSOSN|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet"},
    {"N10H", V310, ICMS("ICMSSN900"), "orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pCredSN|vCredICMSSN"},
    {"N10H", V4, ICMS("ICMSSN900"), "orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN"},
    {"NA", V310, "det/imposto/ICMSUFDest", "vBCUFDest|pFCPUFDest|pICMSUFDest|pICMSInter|pICMSInterPart|vFCPUFDest|vICMSUFDest|vICMSUFRemet"},
    {"NA", V4, "det/imposto/ICMSUFDest", "vBCUFDest|vBCFCPUFDest|pFCPUFDest|pICMSUFDest|pICMSInter|pICMSInterPart|vFCPUFDest|vICMSUFDest|vICMSUFRemet"},
    {"O", V310, "det/imposto/IPI", "clEnq|CNPJProd|cSelo|qSelo|cEnq"},
    {"O", V4, "det/imposto/IPI", "CNPJProd|cSelo|qSelo|cEnq"},
    {"O07", AnyDialect, "det/imposto/IPI/IPITrib", "CST|vIPI"},
    {"O08", AnyDialect, "det/imposto/IPI/IPINT", "CST"},
    {"O10", AnyDialect, "det/imposto/IPI/IPITrib", "vBC|pIPI"},
    {"O11", AnyDialect, "det/imposto/IPI/IPITrib", "qUnid|vUnid"},
    {"P", AnyDialect, "det/imposto/II", "vBC|vDespAdu|vII|vIOF"},
    {"Q02", AnyDialect, "det/imposto/PIS/PISAliq", "CST|vBC|pPIS|vPIS"},
    {"Q03", AnyDialect, "det/imposto/PIS/PISQtde", "CST|qBCProd|vAliqProd|vPIS"},
    {"Q04", AnyDialect, "det/imposto/PIS/PISNT", "CST"},
    {"Q05", AnyDialect, "det/imposto/PIS/PISOutr", "CST|vPIS"},
    {"Q07", AnyDialect, "det/imposto/PIS/PISOutr", "vBC|pPIS"},
    {"Q10", AnyDialect, "det/imposto/PIS/PISOutr", "qBCProd|vAliqProd"},
    {"R", AnyDialect, "det/imposto/PISST", "vPIS"},
    {"R02", AnyDialect, "det/imposto/PISST", "vBC|pPIS"},
    {"R04", AnyDialect, "det/imposto/PISST", "qBCProd|vAliqProd|vPIS"},
    {"S02", AnyDialect, "det/imposto/COFINS/COFINSAliq", "CST|vBC|pCOFINS|vCOFINS"},
    {"S03", AnyDialect, "det/imposto/COFINS/COFINSQtde", "CST|qBCProd|vAliqProd|vCOFINS"},
    {"S04", AnyDialect, "det/imposto/COFINS/COFINSNT", "CST"},
    {"S05", AnyDialect, "det/imposto/COFINS/COFINSOutr", "CST|vCOFINS"},
    {"S07", AnyDialect, "det/imposto/COFINS/COFINSOutr", "vBC|pCOFINS"},
    {"S09", AnyDialect, "det/imposto/COFINS/COFINSOutr", "qBCProd|vAliqProd"},
    {"T", AnyDialect, "det/imposto/COFINSST", "vCOFINS"},
    {"T02", AnyDialect, "det/imposto/COFINSST", "vBC|pCOFINS"},
    {"T04", AnyDialect, "det/imposto/COFINSST", "qBCProd|vAliqProd|vCOFINS"},
    {"U", AnyDialect, "det/imposto/ISSQN", "vBC|vAliq|vISSQN|cMunFG|cListServ|vDeducao|vOutro|vDescIncond|vDescCond|vISSRet|indISS|cServico|cMun|cPais|nProcesso|indIncentivo"},
    {"W02", V310, "total/ICMSTot", "vBC|vICMS|vICMSDeson|vBCST|vST|vProd|vFrete|vSeg|vDesc|vII|vIPI|vPIS|vCOFINS|vOutro|vNF|vTotTrib"},
    {"W02", V4, "total/ICMSTot", "vBC|vICMS|vICMSDeson|vFCP|vBCST|vST|vFCPST|vFCPSTRet|vProd|vFrete|vSeg|vDesc|vII|vIPI|vIPIDevol|vPIS|vCOFINS|vOutro|vNF|vTotTrib|vFCPUFDest|vICMSUFDest|vICMSUFRemet"},
    {"W04C", AnyDialect, "total/ICMSTot", "vFCPUFDest"},
    {"W04E", AnyDialect, "total/ICMSTot", "vICMSUFDest"},
    {"W04G", AnyDialect, "total/ICMSTot", "vICMSUFRemet"},
    {"W17", AnyDialect, "total/ISSQNtot", "vServ|vBC|vISS|vPIS|vCOFINS|dCompet|vDeducao|vOutro|vDescIncond|vDescCond|vISSRet|cRegTrib"},
    {"W23", AnyDialect, "total/retTrib", "vRetPIS|vRetCOFINS|vRetCSLL|vBCIRRF|vIRRF|vBCRetPrev|vRetPrev"},
    {"X", AnyDialect, "transp", "modFrete"},
    {"X03", AnyDialect, "transp/transporta", "xNome|IE|xEnder|xMun|UF"},
    {"X04", AnyDialect, "transp/transporta", "CNPJ"},
    {"X05", AnyDialect, "transp/transporta", "CPF"},
    {"X11", AnyDialect, "transp/retTransp", "vServ|vBCRet|pICMSRet|vICMSRet|CFOP|cMunFG"},
    {"X18", AnyDialect, "transp/veicTransp", "placa|UF|RNTC"},
    {"X22", AnyDialect, "transp/reboque+", "placa|UF|RNTC"},
    {"X26", AnyDialect, "transp/vol+", "qVol|esp|marca|nVol|pesoL|pesoB"},
    {"X33", AnyDialect, "transp/vol/lacres+", "nLacre"},
    // Up to 3.10 each payment is a repeated "pag"; in 4.00 "Y" carries the change and each "YA" (the
    // agency's "YA01") is a "detPag".
    {"Y", V400, "pag", "vTroco"},
    {"Y02", AnyDialect, "cobr/fat", "nFat|vOrig|vDesc|vLiq"},
    {"Y07", AnyDialect, "cobr/dup+", "nDup|dVenc|vDup"},
    {"YA", V310, "pag+", "tPag|vPag|CNPJ|tBand|cAut|tpIntegra"},
    {"YA", V400, "pag/detPag+", "indPag|tPag|vPag|CNPJ|tBand|cAut|tpIntegra|xPag"},
    {"YA", V400Sebrae, "pag", "vTroco"},
    {"YA01", V400Sebrae, "pag/detPag+", "indPag|tPag|vPag"},
    {"Z", AnyDialect, "infAdic", "infAdFisco|infCpl"},
    {"Z04", AnyDialect, "infAdic/obsCont+", "@xCampo|xTexto"},
    {"Z07", AnyDialect, "infAdic/obsFisco+", "@xCampo|xTexto"},
    {"Z10", AnyDialect, "infAdic/procRef+", "nProc|indProc"},
    {"ZA", AnyDialect, "exporta", "UFSaidaPais|xLocExporta|xLocDespacho"},
    {"ZB", AnyDialect, "compra", "xNEmp|xPed|xCont"},
});

#undef ICMS

// Fields are the bar-separated names, so the count is one more than the number of bars. For
// example, "orig|CSOSN" gives 2 and "@versao|@Id|-" gives 3.
int fieldCountOf(std::string_view fields) { return int(std::count(fields.begin(), fields.end(), '|')) + 1; }

}  // namespace

// A linear pass over the table, in table order. It returns the first entry whose count matches
// exactly. Otherwise it returns the longest entry seen, and applyRecord then fills only as many of
// its names as the line has fields.
const RecordLayout* findRecordLayout(std::string_view tag, Dialect dialect, int fieldCount) {
    // Stays null when no entry has this tag in this dialect. The reader then ignores the whole
    // line.
    const RecordLayout* longest = nullptr;
    for (const auto& layout : kRecords) {
        // The dialect masks are bit sets, so AnyDialect entries match every dialect. A V310 entry
        // never matches a line read in V400 or V400Sebrae.
        if (layout.tag != tag || !(layout.dialects & dialect)) continue;
        const int count = fieldCountOf(layout.fields);
        // An exact match ends the search at once. For a V400 "B" line of 23 fields, this is the
        // second "B" entry, even though a longer V400 entry follows it.
        if (count == fieldCount) return &layout;
        // The comparison is strict, so among entries of equal length the earliest in the table is
        // kept. A V400Sebrae "B" line of 24 fields finds no exact entry and gets the 23-field V4
        // one.
        if (!longest || count > fieldCountOf(longest->fields)) longest = &layout;
    }
    // This is the exact match's fallback: the longest entry, or null when none matched the tag and
    // dialect.
    return longest;
}

}  // namespace kq::dfe::txt
