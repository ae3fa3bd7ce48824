#pragma once

#include "demo/DemoTableWriter.h"

#include <QString>

// The field layouts of the stock folder's tables, as the suite declares them. Fields that share one layout are
// listed by name: alike("N14.2", "A B") -> "A N14.2, B N14.2".
namespace kq::demo::stock {

inline QString items() {
    return QStringLiteral("CODIG C13, DESCR C60, BARRAC C14, UNITA C3, VENDA N12.2, VENDA1 N12.2, CUSTO N14.4, QUANT N14.4, "
                          "CLFISCAL C10, CFOP C4, CST C3, CSTS C3, ICMG N6.2, CSTPIS C2, CSTCOFINS C2, CEST C7, GRUPO C4, "
                          "ATIVO C1, DTCOM D, CGC C18, OBS M, DTUCOM D, DTUVEN D, DATAI D, DTLOC D, ") +
           alike(QStringLiteral("N12.2"), QStringLiteral("VENDA2 VENDA3 VENDA4 VENDA5 VENDA6 VENDA7 VENDA8 VENDA9")) + u", " +
           alike(QStringLiteral("N14.4"), QStringLiteral("QUANTP QUANTS QUANTE QUANTI QUANTA QTMAX QTMIN QTIN CUSTOA CUSTOI "
                                                         "CUSTOE CUSTOS VRUNITAI VRUNITAE VRUNITAS VRULCO COMPRA PLIQUI PBRUTO")) +
           u", " + alike(QStringLiteral("N14.2"), QStringLiteral("TOTAL TOTALM TOTALS TOTALE TOTALI VR1 VR2 VR3 ICM")) + u", " +
           alike(QStringLiteral("N6.2"), QStringLiteral("IPI SUBIC REDUCAO INDESC INDOUT REDUCAOSI MVASI ICMISI ICMGSI IPISI "
                                                        "SUBICSI SUBIV")) +
           u", " + alike(QStringLiteral("N8.2"), QStringLiteral("MARGEN EMBA1 EMBA2 UNIN")) +
           QStringLiteral(", COEFI N8.4, QTETI N6, RITEM N6, CODIB C13, CODI C13, DESCR3 C60, REF C20, PN C20, BARRA C14, "
                          "TPVEN C1, FORNEC C5, CODISO C10, LOCAL C10, CNAE C7, CODSE C10, COSIS C10, TIPO C2, OUT C1, LINC C1, "
                          "CALCSTDED C1, CFOPSI C4, CSTSI C3, CALCSTDEDS C1, CENQ C3, MODBC C1, MODBST C1, PICMS C6, "
                          "MARCADOR C1, PNE C20, GTIN C14, TIPO_E C2, BLOCOREG C1, OUTREG C1, CBENEF C10, CSTIPI C2");
}

// Customers (ARQCLIC) and suppliers (arqcli) share one layout. ENTRE holds a whole delivery address ("street,
// number - complement") and OBS the e-mail and site of a person.
inline QString people() {
    return QStringLiteral(
               "CODIGO C5, COMERC C60, FANTASI C40, ENDERECO C60, NUMERO C10, COMPL C30, BAIRRO C30, CEP C9, UF C2, "
               "MUN C30, IESTA C18, FONE C15, FONE2 C15, CELULAR C15, CONTATO C30, EMAIL C60, ENTRE C120, ENTREBAI C30, "
               "ENTRECEP C9, ENTREUF C2, ENTREMUN C30, CGC C18, OBS C150, DTNAS D, DESDE D, DTULCOM D, DTULVEN D, PAIS C4, "
               "CODMU C7, COBRA C60, IMUNI C20, FAX C15, PLACA C8, ROTA C4, CODVEN C3, DIA C2, CFOP C4, CONTA C10, "
               "TABELA C2, DIASVE C3, TIPO C1, ") +
           alike(QStringLiteral("N14.2"), QStringLiteral("ICMS IPI DESCONTO VLULCOM VLULVEN VRLIMI REDUCLI")) + u", " +
           alike(QStringLiteral("C10"), QStringLiteral("CON1 CON2 CON3 CON4 CON5 CUSTO OUTROS")) +
           QStringLiteral(", CODI C5, OBS1 C60, AUX1 C20, AUX2 C20, COBRABAI C30, COBRACEP C9, COBRAMUN C30, COBRAUF C2, "
                          "RET C60, RETBAI C30, RETCEP C9, RETMUN C30, RETUF C2, SUFRAMA C9, CREDITO C1, CST C3, SIMPLES C1, "
                          "PROMOTER C5, TIPAG C2, OUT C1");
}

inline QString paymentTypes() { return QStringLiteral("CODPA C2, NOMPA C30, TIPA C1, NUMPA N3"); }

// The items of entry (ARQ_ENT1) and exit (ARQ_SAI1) invoices. ICM is a rate on an entry item and the ICMS value
// on an exit item.
inline QString invoiceItems() {
    return QStringLiteral("NR_NF C6, CGC1 C18, SEQ N3, CODIG C13, DESCR C120, UNI C3, QTD N14.4, UNITARIO N14.4, "
                          "TOTAL N14.2, CFOP C4, CST C3, CSTIPI C2, ICM N14.2, ICMSST N6.2, ALIQIP N6.2, DTEN D, O1 C1");
}

inline QString saleItemExtras() {
    return QStringLiteral(", ESPE C5, MODELO C2, VR_NFE N14.4, ALIQIC N6.2, BAICM N14.2, IPI N14.2, BAIPI N14.2, "
                          "ALIQST N6.2, CSTS C3, CSTPIS C2, CSTCOF C2, ALCOF N6.2, ALPIS N6.2, TR C1, MODBC C1, MODBST C1, "
                          "CALC_IPI C1, ORIGEM C1, MARCADOR C1, OUT C1, ") +
           alike(QStringLiteral("N14.2"),
                 QStringLiteral("BC DESPADU II IOF DESCONTO ICMST ALIQRE REDUCAO VRCOMI VRTABE BASEIPI DIFBAS DIFALI DIFICM "
                                "QTTRIB VUTRIB VRTRIB VRDESC MVA BASEST FRETE PLIQ PBRUTO RISENTO ROUTRASDES SEGURO ROUTRAS")) +
           QStringLiteral(", REF C10, TABELA C2, CODATI C5, OUTROS C10, PARTED C10, CODIGF C13, NFENT C6, ESPENT C5, "
                          "PRAZO C10, UNTRIB C3, CODS C4, NITEMPED C6, CBENEF C10");
}

inline QString invoiceHeaders() {
    return QStringLiteral("NR_NF C6, CODIGO C5, FIRMA C60, CGC1 C18, DTENT D, DTEMI D, TOTAL N14.2");
}

// PROTO holds the authorisation protocol: number, access key, date and time of receipt and digest, about 110
// characters. COD and COD1 keep the CFOP as typed, with its point.
inline QString saleHeaderExtras() {
    return QStringLiteral(", DUPLI C6, SERIE C3, OBS C60, SERVICO C1, PERIODO D, VENCI D, DTSAID D, ESPE C5, LIQUOTA N6.2, "
                          "UF C2, TBAND C2, FIL1 C2, MODELO C2, COMU C1, HORAS C5, COD C5, COD1 C5, FIRMA3 C45, TIPAG C2, "
                          "CONDPA C18, CON N3, CON2 N14.2, BRUTO C10, LIQUIDO C10, FRETE C1, TPRODU N14.2, VR_CONT N14.2, "
                          "FILER1 C10, ENTRE1 C60, PROTO C120, ") +
           alike(QStringLiteral("N14.2"),
                 QStringLiteral("DIFBAS DIFALI DIFICM VRNAO IMP1 IMP2 IMP3 BA_ICM VR_ICM BA_IPI IS_IPI VR_IPI IS_ICM DESPESA "
                                "VR_FRE SEGURO DESCONTO OUTRAS PERVEN VRCOMI RETIS IRRF ALISS VRISS BAISS KM VRDESCO REDUE "
                                "REDUS BAICMP IPICO OU_IPI LIQ SUBBAS SUBICM TOTDUP TOTDUP2")) +
           QStringLiteral(", STATUS C1, OBSC C60, RETER C1, NR_PED C10, CGC3 C18, PLACA C8, OBSIS C60, CODVEN C3, "
                          "ISSRETIDO C1, ESPETRA C10, QUANTRA C10, MARCA C10, NUMERO C10, CODS C4, TIPO C1, FILER2 C10, "
                          "APURAR C1, STAPG C1, NATUREI C2, REGIMEI C2, CODATI C5, DI C12, TPDI C2, DRAW C20, PERCURSO C60, "
                          "CODMUO C7, CODMUD C7, ESPENT C5, NFEENT C44, CGC2 C18, FIRMA2 C60, REPRES C30, COBRAN C60, "
                          "ENTREG C60, CONTATO C30, PEDIDO C15, CBENEF C10, ") +
           alike(QStringLiteral("C60"), QStringLiteral("ENTRE2 ENTRE3 ENTRE4 ENTRE5 ENTRE6 ENTRE7 ENTRE8 ENTRE9 ENTRE10 "
                                                       "ENTRE11 ENTRE12 ENTRE13 ENTRE14 CORPO1 CORPO2 CORPO3 CORPO4 CORPO5 CORPO6"));
}

inline QString movements() {
    return QStringLiteral("NRNF C6, SERIE C3, MODELO C2, DATA D, OPERA C1, CODIG C13, CODIGC C13, DESCR C60, QUANT N14.4, "
                          "UNITA N14.4, UNI C3, TOTAL N14.2, CHAV C7, PERCE N6.2, CODFOR C5, NOMFOR C42, CGC C18, "
                          "CUSTO N14.4, CUSTOA N14.4, VENDA N14.4, CODVEN C3, VENDA2 N14.4, CFOP C4, CODIC C3, CST C3, "
                          "CSTS C3, EMB C10, MARCADOR C1");
}

inline QString countries() { return QStringLiteral("CPAIS C5, NPAIS C50"); }

inline QString costs() {
    return QStringLiteral("NOTA C9, DLANC D, COD_FOR N6, COD_PROD C13, DT_ENT D, V_OPER N10, ") +
           alike(QStringLiteral("N14.2"),
                 QStringLiteral("VRUNIT QTDE_ENT C_ANT EST_ANT EST_ATUAL BVICMS BC_ICMS ALIQ_ICMS VLR_ICMS FR_VALOR FR_ALIQ "
                                "FR_ICMS FR_CALC ST_MVA ST_BASE ST_ICMS ST_VLR IPI_BASE IPI_ALIQ IPI_VLR PERC_RED VLR_OUTRA "
                                "VLR_ISENT VLR_DESP VLR_SEG VLR_DESC CUSTO_T CUSTO_U CUSTO_M"));
}

// The update tables of "COPIA TABELA DBF": the new layout of a table, empty, beside the table itself. The cost
// table's keeps some of its fields, in another order, with the kinds the copy converts to (integer, floating,
// double, wider decimals and texts) and a date-time; the payment types' adds a field the table lacks.
inline QString costsUpdate() {
    return QStringLiteral("NOTA C12, COD_PROD C13, COD_FOR I, DLANC D, DT_ENT T, V_OPER I, VRUNIT B8.4, QTDE_ENT F14.4, "
                          "CUSTO_T N16.2, CUSTO_U N16.4, CUSTO_M N16.4");
}

inline QString paymentTypesUpdate() { return QStringLiteral("CODPA C2, NOMPA C40, TIPA C1, NUMPA N3, ATIVO C1"); }

}  // namespace kq::demo::stock
