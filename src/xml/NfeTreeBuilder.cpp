/*
 * Builds the display tree of one document. The root is named by the infNFe Id, and its branches
 * are protocol, identification, emitter, optional `avulsa`, recipient, products, totals,
 * transport, payments, billing, additional information, export and purchase. Each node carries
 * leaves that are a label followed by a formatted value. addLeaves reads each Leaf's element,
 * trying alternatives through parts::firstText, and formats it by its Form through the forms
 * helpers. Repeated groups get labels numbered with three digits. Products and payments are added
 * only in the import variant.
 */
#include "xml/NfeTreeBuilder.h"

#include "xml/NfeParts.h"
#include "xml/ValueForms.h"

#include <initializer_list>

namespace kq::xml {

namespace {

using dfe::NfeElement;

// Chooses the forms helper a leaf's value passes through in `formatted`.
enum class Form {
    Text,        // as written; also the layout codes
    Integer,
    Number,
    Date,        // the date of a date or date-time
    DateTime,
    DateOfTime,  // the date of a time of day alone: always the zero date
};

// One leaf to show: its label, the element or alternatives it reads, and the form of its value.
// Text is the default form.
struct Leaf {
    const char* label;
    std::string_view element;  // "a|b": the first of them that is not empty
    Form form = Form::Text;
};

// Every non-text form receives the element name, so an unfit value is reported under it.
QString formatted(Form form, std::string_view value, std::string_view element) {
    switch (form) {
    case Form::Text: return forms::text(value);
    case Form::Integer: return forms::integer(value, element);
    case Form::Number: return forms::number(value, element);
    case Form::Date: return forms::date(value, element);
    case Form::DateTime: return forms::dateTime(value, element);
    // Keeps only the first ten characters of the timeOfDay form.
    case Form::DateOfTime: return forms::timeOfDay(value, element).left(10);
    }
    // Reached only for a value outside the enumerators; it gives an empty string.
    return {};
}

// Label and value are joined with nothing between them, so each label carries its own "=" and any
// space.
void addLeaf(TreeNode& node, const char* label, const QString& value) { node.add(QLatin1StringView(label) + value); }

// The error name passed on is the whole alternatives string. For example, an unfit issue date is
// reported as "dhEmi|dEmi".
void addLeaves(TreeNode& node, const NfeElement& source, std::initializer_list<Leaf> leaves) {
    for (const Leaf& leaf : leaves)
        addLeaf(node, leaf.label, formatted(leaf.form, parts::firstText(source, leaf.element), leaf.element));
}

// numbered("Produto", 7) gives "Produto007". The width is a minimum, so position 1000 gives
// "Produto1000".
QString numbered(const char* prefix, int position) {
    return QLatin1StringView(prefix) + QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
}

// All protocol leaves sit under one "procNFe" node below the root.
void addProtocol(TreeNode& root, const NfeElement& infProt) {
    addLeaves(root.add(QStringLiteral("procNFe")), infProt,
              {{"tpAmb= ", "tpAmb"}, {"verAplic= ", "verAplic"}, {"chNFe= ", "chNFe"},
               {"dhRecbto= ", "dhRecbto", Form::DateTime}, {"nProt= ", "nProt"}, {"digVal= ", "digVal"},
               {"cStat= ", "cStat", Form::Integer}, {"xMotivo= ", "xMotivo"}});
}

// The references form a chain: the first under "Ide", each further one under the one made before it.
void addReferences(TreeNode& ide, const NfeElement& ideElement) {
    TreeNode* parent = &ide;
    // Counts every NFref, including one that opens no node, so the numbers in the chain can skip.
    int position = 0;
    for (const auto& ref : ideElement.children("NFref")) {
        ++position;
        // The refNF leaves are shown only inside a node opened by a non-empty refNFe.
        if (!ref.text("refNFe").empty()) {
            TreeNode& node = parent->add(numbered("NFRef", position));
            addLeaves(node, ref, {{"refNFe= ", "refNFe"}});
            addLeaves(node, ref.child("refNF"),
                      {{"cUF= ", "cUF", Form::Integer}, {"AAMM= ", "AAMM"}, {"CNPJ= ", "CNPJ"},
                       {"modelo= ", "mod", Form::Integer}, {"serie= ", "serie", Form::Integer},
                       {"nNF= ", "nNF", Form::Integer}});
            parent = &node;
        }
        const NfeElement ecf = ref.child("refECF");
        // A refECF group is shown only when it has nCOO. It hangs below the refNFe node of the
        // same NFref when both are present.
        if (!ecf.text("nCOO").empty()) {
            TreeNode& node = parent->add(numbered("refECF", position));
            addLeaves(node, ecf, {{"mod= ", "mod"}, {"nECF= ", "nECF", Form::Integer}, {"nCOO= ", "nCOO", Form::Integer}});
            parent = &node;
        }
    }
}

// The leaves come first and the reference chain after them, all under "Ide".
void addIde(TreeNode& root, const NfeElement& ide) {
    TreeNode& node = root.add(QStringLiteral("Ide"));
    // Both issue and exit dates take the newer date-time element before the older date element,
    // shown in the date form.
    addLeaves(node, ide,
              {{"cNF= ", "cNF", Form::Integer}, {"natOp= ", "natOp"}, {"indPag= ", "indPag"},
               {"modelo= ", "mod", Form::Integer}, {"serie= ", "serie", Form::Integer}, {"nNF= ", "nNF", Form::Integer},
               {"dEmi= ", "dhEmi|dEmi", Form::Date}, {"dSaiEnt= ", "dhSaiEnt|dSaiEnt", Form::Date},
               {"hSaiEnt= ", "hSaiEnt", Form::DateOfTime}, {"tpNF= ", "tpNF"}, {"finNFe= ", "finNFe"},
               {"verProc= ", "verProc"}, {"cUF= ", "cUF", Form::Integer}, {"cMunFG= ", "cMunFG", Form::Integer},
               {"tpImp= ", "tpImp"}, {"tpEmis= ", "tpEmis"}, {"cDV= ", "cDV", Form::Integer}, {"tpAmb= ", "tpAmb"},
               {"finNFe= ", "finNFe"}, {"procEmi= ", "procEmi"}, {"verProc= ", "verProc"},
               {"dhCont= ", "dhCont", Form::DateTime}, {"xJust= ", "xJust"}});
    addReferences(node, ide);
}

void addEmit(TreeNode& root, const NfeElement& emit) {
    TreeNode& node = root.add(QStringLiteral("Emit"));
    // CNPJ or CPF, whichever is present first, under the single "CNPJCPF= " label.
    addLeaves(node, emit,
              {{"CNPJCPF= ", "CNPJ|CPF"}, {"IE=", "IE"}, {"xNome=", "xNome"}, {"xFant=", "xFant"}, {"IEST=", "IEST"},
               {"IM=", "IM"}, {"CNAE=", "CNAE"}, {"CRT=", "CRT"}});
    addLeaves(node.add(QStringLiteral("EnderEmit")), emit.child("enderEmit"),
              {{"Fone=", "fone"}, {"CEP=", "CEP", Form::Integer}, {"xLgr=", "xLgr"}, {"nro=", "nro"}, {"xCpl=", "xCpl"},
               {"xBairro=", "xBairro"}, {"cMun=", "cMun", Form::Integer}, {"xMun=", "xMun"}, {"UF", "UF"},
               {"cPais=", "cPais", Form::Integer}, {"xPais=", "xPais"}});
}

void addAvulsa(TreeNode& root, const NfeElement& avulsa) {
    // The whole `avulsa` branch is left out unless it has a CNPJ.
    if (avulsa.text("CNPJ").empty()) return;
    addLeaves(root.add(QStringLiteral("Avulsa")), avulsa,
              {{"CNPJ=", "CNPJ"}, {"xOrgao=", "xOrgao"}, {"matr=", "matr"}, {"xAgente=", "xAgente"}, {"fone=", "fone"},
               {"UF=", "UF"}, {"nDAR=", "nDAR"}, {"dEmi=", "dEmi", Form::Date}, {"vDAR=", "vDAR", Form::Number},
               {"repEmi=", "repEmi"}, {"dPag=", "dPag", Form::Date}});
}

void addDest(TreeNode& root, const NfeElement& dest) {
    TreeNode& node = root.add(QStringLiteral("Dest"));
    addLeaves(node, dest, {{"CNPJCPF= ", "CNPJ|CPF"}, {"IE=", "IE"}, {"ISUF=", "ISUF"}, {"xNome=", "xNome"}, {"email=", "email"}});
    // The address node always appears, even when `enderDest` is absent.
    addLeaves(node.add(QStringLiteral("EnderDest")), dest.child("enderDest"),
              {{"Fone=", "fone"}, {"CEP=", "CEP", Form::Integer}, {"xLgr=", "xLgr"}, {"nro=", "nro"}, {"xCpl=", "xCpl"},
               {"xBairro=", "xBairro"}, {"cMun=", "cMun", Form::Integer}, {"xMun=", "xMun"}, {"UF=", "UF"},
               {"cPais=", "cPais", Form::Integer}, {"xPais=", "xPais"}});
}

void addImports(TreeNode& product, const NfeElement& prod) {
    int position = 0;
    // Stops at the first DI without nDI, so later DI groups are not shown.
    for (const auto& di : prod.children("DI")) {
        if (di.text("nDI").empty()) break;
        TreeNode& node = product.add(numbered("DI", ++position));
        addLeaves(node, di,
                  {{"nDi=", "nDI"}, {"dDi=", "dDI", Form::Date}, {"xLocDesemb=", "xLocDesemb"}, {"UFDesemb=", "UFDesemb"},
                   {"dDesemb=", "dDesemb", Form::Date}, {"cExportador=", "cExportador"}});
        // Addition numbering restarts for each DI. The "nSeqAdi=" leaf reads the element nSeqAdic.
        int addition = 0;
        for (const auto& adi : di.children("adi"))
            addLeaves(node.add(numbered("LADI", ++addition)), adi,
                      {{"nAdicao=", "nAdicao", Form::Integer}, {"nSeqAdi=", "nSeqAdic", Form::Integer},
                       {"cFabricante=", "cFabricante"}, {"vDescDI=", "vDescDI", Form::Number}});
    }
}

// CST and CSOSN exclude each other: a Simples Nacional group shows no CST, any other group CSOSN "0".
void addIcms(TreeNode& imposto, const NfeElement& det) {
    const NfeElement group = parts::taxGroup(det, "ICMS");
    TreeNode& node = imposto.add(QStringLiteral("ICMS"));
    // The same leaf list is read from whichever group is present.
    const bool simples = !group.text("CSOSN").empty();
    addLeaf(node, "CST=", simples ? QString() : forms::text(group.text("CST")));
    addLeaf(node, "CSOSN=", simples ? forms::text(group.text("CSOSN")) : QStringLiteral("0"));
    addLeaves(node, group,
              {{"orig=", "orig"}, {"modBC=", "modBC"}, {"pRedBC=", "pRedBC", Form::Number}, {"vBC=", "vBC", Form::Number},
               {"pICMS=", "pICMS", Form::Number}, {"vICMS=", "vICMS", Form::Number}, {"modBCST=", "modBCST"},
               {"pMVAST=", "pMVAST", Form::Number}, {"pRedBCST=", "pRedBCST", Form::Number},
               {"vBCST=", "vBCST", Form::Number}, {"pICMSST=", "pICMSST", Form::Number},
               {"vICMSST=", "vICMSST", Form::Number}, {"vBCSTRet=", "vBCSTRet", Form::Number},
               {"vICMSSTRet=", "vICMSSTRet", Form::Number}, {"pCredSN=", "pCredSN", Form::Number},
               {"vCredICMSSN=", "vCredICMSSN", Form::Number}});
    // The ICMSUFDest node is added under "Imposto" after the ICMS node for every ICMS item.
    addLeaves(imposto.add(QStringLiteral("ICMSUFDest")), det.child("imposto").child("ICMSUFDest"),
              {{"vBCUFDest=", "vBCUFDest", Form::Number}, {"pFCPUFDest=", "pFCPUFDest", Form::Number},
               {"pICMSUFDest=", "pICMSUFDest", Form::Number}, {"pICMSInter=", "pICMSInter", Form::Number},
               {"pICMSInterPart=", "pICMSInterPart", Form::Number}, {"vFCPUFDest=", "vFCPUFDest", Form::Number},
               {"vICMSUFDest=", "vICMSUFDest", Form::Number}, {"vICMSUFRemet=", "vICMSUFRemet", Form::Number}});
}

// Only for items that parts::isIssqnItem picks; those items get no ICMS node.
void addIssqn(TreeNode& imposto, const NfeElement& issqn) {
    addLeaves(imposto.add(QStringLiteral("ISSQN")), issqn,
              {{"vBC=", "vBC", Form::Number}, {"vAliq=", "vAliq", Form::Number}, {"vISSQN=", "vISSQN", Form::Number},
               {"cMunFG=", "cMunFG", Form::Integer}, {"cListServ=", "cListServ"}});
}

void addIpi(TreeNode& imposto, const NfeElement& ipi) {
    const NfeElement taxed = ipi.child("IPITrib");
    // The IPI node appears only when IPITrib has a positive vBC, so an IPITrib without a positive
    // base shows no IPI node. The CST and amounts come from IPITrib, while the classification and
    // seal fields come from the IPI group itself.
    if (!parts::isPositive(taxed.text("vBC"))) return;
    TreeNode& node = imposto.add(QStringLiteral("IPI"));
    addLeaves(node, taxed, {{"CST=", "CST"}});
    addLeaves(node, ipi, {{"clEnq=", "clEnq"}, {"CNPJProd=", "CNPJProd"}, {"cSelo=", "cSelo"},
                          {"qSelo=", "qSelo", Form::Integer}, {"cEnq=", "cEnq"}});
    addLeaves(node, taxed, {{"vBC=", "vBC", Form::Number}, {"qUnid=", "qUnid", Form::Number},
                            {"vUnid=", "vUnid", Form::Number}, {"pIPI=", "pIPI", Form::Number},
                            {"vIPI=", "vIPI", Form::Number}});
}

void addImportTax(TreeNode& imposto, const NfeElement& ii) {
    // The II node appears only when its base is positive.
    if (!parts::isPositive(ii.text("vBC"))) return;
    addLeaves(imposto.add(QStringLiteral("II")), ii,
              {{"vBc=", "vBC", Form::Number}, {"vDespAdu=", "vDespAdu", Form::Number}, {"vII=", "vII", Form::Number},
               {"vIOF=", "vIOF", Form::Number}});
}

// PIS and COFINS: after "CST=" the leaves that the CST's form of the tax carries.
void addContribution(TreeNode& imposto, const NfeElement& det, const char* tax, const char* rate, const char* value) {
    const NfeElement group = parts::taxGroup(det, tax);
    TreeNode& node = imposto.add(QLatin1StringView(tax));
    const std::string_view cst = group.text("CST");
    addLeaf(node, "CST=", forms::text(cst));
    // The labels are the element names followed by "=".
    const std::string_view rateElement(rate, std::char_traits<char>::length(rate) - 1);
    const std::string_view valueElement(value, std::char_traits<char>::length(value) - 1);
    const Leaf base{"vBC=", "vBC", Form::Number}, percent{rate, rateElement, Form::Number},
        quantity{"qBCProd=", "qBCProd", Form::Number}, perUnit{"vAliqProd=", "vAliqProd", Form::Number},
        amount{value, valueElement, Form::Number};
    // CST 99 shows both the percentage and the per-unit leaves. Any CST not tested here shows only
    // the "CST=" leaf.
    if (cst == "01" || cst == "02")
        addLeaves(node, group, {base, percent, amount});
    else if (cst == "03")
        addLeaves(node, group, {quantity, perUnit, amount});
    else if (cst == "99")
        addLeaves(node, group, {base, percent, quantity, perUnit, amount});
}

// Product nodes are numbered by their place among the `det` groups, while the "nItem=" leaf shows
// the item's own attribute.
void addProduct(TreeNode& root, const NfeElement& det, int position) {
    TreeNode& node = root.add(numbered("Produto", position));
    const NfeElement prod = det.child("prod");
    addLeaf(node, "nItem=", forms::integer(det.attribute("nItem"), "nItem"));
    addLeaves(node, prod,
              {{"cProd=", "cProd"}, {"cEAN=", "cEAN"}, {"xProd=", "xProd"}, {"NCM=", "NCM"}, {"EXTIPI=", "EXTIPI"},
               {"CFOP=", "CFOP"}, {"uCom=", "uCom"}, {"qCom=", "qCom", Form::Number}, {"vUnCom=", "vUnCom", Form::Number},
               {"vProd=", "vProd", Form::Number}, {"cEANTrib=", "cEANTrib"}, {"uTrib=", "uTrib"},
               {"qTrib=", "qTrib", Form::Number}, {"vUnTrib=", "vUnTrib", Form::Number}, {"vFrete=", "vFrete", Form::Number},
               {"vSeg=", "vSeg", Form::Number}, {"vDesc=", "vDesc", Form::Number}, {"vOutro=", "vOutro", Form::Number},
               {"indTot=", "indTot"}, {"xPed=", "xPed"}, {"nItemPedido=", "nItemPed"}});
    // infAdProd is read from `det`, not from `prod`.
    addLeaves(node, det, {{"infAdProd=", "infAdProd"}});
    addImports(node, prod);

    TreeNode& imposto = node.add(QStringLiteral("Imposto"));
    const NfeElement taxes = det.child("imposto");
    // An item shows either an ISSQN node or an ICMS node, never both. IPI, II, PIS and COFINS
    // follow in that order.
    if (parts::isIssqnItem(det))
        addIssqn(imposto, taxes.child("ISSQN"));
    else
        addIcms(imposto, det);
    addIpi(imposto, taxes.child("IPI"));
    addImportTax(imposto, taxes.child("II"));
    addContribution(imposto, det, "PIS", "pPIS=", "vPIS=");
    const NfeElement pisSt = taxes.child("PISST");
    // PISST and COFINSST appear only with a positive vBC. Each comes right after its own
    // contribution node.
    if (parts::isPositive(pisSt.text("vBC")))
        addLeaves(imposto.add(QStringLiteral("PISST")), pisSt,
                  {{"vBc=", "vBC", Form::Number}, {"pPis=", "pPIS", Form::Number}, {"qBCProd=", "qBCProd", Form::Number},
                   {"vAliqProd=", "vAliqProd", Form::Number}, {"vPIS=", "vPIS", Form::Number}});
    addContribution(imposto, det, "COFINS", "pCOFINS=", "vCOFINS=");
    const NfeElement cofinsSt = taxes.child("COFINSST");
    if (parts::isPositive(cofinsSt.text("vBC")))
        addLeaves(imposto.add(QStringLiteral("COFINSST")), cofinsSt,
                  {{"vBC=", "vBC", Form::Number}, {"pCOFINS=", "pCOFINS", Form::Number},
                   {"qBCProd=", "qBCProd", Form::Number}, {"vAliqProd=", "vAliqProd", Form::Number},
                   {"vCOFINS=", "vCOFINS", Form::Number}});
}

void addTotal(TreeNode& root, const NfeElement& total) {
    TreeNode& node = root.add(QStringLiteral("Total"));
    addLeaves(node.add(QStringLiteral("ICMSTot")), total.child("ICMSTot"),
              {{"vBC=", "vBC", Form::Number}, {"vICMS=", "vICMS", Form::Number}, {"vBCST=", "vBCST", Form::Number},
               {"vST=", "vST", Form::Number}, {"vProd=", "vProd", Form::Number}, {"vFrete=", "vFrete", Form::Number},
               {"vSeg=", "vSeg", Form::Number}, {"vDesc=", "vDesc", Form::Number}, {"vII=", "vII", Form::Number},
               {"vIPI=", "vIPI", Form::Number}, {"vPIS=", "vPIS", Form::Number}, {"vCOFINS=", "vCOFINS", Form::Number},
               {"vOutro=", "vOutro", Form::Number}, {"vNF=", "vNF", Form::Number},
               {"vFCPUFDest=", "vFCPUFDest", Form::Number}, {"vICMSUFDest=", "vICMSUFDest", Form::Number},
               {"vICMSUFRemet=", "vICMSUFRemet", Form::Number}});
    const NfeElement issqn = total.child("ISSQNtot");
    // ISSQNtot appears only with a positive vServ, while the retTrib node is always added.
    if (parts::isPositive(issqn.text("vServ")))
        addLeaves(node.add(QStringLiteral("ISSQNtot")), issqn,
                  {{"vServ=", "vServ", Form::Number}, {"vBC=", "vBC", Form::Number}, {"vISS=", "vISS", Form::Number},
                   {"vPIS=", "vPIS", Form::Number}, {"vCOFINS=", "vCOFINS", Form::Number}});
    addLeaves(node.add(QStringLiteral("retTrib")), total.child("retTrib"),
              {{"vRetPIS=", "vRetPIS", Form::Number}, {"vRetCOFINS=", "vRetCOFINS", Form::Number},
               {"vRetCSLL=", "vRetCSLL", Form::Number}, {"vBCIRRF=", "vBCIRRF", Form::Number},
               {"vIRRF=", "vIRRF", Form::Number}, {"vBCRetPrev=", "vBCRetPrev", Form::Number},
               {"vRetPrev=", "vRetPrev", Form::Number}});
}

// Shared by the vehicle and by each trailer.
void addVehicle(TreeNode& node, const NfeElement& vehicle) {
    addLeaves(node, vehicle, {{"placa=", "placa"}, {"UF=", "UF"}, {"RNTC=", "RNTC"}});
}

void addTransp(TreeNode& root, const NfeElement& transp) {
    TreeNode& node = root.add(QStringLiteral("Transp"));
    TreeNode& carrier = node.add(QStringLiteral("Transporta"));
    // modFrete is read from `transp` itself but shown under the carrier node.
    addLeaves(carrier, transp, {{"modFrete=", "modFrete"}});
    addLeaves(carrier, transp.child("transporta"),
              {{"CNPJCPF=", "CNPJ|CPF"}, {"xNome=", "xNome"}, {"IE=", "IE"}, {"xEnder=", "xEnder"}, {"xMun=", "xMun"}, {"UF=", "UF"}});
    addLeaves(node.add(QStringLiteral("retTransp")), transp.child("retTransp"),
              {{"vServ=", "vServ", Form::Number}, {"vBCRet=", "vBCRet", Form::Number}, {"pICMSRet=", "pICMSRet", Form::Number},
               {"vICMSRet=", "vICMSRet", Form::Number}, {"CFOP=", "CFOP"}, {"cMunFG=", "cMunFG", Form::Integer}});
    addVehicle(node.add(QStringLiteral("veicTransp")), transp.child("veicTransp"));
    int trailer = 0;
    for (const auto& reboque : transp.children("reboque")) addVehicle(node.add(numbered("Reboque", ++trailer)), reboque);

    int volumePosition = 0;
    for (const auto& vol : transp.children("vol")) {
        ++volumePosition;
        TreeNode& volume = node.add(numbered("Volume", volumePosition));
        addLeaves(volume, vol,
                  {{"qVol=", "qVol", Form::Integer}, {"esp=", "esp"}, {"marca=", "marca"}, {"nVol=", "nVol"},
                   {"pesoL=", "pesoL", Form::Number}, {"pesoB", "pesoB", Form::Number}});
        // Seals chain like the references: the first under its volume, each further under the one before.
        TreeNode* parent = &volume;
        int seal = 0;
        for (const auto& lacres : vol.children("lacres")) {
            // The label joins the volume's number and the seal's number. The second seal of the
            // first volume is "Lacre001002", and the seal count restarts for each volume.
            TreeNode& node = parent->add(numbered("Lacre", volumePosition) + QStringLiteral("%1").arg(++seal, 3, 10, QLatin1Char('0')));
            addLeaves(node, lacres, {{"nLacre=", "nLacre"}});
            parent = &node;
        }
    }
}

void addPayments(TreeNode& root, const NfeElement& infNFe) {
    TreeNode& node = root.add(QStringLiteral("Pag"));
    int position = 0;
    // Both payment layouts give the same "pagNNN" nodes in document order.
    for (const auto& entry : parts::paymentEntries(infNFe))
        addLeaves(node.add(numbered("pag", ++position)), entry, {{"tPag=", "tPag"}, {"vPag=", "vPag", Form::Number}});
}

void addCobr(TreeNode& root, const NfeElement& cobr) {
    TreeNode& node = root.add(QStringLiteral("Cobr"));
    // The "Fat" node always appears. Installments are numbered "Duplicata001" onward.
    addLeaves(node.add(QStringLiteral("Fat")), cobr.child("fat"),
              {{"nFat=", "nFat"}, {"vOrig=", "vOrig", Form::Number}, {"vDesc=", "vDesc", Form::Number}, {"vLiq=", "vLiq", Form::Number}});
    int position = 0;
    for (const auto& dup : cobr.children("dup"))
        addLeaves(node.add(numbered("Duplicata", ++position)), dup,
                  {{"nDup=", "nDup"}, {"dVenc=", "dVenc", Form::Date}, {"vDup=", "vDup", Form::Number}});
}

void addObservations(TreeNode& node, const NfeElement& infAdic, std::string_view element, const char* label) {
    int position = 0;
    for (const auto& obs : infAdic.children(element)) {
        TreeNode& entry = node.add(numbered(label, ++position));
        // xCampo is read as an attribute of the observation and xTexto as its child element.
        addLeaf(entry, "xCampo=", forms::text(obs.attribute("xCampo")));
        addLeaves(entry, obs, {{"xTexto=", "xTexto"}});
    }
}

void addInfAdic(TreeNode& root, const NfeElement& infAdic) {
    TreeNode& node = root.add(QStringLiteral("InfAdic"));
    addLeaves(node, infAdic, {{"infCpl=", "infCpl"}, {"infAdFisco=", "infAdFisco"}});
    // Contributor and tax-office observations are numbered separately, each starting at 001.
    addObservations(node, infAdic, "obsCont", "obsCont");
    addObservations(node, infAdic, "obsFisco", "obsFisco");
    int position = 0;
    for (const auto& ref : infAdic.children("procRef"))
        addLeaves(node.add(numbered("procRef", ++position)), ref, {{"nProc=", "nProc"}, {"indProc=", "indProc"}});
}

void addTrade(TreeNode& root, const NfeElement& infNFe) {
    // The exit state was `UFEmbarq` up to layout 2.00 and `UFSaidaPais` since.
    const NfeElement exporta = infNFe.child("exporta");
    // The export node appears only when an exit state is present. The location likewise tries
    // xLocExporta before xLocEmbarq.
    if (!parts::firstText(exporta, "UFSaidaPais|UFEmbarq").empty())
        addLeaves(root.add(QStringLiteral("exporta")), exporta,
                  {{"UFembarq=", "UFSaidaPais|UFEmbarq"}, {"xLocEmbarq=", "xLocExporta|xLocEmbarq"}});
    const NfeElement compra = infNFe.child("compra");
    // The purchase node appears only when xNEmp is present.
    if (!compra.text("xNEmp").empty())
        addLeaves(root.add(QStringLiteral("compra")), compra, {{"xNEmp=", "xNEmp"}, {"xPed=", "xPed"}, {"xCont=", "xCont"}});
}

}  // namespace

TreeNode buildDocumentTree(const dfe::NfeDocument& document, ReaderVariant variant) {
    const NfeElement& infNFe = document.infNFe;
    // The raw Id, prefix included, names the root and is repeated as its first leaf.
    TreeNode root{forms::text(infNFe.attribute("Id")), {}};
    addLeaf(root, "ID= ", root.text);
    addProtocol(root, document.infProt);
    addIde(root, infNFe.child("ide"));
    addEmit(root, infNFe.child("emit"));
    addAvulsa(root, infNFe.child("avulsa"));
    addDest(root, infNFe.child("dest"));
    // Products and payments are omitted in the verification variant, while every other branch is
    // built in both variants, in this fixed order.
    if (variant == ReaderVariant::Import) {
        int position = 0;
        for (const auto& det : infNFe.children("det")) addProduct(root, det, ++position);
    }
    addTotal(root, infNFe.child("total"));
    addTransp(root, infNFe.child("transp"));
    if (variant == ReaderVariant::Import) addPayments(root, infNFe);
    addCobr(root, infNFe.child("cobr"));
    addInfAdic(root, infNFe.child("infAdic"));
    addTrade(root, infNFe);
    return root;
}

}  // namespace kq::xml
