#pragma once

#include <QString>

namespace kq::xml {

// The values of the latest document read, as the XML tools hold them (texts in the forms of
// xml/ValueForms.h). Each document read assigns every field.
struct DocumentSummary {
    QString vChave;       // access key, 44 digits
    QString vRecibo;      // receipt date-time of the authorisation protocol
    QString vProto;       // protocol number
    QString vStatus;      // protocol status; "0" without protocol
    QString vModelo;      // "55" NF-e, "65" NFC-e
    QString vSerie;
    QString vNF;          // the document number (the verification reader: see ReaderVariant)
    QString vDtEmis;      // emission date-time
    QString vHrSaiEnt;    // exit time of layouts up to 2.00, "30/12/1899" otherwise
    QString vCNPJDest;    // recipient's CNPJ or CPF; empty without either
    QString vCodMunDest;  // recipient's municipality code; "0" when absent
    QString vTotBc;
    QString vTotIcms;
    QString vTotProd;
    QString vTotDesc;
    QString vTotPis;
    QString vTotCofins;
    QString vTotNF;

    // Every field as (name, value), in the order above.
    template <typename Visit>
    void forEachField(Visit visit) const {
        visit(u"vChave", vChave);
        visit(u"vRecibo", vRecibo);
        visit(u"vProto", vProto);
        visit(u"vStatus", vStatus);
        visit(u"vModelo", vModelo);
        visit(u"vSerie", vSerie);
        visit(u"vNF", vNF);
        visit(u"vDtEmis", vDtEmis);
        visit(u"vHrSaiEnt", vHrSaiEnt);
        visit(u"vCNPJDest", vCNPJDest);
        visit(u"vCodMunDest", vCodMunDest);
        visit(u"vTotBc", vTotBc);
        visit(u"vTotIcms", vTotIcms);
        visit(u"vTotProd", vTotProd);
        visit(u"vTotDesc", vTotDesc);
        visit(u"vTotPis", vTotPis);
        visit(u"vTotCofins", vTotCofins);
        visit(u"vTotNF", vTotNF);
    }
};

}  // namespace kq::xml
