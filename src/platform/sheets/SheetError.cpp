/*
 * Builds SheetError's Portuguese message from the refusal and the path, shown with the platform's
 * separators, and appends any detail after a space.
 */
#include "sheets/SheetError.h"

#include <QDir>

namespace kq::sheets {
namespace {

QString sentence(Refusal reason, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    switch (reason) {
    case Refusal::Missing:
        return QStringLiteral("O arquivo %1 não existe ou não pode ser lido.").arg(file);
    case Refusal::NotASpreadsheet:
        return QStringLiteral("O arquivo %1 não é uma planilha (.xlsx, .ods, .xls ou .csv).").arg(file);
    case Refusal::Protected:
        return QStringLiteral("A planilha %1 está protegida por senha; salve-a sem senha e tente de novo.").arg(file);
    case Refusal::Empty:
        return QStringLiteral("A primeira folha da planilha %1 está vazia.").arg(file);
    // Damaged falls through to the message after the switch, which also answers any value outside
    // the listed cases.
    case Refusal::Damaged:
        break;
    }
    return QStringLiteral("A planilha %1 está danificada e não pode ser lida.").arg(file);
}

}  // namespace

// A detail, such as the message of the error that made the file Damaged, follows the sentence.
SheetError::SheetError(Refusal reason, const QString& path, const QString& detail)
    : Error(detail.isEmpty() ? sentence(reason, path) : sentence(reason, path) + QLatin1Char(' ') + detail),
      reason_(reason) {}

}  // namespace kq::sheets
