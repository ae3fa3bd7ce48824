#pragma once

#include <QString>
#include <array>
#include <string_view>

// The work tables the reader fills for the import: `cdsItens`, one row an item, and `cdsPag`, one row a
// payment. Every field is text of a fixed width. A longer text is cut to it; a number keeps all its digits,
// since a cut number is another amount (the database's column decides what it can hold).
namespace kq::xml {

struct WorkField {
    std::u16string_view name;
    int width;
    bool number = false;
};

enum class ItemField {
    SEQ, CODPROD, CEAN, XPROD, NCM, CFOP, UNCOM, QCOM, VUNCOM, VPROD, vDesc, CST, CSOSN, ORIG, VBC, pICMS, vICMS,
    PIS_CST, PIS_BC, PIS_ALIQ, PIS_VALOR, COF_CST, COF_BC, COF_AKIQ, COF_VALOR,
    Count
};

enum class PaymentField { COD, VALOR, Count };

inline constexpr bool kNumber = true;

inline constexpr std::array<WorkField, size_t(ItemField::Count)> kItemFields{{
    {u"SEQ", 3, kNumber}, {u"CODPROD", 20}, {u"CEAN", 20}, {u"XPROD", 100}, {u"NCM", 10}, {u"CFOP", 4},
    {u"UNCOM", 3}, {u"QCOM", 20, kNumber}, {u"VUNCOM", 20, kNumber}, {u"VPROD", 20, kNumber},
    {u"vDesc", 20, kNumber}, {u"CST", 3}, {u"CSOSN", 4}, {u"ORIG", 1}, {u"VBC", 20, kNumber},
    {u"pICMS", 10, kNumber}, {u"vICMS", 20, kNumber}, {u"PIS_CST", 3}, {u"PIS_BC", 20, kNumber},
    {u"PIS_ALIQ", 10, kNumber}, {u"PIS_VALOR", 20, kNumber}, {u"COF_CST", 3}, {u"COF_BC", 20, kNumber},
    {u"COF_AKIQ", 10, kNumber}, {u"COF_VALOR", 20, kNumber},
}};

inline constexpr std::array<WorkField, size_t(PaymentField::Count)> kPaymentFields{
    {{u"COD", 2}, {u"VALOR", 12, kNumber}}};

// One row of a work table whose fields are `Field` and declared in `Fields`.
template <typename Field, const auto& Fields>
class WorkRow {
public:
    static constexpr const auto& fields() { return Fields; }

    const QString& operator[](Field field) const { return values_[size_t(field)]; }
    const QString& value(size_t index) const { return values_[index]; }
    // Stores the value, a text cut to the field's width.
    void set(Field field, QString value) {
        const WorkField& declared = Fields[size_t(field)];
        if (!declared.number && value.size() > declared.width) value.truncate(declared.width);
        values_[size_t(field)] = std::move(value);
    }

private:
    std::array<QString, size_t(Field::Count)> values_;
};

using ItemRow = WorkRow<ItemField, kItemFields>;
using PaymentRow = WorkRow<PaymentField, kPaymentFields>;

}  // namespace kq::xml
