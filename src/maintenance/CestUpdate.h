#pragma once

#include "maintenance/RunCounts.h"

#include <QString>
#include <functional>
#include <optional>

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// How the CEST update talks to the person running it (the Dialogs port in the main window, an answers
// file in kqcli).
struct CestQuestions {
    // Shows a message.
    std::function<void(const QString& text)> tell;
    // Asks `prompt` with `current` filled in; nothing when cancelled.
    std::function<std::optional<QString>(const QString& prompt, const QString& current)> ask;
};

// "AT. CEST PELO NCM (FDB)": every product of "ITENS" takes the CEST code of the first "CEST" row of its NCM.
// For an NCM without one, the code and a description are asked (both carried over from the previous
// question; a cancelled code keeps the previous answer, the description is asked until one is given), the
// dots are taken out of the code, and a "CEST" row is added so later products of that NCM find it. One
// transaction. `read` counts the products, `written` the products updated.
RunCounts updateCestByNcm(sql::Connection& connection, const CestQuestions& questions, const Progress& progress = {});

inline const QString kCestTitle = QStringLiteral("ZEZUZURIVEDAZ");
inline const QString kCestAskCode = QStringLiteral("INFORME CODIGO CEST");
inline const QString kCestAskDescription = QStringLiteral("INFORME DESCRIÇÃO");
inline const QString kCestDone = QStringLiteral("ATUALIZADO CEST DOS PRODUTOS!");

}  // namespace kq::maintenance
