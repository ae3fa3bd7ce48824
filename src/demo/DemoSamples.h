#pragma once

#include "base/Decimal.h"
#include "demo/DemoTableWriter.h"

#include <QString>
#include <QStringList>

// The made-up people, products and codes the demo tables share.
namespace kq::demo::sample {

extern const QStringList kProducts;
extern const QStringList kNames;

constexpr int kProductCount = 150;
constexpr int kSupplierCount = 20;
constexpr int kCustomerCount = 30;

QString code13(int n);  // a product code, right-aligned in 13 characters
QString six(int n);     // six digits with leading zeros
QString cnpj(int n);
Decimal price(int product);
// A row of the people tables (suppliers, customers): the same columns for both.
Row person(int n, bool supplier);

}  // namespace kq::demo::sample
