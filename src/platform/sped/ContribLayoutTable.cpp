// Field rules of the EFD-Contribuições registers this program writes (layout 006), with each register's
// level and parent. Size 0: no fixed size (text then holds at most 255 characters). Decimals -1: none.

#include "sped/ContribLayout.h"

namespace kq::sped {
namespace {

using F = FieldRule;
// Short aliases keep each row on one line. C and N carry FieldType's 'C' and 'N'.
constexpr auto C = FieldType::Text;
constexpr auto N = FieldType::Number;


// Each row reads {name, type, size, exactSize, decimals, required}. For example, F{"CNPJ", N, 14,
// true, -1, true} is a required number of exactly 14 characters with no decimals.
constexpr FieldRule k0000[] = {
    F{"REG", C, 4, true, -1, true},
    F{"COD_VER", N, 3, true, -1, true},
    F{"TIPO_ESCRIT", N, 1, true, -1, true},
    F{"IND_SIT_ESP", N, 1, true, -1, false},
    F{"NUM_REC_ANTERIOR", C, 41, true, -1, false},
    F{"DT_INI", N, 8, true, -1, true},
    F{"DT_FIN", N, 8, true, -1, true},
    F{"NOME", C, 100, false, -1, true},
    F{"CNPJ", N, 14, true, -1, true},
    F{"UF", C, 2, true, -1, true},
    F{"COD_MUN", N, 7, true, -1, true},
    F{"SUFRAMA", C, 9, true, -1, false},
    F{"IND_NAT_PJ", N, 2, true, -1, false},
    F{"IND_ATIV", N, 1, false, -1, true},
};

// IND_MOV here is typed as a number of one character without exactSize. ContribWriter writes it as
// "0" or "1".
constexpr FieldRule k0001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", N, 1, false, -1, true},
};

// NUM and EMAIL have size 0, so they carry no fixed size. The other text fields have a size and no
// exactSize.
constexpr FieldRule k0100[] = {
    F{"REG", C, 4, true, -1, true},
    F{"NOME", C, 100, false, -1, true},
    F{"CPF", N, 11, true, -1, true},
    F{"CRC", C, 15, false, -1, true},
    F{"CNPJ", N, 14, true, -1, false},
    F{"CEP", N, 8, true, -1, false},
    F{"END", C, 60, false, -1, false},
    F{"NUM", C, 0, false, -1, false},
    F{"COMPL", C, 60, false, -1, false},
    F{"BAIRRO", C, 60, false, -1, false},
    F{"FONE", C, 11, false, -1, false},
    F{"FAX", C, 11, false, -1, false},
    F{"EMAIL", C, 0, false, -1, false},
    F{"COD_MUN", N, 7, true, -1, false},
};

// ContribValidator checks only the first four rows for COD_VER 001 or 002. IND_REG_CUM must
// therefore stay the last row of this table.
constexpr FieldRule k0110[] = {
    F{"REG", C, 4, true, -1, true},
    F{"COD_INC_TRIB", N, 1, true, -1, true},
    F{"IND_APRO_CRED", N, 1, true, -1, false},
    F{"COD_TIPO_CONT", N, 1, true, -1, false},
    F{"IND_REG_CUM", N, 1, true, -1, false},
};

// Only NOME, CNPJ, UF and COD_MUN are required. CNPJ must have exactly 14 digits, and COD_MUN
// exactly 7.
constexpr FieldRule k0140[] = {
    F{"REG", C, 4, true, -1, true},
    F{"COD_EST", C, 60, false, -1, false},
    F{"NOME", C, 100, false, -1, true},
    F{"CNPJ", N, 14, true, -1, true},
    F{"UF", C, 2, true, -1, true},
    F{"IE", C, 14, false, -1, false},
    F{"COD_MUN", N, 7, true, -1, true},
    F{"IM", C, 0, false, -1, false},
    F{"SUFRAMA", C, 9, true, -1, false},
};

// CNPJ and CPF are both optional here. ContribValidator separately asks for one of them when
// COD_PAIS is 1058, reading COD_PAIS, CNPJ and CPF at positions 3, 4 and 5, so their order must be
// kept.
constexpr FieldRule k0150[] = {
    F{"REG", C, 4, true, -1, true},
    F{"COD_PART", C, 60, false, -1, true},
    F{"NOME", C, 100, false, -1, true},
    F{"COD_PAIS", N, 5, false, -1, true},
    F{"CNPJ", N, 14, true, -1, false},
    F{"CPF", N, 11, true, -1, false},
    F{"IE", C, 14, false, -1, false},
    F{"COD_MUN", N, 7, true, -1, false},
    F{"SUFRAMA", C, 9, true, -1, false},
    F{"END", C, 60, false, -1, false},
    F{"NUM", C, 0, false, -1, false},
    F{"COMPL", C, 60, false, -1, false},
    F{"BAIRRO", C, 60, false, -1, false},
};

// UNID is text of size 6 without exactSize, and DESCR has no fixed size. Both are required.
constexpr FieldRule k0190[] = {
    F{"REG", C, 4, true, -1, true},
    F{"UNID", C, 6, false, -1, true},
    F{"DESCR", C, 0, false, -1, true},
};

// ALIQ_ICMS is a number of size 6 without exactSize, with 2 decimals. TIPO_ITEM and COD_GEN are
// exact two-digit numbers.
constexpr FieldRule k0200[] = {
    F{"REG", C, 4, false, -1, true},
    F{"COD_ITEM", C, 60, false, -1, true},
    F{"DESCR_ITEM", C, 0, false, -1, true},
    F{"COD_BARRA", C, 0, false, -1, false},
    F{"COD_ANT_ITEM", C, 60, false, -1, false},
    F{"UNID_INV", C, 6, false, -1, false},
    F{"TIPO_ITEM", N, 2, true, -1, true},
    F{"COD_NCM", C, 8, false, -1, false},
    F{"EX_IPI", C, 3, false, -1, false},
    F{"COD_GEN", N, 2, true, -1, false},
    F{"COD_LST", N, 4, false, -1, false},
    F{"ALIQ_ICMS", N, 6, false, 2, false},
};

// COD_NAT is text of size 10 without exactSize, and DESCR_NAT has no fixed size.
constexpr FieldRule k0400[] = {
    F{"REG", C, 4, false, -1, true},
    F{"COD_NAT", C, 10, false, -1, true},
    F{"DESCR_NAT", C, 0, false, -1, true},
};

// COD_NAT_CC and IND_CTA are text of exact sizes 2 and 1. COD_CTA has the size 255 written out.
constexpr FieldRule k0500[] = {
    F{"REG", C, 4, true, -1, true},
    F{"DT_ALT", N, 8, true, -1, true},
    F{"COD_NAT_CC", C, 2, true, -1, true},
    F{"IND_CTA", C, 1, true, -1, true},
    F{"NIVEL", N, 5, false, -1, true},
    F{"COD_CTA", C, 255, false, -1, true},
    F{"NOME_CTA", C, 60, false, -1, true},
    F{"COD_CTA_REF", C, 60, false, -1, false},
    F{"CNPJ_EST", N, 14, true, -1, false},
};

// The block's line count is a whole number with no fixed size. The same pattern repeats for every
// X990, 9990 and 9999 row below.
constexpr FieldRule k0990[] = {
    F{"REG", C, 4, false, -1, true},
    F{"QTD_LIN_0", N, 0, false, -1, true},
};

// IND_MOV is typed as text of size 1 in A001, while 0001, 1001 and 9001 type it as a number.
// ContribWriter writes "0" or "1" in each of them.
constexpr FieldRule kA001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, false, -1, true},
};

constexpr FieldRule kA990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_A", N, 0, false, -1, true},
};

// C001 and M001 mark IND_MOV with exactSize, unlike A001, D001, F001, I001 and P001.
constexpr FieldRule kC001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, true, -1, true},
};

// CNPJ is a required number of exactly 14 digits. IND_ESCRI is optional text of exactly one
// character.
constexpr FieldRule kC010[] = {
    F{"REG", C, 4, true, -1, true},
    F{"CNPJ", N, 14, true, -1, true},
    F{"IND_ESCRI", C, 1, true, -1, false},
};

// ContribValidator reads COD_MOD at position 4 and COD_SIT at position 5 to record the document's
// model and whether it is cancelled. For a cancelled document, only REG, IND_OPER, IND_EMIT,
// COD_MOD, COD_SIT, SER, NUM_DOC and CHV_NFE keep their required flag. The VL_ rows are numbers
// with 2 decimals and no fixed size.
constexpr FieldRule kC100[] = {
    F{"REG", C, 4, false, -1, true},
    F{"IND_OPER", C, 1, true, -1, true},
    F{"IND_EMIT", C, 1, true, -1, true},
    F{"COD_PART", C, 60, false, -1, true},
    F{"COD_MOD", C, 2, true, -1, true},
    F{"COD_SIT", N, 2, true, -1, true},
    F{"SER", C, 3, false, -1, false},
    F{"NUM_DOC", N, 9, false, -1, true},
    F{"CHV_NFE", N, 44, true, -1, false},
    F{"DT_DOC", N, 8, true, -1, true},
    F{"DT_E_S", N, 8, true, -1, false},
    F{"VL_DOC", N, 0, false, 2, true},
    F{"IND_PGTO", C, 1, true, -1, true},
    F{"VL_DESC", N, 0, false, 2, false},
    F{"VL_ABAT_NT", N, 0, false, 2, false},
    F{"VL_MERC", N, 0, false, 2, false},
    F{"IND_FRT", C, 1, true, -1, true},
    F{"VL_FRT", N, 0, false, 2, false},
    F{"VL_SEG", N, 0, false, 2, false},
    F{"VL_OUT_DA", N, 0, false, 2, false},
    F{"VL_BC_ICMS", N, 0, false, 2, false},
    F{"VL_ICMS", N, 0, false, 2, false},
    F{"VL_BC_ICMS_ST", N, 0, false, 2, false},
    F{"VL_ICMS_ST", N, 0, false, 2, false},
    F{"VL_IPI", N, 0, false, 2, false},
    F{"VL_PIS", N, 0, false, 2, false},
    F{"VL_COFINS", N, 0, false, 2, false},
    F{"VL_PIS_ST", N, 0, false, 2, false},
    F{"VL_COFINS_ST", N, 0, false, 2, false},
};

// The rates ALIQ_PIS and ALIQ_COFINS have size 8 with 4 decimals. The QUANT_BC quantities take 3
// decimals and the quantity rates take 4. Of the two CST fields, only CST_COFINS is required.
constexpr FieldRule kC175[] = {
    F{"REG", C, 4, true, -1, true},
    F{"CFOP", N, 4, true, -1, true},
    F{"VL_OPR", N, 0, false, 2, true},
    F{"VL_DESC", N, 0, false, 2, false},
    F{"CST_PIS", N, 2, true, -1, false},
    F{"VL_BC_PIS", N, 0, false, 2, false},
    F{"ALIQ_PIS", N, 8, false, 4, false},
    F{"QUANT_BC_PIS", N, 0, false, 3, false},
    F{"ALIQ_PIS_QUANT", N, 0, false, 4, false},
    F{"VL_PIS", N, 0, false, 2, false},
    F{"CST_COFINS", N, 2, true, -1, true},
    F{"VL_BC_COFINS", N, 0, false, 2, false},
    F{"ALIQ_COFINS", N, 8, false, 4, false},
    F{"QUANT_BC_COFINS", N, 0, false, 3, false},
    F{"ALIQ_COFINS_QUANT", N, 0, false, 4, false},
    F{"VL_COFINS", N, 0, false, 2, false},
    F{"COD_CTA", C, 255, false, -1, false},
    F{"INFO_COMPL", C, 0, false, -1, false},
};

constexpr FieldRule kC990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_C", N, 0, false, -1, true},
};

constexpr FieldRule kD001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, false, -1, true},
};

constexpr FieldRule kD990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_D", N, 0, false, -1, true},
};

constexpr FieldRule kF001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, false, -1, true},
};

constexpr FieldRule kF990[] = {
    F{"REG", C, 4, false, -1, true},
    F{"QTD_LIN_F", N, 0, false, -1, true},
};

constexpr FieldRule kI001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, false, -1, true},
};

constexpr FieldRule kI990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_I", N, 0, false, -1, true},
};

constexpr FieldRule kM001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, true, -1, true},
};

constexpr FieldRule kM990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_M", N, 0, false, -1, true},
};

constexpr FieldRule kP001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", C, 1, false, -1, true},
};

constexpr FieldRule kP990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_P", N, 0, false, -1, true},
};

constexpr FieldRule k1001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", N, 1, true, -1, true},
};

constexpr FieldRule k1990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_1", N, 0, false, -1, true},
};

constexpr FieldRule k9001[] = {
    F{"REG", C, 4, true, -1, true},
    F{"IND_MOV", N, 1, true, -1, true},
};

// REG_BLC names the counted register as text of size 4 without exactSize. QTD_REG_BLC is its line
// count.
constexpr FieldRule k9900[] = {
    F{"REG", C, 4, true, -1, true},
    F{"REG_BLC", C, 4, false, -1, true},
    F{"QTD_REG_BLC", N, 0, false, -1, true},
};

constexpr FieldRule k9990[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN_9", N, 0, false, -1, true},
};

// QTD_LIN is the line count of the whole file.
constexpr FieldRule k9999[] = {
    F{"REG", C, 4, true, -1, true},
    F{"QTD_LIN", N, 0, false, -1, true},
};

}  // namespace

// The table order is file order. Level 0 holds 0000 and 9999, and level 1 holds each block's X001
// and X990.
const std::span<const RegisterRule> registerRules() {
    // A register at level 2 or deeper must have its parent open at the level above. For example,
    // C175 at level 4 needs a C100 open at level 3. The array is static constexpr, so the returned
    // span and the pointers cached by findRegisterRule stay valid for the program's life.
    static constexpr RegisterRule kRules[] = {
        {"0000", 0, "", k0000},
        {"0001", 1, "", k0001},
        {"0100", 2, "0001", k0100},
        {"0110", 2, "0001", k0110},
        {"0140", 2, "0001", k0140},
        {"0150", 3, "0140", k0150},
        {"0190", 3, "0140", k0190},
        {"0200", 3, "0140", k0200},
        {"0400", 3, "0140", k0400},
        {"0500", 2, "0001", k0500},
        {"0990", 1, "", k0990},
        {"A001", 1, "", kA001},
        {"A990", 1, "", kA990},
        {"C001", 1, "", kC001},
        {"C010", 2, "C001", kC010},
        {"C100", 3, "C010", kC100},
        {"C175", 4, "C100", kC175},
        {"C990", 1, "", kC990},
        {"D001", 1, "", kD001},
        {"D990", 1, "", kD990},
        {"F001", 1, "", kF001},
        {"F990", 1, "", kF990},
        {"I001", 1, "", kI001},
        {"I990", 1, "", kI990},
        {"M001", 1, "", kM001},
        {"M990", 1, "", kM990},
        {"P001", 1, "", kP001},
        {"P990", 1, "", kP990},
        {"1001", 1, "", k1001},
        {"1990", 1, "", k1990},
        {"9001", 1, "", k9001},
        {"9900", 2, "9001", k9900},
        {"9990", 1, "", k9990},
        {"9999", 0, "", k9999},
    };
    return kRules;
}

}  // namespace kq::sped
