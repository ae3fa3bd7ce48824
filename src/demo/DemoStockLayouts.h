#pragma once

#include "demo/DemoTableWriter.h"

#include <QString>

// The field layouts of the stock folder's tables, as the suite declares them.
namespace kq::demo::stock {

inline QString items() {
    return QStringLiteral("CODIG C13, DESCR C60, BARRAC C14, UNITA C3, VENDA N12.2, VENDA1 N12.2, CUSTO N14.4, QUANT N14.4, "
                          "CLFISCAL C10, CFOP C4, CST C3, CSTS C3, ICMG N6.2, CSTPIS C2, CSTCOFINS C2, CEST C7, GRUPO C4, "
                          "ATIVO C1, DTCOM D, CGC C18, OBS M");
}

inline QString people() {
    return QStringLiteral(
               "CODIGO C5, COMERC C60, FANTASI C40, ENDERECO C60, NUMERO C10, COMPL C30, BAIRRO C30, CEP C9, UF C2, "
               "MUN C30, IESTA C18, FONE C15, FONE2 C15, CELULAR C15, CONTATO C30, EMAIL C60, ENTRE C60, ENTREBAI C30, "
               "ENTRECEP C9, ENTREUF C2, ENTREMUN C30, CGC C18, OBS C60, DTNAS D, DESDE D, DTULCOM D, DTULVEN D, PAIS C4, "
               "CODMU C7, COBRA C1, IMUNI C1, FAX C15, PLACA C8, ROTA C4, CODVEN C3, DIA C2, CFOP C4, CONTA C10, "
               "TABELA C2, DIASVE C3, TIPO C1, ") +
           numbers(QStringLiteral("N14.2"), {QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("DESCONTO"),
                                             QStringLiteral("VLULCOM"), QStringLiteral("VLULVEN"), QStringLiteral("VRLIMI"),
                                             QStringLiteral("REDUCLI")});
}

inline QString paymentTypes() { return QStringLiteral("CODPA C2, NOMPA C30, TIPA C1, NUMPA N3"); }

inline QString invoiceItems() {
    return QStringLiteral("NR_NF C6, CGC1 C18, SEQ N3, CODIG C13, DESCR C60, UNI C3, QTD N14.4, UNITARIO N14.4, "
                          "TOTAL N14.2, CFOP C4, CST C3, CSTIPI C2, ICM N6.2, ICMSST N6.2, ALIQIP N6.2, DTEN D, O1 C1");
}

inline QString saleItemExtras() {
    return QStringLiteral(", ESPE C5, MODELO C2, VR_NFE N14.4, ALIQIC N6.2, BAICM N14.2, IPI N14.2, BAIPI N14.2, "
                          "ALIQST N6.2, CSTS C3, CSTPIS C2, CSTCOF C2, ALCOF N6.2, ALPIS N6.2, TR C1, MODBC C1, MODBST C1, "
                          "CALC_IPI C1, ORIGEM C1, MARCADOR C1, OUT C1, ") +
           numbers(QStringLiteral("N14.2"),
                   {QStringLiteral("BC"), QStringLiteral("DESPADU"), QStringLiteral("II"), QStringLiteral("IOF"),
                    QStringLiteral("DESCONTO"), QStringLiteral("ICMST"), QStringLiteral("ALIQRE"), QStringLiteral("REDUCAO"),
                    QStringLiteral("VRCOMI"), QStringLiteral("VRTABE"), QStringLiteral("BASEIPI"), QStringLiteral("DIFBAS"),
                    QStringLiteral("DIFALI"), QStringLiteral("DIFICM"), QStringLiteral("QTTRIB"), QStringLiteral("VUTRIB"),
                    QStringLiteral("VRTRIB"), QStringLiteral("VRDESC"), QStringLiteral("MVA"), QStringLiteral("BASEST")}) +
           QStringLiteral(", REF C10, TABELA C2, CODATI C5, OUTROS C10, PARTED C10, CODIGF C13, NFENT C6, ESPENT C5, "
                          "PRAZO C10, UNTRIB C3, CODS C4, NITEMPED C6, CBENEF C10");
}

inline QString invoiceHeaders() {
    return QStringLiteral("NR_NF C6, CODIGO C5, FIRMA C45, CGC1 C18, DTENT D, DTEMI D, TOTAL N14.2");
}

inline QString saleHeaderExtras() {
    return QStringLiteral(", DUPLI C6, SERIE C3, OBS C60, SERVICO C1, PERIODO D, VENCI D, DTSAID D, ESPE C5, LIQUOTA N6.2, "
                          "UF C2, TBAND C2, FIL1 C2, MODELO C2, COMU C1, HORAS C5, COD C4, COD1 C4, FIRMA3 C45, TIPAG C2, "
                          "CONDPA C18, CON N3, CON2 N14.2, BRUTO C10, LIQUIDO C10, FRETE C1, TPRODU N14.2, VR_CONT N14.2, "
                          "FILER1 C10, ENTRE1 C60, PROTO C80, ") +
           numbers(QStringLiteral("N14.2"),
                   {QStringLiteral("DIFBAS"), QStringLiteral("DIFALI"), QStringLiteral("DIFICM"), QStringLiteral("VRNAO"),
                    QStringLiteral("IMP1"), QStringLiteral("IMP2"), QStringLiteral("IMP3"), QStringLiteral("BA_ICM"),
                    QStringLiteral("VR_ICM"), QStringLiteral("BA_IPI"), QStringLiteral("IS_IPI"), QStringLiteral("VR_IPI"),
                    QStringLiteral("IS_ICM"), QStringLiteral("DESPESA"), QStringLiteral("VR_FRE"), QStringLiteral("SEGURO"),
                    QStringLiteral("DESCONTO"), QStringLiteral("OUTRAS"), QStringLiteral("PERVEN"), QStringLiteral("VRCOMI")}) +
           QStringLiteral(", STATUS C1, OBSC C60, RETER C1, NR_PED C10, CGC3 C18, PLACA C8, OBSIS C60, CODVEN C3, "
                          "ISSRETIDO C1, ESPETRA C10, QUANTRA C10, MARCA C10, NUMERO C10, CODS C4, TIPO C1, FILER2 C10, "
                          "APURAR C1, STAPG C1, NATUREI C2, REGIMEI C2");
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
           numbers(QStringLiteral("N14.2"),
                   {QStringLiteral("VRUNIT"), QStringLiteral("QTDE_ENT"), QStringLiteral("C_ANT"), QStringLiteral("EST_ANT"),
                    QStringLiteral("EST_ATUAL"), QStringLiteral("BVICMS"), QStringLiteral("BC_ICMS"), QStringLiteral("ALIQ_ICMS"),
                    QStringLiteral("VLR_ICMS"), QStringLiteral("FR_VALOR"), QStringLiteral("FR_ALIQ"), QStringLiteral("FR_ICMS"),
                    QStringLiteral("FR_CALC"), QStringLiteral("ST_MVA"), QStringLiteral("ST_BASE"), QStringLiteral("ST_ICMS"),
                    QStringLiteral("ST_VLR"), QStringLiteral("IPI_BASE"), QStringLiteral("IPI_ALIQ"), QStringLiteral("IPI_VLR"),
                    QStringLiteral("PERC_RED"), QStringLiteral("VLR_OUTRA"), QStringLiteral("VLR_ISENT"), QStringLiteral("VLR_DESP"),
                    QStringLiteral("VLR_SEG"), QStringLiteral("VLR_DESC"), QStringLiteral("CUSTO_T"), QStringLiteral("CUSTO_U"),
                    QStringLiteral("CUSTO_M")});
}

}  // namespace kq::demo::stock
