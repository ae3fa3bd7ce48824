#pragma once

#include <QString>
#include <array>
#include <string_view>

// The work tables the reader fills for the import: `cdsItens`, one row an item, and `cdsPag`, one row a
// payment. Every field is text of a fixed width; a longer value is cut to it.
namespace kq::xml {

struct WorkField {
    std::u16string_view name;
    int width;
};

enum class ItemField {
    SEQ, CODPROD, CEAN, XPROD, NCM, CFOP, UNCOM, QCOM, VUNCOM, VPROD, vDesc, CST, CSOSN, ORIG, VBC, pICMS, vICMS,
    PIS_CST, PIS_BC, PIS_ALIQ, PIS_VALOR, COF_CST, COF_BC, COF_AKIQ, COF_VALOR,
    Count
};

enum class PaymentField { COD, VALOR, Count };

inline constexpr std::array<WorkField, size_t(ItemField::Count)> kItemFields{{
    {u"SEQ", 3}, {u"CODPROD", 20}, {u"CEAN", 20}, {u"XPROD", 100}, {u"NCM", 10}, {u"CFOP", 4}, {u"UNCOM", 3},
    {u"QCOM", 20}, {u"VUNCOM", 20}, {u"VPROD", 20}, {u"vDesc", 20}, {u"CST", 3}, {u"CSOSN", 4}, {u"ORIG", 1},
    {u"VBC", 20}, {u"pICMS", 10}, {u"vICMS", 20}, {u"PIS_CST", 3}, {u"PIS_BC", 20}, {u"PIS_ALIQ", 10},
    {u"PIS_VALOR", 20}, {u"COF_CST", 3}, {u"COF_BC", 20}, {u"COF_AKIQ", 10}, {u"COF_VALOR", 20},
}};

inline constexpr std::array<WorkField, size_t(PaymentField::Count)> kPaymentFields{{{u"COD", 2}, {u"VALOR", 12}}};

// One row of a work table whose fields are `Field` and declared in `Fields`.
template <typename Field, const auto& Fields>
class WorkRow {
public:
    static constexpr const auto& fields() { return Fields; }

    const QString& operator[](Field field) const { return values_[size_t(field)]; }
    const QString& value(size_t index) const { return values_[index]; }
    // Stores the value cut to the field's width.
    void set(Field field, QString value) {
        const int width = Fields[size_t(field)].width;
        if (value.size() > width) value.truncate(width);
        values_[size_t(field)] = std::move(value);
    }

private:
    std::array<QString, size_t(Field::Count)> values_;
};

using ItemRow = WorkRow<ItemField, kItemFields>;
using PaymentRow = WorkRow<PaymentField, kPaymentFields>;

}  // namespace kq::xml
